// The option page base: pages built from their rows, read from and written to
// the option containers by name.

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyControl.ComboBox.h"
#include "MyControl.FontList.h"
#include "MyControl.SpinEdit.h"
#include "MyControl.TrackEdit.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace OptionPageTest
{
namespace
{

// A page with one control of every mapping, on options of each type.
TOptionPageDeclaration EveryKindDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "XMLFormatterAlwaysVisible"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditCount",
               .Caption = "Count",
               .Option = "ClipboardHistoryItemsCount",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Max = 100,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditSplitter",
               .Caption = "Splitter",
               .Option = "SplitterSize",
               .Fallback = 7},
              {.Control = ocTrackEdit,
               .Name = "TrackEditAlpha",
               .Caption = "Alpha",
               .Option = "AlphaBlendValue",
               .Min = 50,
               .Max = 255},
              {.Control = ocGroupBox, .Name = "GroupBoxSort", .Caption = "Sort"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonNone",
               .Caption = "None",
               .Option = "SortFilesBy",
               .Value = 0,
               .Group = "GroupBoxSort"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonDate",
               .Caption = "Date",
               .Option = "SortFilesBy",
               .Value = 1,
               .Group = "GroupBoxSort"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonPath",
               .Caption = "Path",
               .Option = "SortFilesBy",
               .Value = 3,
               .Group = "GroupBoxSort",
               .EnabledWhen = {"!CheckBoxVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxLayout",
               .Caption = "Layout",
               .Option = "Layout",
               .Items = {"One", "Two", "Three"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxLanguage",
               .Caption = "Language",
               .Option = "Language",
               .Mapping = mkComboText,
               .Items = {"Deutsch", "English"}},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxLink",
               .Caption = "Link",
               .Option = "MarkdownPreviewLinkColor"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxFont",
               .Caption = "Font",
               .Option = "MarkdownPreviewFontName"},
              {.Control = ocEdit, .Name = "EditPath", .Caption = "Path", .Option = "BackupPathCustom"},
          }};
}

// Fixture for pages built straight from a declaration. FHost is a shown 500x900 widget with a
// vertical layout, and each page is added to that layout.
class OptionPage : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Runs in SetUp and again in TearDown, so every test is bracketed by NoIni on both sides.
    OptionsContainer().NoIni();
    FHost.resize(500, 900);
    FHost.setLayout(new QVBoxLayout);
    // The host is shown because focus, keyboard and mouse events in the tests must reach the
    // page's controls.
    FHost.show();
  }
  void TearDown() override { OptionsContainer().NoIni(); }

  // FHost becomes the Qt parent and owns the page. Initialize builds the controls before
  // ShowFrame, and only a page that was shown stores anything on Finish, as
  // CancelAndPagesNeverShownStoreNothing proves.
  TMyOptionsBaseFrame* MakePage(TOptionPageDeclaration ADeclaration)
  {
    auto* LPage = new TMyOptionsBaseFrame(&FHost, QStringLiteral("OptionsTestFrame"), std::move(ADeclaration));
    FHost.layout()->addWidget(LPage);
    LPage->Initialize();
    LPage->ShowFrame(false);
    return LPage;
  }
  // Searches the page's children recursively by object name and records a failure naming the
  // control when it is absent.
  template <typename T> T* Get(TMyOptionsBaseFrame* APage, const char* AName)
  {
    T* LControl = APage->findChild<T*>(QLatin1String(AName));
    EXPECT_NE(LControl, nullptr) << AName;
    return LControl;
  }
  static QString Stored(const char* AName) { return ReadOptionText(TOptionStore::osOptions, QLatin1String(AName)); }
  static void Store(const char* AName, const QString& AText)
  {
    WriteOptionText(TOptionStore::osOptions, QLatin1String(AName), AText);
  }
  // Selects everything with Ctrl+A and deletes it with Backspace before typing. An empty text
  // leaves the control empty, which the "" case below relies on.
  static void Retype(QWidget* AControl, const QString& AText)
  {
    AControl->setFocus();
    QTest::keyClick(AControl, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AControl, Qt::Key_Backspace);
    if (!AText.isEmpty())
      QTest::keyClicks(AControl, AText);
  }

  QWidget FHost;
};

// Round trip over every control kind: values stored before the page is built must appear in the
// controls, and edits made through keyboard and mouse must be written back on Finish(true).
TEST_F(OptionPage, EveryKindShowsTheStoredValueAndStoresTheEdit)
{
  Store("XMLFormatterAlwaysVisible", "True");
  Store("ClipboardHistoryItemsCount", "12");
  Store("SplitterSize", "9");
  Store("AlphaBlendValue", "200");
  Store("SortFilesBy", "1");
  Store("Layout", "2");
  Store("Language", "Deutsch");
  Store("MarkdownPreviewLinkColor", "clRed");
  Store("BackupPathCustom", "/tmp/backups");
  TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());

  EXPECT_TRUE(Get<QAbstractButton>(LPage, "CheckBoxVisible")->isChecked());
  EXPECT_EQ(Get<TMySpinEdit>(LPage, "SpinEditCount")->Text(), "12");
  EXPECT_EQ(Get<TMySpinEdit>(LPage, "SpinEditSplitter")->Text(), "9");
  EXPECT_EQ(Get<TMyTrackEdit>(LPage, "TrackEditAlpha")->Value(), 200);
  EXPECT_TRUE(Get<QAbstractButton>(LPage, "RadioButtonDate")->isChecked());
  EXPECT_EQ(Get<QComboBox>(LPage, "ComboBoxLayout")->currentIndex(), 2);
  EXPECT_EQ(Get<QComboBox>(LPage, "ComboBoxLanguage")->currentText(), "Deutsch");
  EXPECT_EQ(Get<TMyColorComboBox>(LPage, "ColorComboBoxLink")->ColorText(), "clRed");
  EXPECT_EQ(Get<QLineEdit>(LPage, "EditPath")->text(), "/tmp/backups");
  // The rules: the count only with the box, Path only without it.
  EXPECT_TRUE(Get<QWidget>(LPage, "SpinEditCount")->isEnabled());
  // RadioButtonPath is enabled only by "!CheckBoxVisible", and the box starts checked.
  EXPECT_FALSE(Get<QWidget>(LPage, "RadioButtonPath")->isEnabled());

  // Unchecking the box re-evaluates both rules at once, before any Finish.
  QTest::mouseClick(Get<QAbstractButton>(LPage, "CheckBoxVisible"), Qt::LeftButton);
  EXPECT_FALSE(Get<QWidget>(LPage, "SpinEditCount")->isEnabled());
  EXPECT_TRUE(Get<QWidget>(LPage, "RadioButtonPath")->isEnabled());
  QTest::mouseClick(Get<QAbstractButton>(LPage, "RadioButtonPath"), Qt::LeftButton);
  Retype(Get<TMySpinEdit>(LPage, "SpinEditSplitter"), "11");
  // The track edit takes typed text through its spin edit part. 120 lies inside its Min 50 and Max
  // 255.
  Retype(Get<TMyTrackEdit>(LPage, "TrackEditAlpha")->SpinEdit(), "120");
  auto* LLayout = Get<QComboBox>(LPage, "ComboBoxLayout");
  LLayout->setFocus();
  // Up moves from the stored index 2 to 1, and this combo stores the index, so "1" is expected.
  QTest::keyClick(LLayout, Qt::Key_Up);
  auto* LLanguage = Get<QComboBox>(LPage, "ComboBoxLanguage");
  LLanguage->setFocus();
  // Down moves from Deutsch, item 0, to English. mkComboText stores the text rather than the
  // index.
  QTest::keyClick(LLanguage, Qt::Key_Down);
  Retype(Get<QLineEdit>(LPage, "EditPath"), "/srv/b");
  LPage->Finish(true, nullptr);

  EXPECT_EQ(Stored("XMLFormatterAlwaysVisible"), "False");
  // The count keeps 12 although its control was disabled by unchecking the box.
  EXPECT_EQ(Stored("ClipboardHistoryItemsCount"), "12");
  EXPECT_EQ(Stored("SplitterSize"), "11");
  EXPECT_EQ(Stored("AlphaBlendValue"), "120");
  // Path carries Value 3, so the stored number is the radio button's Value, not its position in
  // the group.
  EXPECT_EQ(Stored("SortFilesBy"), "3");
  EXPECT_EQ(Stored("Layout"), "1");
  EXPECT_EQ(Stored("Language"), "English");
  EXPECT_EQ(Stored("MarkdownPreviewLinkColor"), "clRed");
  EXPECT_EQ(Stored("BackupPathCustom"), "/srv/b");
}

// Each round stores values no control can show. "" and "-" are unreadable in the splitter, so its
// Fallback 7 is written. "0" and "4194304" are readable and are stored as typed, because this spin
// edit has no Min or Max.
TEST_F(OptionPage, UnreadableTextsAndValuesNoItemStandsForAreKept)
{
  struct TCase
  {
    const char* Splitter; // typed into the kind-3 spin edit
    const char* Stored;   // SplitterSize afterwards
  };
  for (const TCase& LCase : {TCase{"", "7"}, TCase{"-", "7"}, TCase{"0", "0"}, TCase{"4194304", "4194304"}})
  {
    // Re-stored each round because the previous Finish wrote "3" to SortFilesBy.
    Store("SortFilesBy", "9");
    Store("Layout", "7");
    Store("Language", "Klingon");
    Store("MarkdownPreviewFontName", "No Such Family 123");
    TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());
    // No radio button and no index for the stored values; the names show
    // marked, as extra entries.
    for (const char* LRadio : {"RadioButtonNone", "RadioButtonDate", "RadioButtonPath"})
      EXPECT_FALSE(Get<QAbstractButton>(LPage, LRadio)->isChecked()) << LRadio;
    // Layout has three items, so stored index 7 selects none (-1).
    EXPECT_EQ(Get<QComboBox>(LPage, "ComboBoxLayout")->currentIndex(), -1);
    // The unknown name is added as an entry whose text is the name followed by " (".
    EXPECT_TRUE(Get<QComboBox>(LPage, "ComboBoxLanguage")->currentText().startsWith("Klingon ("));
    EXPECT_TRUE(Get<QComboBox>(LPage, "FontComboBoxFont")->currentText().startsWith("No Such Family 123 ("));
    Retype(Get<TMySpinEdit>(LPage, "SpinEditSplitter"), QString::fromLatin1(LCase.Splitter));
    LPage->Finish(true, nullptr);
    EXPECT_EQ(Stored("SplitterSize"), LCase.Stored) << LCase.Splitter;
    // None checked stores the last value of the order.
    EXPECT_EQ(Stored("SortFilesBy"), "3");
    // Combos left untouched write back the stored value, not -1 and not the marked entry text.
    EXPECT_EQ(Stored("Layout"), "7");
    EXPECT_EQ(Stored("Language"), "Klingon");
    EXPECT_EQ(Stored("MarkdownPreviewFontName"), "No Such Family 123");
    // Deleted each round so the four pages do not pile up in FHost's layout.
    delete LPage;
  }
}

TEST_F(OptionPage, AFontPickedReplacesTheMissingOne)
{
  // Needs at least one installed family, because the expectation compares with the first of them.
  if (FontFamilies().isEmpty())
    GTEST_SKIP() << "no fonts installed";
  Store("MarkdownPreviewFontName", "No Such Family 123");
  TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());
  auto* LFont = Get<QComboBox>(LPage, "FontComboBoxFont");
  LFont->setFocus();
  // Home picks the combo's first item. The expectation requires this to be the first installed
  // family rather than the added missing entry.
  QTest::keyClick(LFont, Qt::Key_Home);
  LPage->Finish(true, nullptr);
  EXPECT_EQ(Stored("MarkdownPreviewFontName"), FontFamilies().first());
}

// Finish(true) on a page that was initialized but never shown, and Finish(false) on a shown page,
// must both leave SplitterSize at 9.
TEST_F(OptionPage, CancelAndPagesNeverShownStoreNothing)
{
  Store("SplitterSize", "9");
  auto* LHidden = new TMyOptionsBaseFrame(&FHost, QStringLiteral("OptionsTestFrame"), EveryKindDeclaration());
  LHidden->Initialize();
  LHidden->Finish(true, nullptr);
  EXPECT_EQ(Stored("SplitterSize"), "9");
  TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());
  Retype(Get<TMySpinEdit>(LPage, "SpinEditSplitter"), "3");
  LPage->Finish(false, nullptr);
  EXPECT_EQ(Stored("SplitterSize"), "9");
}

// Only the exact, case-sensitive name of a control placed directly on the page gets focus.
// RadioButtonDate sits inside the group box and fails. GroupBoxSort also returns false.
TEST_F(OptionPage, SetControlFocusFindsOnlyDirectChildrenOfThatExactName)
{
  TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());
  struct TCase
  {
    const char* Name;
    bool Focused;
  };
  for (const TCase& LCase : {TCase{"EditPath", true}, TCase{"editpath", false}, TCase{"RadioButtonDate", false},
                             TCase{"GroupBoxSort", false}})
  {
    // Focus is moved away before each case, so the check after the call sees only what that call
    // did.
    Get<QWidget>(LPage, "SpinEditSplitter")->setFocus();
    EXPECT_EQ(LPage->SetControlFocus(QLatin1String(LCase.Name)), LCase.Focused) << LCase.Name;
    // FHost's focus widget must be EditPath exactly when the call reported success.
    EXPECT_EQ(FHost.focusWidget() == Get<QWidget>(LPage, "EditPath"), LCase.Focused) << LCase.Name;
  }
}

// A page whose writing fails after OK.
class TFailingPage : public TMyOptionsBaseFrame
{
public:
  using TMyOptionsBaseFrame::TMyOptionsBaseFrame;

protected:
  // Every call to PutData throws EOptionPage, so this page fails whenever it writes.
  void PutData() override { throw EOptionPage(QStringLiteral("cannot store")); }
};

// FinishOptionPages runs on past a page whose writing throws. The failing page comes first, so the
// splitter value 4 from the second page can only be stored if the loop continued.
TEST_F(OptionPage, APageThatFailsAtTheEndStopsNoOther)
{
  Store("SplitterSize", "9");
  TMessageDialogAnswerer LAnswers;
  auto* LFailing = new TFailingPage(&FHost, QStringLiteral("OptionsTestFrame"), EveryKindDeclaration());
  LFailing->Initialize();
  LFailing->ShowFrame(false);
  TMyOptionsBaseFrame* LPage = MakePage(EveryKindDeclaration());
  Retype(Get<TMySpinEdit>(LPage, "SpinEditSplitter"), "4");
  FinishOptionPages({LFailing, LPage}, true, nullptr);
  EXPECT_EQ(Stored("SplitterSize"), "4");
  // Exactly one dialog, carrying the exception's message, is recorded by LAnswers.
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions()[0].Message, "cannot store");
}

TEST(OptionPageDeclarations, EveryRegisteredPageBindsOptionsOfTheCatalogue)
{
  QWidget LOwner;
  int LBuilt = 0;
  // CreateOptionPage may return null for a table entry, and such entries are skipped. At least six
  // must still build, each named after its ComponentName, with a declaration CheckDeclaration
  // finds no fault in.
  for (const TOptionPageEntry& LEntry : OptionPageTable())
  {
    std::unique_ptr<TMyOptionsBaseFrame> LPage(CreateOptionPage(LEntry.Index, &LOwner));
    if (!LPage)
      continue;
    ++LBuilt;
    EXPECT_EQ(LPage->objectName(), LEntry.ComponentName);
    EXPECT_EQ(CheckDeclaration(LPage->Declaration()), QStringList()) << LEntry.ComponentName.toStdString();
  }
  EXPECT_GE(LBuilt, 6);
}

TEST(OptionPageDeclarations, TheCheckNamesMisspeltAndMistypedOptions)
{
  using enum TOptionControl;
  // Checked against the osSQLFormatter options: a misspelt option, a check box bound to
  // IndentLength (an option of another type), a row whose rule names the undefined CheckBoxD, and
  // a repeated name CheckBoxA.
  const TOptionPageDeclaration LBad{TOptionStore::osSQLFormatter,
                                    {
                                        {.Name = "CheckBoxA", .Caption = "A", .Option = "AlwaysVisibel"},
                                        {.Name = "CheckBoxB", .Caption = "B", .Option = "IndentLength"},
                                        {.Control = ocSpinEdit,
                                         .Name = "SpinEditC",
                                         .Caption = "C",
                                         .Option = "IndentLength",
                                         .EnabledWhen = {"CheckBoxD"}},
                                        {.Name = "CheckBoxA", .Caption = "again", .Option = "AlwaysVisible"},
                                    }};
  const QStringList LErrors = CheckDeclaration(LBad);
  // Four errors are expected. The CheckBoxD rule from the third row is reported last, after the
  // repeated name of the fourth row.
  ASSERT_EQ(LErrors.size(), 4) << LErrors.join(u'\n').toStdString();
  EXPECT_TRUE(LErrors[0].contains("AlwaysVisibel"));
  EXPECT_TRUE(LErrors[1].contains("another type"));
  EXPECT_TRUE(LErrors[2].contains("repeated"));
  EXPECT_TRUE(LErrors[3].contains("CheckBoxD"));
}

} // namespace
} // namespace OptionPageTest
