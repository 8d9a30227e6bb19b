#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

// A long line is rescanned from a kept state near the edit and only until
// the state meets the old scan again: the ranges kept for every line stay
// those of a scan of each whole line.

namespace VellocHighlighterLongLineTest
{

QString LongLine(uint32_t ASeed, qsizetype ASize)
{
  QString LLine;
  const QStringList LPieces = GenerateCLikeLines(400, ASeed);
  for (int i = 0; LLine.size() < ASize; ++i)
    LLine += LPieces[i % LPieces.size()] + QLatin1Char(' ');
  // A run of digits that a number set reads to its end before it decides.
  LLine.insert(LLine.size() / 3, QString(3000, QLatin1Char('7')) + QLatin1Char('x'));
  return LLine;
}

void EditLongLines(TVellocHighlighter& AHighlighter, uint32_t ASeed)
{
  TVellocLines LLines;
  QStringList LText{QStringLiteral("int a; /* a comment"), LongLine(ASeed, 40000), QStringLiteral("  */ int b;"),
                    LongLine(ASeed + 1, 30000), QStringLiteral("x = \"s\";")};
  LLines.LoadFromStrings(LText);
  AHighlighter.RescanRanges(LLines);
  ASSERT_EQ(StoredRanges(LLines), FullScan(AHighlighter, LLines));

  const QString CPieces[] = {QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("\""), QStringLiteral("'"),
                             QStringLiteral("//"), QStringLiteral("\\"), QStringLiteral("x"),  QStringLiteral("#"),
                             QStringLiteral(" "),  QStringLiteral("7"),  QStringLiteral("<<"), QStringLiteral("\n")};
  QRandomGenerator LRandom(ASeed);
  for (int LEdit = 0; LEdit < 300; ++LEdit)
  {
    const int32_t LIndex = LRandom.bounded(2) == 0 ? 1 : 3;
    QString LLine = LLines.Get(LIndex);
    // Most edits fall near one place, as typing does; some anywhere.
    const qsizetype LAt = LRandom.bounded(4) == 0 ? qsizetype(LRandom.bounded(int(LLine.size()) + 1))
                                                  : std::min(LLine.size(), qsizetype(17000 + LRandom.bounded(300)));
    if (LRandom.bounded(3) == 0)
      LLine.remove(LAt, 1 + LRandom.bounded(3));
    else
    {
      QString LPiece = CPieces[LRandom.bounded(int(std::size(CPieces)))];
      if (LPiece == QStringLiteral("\n"))
        LPiece = QString(); // the line stays as it was
      LLine.insert(LAt, LPiece);
    }
    LLines.Put(LIndex, LLine);
    AHighlighter.RescanChangedRanges(LLines, LIndex, 1);
    ASSERT_EQ(StoredRanges(LLines), FullScan(AHighlighter, LLines)) << "edit " << LEdit << " at " << LAt;
  }
}

TEST(VellocHighlighterLongLine, EditsKeepTheRangesOfAWholeScan)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  EditLongLines(LHighlighter, 20261216);
}

TEST(VellocHighlighterLongLine, ShippedDefinitionsKeepTheRangesOfAWholeScan)
{
  for (const char* LName : {"C.json", "Perl.json", "Bash.json", "HTML with Scripts.json"})
  {
    SCOPED_TRACE(LName);
    TVellocHighlighter LHighlighter;
    LHighlighter.LoadFromFile(FixturePath(QStringLiteral("../../Source/Highlighters/") + QLatin1String(LName)));
    ASSERT_TRUE(LHighlighter.Loaded());
    EditLongLines(LHighlighter, 7);
  }
}

// A definition that changes forgets the kept state: its ranges are gone.
TEST(VellocHighlighterLongLine, ANewDefinitionScansTheWholeLine)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocLines LLines;
  QStringList LText{LongLine(3, 20000), QStringLiteral("b")};
  LLines.LoadFromStrings(LText);
  LHighlighter.RescanRanges(LLines);
  BuildCLikeDefinition(LHighlighter);
  QString LLine = LLines.Get(0);
  LLine.insert(15000, QStringLiteral("/*"));
  LLines.Put(0, LLine);
  LHighlighter.RescanRanges(LLines);
  EXPECT_EQ(StoredRanges(LLines), FullScan(LHighlighter, LLines));
}

} // namespace VellocHighlighterLongLineTest
