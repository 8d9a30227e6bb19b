// The rich-text preview: what the reader makes of good and bad input, the
// panel beside the editor, and when it loads again.

#include "EditorTabsFixture.h"
#include "MyControl.Panel.h"
#include "Scrivora.RTF.Preview.h"
#include "Scrivora.RTFReader.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace RTFPreviewTestNs
{

// Wraps AInner in ADepth brace pairs inside a minimal document; depth 2 with "in" gives "{\rtf1
// a{{in}} b}".
QByteArray NestedGroups(int ADepth, const QByteArray& AInner)
{
  return "{\\rtf1 a" + QByteArray(ADepth, '{') + AInner + QByteArray(ADepth, '}') + " b}";
}

// IsRTF defaults to true; the cases of plain input set it to false.
struct TReadCase
{
  const char* Name;
  QByteArray Input;
  QString Text;
  bool IsRTF = true;
};

TEST(RTFPreviewReader, TextComesThroughItsEscapesCodePagesAndSkippedDestinations)
{
  // With the outer \rtf1 group, the innermost "in" lies CMaxGroupDepth levels deep in one nesting
  // case and one level deeper in the next; only the first keeps it, while "a" and " b" show in
  // both. Plain input keeps its braces, turns CRLF into LF, and drops \x0b and \x01 but keeps the
  // tab.
  const TReadCase LCases[] = {
      {"formats", ReadFixture("Units/rtf/formats.rtf"),
       QStringLiteral("Plain bold italic underlined not red blue bold\nEuro € and café")},
      {"symbols and fallbacks", ReadFixture("Units/rtf/symbols.rtf"),
       QStringLiteral("a—b–c•d‘e’f“g”h\u00A0i\u00ADj\u2011k{}\\\ntwo€ fallnone€back") + QString::fromUtf8("😀")},
      {"code pages of the document and of a font", ReadFixture("Units/rtf/codepages.rtf"),
       QStringLiteral("Привет ą ę")},
      {"a double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0 and}", QStringLiteral("あ and")},
      {"destinations", ReadFixture("Units/rtf/destinations.rtf"), QStringLiteral("Before link after")},
      {"groups at the depth limit show", NestedGroups(TRTFReader::CMaxGroupDepth - 1, "in"), QStringLiteral("ain b")},
      {"groups beyond it do not", NestedGroups(TRTFReader::CMaxGroupDepth, "in"), QStringLiteral("a b")},
      {"a paragraph end at the end adds no paragraph", "{\\rtf1 one\\par two\\par}", QStringLiteral("one\ntwo")},
      {"an escaped line end ends a paragraph", "{\\rtf1 one\\\ntwo}", QStringLiteral("one\ntwo")},
      {"control characters and the document's own marks are no text", ReadFixture("Units/rtf/u-controls.rtf"),
       QStringLiteral("ab\ncdefg")},
      {"nor in plain text",
       "a\x0b\x01"
       "b\tc",
       QStringLiteral("ab\tc"), false},
      {"hidden text", "{\\rtf1 shown{\\v hidden} and\\v  gone\\v0  again}", QStringLiteral("shown and again")},
      {"nothing after the document", "{\\rtf1 in} out", QStringLiteral("in")},
      {"not rich text", "plain\r\n{\\b text}\r\n", QStringLiteral("plain\n{\\b text}\n"), false},
      {"empty", "", QString(), false},
  };
  for (const TReadCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    // Read takes raw bytes, so code-page escapes and raw bytes are decoded by the reader itself.
    const TRTFDocument LDocument = TRTFReader::Read(LCase.Input);
    EXPECT_EQ(LDocument.PlainText(), LCase.Text);
    EXPECT_EQ(LDocument.IsRTF, LCase.IsRTF);
    // Even empty input gives at least one paragraph.
    EXPECT_FALSE(LDocument.Paragraphs.isEmpty());
  }
}

TEST(RTFPreviewReader, ParagraphsKeepTheirAlignmentIndentsAndCharacterFormats)
{
  const TRTFDocument LDocument = TRTFReader::Read(ReadFixture("Units/rtf/paragraphs.rtf"));
  ASSERT_EQ(LDocument.Paragraphs.size(), 5);
  struct TExpected
  {
    TRTFAlignment Alignment;
    // Indents are kept as the document's integers; Fill turns them into pixels further down.
    int32_t Left, Right, First;
    QString Text;
  };
  const TExpected LExpected[] = {
      {TRTFAlignment::raCenter, 0, 0, 0, QStringLiteral("Centred")},
      {TRTFAlignment::raRight, 720, 360, 0, QStringLiteral("Right")},
      {TRTFAlignment::raJustify, 720, 0, -360, QStringLiteral("Justified\ttab\u2028line")},
      {TRTFAlignment::raLeft, 0, 0, 0, QStringLiteral("struckplain")},
      // The group's \pard ended with it: the paragraph before holds again.
      {TRTFAlignment::raJustify, 720, 0, -360, QStringLiteral("smallmarked")},
  };
  for (int LIndex = 0; LIndex < 5; ++LIndex)
  {
    SCOPED_TRACE(LIndex);
    const TRTFParagraph& LParagraph = LDocument.Paragraphs[LIndex];
    EXPECT_EQ(LParagraph.Alignment, LExpected[LIndex].Alignment);
    EXPECT_EQ(LParagraph.LeftIndent, LExpected[LIndex].Left);
    EXPECT_EQ(LParagraph.RightIndent, LExpected[LIndex].Right);
    EXPECT_EQ(LParagraph.FirstIndent, LExpected[LIndex].First);
    EXPECT_EQ(LParagraph.Text(), LExpected[LIndex].Text);
  }
  // The formats at a paragraph's end are the paragraph's.
  EXPECT_EQ(TRTFReader::Read("{\\rtf1 one\\qc\\par two}").Paragraphs[0].Alignment, TRTFAlignment::raCenter);
  // "struck" and "plain" stay two runs because the strike format changes between them.
  const QList<TRTFRun>& LStruck = LDocument.Paragraphs[3].Runs;
  ASSERT_EQ(LStruck.size(), 2);
  EXPECT_TRUE(LStruck[0].Format.Strike);
  EXPECT_FALSE(LStruck[1].Format.Strike);
  // \plain goes back to the defaults before \fs20 applies.
  EXPECT_EQ(LDocument.Paragraphs[4].Runs[0].Format.HalfPoints, 20);

  // Fill gives one text block per paragraph, carrying alignment and indents.
  QTextDocument LShown;
  TRTFReader::Fill(LDocument, LShown);
  EXPECT_EQ(LShown.blockCount(), 5);
  // The mask drops any vertical alignment flag, so only the horizontal part is compared.
  EXPECT_EQ(LShown.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(LShown.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // 720 becomes 48.0 and -360 becomes -24.0, a factor of 1/15.
  EXPECT_DOUBLE_EQ(LShown.findBlockByNumber(1).blockFormat().leftMargin(), 48.0);
  EXPECT_DOUBLE_EQ(LShown.findBlockByNumber(2).blockFormat().textIndent(), -24.0);
}

TEST(RTFPreviewProbe, EachRunOfAFixtureHasItsFormatsColourAndSize)
{
  // The probe is a separate program, given "rtf" and a path; it prints JSON with the whole text
  // and a list of runs.
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("rtf"), FixturePath(QStringLiteral("Units/rtf/formats.rtf"))});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QJsonObject LResult = QJsonDocument::fromJson(LRun.Out).object();
  const QString LText = LResult[QStringLiteral("text")].toString();
  EXPECT_TRUE(LText.contains(QStringLiteral("€")));
  EXPECT_TRUE(LText.contains(QStringLiteral("é")));
  struct TRun
  {
    QString Text;
    bool Bold, Italic, Underline;
    QString Color;
  };
  const TRun LExpected[] = {
      {QStringLiteral("bold"), true, false, false, QString()},
      {QStringLiteral("italic"), false, true, false, QString()},
      {QStringLiteral("underlined"), false, false, true, QString()},
      {QStringLiteral("red"), false, false, false, QStringLiteral("#FF0000")},
      {QStringLiteral("blue bold"), true, false, false, QStringLiteral("#0000FF")},
      {QStringLiteral("Euro € and café"), false, false, false, QString()},
  };
  const QJsonArray LRuns = LResult[QStringLiteral("runs")].toArray();
  // Runs are looked up by their text, not by position, so runs not listed here, such as "Plain ",
  // do not shift the matching.
  for (const TRun& LWanted : LExpected)
  {
    SCOPED_TRACE(LWanted.Text.toStdString());
    const auto LFound =
        std::find_if(LRuns.begin(), LRuns.end(),
                     [&](const QJsonValue& ARun) { return ARun[QStringLiteral("text")].toString() == LWanted.Text; });
    ASSERT_NE(LFound, LRuns.end()) << LRun.Out.toStdString();
    const QJsonObject LRunObject = LFound->toObject();
    EXPECT_EQ(LRunObject[QStringLiteral("bold")].toBool(), LWanted.Bold);
    EXPECT_EQ(LRunObject[QStringLiteral("italic")].toBool(), LWanted.Italic);
    EXPECT_EQ(LRunObject[QStringLiteral("underline")].toBool(), LWanted.Underline);
    EXPECT_EQ(LRunObject[QStringLiteral("color")].toString(), LWanted.Color);
    // Every listed run reports size 14.0, whatever its other formats.
    EXPECT_EQ(LRunObject[QStringLiteral("size")].toDouble(), 14.0);
  }
}

// Each ends at once, exits 0 and keeps the text before the fault.
TEST(RTFPreviewProbe, BadInputEndsAtOnceAndKeepsWhatWasRead)
{
  // Each file is read in the probe's own process, so a crash or hang shows up as a failed exit
  // code instead of taking down this test program.
  QTemporaryDir LFolder;
  const QString LNested = LFolder.filePath(QStringLiteral("nested.rtf"));
  {
    QFile LFile(LNested);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // 100000 nested groups; only "a b" outside them is expected back.
    LFile.write(NestedGroups(100000, "deep"));
  }
  const std::pair<QString, QString> LCases[] = {
      {FixturePath(QStringLiteral("Units/rtf/unbalanced-open.rtf")), QStringLiteral("open never closed")},
      {FixturePath(QStringLiteral("Units/rtf/unbalanced-close.rtf")), QStringLiteral("closed")},
      {FixturePath(QStringLiteral("Units/rtf/bin-huge.rtf")), QStringLiteral("before")},
      {LNested, QStringLiteral("a b")},
      {FixturePath(QStringLiteral("Units/rtf/deep.rtf")), QStringLiteral("shallow  back")},
      {FixturePath(QStringLiteral("Units/rtf/cut-word.rtf")), QStringLiteral("text")},
      {FixturePath(QStringLiteral("Units/rtf/u-no-number.rtf")), QStringLiteral("ab-? c")},
      {FixturePath(QStringLiteral("Units/rtf/quote-end.rtf")), QStringLiteral("a")},
  };
  for (const auto& [LPath, LText] : LCases)
  {
    SCOPED_TRACE(LPath.toStdString());
    const TProbeRun LRun = RunProbeProgram({QStringLiteral("rtf"), LPath});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    // The expected text is what the reader had before the fault in that file.
    EXPECT_EQ(QJsonDocument::fromJson(LRun.Out).object()[QStringLiteral("text")].toString(), LText);
  }
}

// The same source set again loads nothing, a changed word loads once.
TEST(RTFPreviewProbe, TheTabsStateCountsTheLoadsOfTheSourcesSet)
{
  QTemporaryDir LHome;
  const QString LPath = QDir(LHome.path()).filePath(QStringLiteral("doc.rtf"));
  const QByteArray LSource = "{\\rtf1 {\\b one} two\\par}";
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LSource);
  }
  // The probe opens the file, prints a state, sets the same source again, prints a state, sets a
  // one-word change and prints a state again, with 60 s allowed for the whole run.
  const TTabsRun LRun = RunProbeTabs({QStringLiteral("open:") + LPath, QStringLiteral("state"),
                                      QStringLiteral("settext:") + LSource, QStringLiteral("state"),
                                      QStringLiteral("settext:{\\rtf1 {\\b one} three\\par}"), QStringLiteral("state")},
                                     LHome.path(), 60000);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 3);
  // Goes to the rtf preview of the first tab in the state with the given index.
  const auto LRTF = [&](int AIndex)
  { return LRun.States[AIndex][QStringLiteral("tabs")][0][QStringLiteral("previews")][QStringLiteral("rtf")]; };
  EXPECT_TRUE(LRTF(0)[QStringLiteral("visible")].toBool());
  EXPECT_EQ(LRTF(0)[QStringLiteral("text")].toString(), QStringLiteral("one two"));
  // The opening may count more than one load, so the later counts are compared with this one.
  const int LLoads = LRTF(0)[QStringLiteral("loads")].toInt();
  EXPECT_EQ(LRTF(1)[QStringLiteral("loads")].toInt(), LLoads);
  EXPECT_EQ(LRTF(2)[QStringLiteral("loads")].toInt(), LLoads + 1);
  EXPECT_EQ(LRTF(2)[QStringLiteral("text")].toString(), QStringLiteral("one three"));
}

class RTFPreviewTabTest : public TEditorTabsFixture
{
protected:
  // FlushPreviews makes the preview load now instead of waiting, so the viewer exists when the
  // page is returned.
  TsTabSheet* OpenRTF(const QByteArray& AText)
  {
    FEditor->Open(Write(QStringLiteral("doc.rtf"), AText), true);
    FEditor->FlushPreviews();
    return FEditor->GetActivePage();
  }

  // qobject_cast yields null when there is no viewer, and the tests assert on that.
  static TRTFPreviewViewer* ViewerOf(TsTabSheet* ATab)
  {
    return qobject_cast<TRTFPreviewViewer*>(ATab->Previews().RTFPreviewRichEdit);
  }
};

TEST_F(RTFPreviewTabTest, ThePanelStandsOnTheChosenSideAtHalfTheTab)
{
  // Alignment 1 expects the panel to the right of the editor and 0 to its left.
  for (const int32_t LAlign : {1, 0})
  {
    SCOPED_TRACE(LAlign);
    // The option is set before the tab opens, so the new tab picks it up.
    OptionsContainer().SetRTFPreviewAlign(LAlign);
    TsTabSheet* LTab = OpenRTF("{\\rtf1 {\\b Title}\\par text\\par}");
    ASSERT_NE(ViewerOf(LTab), nullptr);
    // Lets the layout hand out its sizes before widths are compared.
    QApplication::processEvents();
    TMyPanel* LPanel = LTab->Previews().RTFPreviewPanel;
    EXPECT_TRUE(LPanel->isVisible());
    const int LSplitter = LTab->Previews().SplitterRTFPreview->width();
    // The panel gets half of what the splitter handle leaves: with a 1000-pixel tab and a 4-pixel
    // handle, (1000 - 4) / 2 = 498.
    EXPECT_EQ(LPanel->width(), (LTab->width() - LSplitter) / 2);
    EXPECT_EQ(LPanel->x() > LTab->Editor()->x(), LAlign != 0);
    EXPECT_EQ(ViewerOf(LTab)->PlainText(), QStringLiteral("Title\ntext"));
    EXPECT_TRUE(ViewerOf(LTab)->isReadOnly());
    // Closing the tab means the next pass builds a new one with the other alignment.
    FEditor->Close();
  }
}

TEST_F(RTFPreviewTabTest, TheSameSourceLoadsNothingAndAChangedWordLoadsOnceKeepingTheScroll)
{
  // 200 lines make the viewer tall enough to scroll.
  QByteArray LSource = "{\\rtf1\\ansi ";
  for (int LLine = 0; LLine < 200; ++LLine)
    LSource += "line " + QByteArray::number(LLine) + "\\par\n";
  LSource += "word}";
  TsTabSheet* LTab = OpenRTF(LSource);
  TRTFPreviewViewer* LViewer = ViewerOf(LTab);
  ASSERT_NE(LViewer, nullptr);
  QApplication::processEvents();
  const int32_t LLoads = LViewer->Loads();
  ASSERT_GE(LLoads, 1);
  // Comparing the shown text with the source would reload every time.
  EXPECT_NE(LViewer->PlainText(), LTab->Editor()->Text());
  // Setting the unchanged source again and flushing must not load.
  FEditor->SetRTFPreviewText(LTab);
  FEditor->FlushPreviews();
  EXPECT_EQ(LViewer->Loads(), LLoads);

  // Scrolled halfway, so the next check can show that a reload keeps the position.
  LViewer->verticalScrollBar()->setValue(LViewer->verticalScrollBar()->maximum() / 2);
  const int LScroll = LViewer->verticalScrollBar()->value();
  ASSERT_GT(LScroll, 0);
  TVelloc* LEditor = LTab->Editor();
  LEditor->setFocus();
  // Ctrl+End puts the cursor after "word}" and Left puts it before "}", so the typed key makes the
  // last word "words".
  QTest::keyClick(LEditor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(LEditor, Qt::Key_Left);
  QTest::keyClick(LEditor, Qt::Key_S);
  // Nothing is read while the typing goes on.
  EXPECT_EQ(LViewer->Loads(), LLoads);
  // The reload comes after a delay; this waits up to 10 s for exactly one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LViewer->Loads() == LLoads + 1; }, 10000));
  EXPECT_TRUE(LViewer->PlainText().endsWith(QLatin1String("\nwords")));
  EXPECT_EQ(LViewer->verticalScrollBar()->value(), LScroll);
  // Flushing after that load finds nothing new to load.
  FEditor->FlushPreviews();
  EXPECT_EQ(LViewer->Loads(), LLoads + 1);
}

// The reader gets the bytes the file would hold, so a raw byte of the code
// page stays that character.
TEST_F(RTFPreviewTabTest, TheSourceIsReadInTheEditorsEncoding)
{
  // The bytes hold \xE9, which code page 1252 reads as é; in UTF-8 é would be two bytes and so two
  // characters of that code page.
  TsTabSheet* LTab = OpenRTF("{\\rtf1\\ansi\\ansicpg1252 caf\xE9}");
  ASSERT_NE(ViewerOf(LTab), nullptr);
  ASSERT_EQ(LTab->Editor()->Text(), QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 café}"));
  EXPECT_EQ(ViewerOf(LTab)->PlainText(), QStringLiteral("café"));
}

TEST_F(RTFPreviewTabTest, TheOptionOffRemovesThePanelAndTheEditorTakesTheWidth)
{
  TsTabSheet* LTab = OpenRTF("{\\rtf1 text}");
  ASSERT_NE(LTab->Previews().RTFPreviewPanel, nullptr);
  OptionsContainer().SetRTFPreviewVisible(false);
  // Applies the changed option to the open page; processEvents then lets the widgets be removed
  // and laid out again.
  FEditor->SetActivePageOptions();
  QApplication::processEvents();
  EXPECT_EQ(LTab->Previews().RTFPreviewPanel, nullptr);
  EXPECT_EQ(LTab->Previews().SplitterRTFPreview, nullptr);
  EXPECT_EQ(LTab->Previews().RTFPreviewRichEdit, nullptr);
  // With no panel, the editor fills the whole content area.
  EXPECT_EQ(LTab->Editor()->width(), LTab->PanelContent()->width());
}

} // namespace RTFPreviewTestNs

// The real program, offscreen, with the rich text a real tool writes (no
// version after \rtf, raw tabs): the preview shows the header line for line.
TEST(RTFPreviewProgram, TheRichTextOfARealHeaderShowsLineForLine)
{
  // The program is looked for in the parent directory of the probe's folder, under the name
  // "scrivora".
  const QString LProgram = QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
  ASSERT_TRUE(QFileInfo::exists(LProgram)) << LProgram.toStdString();
  QTemporaryDir LDir;
  const QString LRTF = LDir.filePath(QStringLiteral("errno.rtf"));
  const QString LHeader = QStringLiteral("/usr/include/errno.h");
  // enscript writes the header out as RTF; this test needs both enscript and the header on the
  // machine.
  ASSERT_EQ(QProcess::execute(QStringLiteral("enscript"), {QStringLiteral("--quiet"), QStringLiteral("--language=rtf"),
                                                           QStringLiteral("-o"), LRTF, LHeader}),
            0);
  QFile LHeaderFile(LHeader);
  ASSERT_TRUE(LHeaderFile.open(QIODevice::ReadOnly));
  // The expected preview is the header split on \n, empty last line included.
  const QStringList LLines = QString::fromUtf8(LHeaderFile.readAll()).split(u'\n');

  const QString LState = LDir.filePath(QStringLiteral("state.json"));
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // Configuration, data and runtime folders all point into the temporary directory, so no settings
  // from the account running the test are read or written.
  LEnvironment.insert("XDG_CONFIG_HOME", LDir.path() + "/config");
  LEnvironment.insert("XDG_DATA_HOME", LDir.path() + "/data");
  LEnvironment.insert("XDG_RUNTIME_DIR", LDir.path());
  LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
  // The program writes its state as JSON to this path, which LReadPreview reads back.
  LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
  QProcess LProcess;
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(LProgram, {"-noini", "-mi", LRTF});
  QJsonObject LPreview;
  // Returns false until the state file exists and its rtf preview is visible with text, and leaves
  // that preview in LPreview.
  const auto LReadPreview = [&]
  {
    QFile LIn(LState);
    if (!LIn.open(QIODevice::ReadOnly))
      return false;
    const QJsonObject LObject = QJsonDocument::fromJson(LIn.readAll()).object();
    LPreview = LObject[QStringLiteral("columns")][0][QStringLiteral("tabs")][0][QStringLiteral("previews")]
                      [QStringLiteral("rtf")]
                          .toObject();
    return LPreview[QStringLiteral("visible")].toBool() && !LPreview[QStringLiteral("text")].toString().isEmpty();
  };
  // The loop waits up to 30 s and also stops when the program exits; the second read makes an exit
  // without a shown preview count as false.
  const bool LShown =
      SpinUntil([&] { return LReadPreview() || LProcess.state() == QProcess::NotRunning; }, 30000) && LReadPreview();
  // The program is ended before any assertion, so a failing assertion leaves no process running.
  LProcess.kill();
  LProcess.waitForFinished(10000);
  ASSERT_TRUE(LShown) << LProcess.readAllStandardError().constData();
  // The same half-width rule the tab tests check, read from the program's own state.
  EXPECT_EQ(LPreview[QStringLiteral("width")].toInt(),
            (LPreview[QStringLiteral("tabWidth")].toInt() - LPreview[QStringLiteral("splitterWidth")].toInt()) / 2);
  EXPECT_EQ(LPreview[QStringLiteral("text")].toString().split(u'\n'), LLines);
}
