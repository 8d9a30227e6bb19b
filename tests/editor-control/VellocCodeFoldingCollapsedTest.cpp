// Edits inside and around collapsed ranges: the ranges, the tables, the
// tree line and the hidden lines stay those of a whole scan of the new text
// with the same ranges collapsed.

#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.Replace.h"
#include "Velloc.Undo.h"
#include "VellocEditorTestFixture.h"
#include "VellocFoldingTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace FoldingTest;

// A namespace of its own: unity builds join this file with others.
namespace FoldingCollapsedTests
{

namespace
{

QString Shipped(const QString& AName)
{
  return FixturePath(QStringLiteral("../../Source/Highlighters/") + AName);
}

// The first of the files that exists.
QString FirstFile(const QStringList& ACandidates)
{
  for (const QString& LPath : ACandidates)
    if (QFile::exists(LPath))
      return LPath;
  return QString();
}

// ARelative under each folder of AFolder, such as a version's or a
// platform's.
QStringList InEachFolder(const QString& AFolder, const QString& ARelative)
{
  QStringList LResult;
  for (const QString& LName : QDir(AFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    LResult << AFolder + u'/' + LName + u'/' + ARelative;
  return LResult;
}

QString ReadAll(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(LFile.readAll()) : QString();
}

struct VellocCodeFoldingCollapsedTest : public TVellocEditorTest
{
  void Open(const QString& ADefinition, const QString& AText)
  {
    Definition = ADefinition;
    Editor.Highlighter()->LoadFromFile(ADefinition);
    Editor.CodeFolding()->SetVisible(true);
    Editor.SetText(AText);
    Parent.show();
  }
  QStringList Fresh()
  {
    return FreshFoldingView(Editor, [this](TCustomVelloc& AFresh) { AFresh.Highlighter()->LoadFromFile(Definition); });
  }
  void Collapse(int32_t ALine)
  {
    TVellocCodeFoldingRange* LRange = Editor.CodeFoldingCollapsableFoldRangeForLine(ALine);
    ASSERT_TRUE(LRange) << ALine;
    Editor.CollapseCodeFoldingRange(LRange);
  }
  void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, int ATimes = 1)
  {
    for (int i = 0; i < ATimes; ++i)
      QTest::keyClick(&Editor, AKey, AModifiers);
  }

  QString Definition;
};

const QString CAlgorithms =
    FirstFile(InEachFolder(QStringLiteral("/usr/include/c++"), QStringLiteral("bits/stl_algo.h")));

} // namespace

// Three lines added inside a function, its ranges collapsed and the lines
// taken back by undo: the collapsed function hides its own lines and no
// more, and a deletion of its row deletes just those.
TEST_F(VellocCodeFoldingCollapsedTest, UndoInsideCollapsedRangesHidesNoLineAfterThem)
{
  if (CAlgorithms.isEmpty())
    GTEST_SKIP() << "no stl_algo.h";
  const QString LOriginal = ReadAll(CAlgorithms);
  Open(Shipped(QStringLiteral("C++.json")), LOriginal);
  // __search: nested ranges from the line with "{" after its parameters.
  int32_t LOuter = 0;
  for (int32_t i = 0; i + 1 < Editor.Lines()->Count() && !LOuter; ++i)
    if (Editor.Lines()->GetTextLines(i).contains(QLatin1String("__search(_ForwardIterator1 __first1")))
      LOuter = i + 4;
  ASSERT_GT(LOuter, 0);
  const TVellocCodeFoldingRange* LRange = Editor.CodeFoldingCollapsableFoldRangeForLine(LOuter);
  ASSERT_TRUE(LRange);
  const int32_t LOuterTo = LRange->ToLine();
  int32_t LInner = LOuter + 1;
  while (!Editor.CodeFoldingCollapsableFoldRangeForLine(LInner) ||
         Editor.CodeFoldingCollapsableFoldRangeForLine(LInner)->ToLine() - LInner < 10)
    ++LInner;
  ASSERT_LT(LInner, LOuterTo);

  struct TCase
  {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
  } const CCases[] = {{"three lines added, then undone", Qt::Key_Return, Qt::NoModifier},
                      {"three lines deleted, then undone", Qt::Key_Y, Qt::ControlModifier}};
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Name);
    Editor.SetText(LOriginal);
    const QStringList LBefore = FoldingView(Editor);
    Editor.SetTextPosition(GetPosition(1, LInner + 5));
    Key(LCase.Key, LCase.Modifiers, 3);
    Editor.CodeFoldingDelayTimerTick();
    ASSERT_EQ(Difference(FoldingView(Editor), Fresh()), "");
    Collapse(LInner);
    Collapse(LOuter);
    ASSERT_EQ(Difference(FoldingView(Editor), Fresh()), "");
    for (int i = 0; i < 3 && Editor.Text() != LOriginal; ++i)
      Editor.CommandProcessor(TKeyCommands::Undo);
    Editor.CodeFoldingDelayTimerTick();
    ASSERT_EQ(Editor.Text(), LOriginal);
    EXPECT_EQ(Difference(FoldingView(Editor), Fresh()), "");
    EXPECT_EQ(Editor.CodeFoldingCollapsableFoldRangeForLine(LOuter)->ToLine(), LOuterTo);
    // The inner range, hidden, can be expanded by its line, and then the
    // outer one: everything is as before.
    TVellocCodeFoldingRange* LHidden = Editor.CodeFoldingRangeFromLine(LInner);
    ASSERT_TRUE(LHidden);
    Editor.ExpandCodeFoldingRange(LHidden);
    Editor.ExpandCodeFoldingRange(Editor.CodeFoldingRangeFromLine(LOuter));
    EXPECT_EQ(Difference(FoldingView(Editor), LBefore), "");

    // The line above the function, and the collapsed function's row: the
    // deletion takes what those rows show.
    Collapse(LOuter);
    Editor.SetTextPosition(GetPosition(1, LOuter - 2));
    Key(Qt::Key_Down, Qt::ShiftModifier, 2);
    ASSERT_EQ(Editor.SelectionEndPosition(), GetPosition(1, LOuterTo));
    Key(Qt::Key_Delete);
    QStringList LExpected = LOriginal.split(u'\n');
    LExpected.erase(LExpected.begin() + (LOuter - 2), LExpected.begin() + LOuterTo);
    EXPECT_EQ(Editor.Text(), LExpected.join(u'\n'));
    EXPECT_EQ(Difference(FoldingView(Editor), Fresh()), "");
  }
}

// A selection that ends on a collapsed function's line, or on the row after
// it: a deletion, a typed character or a cut takes just what the selection
// shows, the hidden lines only when the selection runs past them.
TEST_F(VellocCodeFoldingCollapsedTest, AnEditOfASelectionEndingOnACollapsedRangeKeepsWhatItDoesNotShow)
{
  const QString LText = QStringLiteral("int a;\nint f() {\n  return 1;\n}\nint b;\n");
  Open(Shipped(QStringLiteral("C.json")), LText);
  struct TCase
  {
    const char* Name;
    TVellocTextPosition Start;
    TVellocTextPosition End;
    Qt::Key Key;
    const char* Expected;
  } const CCases[] = {
      {"to the start of the collapsed line", GetPosition(1, 0), GetPosition(1, 1), Qt::Key_Delete,
       "int f() {\n  return 1;\n}\nint b;\n"},
      {"into the collapsed line", GetPosition(1, 0), GetPosition(4, 1), Qt::Key_Backspace,
       " f() {\n  return 1;\n}\nint b;\n"},
      {"to the end of its text", GetPosition(5, 1), GetPosition(10, 1), Qt::Key_X,
       "int a;\nint x\n  return 1;\n}\nint b;\n"},
      {"past the hidden lines", GetPosition(1, 0), GetPosition(1, 4), Qt::Key_Delete, "int b;\n"},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Name);
    Editor.SetText(LText);
    Collapse(2);
    Editor.SetTextPosition(LCase.End);
    Select(LCase.Start, LCase.End);
    ASSERT_TRUE(Editor.SelectionAvailable());
    Key(LCase.Key);
    EXPECT_EQ(Editor.Text().toStdString(), LCase.Expected);
    EXPECT_EQ(Difference(FoldingView(Editor), Fresh()), "");
  }
}

namespace
{

// The code-folding column as painted, with the view's top line at ATopLine
// and the caret out of sight.
QImage PaintedFoldColumn(TVelloc& AEditor, int32_t ATopLine)
{
  AEditor.SetTextPosition(GetPosition(1, 0));
  AEditor.SetTopLine(ATopLine);
  AEditor.Invalidate();
  const QImage LView = AEditor.viewport()->grab().toImage();
  return LView.copy(AEditor.LeftMargin()->GetWidth(), 0, AEditor.CodeFolding()->GetWidth(), LView.height());
}

} // namespace

// Edits that move where conditional blocks end: "/*" typed into a block opens
// a comment that swallows the ends of ranges, and deleting lines across the
// end of a block leaves it open. The changed ranges take their table entries
// and the tree line to their new ends, in the tables and as painted.
TEST_F(VellocCodeFoldingCollapsedTest, TablesAndTreeLineFollowRangesWhoseEndMoved)
{
  const QString LText = ReadAll(QStringLiteral("/usr/include/stdio.h"));
  if (LText.isEmpty())
    GTEST_SKIP() << "no stdio.h";
  Open(Shipped(QStringLiteral("C.json")), LText);
  QWidget LFreshParent;
  LFreshParent.resize(Parent.size());
  TVelloc LFresh(&LFreshParent);
  LFresh.resize(Editor.size());
  LFresh.Highlighter()->LoadFromFile(Definition);
  LFresh.CodeFolding()->SetVisible(true);
  LFreshParent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LFreshParent));
  // The blocks of the original text, by their first and last lines.
  std::vector<std::pair<int32_t, int32_t>> LBlocks;
  for (int32_t LLine = 1; LLine < Editor.Lines()->Count() && LBlocks.size() < 8; ++LLine)
    if (const TVellocCodeFoldingRange* LRange = Editor.CodeFoldingCollapsableFoldRangeForLine(LLine);
        LRange && LRange->ToLine() - LRange->FromLine() >= 6 &&
        Editor.Lines()->GetTextLines(LLine - 1).startsWith(QLatin1String("#if")))
    {
      LBlocks.emplace_back(LRange->FromLine(), LRange->ToLine());
      LLine = LRange->ToLine();
    }
  ASSERT_GE(LBlocks.size(), 4u);
  enum class TEdit
  {
    Comment,
    DeleteLines,
    DeleteToTheEnd
  };
  const char* const CNames[] = {"comment", "deletion", "deletion to the end"};
  for (const auto& [LFrom, LTo] : LBlocks)
    for (const TEdit LEdit : {TEdit::Comment, TEdit::DeleteLines, TEdit::DeleteToTheEnd})
    {
      SCOPED_TRACE(std::to_string(LFrom) + " " + CNames[int(LEdit)]);
      Editor.SetText(LText);
      switch (LEdit)
      {
      case TEdit::Comment:
        // On a line inside, past its end.
        Editor.SetTextPosition(GetPosition(9, LFrom + 5));
        QTest::keyClicks(&Editor, QStringLiteral("/*"));
        break;
      case TEdit::DeleteLines:
        // From inside the block to two lines after its end, line by line.
        Editor.SetTextPosition(GetPosition(1, LTo - 3));
        Key(Qt::Key_Y, Qt::ControlModifier, 5);
        break;
      case TEdit::DeleteToTheEnd:
        // Everything after the block's first line: it is left open.
        Editor.SetTextPosition(GetPosition(1, Editor.Lines()->Count() - 1));
        Select(GetPosition(1, LFrom), Editor.TextPosition());
        Key(Qt::Key_Delete);
        ASSERT_EQ(Editor.Lines()->Count(), LFrom + 1);
        break;
      }
      Editor.CodeFoldingDelayTimerTick();
      // Painted first: looking at the tables builds the tree line again.
      LFresh.SetText(Editor.Text());
      EXPECT_TRUE(PaintedFoldColumn(Editor, std::max(LFrom - 2, 1)) ==
                  PaintedFoldColumn(LFresh, std::max(LFrom - 2, 1)))
          << "the folding column is not painted as a fresh control paints it";
      ASSERT_EQ(Difference(FoldingView(Editor), Fresh()), "");
    }
}

namespace
{

// A real file for each shipped definition, with the folding it gives.
struct TRealFile
{
  const char* Definition;
  QString Path;
};

std::vector<TRealFile> RealFiles()
{
  return {
      {"C++.json", CAlgorithms},
      {"Perl.json", FirstFile(InEachFolder(QStringLiteral("/usr/lib"), QStringLiteral("perl-base/File/Path.pm")) +
                              InEachFolder(QStringLiteral("/usr/share/perl"), QStringLiteral("File/Path.pm")))},
      {"Bash.json", FirstFile({QStringLiteral("/usr/bin/ldd"), QStringLiteral("/usr/bin/gzexe")})},
  };
}

enum class TStep
{
  Collapse,
  Expand,
  Type,
  Enter,
  DeleteLine,
  Paste,
  ReplaceAll,
  EditHidden,
  ChainedEdit,
  Undo,
  Redo,
  Reload,
};

const char* StepName(TStep AStep)
{
  static const char* const CNames[] = {"collapse",    "expand",      "type",         "enter", "delete line", "paste",
                                       "replace all", "edit hidden", "chained edit", "undo",  "redo",        "reload"};
  return CNames[int(AStep)];
}

} // namespace

// Random edits, undo and redo at random places, many of them inside
// collapsed ranges, through the keys' commands, a paste, a replacement of
// every hit, a direct change of hidden lines, an edit in a second view of the
// same text and a reload: after every step the folding equals that of a
// whole scan with the same ranges collapsed.
TEST_F(VellocCodeFoldingCollapsedTest, RandomEditsUndoAndRedoInCollapsedRangesEqualAWholeScan)
{
  const TStep CSteps[] = {TStep::Collapse, TStep::Collapse,   TStep::Collapse,    TStep::Expand,
                          TStep::Type,     TStep::Type,       TStep::Enter,       TStep::DeleteLine,
                          TStep::Paste,    TStep::ReplaceAll, TStep::EditHidden,  TStep::EditHidden,
                          TStep::Undo,     TStep::Undo,       TStep::Undo,        TStep::Redo,
                          TStep::Redo,     TStep::Reload,     TStep::ChainedEdit, TStep::ChainedEdit};
  const QString CTokens[] = {QStringLiteral("{"),       QStringLiteral("}"),  QStringLiteral("/*"),
                             QStringLiteral("*/"),      QStringLiteral("\""), QStringLiteral("'"),
                             QStringLiteral("#"),       QStringLiteral("x"),  QStringLiteral(" then"),
                             QStringLiteral("\nfi"),    QStringLiteral("do"), QStringLiteral("\n=pod\n"),
                             QStringLiteral("\n=cut\n")};
  QTemporaryDir LDir;
  int LFiles = 0;
  for (const TRealFile& LFile : RealFiles())
  {
    const QString LOriginal = ReadAll(LFile.Path);
    if (LOriginal.isEmpty())
      continue;
    ++LFiles;
    SCOPED_TRACE(LFile.Path.toStdString());
    Open(Shipped(QLatin1String(LFile.Definition)), LOriginal);
    ASSERT_GT(Editor.AllCodeFoldingRanges()->AllCount(), 5);
    TVelloc LOther(&Parent);
    LOther.Highlighter()->LoadFromFile(Definition);
    LOther.CodeFolding()->SetVisible(true);
    LOther.ChainEditor(&Editor);
    QRandomGenerator LRandom(2024);
    int LInsideCollapsed = 0;
    const auto LRandomPosition = [&]
    {
      const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
      return GetPosition(1 + int32_t(LRandom.bounded(Editor.Lines()->StringLength(LLine) + 1)), LLine);
    };
    const auto LRandomRange = [&](bool ACollapsed) -> TVellocCodeFoldingRange*
    {
      std::vector<TVellocCodeFoldingRange*> LCandidates;
      for (TVellocCodeFoldingRange* LRange : SortedRanges(Editor))
        if (LRange->Collapsable() && LRange->Collapsed() == ACollapsed && LRange->ToLine() <= Editor.Lines()->Count())
          LCandidates.push_back(LRange);
      return LCandidates.empty() ? nullptr : LCandidates[size_t(LRandom.bounded(int(LCandidates.size())))];
    };
    // A line inside a collapsed range when there is one.
    const auto LHiddenPosition = [&]
    {
      if (TVellocCodeFoldingRange* LRange = LRandomRange(true))
      {
        const int32_t LLine =
            LRange->FromLine() + int32_t(LRandom.bounded(std::max(LRange->ToLine() - LRange->FromLine(), 1)));
        if (LLine < Editor.Lines()->Count())
        {
          ++LInsideCollapsed;
          return GetPosition(1 + int32_t(LRandom.bounded(Editor.Lines()->StringLength(LLine) + 1)), LLine);
        }
      }
      return LRandomPosition();
    };
    for (int LStep = 0; LStep < 160; ++LStep)
    {
      const TStep LKind = CSteps[LRandom.bounded(int(std::size(CSteps)))];
      const QString& LToken = CTokens[LRandom.bounded(int(std::size(CTokens)))];
      switch (LKind)
      {
      case TStep::Collapse:
        if (TVellocCodeFoldingRange* LRange = LRandomRange(false))
          Editor.CollapseCodeFoldingRange(LRange);
        break;
      case TStep::Expand:
        if (TVellocCodeFoldingRange* LRange = LRandomRange(true))
          Editor.ExpandCodeFoldingRange(LRange);
        break;
      case TStep::Type:
        Editor.SetTextPosition(LHiddenPosition());
        for (const QChar C : LToken)
          if (C == u'\n')
            Editor.CommandProcessor(TKeyCommands::LineBreak);
          else
            Editor.CommandProcessor(TKeyCommands::Char, C);
        break;
      case TStep::Enter:
        Editor.SetTextPosition(LHiddenPosition());
        Editor.CommandProcessor(TKeyCommands::LineBreak);
        break;
      case TStep::DeleteLine:
        Editor.SetTextPosition(LHiddenPosition());
        Editor.CommandProcessor(TKeyCommands::DeleteLine);
        break;
      case TStep::Paste:
        QGuiApplication::clipboard()->setText(QStringLiteral("{\n  a;\n}\n") + LToken);
        Editor.SetTextPosition(LRandomPosition());
        Editor.CommandProcessor(TKeyCommands::Paste);
        break;
      case TStep::ReplaceAll:
      {
        // Every hit of a word of a hidden line gets a line break after it.
        const TVellocTextPosition LAt = LHiddenPosition();
        const QString& LText = Editor.Lines()->GetTextLines(LAt.Line);
        qsizetype LFrom = 0;
        while (LFrom < LText.size() && !LText.at(LFrom).isLetter())
          ++LFrom;
        qsizetype LTo = LFrom;
        while (LTo < LText.size() && (LText.at(LTo).isLetterOrNumber() || LText.at(LTo) == u'_'))
          ++LTo;
        if (LTo - LFrom < 3)
          break;
        const QString LWord = LText.mid(LFrom, LTo - LFrom);
        Editor.Replace()->SetEngine(TVellocSearchEngine::seExtended);
        Editor.Replace()->SetOptions({TVellocReplaceOption::roEntireScope, TVellocReplaceOption::roReplaceAll,
                                      TVellocReplaceOption::roWholeWordsOnly});
        Editor.ReplaceText(LWord, LWord + QStringLiteral("\\n"), true, 0);
        break;
      }
      case TStep::EditHidden:
      {
        const TVellocTextPosition LAt = LHiddenPosition();
        const int32_t LEnd = std::min(LAt.Line + int32_t(LRandom.bounded(3)), Editor.Lines()->Count() - 1);
        Editor.SetTextBetween(LAt, LEnd > LAt.Line ? GetPosition(1, LEnd) : LAt, LToken);
        break;
      }
      case TStep::ChainedEdit:
      {
        const TVellocTextPosition LAt = LHiddenPosition();
        LOther.SetTextPosition(LAt);
        for (const QChar C : LToken + QStringLiteral("\n"))
          LOther.CommandProcessor(C == u'\n' ? TKeyCommands::LineBreak : TKeyCommands::Char, C);
        break;
      }
      case TStep::Undo: Editor.CommandProcessor(TKeyCommands::Undo); break;
      case TStep::Redo: Editor.CommandProcessor(TKeyCommands::Redo); break;
      case TStep::Reload:
      {
        // The file changed on disk: one brace more near the start.
        const QString LPath = LDir.filePath(QStringLiteral("reload.txt"));
        QFile LChanged(LPath);
        ASSERT_TRUE(LChanged.open(QIODevice::WriteOnly));
        LChanged.write((QStringLiteral("{\n") + Editor.Text()).toUtf8());
        LChanged.close();
        Editor.LoadFromFile(LPath);
        break;
      }
      }
      if (LStep % 6 == 0)
        Editor.CodeFoldingDelayTimerTick();
      ASSERT_EQ(Difference(FoldingView(Editor), Fresh()), "") << "step " << LStep << ", " << StepName(LKind);
    }
    EXPECT_NE(Editor.Text(), LOriginal);
    // A tenth of the steps at least changed lines inside collapsed ranges.
    EXPECT_GE(LInsideCollapsed, 16);
  }
  if (LFiles == 0)
    GTEST_SKIP() << "no real files";
}

} // namespace FoldingCollapsedTests
