#include "Velloc.h"

#include <QPainter>

void TCustomVelloc::Paint()
{
  FCanvas->fillRect(ClientRect(), ColorToQColor(FColors->EditorBackground()));
}
