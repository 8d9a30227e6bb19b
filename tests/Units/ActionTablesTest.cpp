/*
 * Tests three shared helpers: copying an action into a used-list entry, the popup-menu registry
 * and the menu-bar caption table. The registry and caption table each return one object for the
 * whole process. Their tests therefore clear them before and after use, so entries do not leak
 * into other tests.
 */
#include "Scrivora.Types.h"

#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{

TEST(ActionUsedTest, CopiesAnActionAsTheOptionPagesListIt)
{
  // Each row gives a source action and the caption, hint and image index expected on its copy.
  struct TCase
  {
    const char16_t* Caption;
    const char16_t* Hint;
    const char* ShortCut;
    int32_t ImageIndex;
    const char16_t* ExpectedCaption;
    const char16_t* ExpectedHint;
    int32_t ExpectedImageIndex;
  };
  // The external-tools action shows image 40 in these cases.
  const TCase LCases[] = {
      {u"&Save...", u"Save (Ctrl+S)", "Ctrl+S", 7, u"Save...", u"Save ", 7},
      {u"Save &&All", u"Save all (Shift+Ctrl+S) (Shift+Ctrl+S)", "Ctrl+Shift+S", 8, u"Save &All",
       u"Save all  (Shift+Ctrl+S)", 8},
      {u"Run tool", u"Run (F9)", "", 40, u"Run tool", u"Run (F9)", 86},
      {u"Tools", u"Tools ()", "", 3, u"Tools", u"Tools ", 3},
  };
  for (const TCase& LCase : LCases)
  {
    TAction LSource(QString::fromUtf16(LCase.Caption));
    LSource.setObjectName(QStringLiteral("ActionFileSave"));
    LSource.SetHint(QString::fromUtf16(LCase.Hint));
    LSource.setShortcut(QKeySequence(QString::fromLatin1(LCase.ShortCut)));
    LSource.SetImageIndex(LCase.ImageIndex);
    LSource.SetTag(888);
    // Per the rows, the copy drops a single "&" and turns "&&" into "&". It cuts one parenthesised
    // shortcut, or an empty "()", from the hint, so "Save (Ctrl+S)" becomes "Save ". An image
    // index equal to the second argument, 40, becomes 86. Name and tag carry over, and the entry
    // starts unused.
    const std::unique_ptr<TActionUsed> LEntry = CreateActionUsed(LSource, 40);
    const QString LName = QString::fromUtf16(LCase.Caption);
    EXPECT_EQ(LEntry->Action->text(), QString::fromUtf16(LCase.ExpectedCaption)) << LName.toStdString();
    EXPECT_EQ(LEntry->Action->Hint(), QString::fromUtf16(LCase.ExpectedHint)) << LName.toStdString();
    EXPECT_EQ(LEntry->Action->ImageIndex(), LCase.ExpectedImageIndex) << LName.toStdString();
    EXPECT_EQ(LEntry->Action->objectName(), QStringLiteral("ActionFileSave"));
    EXPECT_EQ(LEntry->Action->Tag(), 888);
    EXPECT_FALSE(LEntry->Used);
  }
}

TEST(ActionUsedTest, TheEntryOwnsItsAction)
{
  // QPointer turns null when its action is destroyed, so it can outlive the entry and show whether
  // the entry deleted the action.
  QPointer<TAction> LAction;
  {
    TActionUsed LEntry;
    LAction = LEntry.Action.get();
    ASSERT_FALSE(LAction.isNull());
    // With no QObject parent, the entry is the only thing that destroys the action.
    EXPECT_EQ(LAction->parent(), nullptr);
  }
  EXPECT_TRUE(LAction.isNull());
}

TEST(PopupMenuRegistryTest, NamesIgnoreCaseAndADeletedMenuIsForgotten)
{
  TPopupMenuRegistry& LRegistry = PopupMenuRegistry();
  // Both calls yield the same registry, so state persists between tests; hence the Clear before
  // use.
  EXPECT_EQ(&LRegistry, &PopupMenuRegistry());
  LRegistry.Clear();
  auto* LMenu = new QMenu;
  QMenu LOther;
  LRegistry.Add(QStringLiteral("PopupMenuEditor"), LMenu);
  LRegistry.Add(QStringLiteral("EditCopy"), &LOther);
  EXPECT_EQ(LRegistry.Find(QStringLiteral("popupmenueditor")), LMenu);
  EXPECT_EQ(LRegistry.Find(QStringLiteral("POPUPMENUEDITOR")), LMenu);
  EXPECT_EQ(LRegistry.Find(QStringLiteral("PopupMenuEdit")), nullptr);
  EXPECT_EQ(LRegistry.Count(), 2);
  // Deleting a registered menu removes its entry without any call to the registry.
  delete LMenu;
  EXPECT_EQ(LRegistry.Count(), 1);
  EXPECT_EQ(LRegistry.Find(QStringLiteral("PopupMenuEditor")), nullptr);
  EXPECT_FALSE(LRegistry.Contains(QStringLiteral("PopupMenuEditor")));
  // Registering again replaces.
  LRegistry.Add(QStringLiteral("editcopy"), nullptr);
  EXPECT_EQ(LRegistry.Find(QStringLiteral("EditCopy")), nullptr);
  // Leaves the shared registry empty for later tests.
  LRegistry.Clear();
  EXPECT_EQ(LRegistry.Count(), 0);
}

TEST(MenuBarCaptionsTest, OneTableForTheProcess)
{
  // Emptied before and after so this test's entry is not seen elsewhere in the process.
  MenuBarCaptions().clear();
  MenuBarCaptions().insert(QStringLiteral("TabSheetFile"), QStringLiteral("File"));
  EXPECT_EQ(MenuBarCaptions().value(QStringLiteral("TabSheetFile")), QStringLiteral("File"));
  EXPECT_EQ(&MenuBarCaptions(), &MenuBarCaptions());
  MenuBarCaptions().clear();
}

} // namespace
