/*
 * Tints the stage screen toward a colour over a number of frames. Start reads eight parameters:
 * colour, intensity 0..100, a return flag, a duration in tenths of a second, a flash flag and a
 * repeat count. Each Update then either darkens the Direct3D back buffer or blends the 8-bit
 * palette. Strength 255 means no tint; a ramp goes from 255 down to 255 minus intensity × 2.55. A
 * flash ramps and starts again for each repeat, and a return ramps the saved strength back to 255
 * in the saved colour.
 */
#include "scenes/stage/screen_tone.h"

#include <algorithm>
#include <cmath>

#include "graphics/device.h"
#include "graphics/palette_colours.h"
#include "graphics/palette_effects.h"
#include "graphics/surface_effects.h"

namespace {

constexpr int kNoTint = 255;
// 6 frames a tenth: p[5] = 5 gives 30 frames.
constexpr int kFramesPerTenth = 6;

int ClampStrength(double strength) { return static_cast<int>(std::clamp(std::trunc(strength), 0.0, 255.0)); }

// Direct3D: the back buffer keeps strength / 256 of its colours; no tint
// leaves it alone.
void TintBackBuffer(int nStrength, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (nStrength >= kNoTint) return;
  DDChangeColor(&g_sdBackBuffer, 0, 0, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, nStrength, r, g, b);
}

// 8 bits: the shown palette is the loaded one blended toward the colour; no
// tint shows the loaded palette itself.
void TintPalette(int nStrength, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Both paths end by setting all 256 entries from g_palOriginal; with no tint it first takes
  // g_palCurrent's colours.
  if (nStrength >= kNoTint)
    g_palOriginal = g_palCurrent;
  else
    DDBlendPalette(g_palOriginal.data(), 0, 255, nStrength, r, g, b, g_palCurrent.data());
  DDSetPaletteEntries(g_palOriginal.data(), 0, 256);
}

}  // namespace

void cScreenTone::Start(const std::int32_t (&p)[8]) {
  const bool tinted = g_lpD3DState ? m_bRunning != 0 : m_bApplied != 0;
  // A return asked for while no tone is in force is ignored.
  if (p[4] != 0 && !tinted) return;
  m_nPrevRed = m_nRed;
  m_nPrevGreen = m_nGreen;
  m_nPrevBlue = m_nBlue;
  m_nPrevStrength = m_nStrength;
  m_bReturn = p[4];
  // Worked in 64 bits and clamped, so a negative duration becomes 0 and a huge one cannot
  // overflow.
  const std::int64_t frames = static_cast<std::int64_t>(p[5]) * kFramesPerTenth;
  m_nDuration = static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, INT32_MAX));
  m_bFlash = p[6];
  m_nRepeatCount = p[7];
  m_bRunning = 1;
  m_nFrame = 0;
  m_nRepeat = 0;
  if (m_bReturn) return;  // the tone in force stays until the ramp back
  m_nRed = static_cast<std::uint8_t>(p[0]);
  m_nGreen = static_cast<std::uint8_t>(p[1]);
  m_nBlue = static_cast<std::uint8_t>(p[2]);
  m_nIntensity = std::clamp(p[3], 0, 100);
  m_nStrength = 0;
  m_bApplied = 1;
}

double cScreenTone::Progress() const {
  // A zero duration jumps straight to the end of the ramp.
  if (m_nDuration == 0) return 1.0;
  return std::min(static_cast<double>(m_nFrame) / m_nDuration, 1.0);
}

// For intensity 50 at half progress, 255 − 0.5 × 50 × 2.55 = 191.25, which truncates to 191.
int cScreenTone::RampStrength() const { return ClampStrength(kNoTint - Progress() * m_nIntensity * 2.55); }

void cScreenTone::EndFlash() {
  m_nFrame = 0;
  // A repeat count of 0 or 1 ends after the first flash.
  if (++m_nRepeat >= m_nRepeatCount) m_bRunning = 0;
}

void cScreenTone::Update(int bPaused) {
  if (!m_bRunning) return;
  if (g_lpD3DState) {
    // Direct3D tints even on a paused frame, since the back buffer is drawn anew each frame; the
    // palette stays set, so it is not updated while paused.
    UpdateDirect3D(bPaused);
  } else if (g_lpDDState && g_nBpp == 8) {
    if (!bPaused) UpdatePalette();
  } else {
    m_bRunning = 0;
  }
}

void cScreenTone::UpdateDirect3D(int bPaused) {
  const bool over = m_nFrame >= m_nDuration;
  if (m_bFlash) {
    if (over) {
      // At the end of a flash nothing is drawn this frame; EndFlash restarts the ramp for the next
      // repeat.
      m_nStrength = kNoTint;
      if (!bPaused) EndFlash();
      return;
    }
    m_nStrength = RampStrength();
    TintBackBuffer(m_nStrength, m_nRed, m_nGreen, m_nBlue);
  } else if (m_bReturn) {
    m_nStrength = ClampStrength(m_nDuration ? Progress() * (kNoTint - m_nPrevStrength) + m_nPrevStrength : kNoTint);
    TintBackBuffer(m_nStrength, m_nPrevRed, m_nPrevGreen, m_nPrevBlue);
    if (over && !bPaused) {
      m_bRunning = 0;
      return;
    }
  } else {
    m_nStrength = RampStrength();
    TintBackBuffer(m_nStrength, m_nRed, m_nGreen, m_nBlue);
    // A plain tone keeps being drawn at its final strength after its duration; only an intensity
    // of 0 ends it.
    if (over && m_nIntensity == 0 && !bPaused) {
      m_bRunning = 0;
      return;
    }
  }
  if (!bPaused && m_nFrame < INT32_MAX) ++m_nFrame;  // a held tone counts on without wrapping
}

void cScreenTone::UpdatePalette() {
  const bool over = m_nFrame >= m_nDuration;
  if (m_bFlash) {
    if (over) {
      m_nStrength = kNoTint;
      TintPalette(kNoTint, m_nRed, m_nGreen, m_nBlue);
      EndFlash();
      return;
    }
    m_nStrength = RampStrength();
    TintPalette(m_nStrength, m_nRed, m_nGreen, m_nBlue);
  } else if (m_bReturn) {
    m_nStrength = ClampStrength(m_nDuration ? Progress() * (kNoTint - m_nPrevStrength) + m_nPrevStrength : kNoTint);
    TintPalette(m_nStrength, m_nPrevRed, m_nPrevGreen, m_nPrevBlue);
  } else {
    m_nStrength = RampStrength();
    TintPalette(m_nStrength, m_nRed, m_nGreen, m_nBlue);
  }
  // Unlike Direct3D, any tone that is not a flash ends here and the palette keeps its last
  // colours; because of this, m_nFrame never passes m_nDuration and cannot wrap.
  if (over && !m_bFlash) {
    m_bRunning = 0;
    return;
  }
  ++m_nFrame;
}
