#pragma once

#include <cstdint>

// How many words may stand between the two terms of a NEAR search.
class TVellocSearchNearOperator
{
public:
  bool Enabled = false;
  int32_t MaxDistance = 3;
  int32_t MinDistance = 1;

  void Assign(const TVellocSearchNearOperator& ASource) { *this = ASource; }
};
