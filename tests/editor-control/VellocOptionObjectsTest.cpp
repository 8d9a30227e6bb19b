// Rules that every option object of the control shares: setters notify only
// on a real change, SetOption never notifies, Assign copies what it should.

#include "VellocOptionsTestSupport.h"

#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"

#include <map>
#include <memory>
#include <set>

using namespace OptionsTest;

namespace
{

// Expected notification counts for one property, as the number of change-handler calls for a write
// of a different value and for a write of the same value. For example {2, 0} means one change
// fires twice and a repeated value fires nothing.
struct TFiring
{
  int OnChange; // notifications when the value changes
  int OnSame;   // notifications when the same value is set again
};

// Properties that do not follow the plain rule (one notification on a
// change, none for the same value; none at all for run-time state).
const std::map<std::string, TFiring> Quirks = {
    {"TVellocCodeFolding.Options", {1, 1}},  {"TVellocLeftMarginBorder.Style", {1, 1}},
    {"TVellocSyncEdit.Visible", {1, 1}},     {"TVellocSelection.Mode", {2, 0}}, // Mode, and ActiveMode following it
    {"TVellocSelection.ActiveMode", {1, 0}},
};

// What Assign leaves alone, as paths below the assigned object.
const std::map<std::string, std::set<std::string>> NotCopied = {
    {"TVellocCodeFolding", {"MarkStyle", "Outlining", "Hint.Indicator.Options"}},
    {"TVellocCodeFoldingHint", {"Indicator.Options"}},
    {"TVellocCodeFoldingHintIndicator", {"Options"}},
    {"TVellocLeftMargin",
     {"LineState.Align", "LineState.Offset", "LineState.ShowOnlyModified", "LineState.Visible", "LineState.Width",
      "Bookmarks.Scaled", "MarksPanel.Options"}},
    {"TVellocLeftMarginBookmarks", {"Scaled"}},
    {"TVellocLeftMarginMarksPanel", {"Options"}},
    {"TVellocMinimap", {"Indicator.AlphaBlending", "Indicator.Options", "Shadow.Width"}},
    {"TVellocMinimapShadow", {"Width"}},
    {"TVellocScroll", {"Shadow.Width"}},
    {"TVellocScrollShadow", {"Width"}},
    {"TVellocSelection", {"PrefixCharacters"}},
    {"TVellocSpecialChars", {"Style"}},
    {"TVellocSyncEdit", {"Options"}},
    {"TVellocMatchingPairs", {"Options"}},
    {"TVellocCompletionProposal", {"KeywordCase", "MinHeight", "MinWidth"}},
};

// Both checks instantiated for one option class, held as type-erased callables so that one table
// can hold every class and each TEST can loop over it.
struct TClassTest
{
  std::function<void()> Notifications;
  std::function<void()> Assignment;
};

// Marks a class that has a handler Hook can attach: every TVellocPersistent descendant plus
// TVellocCodeFolding. For any other class every expected count is forced to zero.
template <typename T>
constexpr bool HasOnChange = std::is_base_of_v<TVellocPersistent, T> || std::is_same_v<T, TVellocCodeFolding>;

// Counts the notifications an object sends to the handler its owner sets.
template <typename T> void Hook(T& AObject, int& ACount)
{
  // TVellocCodeFolding takes its handler as a field with a change-set argument, and the others
  // through SetOnChange with a sender. A class with neither is left unhooked and its count stays
  // 0. The lambdas hold ACount by reference, so it must outlive every notification the object
  // sends.
  if constexpr (std::is_same_v<T, TVellocCodeFolding>)
    AObject.OnChange = [&ACount](TVellocCodeFoldingChanges) { ++ACount; };
  else if constexpr (HasOnChange<T>)
    AObject.SetOnChange([&ACount](QObject*) { ++ACount; });
}

template <typename T> void CheckNotifications()
{
  T LObject;
  QObject LOther;
  int LCount = 0;
  Hook(LObject, LCount);
  const char* LClass = LObject.metaObject()->className();
  const QMetaObject* LMeta = LObject.metaObject();
  // Starting at QObject's own property count skips the properties QObject declares and visits only
  // those added below it.
  for (int LIndex = QObject::staticMetaObject.propertyCount(); LIndex < LMeta->propertyCount(); ++LIndex)
  {
    const QMetaProperty LProperty = LMeta->property(LIndex);
    // Read-only properties, including owned sub-objects, cannot be written, so they have nothing
    // to notify about.
    if (!LProperty.isWritable())
      continue;
    const std::string LName = std::string(LClass) + "." + LProperty.name();
    // Plain rule: a stored property notifies once on a change, and a non-stored one, which is
    // run-time state, never does. A same-value write notifies nothing either way.
    TFiring LExpected{LProperty.isStored() ? 1 : 0, 0};
    if (const auto LQuirk = Quirks.find(LName); LQuirk != Quirks.end())
      LExpected = LQuirk->second;
    // Without a hook the counter can never move, so zero overrides any quirk.
    if constexpr (!HasOnChange<T>)
      LExpected = {0, 0};
    const QVariant LValue = LProperty.read(&LObject);
    // The counter is reset before each write so that the two writes are counted apart.
    LCount = 0;
    LProperty.write(&LObject, LValue);
    EXPECT_EQ(LCount, LExpected.OnSame) << LName << " set to the same value";
    // Changed returns another valid value of the same type; object-typed properties get LOther
    // instead.
    const QVariant LNew = Changed(LValue, &LOther);
    LCount = 0;
    LProperty.write(&LObject, LNew);
    EXPECT_EQ(LCount, LExpected.OnChange) << LName << " changed";
    // Guards against a setter that ignores or clamps the new value, since a zero count would then
    // prove nothing.
    EXPECT_TRUE(LProperty.read(&LObject) != LValue) << LName << " did not change";
  }
  // Compiled only for classes that have Options() and SetOption(element, bool); the
  // requires-expression keeps every other class compiling.
  if constexpr (requires {
                  LObject.Options();
                  LObject.SetOption(typename decltype(LObject.Options())::Element(), true);
                })
  {
    using TOption = typename decltype(LObject.Options())::Element;
    const auto LBefore = LObject.Options();
    // Element 0 is the first enumerator. It is toggled from its current state, so the call always
    // makes a real change and a zero count means something.
    const TOption LFirst = TOption(0);
    LCount = 0;
    LObject.SetOption(LFirst, !LBefore.Contains(LFirst));
    EXPECT_EQ(LCount, 0) << LClass << ".SetOption notified";
    EXPECT_EQ(LObject.Options().Contains(LFirst), !LBefore.Contains(LFirst)) << LClass << ".SetOption";
  }
}

// Assigns a source whose stored writable properties were all changed to a freshly hooked target,
// then walks every value path. Copied paths must equal the source, and paths listed in NotCopied
// must still equal a default-constructed object.
template <typename T> void CheckAssignment()
{
  T LTarget;
  T LSource;
  QObject LOther;
  ChangeEverything(&LSource, &LOther);
  // A default-constructed reference for the paths Assign must skip; comparing with it shows those
  // paths kept their defaults and did not take the source's value.
  const T LFresh;
  int LCount = 0;
  // Hooked after construction and before Assign, so only notifications sent by Assign are counted.
  Hook(LTarget, LCount);
  LTarget.Assign(LSource);
  const char* LClass = LTarget.metaObject()->className();
  // Looked up by the runtime class name, so an entry covers exactly one class, and a class without
  // an entry must copy every path.
  const auto LSkip = NotCopied.find(LClass);
  QStringList LPaths;
  // Paths of sub-objects carry dotted prefixes such as Hint.Indicator.Options, the same form the
  // NotCopied entries use.
  CollectPaths(&LTarget, QString(), LPaths);
  for (const QString& LPath : LPaths)
  {
    const bool LCopied = LSkip == NotCopied.end() || !LSkip->second.count(LPath.toStdString());
    const QVariant LValue = ReadPath(&LTarget, LPath);
    if (LCopied)
    {
      EXPECT_TRUE(LValue == ReadPath(&LSource, LPath)) << LClass << "." << LPath.toStdString() << " not copied";
    }
    else
    {
      EXPECT_TRUE(LValue == ReadPath(&LFresh, LPath)) << LClass << "." << LPath.toStdString() << " was copied";
    }
  }
  if constexpr (HasOnChange<T>)
  {
    // Only a lower bound is checked, so any number of notifications from Assign passes as long as
    // there is one.
    EXPECT_GE(LCount, 1) << LClass << ".Assign did not notify";
  }
}

template <typename T> std::pair<const char*, TClassTest> Entry()
{
  // The class name from the static meta-object becomes the SCOPED_TRACE label in both tests.
  return {T::staticMetaObject.className(), TClassTest{&CheckNotifications<T>, &CheckAssignment<T>}};
}

// Built once on first call as a function-local static. The entry order is the order in which both
// tests visit the classes.
const std::vector<std::pair<const char*, TClassTest>>& Classes()
{
  static const std::vector<std::pair<const char*, TClassTest>> LClasses = {
      Entry<TVellocGlyph>(),
      Entry<TVellocActiveLine>(),
      Entry<TVellocCaret>(),
      Entry<TVellocCaretMultiEdit>(),
      Entry<TVellocCaretNonBlinking>(),
      Entry<TVellocCaretOffsets>(),
      Entry<TVellocCaretStyles>(),
      Entry<TVellocCodeFolding>(),
      Entry<TVellocCodeFoldingGuideLines>(),
      Entry<TVellocCodeFoldingHint>(),
      Entry<TVellocCodeFoldingHintIndicator>(),
      Entry<TVellocTextFolding>(),
      Entry<TVellocLeftMargin>(),
      Entry<TVellocLeftMarginBookmarks>(),
      Entry<TVellocLeftMarginBorder>(),
      Entry<TVellocLeftMarginLineNumbers>(),
      Entry<TVellocLeftMarginLineState>(),
      Entry<TVellocLeftMarginMarks>(),
      Entry<TVellocLeftMarginMarksPanel>(),
      Entry<TVellocMinimap>(),
      Entry<TVellocMinimapIndicator>(),
      Entry<TVellocMinimapShadow>(),
      Entry<TVellocScroll>(),
      Entry<TVellocScrollHint>(),
      Entry<TVellocScrollShadow>(),
      Entry<TVellocRuler>(),
      Entry<TVellocRightMargin>(),
      Entry<TVellocSelection>(),
      Entry<TVellocSpecialChars>(),
      Entry<TVellocSpecialCharsLineBreak>(),
      Entry<TVellocSpecialCharsSelection>(),
      Entry<TVellocTabs>(),
      Entry<TVellocWordWrap>(),
      Entry<TVellocSyncEdit>(),
      Entry<TVellocMatchingPairs>(),
      Entry<TVellocUndo>(),
      Entry<TVellocCompletionProposal>(),
      Entry<TVellocCompletionProposalTrigger>(),
      Entry<TVellocCompletionProposalSnippets>(),
      Entry<TVellocCompletionProposalSnippetItem>(),
      Entry<TVellocCompletionProposalSnippetItemPosition>(),
      Entry<TVellocCompletionProposalSnippetItemSelection>(),
      Entry<TVellocHighlightLine>(),
      Entry<TVellocHighlightLineItem>(),
  };
  return LClasses;
}

} // namespace

TEST(VellocOptionObjectsTest, SettersNotifyOnlyOnARealChangeAndSetOptionNeverDoes)
{
  // SCOPED_TRACE puts the class name on every failure raised inside the check, including the
  // SetOption failures.
  for (const auto& [LName, LTest] : Classes())
  {
    SCOPED_TRACE(LName);
    LTest.Notifications();
  }
}

TEST(VellocOptionObjectsTest, AssignCopiesEveryPropertyButTheDocumentedOnes)
{
  // A class missing from Classes() is checked by neither test.
  for (const auto& [LName, LTest] : Classes())
  {
    SCOPED_TRACE(LName);
    LTest.Assignment();
  }
}
