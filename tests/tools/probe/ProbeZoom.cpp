/*
 * Measures how zoom steps change an editor. Run loads FILE, shows the editor, applies each
 * percentage in the given order and records one line of sizes at the start and after each step.
 * All percentages are parsed before anything is loaded, so a bad one fails with exit code 2
 * without opening a window.
 */
#include "Exception.h"
#include "Probe.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.h"

#include <QTest>
#include <cstdlib>

namespace ProbeZoomCommand
{
namespace
{

QString Sizes(const TVelloc& AEditor)
{
  QString LOut;
  const TVellocFonts* LFonts = AEditor.Fonts();
  // Each font height is printed as an absolute value, so any sign it carries does not show.
  for (const TVellocFontId LId :
       {TVellocFontId::Text, TVellocFontId::LineNumbers, TVellocFontId::Minimap, TVellocFontId::Ruler,
        TVellocFontId::CompletionProposal, TVellocFontId::CodeFoldingHint})
    LOut += QStringLiteral(" font.%1=%2").arg(TVellocFonts::Name(LId)).arg(std::abs(LFonts->Font(LId)->Height()));
  LOut += QStringLiteral(" LeftMargin.Width=%1").arg(AEditor.LeftMargin()->Width());
  LOut += QStringLiteral(" CodeFolding.Width=%1").arg(AEditor.CodeFolding()->Width());
  LOut += QStringLiteral(" Minimap.Width=%1").arg(AEditor.Minimap()->Width());
  LOut += QStringLiteral(" Ruler.Height=%1").arg(AEditor.Ruler()->Height());
  return LOut;
}

// The pixel sizes of a shown editor before and after each zoom.
int Run(const QStringList& AArgs)
{
  if (AArgs.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe zoom FILE PERCENTAGE...\n"));
    return 2;
  }
  QList<int32_t> LPercentages;
  for (qsizetype i = 1; i < AArgs.size(); ++i)
  {
    bool LOk = false;
    LPercentages << AArgs[i].toInt(&LOk);
    if (!LOk)
    {
      ProbeError(QStringLiteral("probe zoom: \"%1\" is no whole percentage\n").arg(AArgs[i]));
      return 2;
    }
  }
  TVelloc LEditor;
  LEditor.resize(640, 400);
  try
  {
    LEditor.LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs[0], E.Message()));
    return 1;
  }
  LEditor.show();
  // Sizes are read only from an exposed window; exit 1 if it never appears.
  if (!QTest::qWaitForWindowExposed(&LEditor))
  {
    ProbeError(QStringLiteral("probe zoom: the editor was not shown\n"));
    return 1;
  }
  // For "zoom f 150 100" the output is three lines starting with "start", "150" and "100"; they
  // are gathered and printed together at the end.
  QString LOut = QStringLiteral("start") + Sizes(LEditor) + u'\n';
  for (const int32_t LPercentage : LPercentages)
  {
    // Zooms apply one after another to the same editor, so each line is measured after every
    // earlier step as well.
    LEditor.Zoom(LPercentage);
    LOut += QString::number(LPercentage) + Sizes(LEditor) + u'\n';
  }
  ProbeOut(LOut);
  return 0;
}

const TProbeRegistration GReg({"zoom", "FILE PERCENTAGE...",
                               "zooms a shown editor step by step: a line \"start\" and one per zoom, each with the "
                               "pixel sizes of the fonts, the margin, the folding column, the minimap and the ruler",
                               Run, true});

} // namespace
} // namespace ProbeZoomCommand
