// A PDF tab's own search bar: typed text searched after the pause with its
// three toggles, the match label, showing and closing, and the commands that
// reach a tab shown as hex.

#include "EditorTabsFixture.h"
#include "HexEditor.Editor.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "MyControl.Panel.h"
#include "PDFium.Control.h"
#include "PDFium.Writer.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace EditorPDFSearchTestFile
{

// Events until ADone holds, five seconds at most.
template <typename TDone> bool WaitUntil(TDone ADone)
{
  // Checks up to 500 times with 10 ms of event processing between checks, about five seconds in
  // all. The final call reports whether the condition held at the end.
  for (int LRound = 0; LRound < 500 && !ADone(); ++LRound)
    QTest::qWait(10);
  return ADone();
}

} // namespace EditorPDFSearchTestFile

using namespace EditorPDFSearchTestFile;

class EditorPDFSearch : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    // Set after the base setup and before any Open, so the PDF tabs these tests open can take the
    // PDF path.
    FEditor->PDFiumDLLFound = true;
  }
  TsTabSheet* OpenWords()
  {
    const QString LPath = FFolder.filePath(QStringLiteral("words.pdf"));
    // One page of 595 by 842 points, A4, holding "Word word words". EXPECT rather than ASSERT,
    // because this helper returns a value.
    EXPECT_TRUE(WritePdfFile(LPath, {{QSizeF(595, 842), QStringLiteral("Word word words")}}));
    FEditor->Open(LPath, true);
    return FEditor->GetActivePage();
  }
  // "?" stands out when the label widget is missing or not a QLabel, so such a failure does not
  // look like an empty label.
  static QString Label(TsTabSheet* APage)
  {
    const auto* LLabel = qobject_cast<QLabel*>(APage->PDFSearch().PDFLabelSearchResult);
    return LLabel ? LLabel->text() : QStringLiteral("?");
  }
  // Clicks with the mouse only when the state differs, so the button's own signals run as for a
  // user. The check after it shows the click took effect.
  static void Toggle(TsTabSheet* APage, QWidget* AButton, bool ADown)
  {
    auto* LButton = qobject_cast<QAbstractButton*>(AButton);
    ASSERT_NE(LButton, nullptr);
    if (LButton->isChecked() != ADown)
      QTest::mouseClick(LButton, Qt::LeftButton);
    EXPECT_EQ(LButton->isChecked(), ADown);
    Q_UNUSED(APage);
  }
};

TEST_F(EditorPDFSearch, TheTogglesNarrowTheMatchesAndTheLabelCountsThem)
{
  TsTabSheet* LPage = OpenWords();
  ASSERT_NE(LPage->PDFSearch().PDFSearchPanel, nullptr);
  EXPECT_TRUE(LPage->PDFSearch().PDFSearchPanel->isHidden());
  // TogglePDFSearch returns true on a PDF tab and only ever shows the bar here.
  EXPECT_TRUE(FEditor->TogglePDFSearch());
  EXPECT_FALSE(LPage->PDFSearch().PDFSearchPanel->isHidden());
  // Shown, never hidden, by the command.
  EXPECT_TRUE(FEditor->TogglePDFSearch());
  EXPECT_FALSE(LPage->PDFSearch().PDFSearchPanel->isHidden());
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  const TsTabSheet::TPDFSearchPanel& S = LPage->PDFSearch();
  S.PDFSearchEdit->setText(QStringLiteral("word"));
  struct TRow
  {
    bool MatchCase;
    bool WholeWords;
    int Count;
    const char* Label;
  };
  // Traced over "Word word words" with "word": the plain search finds 3, counting the start of
  // "words". Match case drops "Word", giving 2. Whole words drops "words", giving 2. Both leave
  // only "word", and the label turns singular.
  for (const TRow& LRow : {TRow{false, false, 3, "1 of 3 matches found"}, TRow{true, false, 2, "1 of 2 matches found"},
                           TRow{false, true, 2, "1 of 2 matches found"}, TRow{true, true, 1, "1 match found"}})
  {
    SCOPED_TRACE(testing::Message() << "case " << LRow.MatchCase << " words " << LRow.WholeWords);
    Toggle(LPage, S.SpeedButtonPDFMatchCase, LRow.MatchCase);
    Toggle(LPage, S.SpeedButtonPDFWholeWords, LRow.WholeWords);
    FEditor->PDFSearchText();
    EXPECT_EQ(LView->SearchCount(), LRow.Count);
    EXPECT_EQ(Label(LPage), QString::fromLatin1(LRow.Label));
  }
  // Nothing found says nothing.
  S.PDFSearchEdit->setText(QStringLiteral("zzz"));
  FEditor->PDFSearchText();
  EXPECT_EQ(LView->SearchCount(), 0);
  // No match leaves the label empty rather than showing a zero count.
  EXPECT_EQ(Label(LPage), QString());
  // Highlight all follows its button.
  Toggle(LPage, S.SpeedButtonPDFHighlightAll, false);
  EXPECT_FALSE(LView->SearchHighlightAll());
  Toggle(LPage, S.SpeedButtonPDFHighlightAll, true);
  EXPECT_TRUE(LView->SearchHighlightAll());
  // Find next on the text commands reaches the PDF.
  S.PDFSearchEdit->setText(QStringLiteral("w"));
  Toggle(LPage, S.SpeedButtonPDFMatchCase, false);
  Toggle(LPage, S.SpeedButtonPDFWholeWords, false);
  FEditor->PDFSearchText();
  ASSERT_EQ(LView->SearchCount(), 3);
  FEditor->FindNext();
  EXPECT_EQ(LView->SearchIndex(), 1);
  EXPECT_EQ(Label(LPage), QStringLiteral("2 of 3 matches found"));
  // Find previous steps back to the first match.
  FEditor->FindPrevious();
  EXPECT_EQ(LView->SearchIndex(), 0);
  // Closing hides the bar and also clears the search, count and label.
  FEditor->PDFSearchClose();
  EXPECT_TRUE(S.PDFSearchPanel->isHidden());
  EXPECT_EQ(LView->SearchCount(), 0);
  EXPECT_EQ(Label(LPage), QString());
}

TEST_F(EditorPDFSearch, TypedTextIsSearchedOnceAfterThePauseWhateverTheTextBarSays)
{
  // Search on typing is turned off for the text bar, yet the PDF bar still searches after its
  // pause.
  OptionsContainer().SetSearchSearchOnTyping(false);
  TsTabSheet* LPage = OpenWords();
  ASSERT_TRUE(FEditor->TogglePDFSearch());
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  QTest::keyClicks(LPage->PDFSearch().PDFSearchEdit, QStringLiteral("word"));
  // Typed, but not yet searched: the pause has not passed.
  EXPECT_EQ(LView->SearchCount(), 0);
  EXPECT_EQ(LView->SearchText(), QString());
  // The timer runs only while events are processed, which WaitUntil does.
  ASSERT_TRUE(WaitUntil([&] { return LView->SearchCount() == 3; }));
  EXPECT_EQ(LView->SearchText(), QStringLiteral("word"));
}

TEST_F(EditorPDFSearch, TheSpecificationManualFindsEveryMimeItsPagesHold)
{
  const QString LManual = QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf");
  // Uses the manual installed by shared-mime-info and skips where it is absent.
  if (!QFileInfo::exists(LManual))
    GTEST_SKIP() << "shared-mime-info is not installed";
  FEditor->Open(LManual, true);
  TsTabSheet* LPage = FEditor->GetActivePage();
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  ASSERT_NE(LView, nullptr);
  ASSERT_TRUE(FEditor->TogglePDFSearch());
  LPage->PDFSearch().PDFSearchEdit->setText(QStringLiteral("mime"));
  FEditor->PDFSearchText();
  // The expected count is every case-insensitive "mime" in the text of all pages. More than 10
  // makes the comparison worth having.
  int LExpected = 0;
  for (int32_t LIndex = 0; LIndex < LView->PageCount(); ++LIndex)
    LExpected += int(LView->PageText(LIndex).count(QStringLiteral("mime"), Qt::CaseInsensitive));
  EXPECT_GT(LExpected, 10);
  EXPECT_EQ(LView->SearchCount(), LExpected);
}

TEST_F(EditorPDFSearch, TextTabsHaveNoPDFBarAndTheirItemsSkipThePDFTab)
{
  // On a plain text tab the toggle returns false, since there is no PDF bar.
  FEditor->Open(Write(QStringLiteral("a.txt"), "alpha"), true);
  EXPECT_FALSE(FEditor->TogglePDFSearch());
  OpenWords();
  FEditor->Open(Write(QStringLiteral("b.txt"), "beta"), true);
  // The tabs are a.txt, words.pdf and b.txt, in that order. The new search items must reach both
  // text tabs' combo boxes and skip the PDF tab.
  FEditor->UpdateSearchItems({QStringLiteral("one"), QStringLiteral("two")});
  int LUpdated = 0;
  // The loop stops one short of PageCount().
  for (int32_t LIndex = 0; LIndex < FEditor->PageControl()->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = FEditor->DocumentPage(LIndex);
    if (TMyComboBox* LBox = LPage->Search().ComboBoxSearchText)
    {
      EXPECT_EQ(LBox->count(), 2);
      EXPECT_EQ(LBox->itemText(0), QStringLiteral("one"));
      ++LUpdated;
    }
    else
      EXPECT_NE(LPage->PDFView().PDFiumControl, nullptr);
  }
  // Exactly the two text tabs were updated.
  EXPECT_EQ(LUpdated, 2);
}

class EditorHexCommands : public TEditorTabsFixture
{
protected:
  THexEditor* OpenAsHex()
  {
    // "hello world" is 11 bytes. The toggle shows the tab as hex, and focus goes to the hex view
    // before any command.
    FEditor->Open(Write(QStringLiteral("hw.txt"), "hello world"), true);
    FEditor->ToggleHexEditor();
    THexEditor* LHex = FEditor->GetActivePage()->HexView();
    EXPECT_NE(LHex, nullptr);
    if (LHex)
      LHex->setFocus();
    return LHex;
  }
};

TEST_F(EditorHexCommands, FindingSelectsTheMatchInTheHexView)
{
  THexEditor* LHex = OpenAsHex();
  ASSERT_NE(LHex, nullptr);
  ASSERT_TRUE(FEditor->ToggleSearch(true));
  FEditor->GetActiveComboBoxSearchText()->setEditText(QStringLiteral("world"));
  FEditor->FindNext();
  // "world" starts at byte 6. Its five bytes make SelectionEnd 10, the last byte itself: 6 + 5 -
  // 1.
  EXPECT_EQ(LHex->SelectionStart(), 6);
  EXPECT_EQ(LHex->SelectionEnd(), 10);
}

TEST_F(EditorHexCommands, UndoRedoAndBookmarksWorkInTheHexView)
{
  THexEditor* LHex = OpenAsHex();
  ASSERT_NE(LHex, nullptr);
  TVelloc* LText = FEditor->GetActivePage()->Editor();
  // In the character field, typing "J" at byte 0 overwrites the "h", giving "Jello world".
  LHex->SetInCharField(true);
  LHex->MoveCursor(0, true, false);
  QTest::keyClicks(LHex, QStringLiteral("J"));
  EXPECT_EQ(LHex->Bytes(), QByteArray("Jello world"));
  EXPECT_TRUE(FEditor->TabModified(FEditor->GetActivePage()));
  // Undo in the hex view also restores the text editor. The tab drops its modified flag and the
  // "~" mark in its caption.
  FEditor->Undo();
  EXPECT_EQ(LHex->Bytes(), QByteArray("hello world"));
  EXPECT_EQ(LText->Text(), QStringLiteral("hello world"));
  EXPECT_FALSE(LText->Modified());
  EXPECT_FALSE(FEditor->GetActivePage()->Caption().contains(u'~'));
  FEditor->Redo();
  EXPECT_EQ(LHex->Bytes(), QByteArray("Jello world"));
  FEditor->Undo();

  // A bookmark at the cursor, cleared by the same command again.
  LHex->MoveCursor(3, false, false);
  // Toggling bookmark 2 at cursor 3 sets it, and toggling the same index again clears it to
  // position -1.
  FEditor->ToggleBookmark(2);
  EXPECT_EQ(LHex->Bookmark(2).Position, 3);
  EXPECT_FALSE(LHex->Bookmark(2).InCharField);
  FEditor->ToggleBookmark(2);
  EXPECT_EQ(LHex->Bookmark(2).Position, -1);
  {
    // The answerer lives only in this block, so it catches only the question raised for the
    // out-of-range index 99.
    TMessageDialogAnswerer LAnswers;
    FEditor->ToggleBookmark(99);
    ASSERT_EQ(LAnswers.Questions().size(), 1);
    EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(QStringLiteral("Invalid bookmark index")));
  }
  // Going to a bookmark: there, or cleared when past the data.
  FEditor->ToggleBookmark(0);
  LHex->MoveCursor(8, false, false);
  // As the test pairs them, GoToBookmarks takes one more than the index: 1 reaches bookmark 0 at
  // 3, and 5 reaches bookmark 4.
  FEditor->GoToBookmarks(1);
  EXPECT_EQ(LHex->GetCursorPos(), 3);
  // Position 50 is past the 11 bytes, so going there clears bookmark 4 and leaves the cursor at 3.
  LHex->SetBookmarkValues(4, 50, false);
  FEditor->GoToBookmarks(5);
  EXPECT_EQ(LHex->Bookmark(4).Position, -1);
  EXPECT_EQ(LHex->GetCursorPos(), 3);
  FEditor->ClearBookmarks();
  EXPECT_EQ(LHex->Bookmark(0).Position, -1);
}

TEST(EditorPDFSearchProbe, TheProbesStepsTypeSearchToggleAndReportBarAndHexView)
{
  QTemporaryDir LDir;
  const QString LPdf = LDir.filePath(QStringLiteral("words.pdf"));
  ASSERT_TRUE(WritePdfFile(LPdf, {{QSizeF(595, 842), QStringLiteral("Word word words")}}));
  const QString LText = LDir.filePath(QStringLiteral("hw.txt"));
  QFile LFile(LText);
  // The write must report all 11 bytes of "hello world".
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly) && LFile.write("hello world") == 11);
  LFile.close();
  // One probe run covers both tabs. It types "word" into the PDF bar, lets the pause pass with
  // "events:600" and turns on match case. Then, on the text tab, it tries the PDF toggle, shows
  // hex, overwrites byte 0 in the character field, and sets bookmark 2 at byte 3 in the hex field.
  const TProbeRun LRun = RunProbeProgram(
      {QStringLiteral("tabs"), QStringLiteral("open:") + LPdf, QStringLiteral("cmd:TogglePDFSearch"),
       QStringLiteral("pdfsearch:word"), QStringLiteral("events:600"), QStringLiteral("pdftoggle:case"),
       QStringLiteral("state"), QStringLiteral("open:") + LText, QStringLiteral("cmd:TogglePDFSearch"),
       QStringLiteral("hex"), QStringLiteral("hexcaret:0:char"), QStringLiteral("hexkeys:J"),
       QStringLiteral("hexcaret:3:hex"), QStringLiteral("cmd:ToggleBookmark:2"), QStringLiteral("state")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Lines();
  // Exactly four lines come back: the first toggle's result, a state, the second toggle's result,
  // and a state.
  ASSERT_EQ(LLines.size(), 4) << LRun.Out.toStdString();
  EXPECT_EQ(LLines[0], QStringLiteral("result true"));
  const QJsonObject LSearch = QJsonDocument::fromJson(LLines[1].toUtf8())
                                  .object()[QStringLiteral("tabs")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("pdfSearch")]
                                  .toObject();
  EXPECT_TRUE(LSearch[QStringLiteral("visible")].toBool());
  // Match case over "Word word words" leaves 2 matches.
  EXPECT_EQ(LSearch[QStringLiteral("count")].toInt(), 2);
  EXPECT_EQ(LSearch[QStringLiteral("label")].toString(), QStringLiteral("1 of 2 matches found"));
  EXPECT_EQ(LLines[2], QStringLiteral("result false"));
  // Tab 0 is the PDF and tab 1 is the text file.
  const QJsonObject LHex = QJsonDocument::fromJson(LLines[3].toUtf8())
                               .object()[QStringLiteral("tabs")]
                               .toArray()[1]
                               .toObject()[QStringLiteral("hex")]
                               .toObject();
  EXPECT_TRUE(LHex[QStringLiteral("modified")].toBool());
  // The bytes come as lowercase hex. "4a" is the typed "J", followed by "ello world".
  EXPECT_EQ(LHex[QStringLiteral("bytes")].toString(), QStringLiteral("4a656c6c6f20776f726c64"));
  // Each bookmark is reported as index, position, and whether it is in the character field.
  EXPECT_EQ(LHex[QStringLiteral("bookmarks")].toArray(), (QJsonArray{QJsonArray{2, 3, false}}));
}
