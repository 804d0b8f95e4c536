// Whether an object's box overlaps a rectangle, all edges inclusive: the
// contact test of the determinism tests' own small stage loops.
#pragma once

#include "game/objects/game_object.h"

inline bool BoxOverlaps(const cGameObject& object, double left, double top, double right, double bottom) {
  return object.m_dX <= right && object.m_dRight >= left && object.m_dY <= bottom && object.m_dBottom >= top;
}
