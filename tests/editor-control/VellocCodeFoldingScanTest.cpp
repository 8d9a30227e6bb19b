/*
 * Checks how a TVelloc editor finds fold ranges from a JSON definition: whole scans of small
 * texts, tag folding, folding by indentation, the line tables and the tree line, collapsed ranges
 * across edits, matching pairs at the caret, and input far beyond normal size. Most tests load a
 * definition, set the text and compare the strings from the support helpers Ranges and Tables,
 * whose first two numbers are the 1-based first and last line of a range. The random tests edit
 * one editor in place, calling CodeFoldingDelayTimerTick now and then. After each step they
 * compare it with a fresh editor that scans the same text as a whole, and the first difference
 * stops the run. GetPosition takes a 1-based character and a 0-based line.
 */
#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.MatchingPairs.h"
#include "VellocEditorTestFixture.h"
#include "VellocFoldingTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace FoldingTest;

namespace
{

const QByteArray CBraces = R"({"SkipRegion": [{"OpenToken": "\"", "CloseToken": "\"", "RegionType": "MultiLineString"},
  {"OpenToken": "//", "RegionType": "SingleLine"}, {"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"}],
  "FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})";

// One whole-scan case: a name for SCOPED_TRACE, a definition, a text and the expected Ranges
// strings.
struct TScanCase
{
  const char* Name;
  QByteArray Ranges;
  QString Text;
  QStringList Expected;
};

struct VellocCodeFoldingScanTest : public TVellocEditorTest
{
  // Loads ARanges, together with AExtra, as the definition of the fixture's Editor, turns folding
  // on and sets AText; each call loads anew over whatever the editor held before.
  void Show(const QByteArray& ARanges, const QString& AText, const QByteArray& AExtra = QByteArray())
  {
    LoadDefinition(Editor, Definition(ARanges, AExtra));
    Editor.CodeFolding()->SetVisible(true);
    Editor.SetText(AText);
  }
  // The ranges of a new editor that scans the same text as a whole.
  QStringList FreshRanges(const QByteArray& ARanges)
  {
    QWidget LParent;
    TVelloc LFresh(&LParent);
    // The fresh editor gets no extra definition and keeps text folding at its default, so it only
    // matches editors that were set up the same way.
    LoadDefinition(LFresh, Definition(ARanges));
    LFresh.CodeFolding()->SetVisible(true);
    LFresh.SetText(Editor.Text());
    return Ranges(LFresh, true) + Tables(LFresh, LFresh.Lines()->Count());
  }
};

} // namespace

TEST_F(VellocCodeFoldingScanTest, TokenScannerEdgeCases)
{
  const QByteArray LBegin = R"({"FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END"}]})";
  const QByteArray LPrevious =
      R"({"FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END", "Properties": {"TokenEndIsPreviousLine": true}}]})";
  const QByteArray LRegion = R"({"FoldRegion": [{"OpenToken": "#REGION", "CloseToken": "#ENDREGION",
    "Properties": {"OpenTokenBeginningOfLine": true}}]})";
  const QByteArray LIf = R"({"FoldRegion": [{"OpenToken": "IF", "CloseToken": "ENDIF",
    "Properties": {"CheckIfThenOneLiner": true}}]})";
  const QByteArray LOpenIsClose = R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}",
    "Properties": {"OpenIsClose": true}}]})";
  const std::vector<TScanCase> LCases = {
      {"braces", CBraces, "a {\n  b\n}", {"1 3 0"}},
      {"nested braces", CBraces, "{\n  {\n  }\n}", {"1 4 0", "2 3 1"}},
      {"brace in a string", CBraces, "x = \"{\n\"\ny\n", {}},
      {"brace in a comment", CBraces, "// {\n/* {\n*/ }\n", {}},
      {"unclosed comment at the end", CBraces, "{\n}\n/* {\n{", {"1 2 0"}},
      {"region not at line start", LRegion, "x #region\na\n#endregion", {}},
      {"region at line start", LRegion, "  #region\na\n#endregion", {"1 3 0"}},
      {"begin", LBegin, "begin\nx\nend", {"1 3 0"}},
      {"beginning", LBegin, "beginning\nx\nend", {}},
      {"at begin", LBegin, "@begin\nx\nend", {}},
      {"backslash begin", LBegin, "\\begin\nx\nend", {}},
      {"one-line if", LIf, "if x then y\nz\nendif", {}},
      {"if then", LIf, "if x then\nz\nendif", {"1 3 0"}},
      {"token end on the previous line", LPrevious, "begin\na\nb\n\nend", {"1 3 0"}},
      {"open-is-close ranges end at the last non-blank line", LOpenIsClose, "{\n {\n x\n\n\n", {"1 3 0", "2 3 1"}},
      {"unclosed ranges stay one line", CBraces, "{\n {\n x\n", {"1 1 0", "2 2 1"}},
  };
  for (const TScanCase& LCase : LCases)
  {
    // SCOPED_TRACE adds the case name to any failure in this iteration.
    SCOPED_TRACE(LCase.Name);
    Show(LCase.Ranges, LCase.Text);
    EXPECT_EQ(Ranges(Editor), LCase.Expected);
  }
}

TEST_F(VellocCodeFoldingScanTest, TagsFoldWithoutSelfClosingVoidOrDuplicateItems)
{
  const QByteArray LTags = R"({"Options": {"FoldTags": true}, "VoidElements": ["img"],
    "SkipRegion": [{"OpenToken": "<!--", "CloseToken": "-->", "RegionType": "MultiLine"}]})";
  Show(LTags, QStringLiteral("<div>\n<br/>\n<img src=\"a\">\n<p class=\"a>b\">\nx\n</p>\n<img>\n</div>"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 8 0", "4 6 1"}));
  // The tags found become fold region items of the highlighter, one for div and one for p, even
  // though div opens twice.
  const int32_t LItems = Editor.Highlighter()->CodeFoldingRegions(0)->Count();
  EXPECT_EQ(LItems, 2); // <DIV and <P
  // Running InitCodeFolding again must neither add the items a second time nor change the ranges.
  Editor.InitCodeFolding();
  EXPECT_EQ(Editor.Highlighter()->CodeFoldingRegions(0)->Count(), LItems);
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 8 0", "4 6 1"}));
}

TEST_F(VellocCodeFoldingScanTest, TextFoldingByIndentation)
{
  // No definition is loaded in this test, so only indentation makes the ranges.
  Editor.CodeFolding()->TextFolding()->SetActive(true);
  Editor.CodeFolding()->SetVisible(true);
  // a at indent 0 runs until d, the next line at the same indent, giving 1 4; b and c at indent 2
  // give 2 3, whose third number here matches that indent.
  Editor.SetText(QStringLiteral("a\n  b\n  c\nd"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 4 0", "2 3 2"}));
  // A blank line before d ends the outer range at 3, the last non-blank line, and d opens a
  // one-line range of its own at 5.
  Editor.SetText(QStringLiteral("a\n  b\n  c\n\nd"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 3 0", "2 3 2", "5 5 0"}));
  // Still open at the end: every range ends at the last non-blank line, none
  // after the one around it; a range opened on a line that closed others
  // goes under the innermost one still open.
  Editor.SetText(QStringLiteral("a\n  b\n    c\n  d\n\n"));
  EXPECT_EQ(Ranges(Editor, true), (QStringList{"1 4 0 in 0", "2 4 2 in 1", "3 3 4 in 2"}));
  // b at indent 4 is a one-line range under a; c goes back to indent 2, so it starts a new range
  // beside b, also under a, instead of inside b.
  Editor.SetText(QStringLiteral("a\n    b\n  c\n  d"));
  EXPECT_EQ(Ranges(Editor, true), (QStringList{"1 4 0 in 0", "2 2 4 in 1", "3 4 2 in 1"}));
}

TEST_F(VellocCodeFoldingScanTest, TablesHoldMultiLineRangesByFirstAndLastLine)
{
  Show(CBraces, QStringLiteral("{ {\n}\n{ }\n}"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 4 0", "1 2 1", "3 3 1"}));
  // Of two ranges on one line the first made wins; one-line ranges are left out.
  EXPECT_EQ(Tables(Editor, 4), (QStringList{"1: 1-4 -", "2: - 1-2", "4: - 1-4"}));
  EXPECT_TRUE(Editor.FoldingExists());
  const std::vector<bool>& LTree = Editor.CodeFoldingTreeLine();
  ASSERT_EQ(LTree.size(), 5u);
  EXPECT_EQ(std::vector<bool>(LTree.begin() + 1, LTree.end()), (std::vector<bool>{false, true, true, false}));
  // With no options at all, cfoShowTreeLine among them, rebuilding the tables leaves the tree line
  // empty.
  Editor.CodeFolding()->SetOptions({});
  Editor.UpdateFoldRangeTables();
  EXPECT_TRUE(Editor.CodeFoldingTreeLine().empty());
}

TEST_F(VellocCodeFoldingScanTest, CollapsedRangesSurviveAnUpdateAndExpandingTheLastClearsAnyCollapsed)
{
  // The ranges here are 2 to 5 with 3 to 4 inside it, and 6 to 7; the outer one and 6 to 7 get
  // collapsed.
  Show(CBraces, QStringLiteral("x\n{\n  {\n  }\n}\n{\n}"));
  TVellocCodeFoldingRange* LOuter = Editor.CodeFoldingCollapsableFoldRangeForLine(2);
  ASSERT_TRUE(LOuter);
  Editor.CollapseCodeFoldingRange(LOuter);
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(6));
  EXPECT_TRUE(Editor.AnyCodeFoldingCollapsed());
  Editor.BeginUpdate();
  // Two lines go in at the top inside one update. Both collapsed ranges move down by two, to 4 to
  // 7 and 8 to 9, and stay collapsed; the inner range moves to 5 to 6, and the new y { } range at
  // 1 to 2 is not collapsed.
  Editor.SetTextBetween(GetPosition(1, 0), GetPosition(1, 0), QStringLiteral("y {\n}\n"));
  Editor.EndUpdate();
  EXPECT_EQ(Ranges(Editor, true),
            (QStringList{"1 2 0 in 0", "4 7 0 in 0 collapsed", "5 6 1 in 4", "8 9 0 in 0 collapsed"}));
  Editor.ExpandCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(4));
  EXPECT_TRUE(Editor.AnyCodeFoldingCollapsed());
  // With 8 to 9 the only range still collapsed, expanding it leaves AnyCodeFoldingCollapsed false.
  Editor.ExpandCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(8));
  EXPECT_FALSE(Editor.AnyCodeFoldingCollapsed());
}

TEST_F(VellocCodeFoldingScanTest, EditsFollowAtOnceAndEqualAWholeScan)
{
  Show(CBraces, QStringLiteral("int f()\n{\n  return 1;\n}\n"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"2 4 0"}));
  // A lone brace typed and taken away again: the triggers of the command
  // table see neither.
  Editor.SetTextPosition(GetPosition(3, 2));
  Editor.InsertTextAtCaret(QStringLiteral("{ "));
  // Right after the insert, before any delay tick, the ranges and tables already equal those of a
  // whole scan.
  EXPECT_EQ(Ranges(Editor, true) + Tables(Editor, 5), FreshRanges(CBraces));
  EXPECT_EQ(Ranges(Editor), (QStringList{"2 2 0", "3 4 1"}));
  // Removing the two inserted characters again restores the single range 2 to 4; the full
  // comparison with a whole scan follows only after the tick.
  Editor.SetTextBetween(GetPosition(3, 2), GetPosition(5, 2), QString());
  EXPECT_EQ(Ranges(Editor), (QStringList{"2 4 0"}));
  Editor.CodeFoldingDelayTimerTick();
  EXPECT_EQ(Ranges(Editor, true) + Tables(Editor, 5), FreshRanges(CBraces));
}

// Typing, line breaks and deletions at random places of real headers, with
// the delay tick between: the ranges are always those of a whole scan, by
// the definition's regions and by indentation.
TEST_F(VellocCodeFoldingScanTest, RandomEditsOnHeadersEqualAWholeScan)
{
  const QStringList LHeaders = {QStringLiteral("/usr/include/stdio.h"), QStringLiteral("/usr/include/stdlib.h"),
                                QStringLiteral("/usr/include/string.h")};
  // Braces appear twice so they are typed more often, and the newline and spaces change lines and
  // indentation for the run by indentation.
  const QString LAlphabet = QStringLiteral("{}{}ab /*\"\n  ");
  // Each header is edited twice, once by braces and once by indentation, and both runs reuse the
  // fixture's editor after loading the definition anew.
  for (const bool LTextFolding : {false, true})
    for (const QString& LPath : LHeaders)
    {
      QFile LFile(LPath);
      // Headers that cannot be opened are skipped.
      if (!LFile.open(QIODevice::ReadOnly))
        continue;
      SCOPED_TRACE(LPath.toStdString() + (LTextFolding ? " by indentation" : " by braces"));
      LoadDefinition(Editor, Definition(CBraces));
      Editor.CodeFolding()->TextFolding()->SetActive(LTextFolding);
      Editor.CodeFolding()->SetVisible(true);
      Editor.SetText(QString::fromUtf8(LFile.readAll()));
      // Folding by indentation must find ranges in a whole header, while by braces an empty result
      // is allowed.
      ASSERT_TRUE(!LTextFolding || !Ranges(Editor).isEmpty());
      const auto LFresh = [&]
      {
        QWidget LParent;
        TVelloc LFreshEditor(&LParent);
        LoadDefinition(LFreshEditor, Definition(CBraces));
        LFreshEditor.CodeFolding()->TextFolding()->SetActive(LTextFolding);
        LFreshEditor.CodeFolding()->SetVisible(true);
        LFreshEditor.SetText(Editor.Text());
        return Ranges(LFreshEditor, true) + Tables(LFreshEditor, LFreshEditor.Lines()->Count());
      };
      // A fixed seed makes every run perform the same edits, so a failing step can be repeated.
      QRandomGenerator LRandom(42);
      for (int LStep = 0; LStep < 120; ++LStep)
      {
        const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
        const int32_t LLength = Editor.Lines()->StringLength(LLine);
        // The character goes from 1 to one past the line's end, so edits at the very end of a line
        // are included.
        const TVellocTextPosition LAt = GetPosition(1 + int32_t(LRandom.bounded(LLength + 1)), LLine);
        switch (LRandom.bounded(4))
        {
        case 0:
        case 1:
          Editor.SetTextPosition(LAt);
          Editor.InsertTextAtCaret(QString(LAlphabet.at(qsizetype(LRandom.bounded(int(LAlphabet.size()))))));
          break;
        case 2: // Backspace
          // Past character 1 this removes the character before LAt. At character 1 it joins the
          // line to the one above by deleting from one past the end of the previous line, and on
          // the first line it does nothing.
          if (LAt.Char > 1)
            Editor.SetTextBetween(GetPosition(LAt.Char - 1, LLine), LAt, QString());
          else if (LLine > 0)
            Editor.SetTextBetween(GetPosition(Editor.Lines()->StringLength(LLine - 1) + 1, LLine - 1), LAt, QString());
          break;
        default: // Delete
          // Before the end of the line this deletes the character at LAt. At the end it joins the
          // next line, unless this is the last line.
          if (LAt.Char <= LLength)
            Editor.SetTextBetween(LAt, GetPosition(LAt.Char + 1, LLine), QString());
          else if (LLine + 1 < Editor.Lines()->Count())
            Editor.SetTextBetween(LAt, GetPosition(1, LLine + 1), QString());
          break;
        }
        // The tick comes only on every fifth step, so most comparisons are made with no tick since
        // the last edit.
        if (LStep % 5 == 0)
          Editor.CodeFoldingDelayTimerTick();
        // ASSERT ends the run at the first difference and puts the step number in the message.
        ASSERT_EQ(Ranges(Editor, true) + Tables(Editor, Editor.Lines()->Count()), LFresh()) << "step " << LStep;
      }
    }
}

namespace
{

// The flat list and every level of the tree in their stored order: a rescan
// keeps them in the order of a scan of the whole text.
QStringList StoredOrder(const TCustomVelloc& AEditor)
{
  const auto LText = [](const TVellocCodeFoldingRange* R)
  { return QStringLiteral("%1 %2 %3").arg(R->FromLine()).arg(R->ToLine()).arg(R->FoldRangeLevel()); };
  TVellocAllCodeFoldingRanges* LAll = AEditor.AllCodeFoldingRanges();
  QStringList LResult;
  // The flat list comes first, in index order.
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
    LResult << LText(LAll->GetItem(i));
  // Then the levels, depth first through a stack: sub levels are pushed in order and so visited
  // last child first, and empty levels add nothing.
  std::vector<const TVellocCodeFoldingRanges*> LLevels{LAll};
  while (!LLevels.empty())
  {
    const TVellocCodeFoldingRanges* LLevel = LLevels.back();
    LLevels.pop_back();
    QStringList LEntries;
    for (int32_t i = 0; i < LLevel->Count(); ++i)
    {
      LEntries << LText(LLevel->GetItem(i));
      LLevels.push_back(LLevel->GetItem(i)->SubCodeFoldingRanges());
    }
    if (!LEntries.isEmpty())
      LResult << QStringLiteral("[") + LEntries.join(u',') + QStringLiteral("]");
  }
  return LResult;
}

} // namespace

// Edits of a few characters up to a few lines at random places of real
// files, with small definitions and the shipped C, Perl and Bash ones: after
// each the ranges, the tables, the tree line and the stored order are those
// of a whole scan of the same text.
TEST_F(VellocCodeFoldingScanTest, RandomSpanEditsOnRealFilesEqualAWholeScan)
{
  // The C-like fixture must exist; the shipped and system files may be missing, and their cases
  // are skipped.
  QFile LC(FixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
  ASSERT_TRUE(LC.open(QIODevice::ReadOnly));
  const QByteArray LCDefinition = LC.readAll();
  const auto LShipped = [](const char* AName)
  {
    QFile LFile(FixturePath(QStringLiteral("../../Source/Highlighters/") + QLatin1String(AName)));
    // An empty array when the shipped definition is missing, which the loop below treats as a case
    // to skip.
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  };
  // The first of the files that exists.
  const auto LFirst = [](const QStringList& APaths)
  {
    for (const QString& LPath : APaths)
      if (QFile::exists(LPath))
        return LPath;
    // An empty path when no file exists; opening it then fails and the case is skipped.
    return QString();
  };
  QStringList LPerl;
  // One candidate path under each folder of /usr/lib, of which LFirst keeps the first that exists.
  for (const QString& LFolder : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    LPerl << QStringLiteral("/usr/lib/") + LFolder + QStringLiteral("/perl-base/File/Path.pm");
  struct TCase
  {
    QString Path;
    QByteArray Definition;
  } const LCases[] = {
      // Inline functions, conditionals and comments.
      {QStringLiteral("/usr/include/string.h"), Definition(CBraces)},
      {QStringLiteral("/usr/include/string.h"), LCDefinition},
      {QStringLiteral("/usr/include/stdio.h"), LShipped("C.json")},
      // Subroutines, strings in three quotes and documentation blocks.
      {LFirst(LPerl), LShipped("Perl.json")},
      // Functions, conditionals and loops.
      {LFirst({QStringLiteral("/usr/bin/ldd"), QStringLiteral("/usr/bin/gzexe")}), LShipped("Bash.json")},
  };
  struct TEdit
  {
    int Kind; // 0 insert, 1 delete characters, 2 delete lines
    const char* Text;
    // For kind 1 this is a count of characters and for kind 2 a count of lines; inserts ignore it.
    int Count;
  };
  // The inserts cover the tokens of all three languages: braces and C comments, #if and #endif,
  // Perl's =pod and =cut, and Bash's then, fi, do and done.
  const TEdit CEdits[] = {
      {0, "{", 0},        {0, "}", 0},
      {0, "/*", 0},       {0, "*/", 0},
      {0, "//", 0},       {0, "\"", 0},
      {0, "x", 0},        {0, "{\n", 0},
      {0, "\n}", 0},      {0, "\n/* a\n b */\n", 0},
      {0, "#if X\n", 0},  {0, "int g()\n{\n  return 0;\n}\n", 0},
      {0, "\n#endif", 0}, {0, "'", 0},
      {0, "#", 0},        {0, "\n=pod\n", 0},
      {0, "\n=cut\n", 0}, {0, " then\n", 0},
      {0, "\nfi\n", 0},   {0, "do\n", 0},
      {0, "\ndone", 0},   {1, "", 1},
      {1, "", 3},         {2, "", 1},
      {2, "", 4},
  };
  int LRun = 0;
  for (const TCase& LCase : LCases)
  {
    QFile LFile(LCase.Path);
    if (LCase.Definition.isEmpty() || !LFile.open(QIODevice::ReadOnly))
      continue;
    ++LRun;
    const QString LOriginal = QString::fromUtf8(LFile.readAll());
    const QByteArray& LDefinition = LCase.Definition;
    SCOPED_TRACE(LCase.Path.toStdString() + " " + LDefinition.left(40).toStdString());
    LoadDefinition(Editor, LDefinition);
    Editor.CodeFolding()->SetVisible(true);
    Editor.SetText(LOriginal);
    ASSERT_FALSE(Ranges(Editor).isEmpty());
    const auto LState = [](TCustomVelloc& AEditor)
    {
      return StoredOrder(AEditor) + Ranges(AEditor, true) + Tables(AEditor, AEditor.Lines()->Count()) +
             LineRuns(AEditor.CodeFoldingTreeLine());
    };
    const auto LFresh = [&]
    {
      QWidget LParent;
      TVelloc LFreshEditor(&LParent);
      LoadDefinition(LFreshEditor, LDefinition);
      LFreshEditor.CodeFolding()->SetVisible(true);
      LFreshEditor.SetText(Editor.Text());
      return LState(LFreshEditor);
    };
    QRandomGenerator LRandom(1234);
    for (int LStep = 0; LStep < 150; ++LStep)
    {
      const TEdit& LEdit = CEdits[LRandom.bounded(int(std::size(CEdits)))];
      const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
      const int32_t LLength = Editor.Lines()->StringLength(LLine);
      const TVellocTextPosition LAt = GetPosition(1 + int32_t(LRandom.bounded(LLength + 1)), LLine);
      switch (LEdit.Kind)
      {
      case 0:
        Editor.SetTextPosition(LAt);
        Editor.InsertTextAtCaret(QString::fromLatin1(LEdit.Text));
        break;
      case 1:
        // Deletes up to Count characters, cut off at one past the line's end: Count 3 at character
        // 5 of a 6-character line ends at 7 and removes two characters.
        Editor.SetTextBetween(LAt, GetPosition(std::min(LAt.Char + LEdit.Count, LLength + 1), LLine), QString());
        break;
      default:
      {
        const int32_t LLast = std::min(LLine + LEdit.Count, Editor.Lines()->Count() - 1);
        Editor.SetTextBetween(GetPosition(1, LLine), GetPosition(1, LLast), QString());
        break;
      }
      }
      if (LStep % 7 == 0)
        Editor.CodeFoldingDelayTimerTick();
      // The comparison expects an empty Difference between the state of this editor and that of a
      // fresh whole scan.
      ASSERT_EQ(Difference(LState(Editor), LFresh()), "") << "step " << LStep;
    }
    EXPECT_NE(Editor.Text(), LOriginal);
  }
  // With fewer than three cases run the test fails, so skipped files cannot let it pass with
  // nothing checked.
  EXPECT_GE(LRun, 3);
}

TEST_F(VellocCodeFoldingScanTest, BadInputNeitherCrashesNorOverflows)
{
  // 100,000 nested braces.
  QString LText;
  // Each of the 200,000 lines holds two characters, so 400,000 fits the text exactly.
  LText.reserve(400000);
  for (int i = 0; i < 100000; ++i)
    LText += QStringLiteral("{\n");
  for (int i = 0; i < 100000; ++i)
    LText += QStringLiteral("}\n");
  Show(CBraces, LText);
  ASSERT_EQ(Editor.AllCodeFoldingRanges()->AllCount(), 100000);
  EXPECT_EQ(Ranges(Editor).first(), QStringLiteral("1 200000 0"));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(1));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(2));
  Editor.SetTextBetween(GetPosition(1, 0), GetPosition(1, 0), QStringLiteral("x\n"));
  EXPECT_EQ(Editor.AllCodeFoldingRanges()->AllCount(), 100000);
  Editor.ExpandCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(2));
  Editor.ExpandCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(3));
  EXPECT_FALSE(Editor.AnyCodeFoldingCollapsed());

  // A definition without fold regions.
  LoadDefinition(Editor, Definition(QByteArray()));
  Editor.CodeFolding()->SetVisible(true);
  Editor.SetText(QStringLiteral("{\n}\n"));
  EXPECT_TRUE(Ranges(Editor).isEmpty());

  // A 50 MB line between braces, and an unclosed string at the end.
  Show(CBraces, QStringLiteral("{\n") + QString(50 * 1024 * 1024, QLatin1Char('a')) + QStringLiteral("\n}\n\"{"));
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 3 0"}));
}

namespace
{

// Clears any pair first, moves the caret, scans, and returns the text of DescribeMatchingPair, so
// each call reports only the pair found from that position.
QString PairAt(TCustomVelloc& AEditor, int32_t AChar, int32_t ALine)
{
  AEditor.ClearMatchingPair();
  AEditor.SetTextPosition(GetPosition(AChar, ALine));
  AEditor.ScanMatchingPair();
  return DescribeMatchingPair(AEditor);
}

} // namespace

TEST_F(VellocCodeFoldingScanTest, TagPairsAtTheCaret)
{
  Show(R"({"Options": {"FoldTags": true}})",
       QStringLiteral("<div class=\"a\">\n<div>x</div>\n<br/>\n<!-- </div> -->\n</div>\n<p>\n</P>"));
  struct
  {
    int32_t Char;
    int32_t Line;
    const char* Expected;
  } LCases[] = {
      {3, 0, "<div 2,0 </div 3,4"},  // inside the opening tag, over a nested pair and a comment
      {15, 0, "<div 2,0 </div 3,4"}, // on its ">"
      {3, 1, "<div 2,1 </div 9,1"},  // the nested pair
      {10, 1, "<div 2,1 </div 9,1"}, // inside its closing tag
      {1, 0, "none"},                // on the "<"
      {3, 2, "none"},                // a self-closing tag
      {20, 0, "none"},               // after the end of the line
      {2, 5, "none"},                // a closing tag that differs in case
  };
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Expected);
    EXPECT_EQ(PairAt(Editor, LCase.Char, LCase.Line), QString::fromLatin1(LCase.Expected));
  }
  // After an edit the pairs are read from the text as it is now.
  Editor.SetTextPosition(GetPosition(1, 5));
  Editor.InsertTextAtCaret(QStringLiteral("<p>x</p>"));
  EXPECT_EQ(PairAt(Editor, 2, 5), QStringLiteral("<p 2,5 </p 7,5"));
}

TEST_F(VellocCodeFoldingScanTest, BracketAfterTheCaretAndRegionPairs)
{
  // Only ( ) is a matching pair and { } is a fold region, yet the caret next to a brace also
  // reports a pair.
  LoadDefinition(Editor, R"j({"Highlighter": {"MainRules": {"Name": "Fold", "Attributes": {"Element": "Editor"},
    "SubRules": {"KeyList": [{"Type": "Symbol", "Words": ["(", ")", "{", "}"], "Attributes": {"Element": "Symbol"}}]}}},
    "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]},
    "CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]}]}})j");
  Editor.CodeFolding()->SetVisible(true);
  Editor.SetText(QStringLiteral("f(a)\nx {\n  y\n}"));
  // Character 5 of f(a) lies just after the ), which reports no pair until mpoHighlightAfterToken
  // is set.
  EXPECT_EQ(PairAt(Editor, 5, 0), QStringLiteral("none"));
  Editor.MatchingPairs()->SetOption(TVellocMatchingPairOption::mpoHighlightAfterToken, true);
  EXPECT_NE(PairAt(Editor, 5, 0), QStringLiteral("none"));
  // The caret just after a folding keyword.
  EXPECT_EQ(PairAt(Editor, 4, 1), QStringLiteral("{ 3,1 } 1,3"));
  EXPECT_EQ(PairAt(Editor, 2, 3), QStringLiteral("{ 3,1 } 1,3"));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(2));
  // Collapsed: the close half stands right after the open one.
  EXPECT_EQ(PairAt(Editor, 4, 1), QStringLiteral("{ 3,1 } 6,1"));
}

// The same by real keys: typing, Enter, Backspace and Delete, with the delay
// tick between.
TEST_F(VellocCodeFoldingScanTest, RandomKeysOnAHeaderEqualAWholeScan)
{
  QFile LFile(QStringLiteral("/usr/include/stdlib.h"));
  if (!LFile.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no header to edit";
  const QString LOriginal = QString::fromUtf8(LFile.readAll());
  Show(CBraces, LOriginal);
  Parent.show();
  // There is no newline in this alphabet, because Return adds lines instead.
  const QString LAlphabet = QStringLiteral("{}{}ab /*\"");
  QRandomGenerator LRandom(7);
  for (int LStep = 0; LStep < 200; ++LStep)
  {
    const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
    // The caret can stand anywhere from the line's start to one past its end.
    Editor.SetTextPosition(GetPosition(1 + int32_t(LRandom.bounded(Editor.Lines()->StringLength(LLine) + 1)), LLine));
    switch (LRandom.bounded(5))
    {
    case 0: QTest::keyClick(&Editor, Qt::Key_Return); break;
    case 1: QTest::keyClick(&Editor, Qt::Key_Backspace); break;
    case 2: QTest::keyClick(&Editor, Qt::Key_Delete); break;
    default: QTest::keyClicks(&Editor, QString(LAlphabet.at(qsizetype(LRandom.bounded(int(LAlphabet.size())))))); break;
    }
    // The tick comes on every fourth step.
    if (LStep % 4 == 0)
      Editor.CodeFoldingDelayTimerTick();
    ASSERT_EQ(Ranges(Editor, true) + Tables(Editor, Editor.Lines()->Count()), FreshRanges(CBraces)) << "step " << LStep;
  }
  // The keys did edit: lines were added and taken away.
  EXPECT_NE(Editor.Text(), LOriginal);
  EXPECT_GT(Editor.AllCodeFoldingRanges()->AllCount(), 0);
}

TEST_F(VellocCodeFoldingScanTest, LineStoreChangesAreReportedAndMoveTheCollapsedRanges)
{
  Show(CBraces, QStringLiteral("{\n}\nx\n{\n}\n{\n}"));
  QStringList LEvents;
  const auto LRecord = [&](const char* AName)
  {
    // Each handler records its name together with the index and count it receives; AName points at
    // a string literal, so it outlives the handler.
    return [&LEvents, AName](QObject*, int32_t AIndex, int32_t ACount)
    { LEvents << QStringLiteral("%1 %2 %3").arg(QLatin1String(AName)).arg(AIndex).arg(ACount); };
  };
  Editor.Events().OnLinesInserted = LRecord("inserted");
  Editor.Events().OnLinesDeleted = LRecord("deleted");
  Editor.Events().OnLinesPutted = LRecord("putted");
  for (const int32_t LLine : {1, 4, 6})
    Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(LLine));
  // In one update: a line goes above the second range and the first line of
  // the third is deleted; only the ranges whose first line stayed collapse.
  Editor.BeginUpdate();
  Editor.Lines()->Delete(2);
  Editor.Lines()->Put(4, QStringLiteral("y"));
  Editor.EndUpdate();
  // The store reports each change once, in the order the changes were made.
  EXPECT_EQ(LEvents, (QStringList{"deleted 2 1", "putted 4 1"}));
  EXPECT_EQ(Ranges(Editor, true), (QStringList{"1 2 0 in 0 collapsed", "3 4 0 in 0 collapsed"}));
  // A line inserted at the top moves both collapsed ranges down by one, and they stay collapsed.
  Editor.Lines()->Insert(0, QStringLiteral("z"));
  EXPECT_EQ(LEvents.last(), QStringLiteral("inserted 0 1"));
  EXPECT_EQ(Ranges(Editor, true), (QStringList{"2 3 0 in 0 collapsed", "4 5 0 in 0 collapsed"}));
}
