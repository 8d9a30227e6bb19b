#pragma once

#include "Velloc.Minimap.Shadow.h"

// The shadow drawn when the view is scrolled sideways.
class TVellocScrollShadow : public TVellocShadow
{
  Q_OBJECT

public:
  explicit TVellocScrollShadow(QObject* AOwner = nullptr) : TVellocShadow(AOwner, true) {}
};
