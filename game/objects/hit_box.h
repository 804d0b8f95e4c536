// A hit box of an object: its edges in map pixels and where it sits in the
// object's box, at the current size scale and at scale 1. Offsets and sizes
// come from the stage file and wrap as 32-bit ints; the edges are doubles,
// placed from the truncated position in doubles.
#pragma once

#include <cmath>

#include "game/core/numeric.h"

struct sHitBox {
  double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
  int m_nOffX = 0, m_nOffY = 0, m_nWidth = 0, m_nHeight = 0;
  int m_nBaseOffX = 0, m_nBaseOffY = 0, m_nBaseWidth = 0, m_nBaseHeight = 0;
};

// The box at scale s of its base. Box sizes come from the stage file: the
// products wrap as stored.
inline void ScaleBox(sHitBox& box, int s) {
  box.m_nOffX = WrapMul32(s, box.m_nBaseOffX);
  box.m_nOffY = WrapMul32(s, box.m_nBaseOffY);
  box.m_nWidth = WrapMul32(s, box.m_nBaseWidth);
  box.m_nHeight = WrapMul32(s, box.m_nBaseHeight);
}

// The box's left and right edges for an object at x (its top and bottom
// for an object at y): the same for the hero and the other characters.
inline void PlaceBoxX(sHitBox& box, double x) {
  box.m_dLeft = std::trunc(x) + box.m_nOffX;
  box.m_dRight = box.m_dLeft + box.m_nWidth - 1;
}
inline void PlaceBoxY(sHitBox& box, double y) {
  box.m_dTop = std::trunc(y) + box.m_nOffY;
  box.m_dBottom = box.m_dTop + box.m_nHeight - 1;
}
