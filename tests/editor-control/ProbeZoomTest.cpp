#include "TestSupport.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

const QString CText = FixturePath(QStringLiteral("editor-control/window/forty-lines.txt"));

// One line of "probe zoom": its label and its sizes by name.
struct TZoomLine
{
  QString When;
  QMap<QString, int> Sizes;
};

QList<TZoomLine> Zoom(const QStringList& APercentages)
{
  int LExitCode = -1;
  const QStringList LLines = RunProbeLines(QStringList{QStringLiteral("zoom"), CText} + APercentages, LExitCode);
  EXPECT_EQ(LExitCode, 0);
  QList<TZoomLine> LResult;
  for (const QString& LLine : LLines)
  {
    const QStringList LFields = LLine.split(u' ');
    TZoomLine LZoom{LFields.first(), {}};
    for (qsizetype i = 1; i < LFields.size(); ++i)
    {
      const QStringList LPair = LFields[i].split(u'=');
      if (LPair.size() == 2)
        LZoom.Sizes.insert(LPair[0], LPair[1].toInt());
    }
    LResult << LZoom;
  }
  return LResult;
}

} // namespace

// Rounding each zoom back by its inverse loses small sizes for good; every
// sequence that ends at 100 % must give back the sizes it started with.
TEST(ProbeZoomTest, AnySequenceEndingAtOneHundredPercentRestoresEverySize)
{
  const QStringList LNames = {"font.Text",        "font.LineNumbers",        "font.Minimap",
                              "font.Ruler",       "font.CompletionProposal", "font.CodeFoldingHint",
                              "LeftMargin.Width", "CodeFolding.Width",       "Minimap.Width",
                              "Ruler.Height"};
  for (const QStringList& LSequence :
       QList<QStringList>{{"150", "100"}, {"33", "100"}, {"10", "100"}, {"110", "90", "175", "25", "100"}})
  {
    const QList<TZoomLine> LLines = Zoom(LSequence);
    ASSERT_EQ(LLines.size(), LSequence.size() + 1) << LSequence.join(u' ').toStdString();
    EXPECT_EQ(LLines.first().When, QStringLiteral("start"));
    EXPECT_EQ(LLines.last().When, QStringLiteral("100"));
    for (const QString& LName : LNames)
    {
      ASSERT_TRUE(LLines.first().Sizes.contains(LName)) << LName.toStdString();
      EXPECT_EQ(LLines.last().Sizes.value(LName), LLines.first().Sizes.value(LName))
          << LName.toStdString() << " after " << LSequence.join(u' ').toStdString();
    }
    // The zooms in between did change the sizes.
    EXPECT_NE(LLines[1].Sizes.value("font.Text"), LLines.first().Sizes.value("font.Text"));
  }
}

TEST(ProbeZoomTest, TwoHundredPercentDoublesTheTextFontAndZeroChangesNothing)
{
  const QList<TZoomLine> LLines = Zoom({"200", "0", "-5"});
  ASSERT_EQ(LLines.size(), 4);
  const int LStart = LLines[0].Sizes.value("font.Text");
  ASSERT_GT(LStart, 0);
  EXPECT_NEAR(LLines[1].Sizes.value("font.Text"), 2 * LStart, 1);
  EXPECT_EQ(LLines[2].Sizes, LLines[1].Sizes);
  EXPECT_EQ(LLines[3].Sizes, LLines[1].Sizes);

  const QList<TZoomLine> LZero = Zoom({"0"});
  ASSERT_EQ(LZero.size(), 2);
  EXPECT_EQ(LZero[1].Sizes, LZero[0].Sizes);
}

TEST(ProbeZoomTest, AWordForAPercentageIsRefused)
{
  int LExitCode = -1;
  RunProbeLines({QStringLiteral("zoom"), CText, QStringLiteral("big")}, LExitCode);
  EXPECT_EQ(LExitCode, 2);
}

// Alt+Backspace types nothing, and an open list closes on a press of either
// button, a scroll step and a focus change, and follows the caret on an
// input-method event.
TEST(ProbeWindowEventsTest, EachEventDoesWhatTheControlPromises)
{
  int LExitCode = -1;
  const QStringList LLines = RunProbeLines({QStringLiteral("window-events"), CText}, LExitCode);
  EXPECT_EQ(LLines, (QStringList{"alt-backspace ok", "left-press ok", "right-press ok", "scroll ok", "focus-out ok",
                                 "input-method ok"}));
  EXPECT_EQ(LExitCode, 0);
}
