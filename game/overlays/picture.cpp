/*
 * Sets a stage picture up from the picture command's values and draws it each turn. Setup resets
 * its timed count and its captured screen place. Draw counts the time first, then places the image
 * in the view and copies it, stretched or not, with the colour key.
 */
#include "game/overlays/picture.h"

#include <cmath>

#include "game/core/numeric.h"
#include "game/stage/stage_play.h"

void cPicture::Setup(double x, double y, int nWidth, int nHeight, int bScreenFixed, int nLayer, int nScale,
                     int nDisplayMode, int nTime, int bCountWhilePaused, int nValue1, int nValue2) {
  m_dX = x;
  m_dY = y;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  // Any scale other than 100 stretches the whole image to m_nWidth by m_nHeight; the scale's value
  // itself is not kept.
  m_bStretch = nScale != 100;
  m_nLayer = nLayer;
  m_nDisplayMode = nDisplayMode;
  m_nTime = nTime;
  m_DisplayTime = {nTime, 0};
  m_bCountWhilePaused = bCountWhilePaused;
  m_bScreenFixed = bScreenFixed;
  m_Captured.Release();
  m_nValue1 = nValue1;
  m_nValue2 = nValue2;
}

int cPicture::Draw(cDrawTarget& target, sSurface dst, sSurface image, int bPaused) {
  if (m_nDisplayMode == DISPLAY_FOR_TIME) {
    // An ended picture returns 1 before any position is worked out or anything is drawn.
    if (StepDisplayTime(m_nTime, m_DisplayTime, !bPaused || m_bCountWhilePaused, "a picture's time")) return 1;
  }
  // Stage position minus scroll, each truncated: x 500.7 with scroll 320.2 gives 500 - 320 = 180.
  int x = WrapSub32(TruncToInt(m_dX), TruncToInt(g_pStageScene->m_ScrollX.m_dPos));
  int y = WrapSub32(TruncToInt(m_dY), TruncToInt(g_pStageScene->m_ScrollY.m_dPos));
  if (m_bScreenFixed) m_Captured.Hold(x, y);
  if (m_bStretch) {
    int w = 0, h = 0;
    // When the source surface's size cannot be read, nothing is drawn.
    if (target.SurfaceSize(image, w, h)) target.BltStretch(dst, x, y, m_nWidth, m_nHeight, image, 0, 0, w, h, kColourKey);
  } else {
    target.Blt(dst, x, y, m_nWidth, m_nHeight, image, 0, 0, kColourKey);
  }
  return 0;
}
