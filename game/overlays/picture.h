// A picture shown over the stage by the picture command: the stage keeps
// it in its picture list and draws it in its drawing layer's turn.
//
// A timed picture (display mode 2) counts its frames down, also while the
// game is paused when it counts while paused, and ends when the count falls
// below 0 (it stops there). A screen-fixed picture keeps the screen place of
// its first drawing; any other follows the stage as the view scrolls, its
// place in the view wrapping as a 32-bit int.
#pragma once

#include <cstdint>

#include "game/draw/draw_target.h"
#include "game/overlays/captured_position.h"
#include "game/overlays/display_time.h"
#include "game/stage/object_budget.h"
#include "model/definitions/command_codes.h"

class cPicture {
 public:
  // The picture's image is the surface the stage keeps beside it.
  void Setup(double x, double y, int nWidth, int nHeight, int bScreenFixed, int nLayer, int nScale, int nDisplayMode,
             int nTime, int bCountWhilePaused, int nValue1, int nValue2);
  // Draws the image onto dst; 1 when the picture has ended (nothing drawn).
  int Draw(cDrawTarget& target, sSurface dst, sSurface image, int bPaused);

  double m_dX = 0, m_dY = 0;  // top-left corner in stage pixels
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bStretch = 0;
  std::int32_t m_nLayer = 0;
  std::int32_t m_nDisplayMode = 0;  // 2 timed
  std::int32_t m_nTime = 0;
  std::int32_t m_bCountWhilePaused = 0;
  sDisplayTime m_DisplayTime;  // the time given and the frames counted
  std::int32_t m_bScreenFixed = 0;
  sCapturedPosition m_Captured;
  std::int32_t m_nValue1 = 0, m_nValue2 = 0;  // kept for the picture command
  // What it holds of the stage's budget for made objects, its surface's bytes included.
  cObjectShare m_Held;
};
