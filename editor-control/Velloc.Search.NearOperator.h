#pragma once

#include <QObject>
#include <cstdint>

// How many words may stand between the two terms of a NEAR search.
class TVellocSearchNearOperator
{
  Q_GADGET
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(int32_t MaxDistance MEMBER MaxDistance)
  Q_PROPERTY(int32_t MinDistance MEMBER MinDistance)

public:
  bool Enabled = false;
  int32_t MaxDistance = 3;
  int32_t MinDistance = 1;

  void Assign(const TVellocSearchNearOperator& ASource) { *this = ASource; }
};
