#pragma once

#include <cstdint>

class QPainter;
class TCustomVelloc;

// Paints one frame of a control: the text area from the document and its
// line layouts, then the margins, the minimap and the overlays through the
// control's paint hooks, all into whatever painter it is given (the
// control's own buffer, an image, a printer page).
class TVellocRenderer
{
public:
  explicit TVellocRenderer(TCustomVelloc& AControl) : FControl(AControl) {}

  // The whole viewport, as the control shows it, with its top left at the
  // painter's origin.
  void Paint(QPainter& ACanvas);

private:
  void PaintFrame();
  void PaintTextArea(int32_t AFirstRow, int32_t ALastRow);
  void PaintOverlays(int32_t AFirstRow);
  void PaintMargins(int32_t AFirstRow, int32_t ALastRow, int32_t ALastMarginRow);
  void PaintMinimap();
  void PaintSearchMapAndShadows();
  void PaintLoadingProgress();
  void DoOnPaint();

  TCustomVelloc& FControl;
};
