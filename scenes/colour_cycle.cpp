/*
 * Steps colour cycling once per CyclePalette call. With a Direct3D state, it moves nine ping-pong
 * values and writes them as ARGB colours with a blend mode into g_CycleColour entries 1 to 9.
 * Otherwise, under DirectDraw at 8 bits with palette cycling on, it rotates eight groups of four
 * original palette entries every sixth call. All step state lives in g_Cycle, which
 * ResetColourCycle returns to zero along with the table.
 */
#include "scenes/colour_cycle.h"

#include <cstdint>

#include "graphics/device.h"
#include "graphics/palette_colours.h"
#include "graphics/palette_effects.h"
#include "model/settings/system_data.h"

namespace {
std::array<sBltColour, COLOUR_CYCLE_COUNT> NoColours() {
  std::array<sBltColour, COLOUR_CYCLE_COUNT> table;
  // Colour 0 with mode 0 is the value that means no change.
  table.fill(sBltColour{0, 0});
  return table;
}
}  // namespace

std::array<sBltColour, COLOUR_CYCLE_COUNT> g_CycleColour = NoColours();

namespace {

struct sColourCycleState {
  std::array<int, 9> anValue{};
  std::array<int, 9> anFalling{};
  int nPhase = 0;         // the ninth colour: red, green, blue, yellow
  int nPaletteFrames = 0;
};
sColourCycleState g_Cycle;

constexpr int kBlendModulate = 7;
constexpr int kBlendAdd = 10;

sBltColour Colour(int r, int g, int b, int mode) {
  const std::uint32_t argb = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 |
                             static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
  return {argb, mode};
}

void CycleColours() {
  const int step = g_SystemData.m_nCycleStep;
  for (int i = 0; i < 9; ++i) {
    // The colour uses the value from before this step, so the first frame after a reset gives 0.
    const int v = g_Cycle.anValue[i];
    const int ended = PingPong(&g_Cycle.anValue[i], &g_Cycle.anFalling[i], step, 0, 255);
    sBltColour& entry = g_CycleColour[i + 1];
    switch (i + 1) {
      // Entries 1 and 2 are grey at the same value, modulated and added. The others tint one or
      // two channels, and 7 and 8 add a quarter-strength third: v = 200 gives entry 7 as (200, 0,
      // 50).
      case 1: entry = Colour(v, v, v, kBlendModulate); break;
      case 2: entry = Colour(v, v, v, kBlendAdd); break;
      case 3: entry = Colour(v, 0, 0, kBlendModulate); break;
      case 4: entry = Colour(0, v, 0, kBlendModulate); break;
      case 5: entry = Colour(0, 0, v, kBlendModulate); break;
      case 6: entry = Colour(v, v, 0, kBlendModulate); break;
      case 7: entry = Colour(v, 0, v >> 2, kBlendModulate); break;
      case 8: entry = Colour(v >> 2, 0, v, kBlendModulate); break;
      default: {
        const int phase = g_Cycle.nPhase;
        entry = Colour(phase == 0 || phase == 3 ? v : 0, phase == 1 || phase == 3 ? v : 0, phase == 2 ? v : 0,
                       kBlendModulate);
        // The ninth colour moves to its next hue only when its value has finished a falling phase,
        // so each hue lasts one full swing.
        if (ended) g_Cycle.nPhase = (g_Cycle.nPhase + 1) % 4;
        break;
      }
    }
  }
}

void RotatePaletteGroups() {
  // On the sixth call the counter returns to 0 and the groups rotate, so they rotate once every
  // six frames.
  if (++g_Cycle.nPaletteFrames < 6) return;
  g_Cycle.nPaletteFrames = 0;
  for (int group = 0; group < 8; ++group) {
    // The groups are entries 208-211, 212-215 and so on up to 236-239, rotated within
    // g_palOriginal itself.
    RotatePaletteRange(g_palOriginal.data(), 208 + 4 * group, 211 + 4 * group, 1, 1, g_palOriginal.data());
  }
  // All 32 changed entries from 208 go to the palette in one call.
  DDSetPaletteEntries(g_palOriginal.data(), 208, 32);
}

}  // namespace

// Trace with step 100, low 0 and high 255, starting at 0 and rising: 100, then 200; 300 would
// reach high, so falling is set and 200 stays. Falling gives 100; 0 is not above low, so falling
// clears, 100 stays and 1 is returned.
int PingPong(int* pValue, int* pFalling, int nStep, int nLow, int nHigh) {
  // In 64 bits, and a step that would leave the range at either end turns
  // the value there, so a stored step of any size or sign keeps it in range.
  if (*pFalling == 0) {
    const std::int64_t next = std::int64_t{*pValue} + nStep;
    if (next >= nHigh || next < nLow) {
      *pFalling = 1;
    } else {
      *pValue = static_cast<int>(next);
    }
    return 0;
  }
  const std::int64_t next = std::int64_t{*pValue} - nStep;
  if (next > nLow && next < nHigh) {
    *pValue = static_cast<int>(next);
    return 0;
  }
  *pFalling = 0;
  return 1;
}

void CyclePalette() {
  // Direct3D comes first: when both states exist, only the colour table moves.
  if (g_lpD3DState) {
    CycleColours();
  } else if (g_lpDDState && g_SystemData.m_bPaletteCycle && g_nBpp == 8) {
    RotatePaletteGroups();
  }
}

void ResetColourCycle() {
  g_Cycle = sColourCycleState{};
  // nPhase and the palette frame counter also restart, so the next step starts with hue red and a
  // fresh six-frame count.
  g_CycleColour = NoColours();
}
