/*
 * Tests copying to the clipboard, the HTML exporter, and drag and drop between editors. Before
 * each test, VellocClipboardTest shows the editor, sets LF line breaks and clears the desktop
 * clipboard; it then reads back the clipboard's plain text and HTML. One test uses
 * SetVellocClipboardSeam to make the clipboard refuse data and restores the previous seam
 * afterwards. VellocDragDropTest adds a second editor as a drag source and records, for each
 * OnDragDrop event, whether the source was the editor itself, the other editor or neither. Its
 * Drop helper sends an enter event and a drop event at the pixel of a text position.
 */
#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "VellocEditorTestFixture.h"
#include "VellocFoldingTestSupport.h"

#include "ClipboardData.h"
#include "Velloc.Clipboard.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Export.HTML.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Selection.h"
#include "Velloc.Utils.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using K = TKeyCommands;

const QString CHighlighters = FixturePath(QStringLiteral("../../Source/Highlighters/"));

QString Numbered(int32_t ACount)
{
  QStringList LLines;
  for (int32_t i = 1; i <= ACount; ++i)
    LLines << QStringLiteral("line %1").arg(i);
  return LLines.join(QLatin1Char('\n'));
}

struct VellocClipboardTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Parent.show();
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
    // Clearing the clipboard means the checks for empty text or HTML see only what the test itself
    // copied.
    QGuiApplication::clipboard()->clear();
  }
  static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
  static QString ClipboardHtml()
  {
    const QMimeData* LData = QGuiApplication::clipboard()->mimeData();
    return LData && LData->hasHtml() ? LData->html() : QString();
  }
};

// --- Copying ---------------------------------------------------------------------------

TEST_F(VellocClipboardTest, NumberedCopiesPadToTheLastNumber)
{
  struct TCase
  {
    const char* Name;
    TVellocTextPosition From, To;
    int32_t StartFrom;
    QString Expected;
  };
  const TCase LCases[] = {
      {"to the start of a line", GetPosition(1, 7), GetPosition(1, 10), 1, " 8: line 8\n 9: line 9\n10: line 10\n"},
      {"inside lines", GetPosition(3, 1), GetPosition(4, 2), 1, "2: ne 2\n3: lin"},
      {"counted from 0", GetPosition(1, 8), GetPosition(3, 9), 0, "8: line 9\n9: li"},
      {"the whole text", GetPosition(1, 0), GetPosition(8, 11), 1,
       " 1: line 1\n 2: line 2\n 3: line 3\n 4: line 4\n 5: line 5\n 6: line 6\n 7: line 7\n 8: line 8\n"
       " 9: line 9\n10: line 10\n11: line 11\n12: line 12"},
  };
  for (const TCase& LCase : LCases)
  {
    Editor.SetText(Numbered(12));
    Editor.LeftMargin()->LineNumbers()->SetStartFrom(LCase.StartFrom);
    Select(LCase.From, LCase.To);
    // Passing true asks for line-number prefixes.
    Editor.CopyToClipboard(true);
    EXPECT_EQ(ClipboardText(), LCase.Expected) << LCase.Name;
    // The selection stays as it was.
    EXPECT_EQ(Editor.SelectionStartPosition(), LCase.From) << LCase.Name;
    EXPECT_EQ(Editor.SelectionEndPosition(), LCase.To) << LCase.Name;
  }
}

TEST_F(VellocClipboardTest, AWholeTextCopiesWithItsOwnLineBreaks)
{
  Editor.SetText(QStringLiteral("one\r\ntwo\nthree"));
  Editor.CommandProcessor(K::SelectAll);
  Editor.CommandProcessor(K::Copy);
  EXPECT_EQ(ClipboardText(), QStringLiteral("one\r\ntwo\nthree"));
  // With eoTrailingLineBreak, a select-all copy also ends in a line break.
  Editor.SetOptions(Editor.Options() + TVellocOption::eoTrailingLineBreak);
  Editor.CommandProcessor(K::SelectAll);
  Editor.CommandProcessor(K::Copy);
  EXPECT_EQ(ClipboardText(), QStringLiteral("one\r\ntwo\nthree\n"));
}

TEST_F(VellocClipboardTest, OnlyACopyOfSeveralLinesHasAnHTMLFlavour)
{
  Editor.Highlighter()->LoadFromFile(CHighlighters + QStringLiteral("C.json"));
  Editor.SetText(QStringLiteral("int a;\nint b;"));
  // GetPosition(4, 0) lies after "int" on the first line, so this selection stays within one line.
  Select(GetPosition(1, 0), GetPosition(4, 0));
  Editor.CopyToClipboard();
  EXPECT_TRUE(ClipboardHtml().isEmpty()) << "the option is off";
  Editor.SetOptions(Editor.Options() + TVellocOption::eoAddHTMLCodeToClipboard);
  Editor.CopyToClipboard();
  EXPECT_EQ(ClipboardText(), QStringLiteral("int"));
  EXPECT_TRUE(ClipboardHtml().isEmpty()) << "one line";
  // Ending on the second line makes two lines, and so two paragraphs.
  Select(GetPosition(1, 0), GetPosition(4, 1));
  Editor.CopyToClipboard();
  const QString LHtml = ClipboardHtml();
  EXPECT_EQ(LHtml, GetHTMLClipboardDocument(Editor.TextToHTML(true)));
  EXPECT_EQ(LHtml.count(QStringLiteral("<p style=")), 2);
  // Plain HTML on the desktop clipboard; the header form only when asked for.
  EXPECT_TRUE(LHtml.startsWith(QStringLiteral("<!DOCTYPE><html><body><!--StartFragment--><p ")));
  // The header form, which starts with a version line, comes only from converting the mime data
  // for the named clipboard format.
  const QByteArray LFormat = ClipboardFormatFromMimeData(GetHTMLClipboardFormat(), LHtml.toUtf8());
  EXPECT_TRUE(LFormat.startsWith("Version:1.0\r\n"));
  EXPECT_EQ(LFormat, GetHTMLClipboardText(Editor.TextToHTML(true)));
}

// A large insertion highlights its first screens at once and the rest when
// read; shown, undone and redone, every line has the range of a scan from
// the top.
TEST_F(VellocClipboardTest, ALargePasteIsHighlightedAsAWholeScanWhenRead)
{
  using HighlighterTestSupport::FullScan;
  using HighlighterTestSupport::StoredRanges;
  Editor.Highlighter()->LoadFromFile(CHighlighters + QStringLiteral("C.json"));
  Editor.SetText(HighlighterTestSupport::GenerateCLikeLines(200, 3).join(QLatin1Char('\n')));
  // The selection covers line indices 10 to 20.
  Select(GetPosition(3, 10), GetPosition(2, 20));
  // An open comment first: every later range changes. The caret goes back
  // to the start in the same update, as a rewrite of the whole text does.
  Editor.BeginUpdate();
  Editor.SetSelectedText(QStringLiteral("/* open\n") +
                         HighlighterTestSupport::GenerateCLikeLines(30000, 4).join(QLatin1Char('\n')));
  Editor.MoveCaretToBeginning();
  Editor.EndUpdate();
  TVellocLines& LLines = *Editor.Lines();
  // grab paints the widget, so the visible lines are read and highlighted while the rest stays
  // unscanned.
  Editor.grab();
  EXPECT_LT(LLines.RangesScannedTo(), LLines.Count()) << "the rest is scanned when read";
  // The first pass checks the state after the paste itself, and the next two check it after undo
  // and after redo.
  for (const TVellocCommand LCommand : {TKeyCommands::None, K::Undo, K::Redo})
  {
    if (LCommand != TKeyCommands::None)
      Editor.CommandProcessor(LCommand);
    Editor.grab();
    const std::vector<void*> LStored = StoredRanges(LLines);
    // Streaming the command as an int names the step that failed.
    ASSERT_EQ(LStored, FullScan(*Editor.Highlighter(), LLines)) << int(LCommand);
  }
}

TEST_F(VellocClipboardTest, ASelectionEndingOnACollapsedFoldCopiesTheHiddenLines)
{
  FoldingTest::LoadDefinition(Editor,
                              FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
  Editor.CodeFolding()->SetVisible(true);
  Editor.SetText(QStringLiteral("before\n{\n a\n b\n}\nafter"));
  // The brace fold is collapsed, which hides the lines inside it.
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(2));
  ASSERT_TRUE(Editor.AnyCodeFoldingCollapsed());
  Select(GetPosition(3, 0), GetPosition(2, 1));
  Editor.CopyToClipboard();
  // The selection ends on the collapsed fold line, so the copy runs to the end of the fold, taking
  // the hidden lines and the break after "}"; the selection itself is unchanged.
  EXPECT_EQ(ClipboardText(), QStringLiteral("fore\n{\n a\n b\n}\n"));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 1));
}

TEST_F(VellocClipboardTest, AColumnCopyKeepsItsTrailingBlanks)
{
  Editor.SetOptions(Editor.Options() + TVellocOption::eoTrimTrailingSpaces);
  Editor.SetText(QStringLiteral("ab\nabcdef"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Select(GetPosition(2, 0), GetPosition(5, 1));
  Editor.CopyToClipboard();
  // The copy takes characters 2 to 4 of each row: the short row "ab" gives "b" padded with two
  // blanks to the three-column width, and trimming does not strip them.
  EXPECT_EQ(ClipboardText(), QStringLiteral("b  \nbcd"));
  EXPECT_TRUE(Editor.Options().Contains(TVellocOption::eoTrimTrailingSpaces));
  Editor.CopyToClipboard(true);
  // A numbered column copy puts the prefix before each padded row.
  EXPECT_EQ(ClipboardText(), QStringLiteral("1: b  \n2: bcd"));
}

TEST_F(VellocClipboardTest, ExtraCaretsCopyTheirSelectionsRowByRow)
{
  Editor.SetOptions(Editor.Options() + TVellocOption::eoAddHTMLCodeToClipboard);
  Editor.SetText(QStringLiteral("abcdef\nabcdef"));
  Editor.AddCaret({3, 1});
  Editor.AddCaret({2, 2});
  Editor.AddCaret({5, 2});
  Editor.CommandProcessor(K::SelectionRight);
  Editor.CommandProcessor(K::SelectionRight);
  // The two SelectionRight commands give each extra caret two characters: "cd" from row 1, and
  // "bc" and "ef" from row 2. Selections in one row are joined and the rows are separated by CRLF.
  EXPECT_EQ(Editor.GetMultiEditSelectedText(), QStringLiteral("cd\r\nbcef"));
  Editor.CommandProcessor(K::Copy);
  EXPECT_EQ(ClipboardText(), QStringLiteral("cd\r\nbcef"));
  // A multi-caret copy gets no HTML flavour, even with the option on.
  EXPECT_TRUE(ClipboardHtml().isEmpty());
}

TEST_F(VellocClipboardTest, TextAfterANulSurvivesCopyAndPaste)
{
  Editor.SetText(QStringLiteral("a") + QChar(0x1A) + QStringLiteral("bc\nd"));
  Editor.CommandProcessor(K::SelectAll);
  Editor.CommandProcessor(K::Copy);
  TVelloc LOther(&Parent);
  // The paste into a fresh editor lacks the control character but keeps the text after it.
  LOther.CommandProcessor(K::Paste);
  EXPECT_EQ(LOther.Text(), QStringLiteral("abc\nd"));
}

// The clipboard refuses the data: the copy raises, a cut keeps the text.
TEST_F(VellocClipboardTest, ARefusedClipboardRaisesAndCutsNothing)
{
  TVellocClipboardSeam LSeam;
  // The replacement SetData reports failure with an error text.
  LSeam.SetData = [](std::unique_ptr<QMimeData>&, QString& AError)
  {
    AError = QStringLiteral("refused");
    return false;
  };
  const TVellocClipboardSeam LPrevious = SetVellocClipboardSeam(LSeam);
  // The guard restores the previous seam when the test leaves, including through an exception or a
  // failed assertion.
  const auto LRestore = qScopeGuard([&] { SetVellocClipboardSeam(LPrevious); });
  QGuiApplication::clipboard()->setText(QStringLiteral("old"));
  Editor.SetText(QStringLiteral("keep me"));
  Select(GetPosition(1, 0), GetPosition(5, 0));
  try
  {
    Editor.CommandProcessor(K::Cut);
    ADD_FAILURE() << "no exception";
  }
  catch (const EVellocOpenClipboardException& E)
  {
    // The message joins a fixed heading, a blank line and the seam's error, with CRLF breaks.
    EXPECT_EQ(E.Message(), QStringLiteral("Cannot open clipboard:\r\n\r\nrefused"));
  }
  EXPECT_EQ(Editor.Text(), QStringLiteral("keep me"));
  // The clipboard still holds what was set before the cut.
  EXPECT_EQ(ClipboardText(), QStringLiteral("old"));
  EXPECT_THROW(Editor.CopyToClipboard(true), EVellocOpenClipboardException);
}

// --- The HTML exporter ---------------------------------------------------------------

TEST_F(VellocClipboardTest, TheExportFramesOneParagraphPerLine)
{
  Editor.SetText(QStringLiteral("only"));
  // The document ends with CRLF, so the split leaves an empty last entry, which is removed here.
  QStringList LEntries = Editor.TextToHTML(false).split(QStringLiteral("\r\n"));
  ASSERT_EQ(LEntries.takeLast(), QString());
  // There are eight header entries, one paragraph for the single line, and the closing body and
  // html tags.
  ASSERT_EQ(LEntries.size(), 11);
  EXPECT_EQ(LEntries.mid(0, 8), (QStringList{"<!DOCTYPE HTML>", "", "<html>", "<head>", "  <meta charset=\"utf-8\">",
                                             "</head>", "", "<body>"}));
  EXPECT_TRUE(LEntries[8].startsWith(QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:")));
  EXPECT_TRUE(LEntries[8].endsWith(QStringLiteral("only<br style=\"box-sizing:border-box\"></p>")));
  EXPECT_EQ(LEntries.mid(9), (QStringList{"</body>", "</html>"}));

  // A selection exports its lines whole; the clipboard form is the
  // paragraphs alone.
  Editor.SetText(Numbered(8));
  Select(GetPosition(3, 3), GetPosition(1, 5));
  const QStringList LParagraphs = Editor.TextToHTML(true).split(QStringLiteral("\r\n"));
  ASSERT_EQ(LParagraphs.size(), 4);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(LParagraphs[i].startsWith(QStringLiteral("<p ")));
    EXPECT_TRUE(
        LParagraphs[i].endsWith(QStringLiteral(">line&nbsp;%1<br style=\"box-sizing:border-box\"></p>").arg(i + 4)))
        << LParagraphs[i].toStdString();
  }
  // The trailing CRLF leaves an empty fourth entry, and no header or footer appears in the
  // clipboard form.
  EXPECT_EQ(LParagraphs[3], QString());
}

TEST_F(VellocClipboardTest, TokensBecomeSpansWithEntities)
{
  Editor.Highlighter()->LoadFromFile(CHighlighters + QStringLiteral("C.json"));
  Editor.SetText(QStringLiteral("return x<&\">;"));
  const QString LHtml = Editor.TextToHTML(true);
  // The blank waits for the next element's span and stands inside it.
  EXPECT_TRUE(LHtml.contains(QStringLiteral(">return</span><span style=\"box-sizing:border-box;font-family:")))
      << LHtml.toStdString();
  // The blank before x is written as &nbsp; at the start of the span that holds x.
  EXPECT_TRUE(LHtml.contains(QStringLiteral("\">&nbsp;x"))) << LHtml.toStdString();
  EXPECT_TRUE(LHtml.contains(QStringLiteral("&lt;"))) << LHtml.toStdString();
  EXPECT_TRUE(LHtml.contains(QStringLiteral("&amp;"))) << LHtml.toStdString();
  EXPECT_TRUE(LHtml.contains(QStringLiteral("&quot;"))) << LHtml.toStdString();
  EXPECT_TRUE(LHtml.contains(QStringLiteral("&gt;"))) << LHtml.toStdString();
  // No raw angle bracket from the text reaches the output.
  EXPECT_FALSE(LHtml.contains(QStringLiteral("x<"))) << LHtml.toStdString();
  EXPECT_TRUE(LHtml.contains(QStringLiteral(";font-weight:700"))) << "reserved words are bold";

  // Blanks at the end of a line are left out.
  Editor.SetText(QStringLiteral("x;  "));
  EXPECT_TRUE(Editor.TextToHTML(true).contains(QStringLiteral(";<br style="))) << Editor.TextToHTML(true).toStdString();
}

TEST_F(VellocClipboardTest, LineNumberPrefixesCountFromOneInAFixedWidth)
{
  Editor.SetText(Numbered(120));
  Editor.SetOptions(Editor.Options() + TVellocOption::eoShowLineNumbersInHTMLExport);
  const QStringList LLines = Editor.TextToHTML(true).split(QStringLiteral("\r\n"));
  ASSERT_EQ(LLines.size(), 121);
  // The prefix box is as wide as "XXXX" in the text font, on every line.
  const int LWidth = QFontMetrics(Editor.Fonts()->Text()->ToQFont()).horizontalAdvance(QStringLiteral("XXXX"));
  EXPECT_TRUE(LLines[0].contains(
      QStringLiteral("<span style=\"display:inline-block;text-align:right;text-valign:center;;font-family:")));
  // Each number is followed by a non-breaking space inside a right-aligned inline block.
  EXPECT_TRUE(LLines[0].contains(QStringLiteral(";width:%1px\">1&nbsp;</span>").arg(LWidth)))
      << LLines[0].toStdString();
  EXPECT_TRUE(LLines[119].contains(QStringLiteral("\">120&nbsp;</span>")));
}

TEST_F(VellocClipboardTest, ThemeFontNamesAndTheCharsetAreEscaped)
{
  QTemporaryDir LDir;
  const QString LTheme = LDir.filePath(QStringLiteral("theme.json"));
  QFile LFile(LTheme);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // Both font names carry a quote and angle brackets that would end an HTML attribute if written
  // as they are; the line-number font name adds a semicolon and braces.
  LFile.write(R"({"Theme": {"Fonts": {"Text": "A\"><b>x", "LineNumbers": "A\"><b>x;{}"}}})");
  LFile.close();
  Editor.Highlighter()->Colors()->LoadFromFile(LTheme);
  ASSERT_EQ(Editor.Fonts()->Text()->Name(), QStringLiteral("A\"><b>x"));
  Editor.SetText(QStringLiteral("text\nmore"));
  Editor.SetOptions(Editor.Options() + TVellocOption::eoShowLineNumbersInHTMLExport);
  QBuffer LBuffer;
  LBuffer.open(QIODevice::WriteOnly);
  // The charset string also carries a quote, a tag, a semicolon and braces, and no encoding is
  // passed.
  Editor.ExportToHTML(LBuffer, QStringLiteral("utf-8\"><i>;{}"), nullptr);
  const QByteArray LBytes = LBuffer.data();
  // UTF-8 with its byte-order mark when no encoding is named.
  EXPECT_TRUE(LBytes.startsWith("\xEF\xBB\xBF<!DOCTYPE HTML>\r\n"));
  EXPECT_FALSE(LBytes.contains("<b>")) << LBytes.constData();
  EXPECT_FALSE(LBytes.contains("<i>")) << LBytes.constData();
  // The text font name appears inside the font-family value, with its quote and brackets written
  // as entities.
  EXPECT_TRUE(LBytes.contains("font-family:A&quot;&gt;&lt;b&gt;x;font-size:")) << LBytes.constData();
  EXPECT_TRUE(LBytes.contains("<meta charset=\"utf-8&quot;&gt;&lt;i&gt;\">")) << LBytes.constData();
}

TEST_F(VellocClipboardTest, AnExportThatCannotBeWrittenRaisesAndLeavesNoFile)
{
  Editor.SetText(QStringLiteral("text"));
  QTemporaryDir LDir;
  const QString LBlocker = LDir.filePath(QStringLiteral("file"));
  QFile LFile(LBlocker);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.close();
  // The target's parent is an existing regular file, so the output file cannot be created.
  EXPECT_THROW(Editor.ExportToHTML(LBlocker + QStringLiteral("/out.html"), QString(), nullptr),
               EVellocExportHTMLException);
  QBuffer LClosed;
  // A QBuffer that was never opened cannot be written to.
  EXPECT_THROW(Editor.ExportToHTML(LClosed, QString(), nullptr), EVellocExportHTMLException);
  // Neither failed export left a file behind, hidden or not.
  EXPECT_EQ(QDir(LDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
  const QString LTarget = LDir.filePath(QStringLiteral("out.html"));
  // The charset is written into the meta tag as named, apart from the encoding used for the bytes.
  Editor.ExportToHTML(LTarget, QStringLiteral("iso-8859-1"), TVellocEncoding::UTF8WithoutBOM());
  QFile LOut(LTarget);
  ASSERT_TRUE(LOut.open(QIODevice::ReadOnly));
  EXPECT_TRUE(LOut.readAll().contains("<meta charset=\"iso-8859-1\">"));
}

// An export in an encoding that has no room for a character writes it as a
// character reference, which reads back as the character, never as "?".
TEST_F(VellocClipboardTest, AnExportKeepsCharactersItsEncodingCannotHold)
{
  Editor.SetText(QStringLiteral("caf\u00E9 \u4E2D \U0001F600 <&>"));
  QBuffer LBuffer;
  LBuffer.open(QIODevice::WriteOnly);
  Editor.ExportToHTML(LBuffer, QStringLiteral("iso-8859-1"), TVellocEncoding::GetEncoding(28591));
  const QByteArray LBytes = LBuffer.data();
  // The é fits the encoding and stays one byte, while the CJK character and the emoji each become
  // a single decimal reference to the whole code point.
  EXPECT_TRUE(LBytes.contains("caf\xE9&nbsp;&#20013;&nbsp;&#128512;&nbsp;&lt;&amp;&gt;")) << LBytes.constData();
  EXPECT_FALSE(LBytes.contains('?')) << LBytes.constData();
  // Where the encoding holds it all, the text goes as it is.
  QBuffer LUtf8;
  LUtf8.open(QIODevice::WriteOnly);
  Editor.ExportToHTML(LUtf8, QString(), TVellocEncoding::UTF8WithoutBOM());
  // With UTF-8 every character appears as itself; only blanks and markup characters become
  // entities.
  EXPECT_TRUE(LUtf8.data().contains(QStringLiteral("caf\u00E9&nbsp;\u4E2D&nbsp;\U0001F600&nbsp;&lt;").toUtf8()));
}

// --- Drag and drop -----------------------------------------------------------------------

struct VellocDragDropTest : public VellocClipboardTest
{
  // A second editor under the same parent, used as a drag source.
  TVelloc Other{&Parent};
  QStringList Dropped;

  void SetUp() override
  {
    VellocClipboardTest::SetUp();
    Other.resize(600, 400);
    Other.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
    // Records which control the event named as source: the editor, Other, or neither.
    Editor.Events().OnDragDrop = [this](QObject*, QObject* ASource, int32_t, int32_t) {
      Dropped << (ASource == &Editor ? "self" : ASource == &Other ? "other" : "none");
    };
  }
  // Enters and drops at a text position of the editor, as the desktop does.
  bool Drop(const QMimeData& AData, const TVellocTextPosition& AAt, Qt::KeyboardModifiers AKeys = Qt::NoModifier)
  {
    // Converts the text position to view coordinates and then to pixels, so the drop lands on that
    // character.
    const QPoint LPoint = Editor.ViewPositionToPixels(Editor.TextToViewPosition(AAt));
    QDragEnterEvent LEnter(LPoint, Qt::CopyAction | Qt::MoveAction, &AData, Qt::LeftButton, AKeys);
    QCoreApplication::sendEvent(Editor.viewport(), &LEnter);
    QDropEvent LDrop(LPoint, Qt::CopyAction | Qt::MoveAction, &AData, Qt::LeftButton, AKeys);
    QCoreApplication::sendEvent(Editor.viewport(), &LDrop);
    // True only when both events were accepted.
    return LEnter.isAccepted() && LDrop.isAccepted();
  }
};

TEST_F(VellocDragDropTest, AMoveIsOneUndoStepAndSelectsTheDroppedText)
{
  Editor.SetText(QStringLiteral("abcdef\nghijkl"));
  // Selects "bc" from the first line and drops it after "gh" on the second line.
  Select(GetPosition(2, 0), GetPosition(4, 0));
  const int32_t LItems = Editor.UndoList()->ItemCount();
  EXPECT_TRUE(Drop(*Editor.CreateDragMimeData(), GetPosition(3, 1)));
  EXPECT_EQ(Editor.Text(), QStringLiteral("adef\nghbcijkl"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(3, 1));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(5, 1));
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("bc"));
  EXPECT_EQ(Dropped, QStringList{"self"});
  // Every item of the drop belongs to one block.
  ASSERT_GT(Editor.UndoList()->ItemCount(), LItems + 1);
  const int32_t LBlock = Editor.UndoList()->Items(LItems)->ChangeBlockNumber();
  EXPECT_NE(LBlock, 0);
  for (int32_t i = LItems; i < Editor.UndoList()->ItemCount(); ++i)
    EXPECT_EQ(Editor.UndoList()->Items(i)->ChangeBlockNumber(), LBlock) << i;
  EXPECT_EQ(Editor.UndoList()->Items(LItems)->ChangeReason(), TVellocChangeReason::crCaret);

  // A copy of several lines keeps the source's selection end character.
  Select(GetPosition(1, 0), GetPosition(3, 1));
  // Control makes the drop a copy: "adef\ngh" lands at the end of line index 1, and the selection
  // ends after "gh" on the new line index 2.
  EXPECT_TRUE(Drop(*Editor.CreateDragMimeData(), GetPosition(9, 1), Qt::ControlModifier));
  EXPECT_EQ(Editor.Text(), QStringLiteral("adef\nghbcijkladef\ngh"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(9, 1));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(3, 2));
}

TEST_F(VellocDragDropTest, DropsFromElsewhereOrOntoAReadOnlyControlOnlyFireTheEvent)
{
  Editor.SetText(QStringLiteral("target"));
  Other.SetText(QStringLiteral("source"));
  Other.SetSelectionStartPosition(GetPosition(1, 0));
  Other.SetSelectionEndPosition(GetPosition(4, 0));
  QMimeData LForeign;
  LForeign.setText(QStringLiteral("from another program"));
  // Text from another program is refused when there is no accepting OnDragOver handler.
  EXPECT_FALSE(Drop(LForeign, GetPosition(1, 0)));
  // A private format naming no live control of this process is not trusted.
  QMimeData LForged;
  LForged.setText(QStringLiteral("x"));
  // The private format holds this process's pid and a number, but that number names no live
  // control.
  LForged.setData(TCustomVelloc::DragSourceMimeType(), QByteArray::number(QCoreApplication::applicationPid()) + ":1");
  EXPECT_FALSE(Drop(LForged, GetPosition(1, 0)));
  Editor.SetReadOnly(true);
  // A read-only target refuses even a drop from a real editor.
  EXPECT_FALSE(Drop(*Other.CreateDragMimeData(), GetPosition(1, 0), Qt::ShiftModifier));
  EXPECT_EQ(Editor.Text(), QStringLiteral("target"));
  EXPECT_EQ(Other.Text(), QStringLiteral("source"));
  EXPECT_EQ(Editor.UndoList()->ItemCount(), 0);
  // Only a drop that was entered arrives.
  EXPECT_EQ(Dropped, QStringList());
  Editor.SetReadOnly(false);
  // Once writable again, the Shift drop moves the selected "sou" out of Other and into the start
  // of the target.
  EXPECT_TRUE(Drop(*Other.CreateDragMimeData(), GetPosition(1, 0), Qt::ShiftModifier));
  EXPECT_EQ(Editor.Text(), QStringLiteral("soutarget"));
  EXPECT_EQ(Other.Text(), QStringLiteral("rce"));
  EXPECT_EQ(Dropped, QStringList{"other"});
}

TEST_F(VellocDragDropTest, AnAcceptingDragOverHandlerLetsForeignDropsFireTheEvent)
{
  Editor.SetText(QStringLiteral("target"));
  Editor.Events().OnDragOver = [](QObject*, QObject* ASource, int32_t, int32_t, TDragState, bool& AAccept)
  { AAccept = ASource == nullptr; };
  QMimeData LForeign;
  LForeign.setText(QStringLiteral("from another program"));
  Drop(LForeign, GetPosition(2, 0));
  EXPECT_EQ(Dropped, QStringList{"none"});
  // The event fires for the foreign drop, but its text is not inserted.
  EXPECT_EQ(Editor.Text(), QStringLiteral("target"));
}

TEST_F(VellocDragDropTest, TheDropHandlerAloneFiresTheEventForAnyoneElse)
{
  Editor.SetText(QStringLiteral("target"));
  QWidget LStranger;
  // Calling DragDrop directly fires the event for a widget that is no editor and for a null
  // source, and reports both as none.
  Editor.DragDrop(&LStranger, 0, 0, TShiftState());
  Editor.DragDrop(nullptr, 0, 0, TShiftState());
  // Another editor without a selection gives nothing to drop.
  Editor.DragDrop(&Other, 0, 0, TShiftState());
  EXPECT_EQ(Dropped, (QStringList{"none", "none", "other"}));
  EXPECT_EQ(Editor.Text(), QStringLiteral("target"));
}

} // namespace
