// Edit scripts over collapsed ranges of a real header, against a fresh
// control that loads the resulting text.

#include "TestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own: unity builds join this file with others.
namespace ProbeFoldEditScriptTests
{

namespace
{

const QString CHeader = QStringLiteral("/usr/include/c++/12/bits/stl_algo.h");

struct TScriptResult
{
  int ExitCode = -1;
  QStringList Out;
  QString Error;
  QByteArray Saved;
};

// Runs the statements on AInput with the shipped C++ definition loaded first.
TScriptResult RunScript(const QString& AInput, const QStringList& AStatements)
{
  QTemporaryDir LDir;
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  const QString LOut = LDir.filePath(QStringLiteral("out.h"));
  {
    QFile LFile(LScript);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write((QStringLiteral("highlighter ") + FixturePath(QStringLiteral("../../Source/Highlighters/C++.json")) +
                 u'\n' + AStatements.join(u'\n') + u'\n')
                    .toUtf8());
  }
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("edit-script"), AInput, LScript, LOut});
  TScriptResult LResult;
  LResult.ExitCode = LRun.ExitCode;
  LResult.Out = LRun.Lines();
  LResult.Error = QString::fromUtf8(LRun.Error);
  QFile LSaved(LOut);
  if (LSaved.open(QIODevice::ReadOnly))
    LResult.Saved = LSaved.readAll();
  return LResult;
}

QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

// The "range" lines of the output, without the collapsed state.
QStringList Folds(const QStringList& AOut)
{
  QStringList LResult;
  for (const QString& LLine : AOut)
    if (LLine.startsWith(QLatin1String("range ")))
      LResult << LLine.section(u' ', 0, 3);
  return LResult;
}

} // namespace

// Lines added inside a function and taken back by undo while the function
// is collapsed, or taken away and brought back: the ranges are those of a
// fresh control, and deleting the collapsed function's row deletes just its
// lines.
TEST(ProbeFoldEditScriptTest, UndoInsideCollapsedRangesLosesNoHiddenLine)
{
  const QByteArray LOriginal = ReadAll(CHeader);
  if (LOriginal.isEmpty())
    GTEST_SKIP() << "no " << CHeader.toStdString();
  // The fresh control: __search's body from line 148 to 186, with ranges
  // from 163 and 177 inside.
  const TScriptResult LFresh = RunScript(CHeader, {QStringLiteral("print folds")});
  ASSERT_EQ(LFresh.ExitCode, 0) << LFresh.Error.toStdString();
  const QStringList LFreshFolds = Folds(LFresh.Out);
  ASSERT_TRUE(LFreshFolds.contains(QStringLiteral("range 148 186 1")));
  ASSERT_TRUE(LFreshFolds.contains(QStringLiteral("range 163 184 2")));
  ASSERT_TRUE(LFreshFolds.contains(QStringLiteral("range 177 182 3")));

  const QStringList CRemove = {QStringLiteral("caret 147 1"), QStringLiteral("keys Shift+Down"),
                               QStringLiteral("keys Del"), QStringLiteral("print folds")};
  const TScriptResult LFreshRemoved =
      RunScript(CHeader, QStringList{QStringLiteral("collapse 163"), QStringLiteral("collapse 148")} + CRemove);
  ASSERT_EQ(LFreshRemoved.ExitCode, 0) << LFreshRemoved.Error.toStdString();
  ASSERT_EQ(LFreshRemoved.Saved.count('\n'), LOriginal.count('\n') - 39);

  struct TCase
  {
    const char* Name;
    const char* Keys;
    int Undos;
  } const CCases[] = {{"three lines added", "keys Enter Enter Enter", 1},
                      {"three lines deleted", "keys Ctrl+Y Ctrl+Y Ctrl+Y", 3}};
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Name);
    QStringList LScript = {QStringLiteral("caret 169 1"), QString::fromLatin1(LCase.Keys),
                           QStringLiteral("tick folding"), QStringLiteral("collapse 163"),
                           QStringLiteral("collapse 148")};
    for (int i = 0; i < LCase.Undos; ++i)
      LScript << QStringLiteral("cmd Undo");
    LScript << QStringLiteral("tick folding") << QStringLiteral("print folds");
    // The text is back; its ranges are a fresh control's.
    const TScriptResult LUndone = RunScript(CHeader, LScript);
    ASSERT_EQ(LUndone.ExitCode, 0) << LUndone.Error.toStdString();
    EXPECT_TRUE(LUndone.Saved == LOriginal) << "the text is not back as it was";
    EXPECT_EQ(Folds(LUndone.Out).join(u'\n').toStdString(), LFreshFolds.join(u'\n').toStdString());
    // The hidden range can be expanded by its line, and the outer one.
    const TScriptResult LExpanded =
        RunScript(CHeader, LScript + QStringList{QStringLiteral("expand 163"), QStringLiteral("expand 148")});
    EXPECT_EQ(LExpanded.ExitCode, 0) << LExpanded.Error.toStdString();
    // The row of the collapsed function goes with its own lines only.
    const TScriptResult LRemoved = RunScript(CHeader, LScript + CRemove);
    ASSERT_EQ(LRemoved.ExitCode, 0) << LRemoved.Error.toStdString();
    EXPECT_EQ(LRemoved.Saved.count('\n'), LFreshRemoved.Saved.count('\n'));
    EXPECT_TRUE(LRemoved.Saved == LFreshRemoved.Saved) << "other lines were deleted than a fresh control deletes";
  }
}

} // namespace ProbeFoldEditScriptTests
