#include "scenes/result_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/checked_access.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "game/draw/draw_target.h"
#include "graphics/blit.h"
#include "graphics/font.h"
#include "graphics/image_table.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/user/ranking.h"
#include "model/user/save_data.h"
#include "scenes/front_end/play_start.h"
#include "scenes/number_text.h"
#include "scenes/ranking_display.h"
#include "scenes/scene_manager.h"

namespace {

constexpr int kResultKindNameText = 5;
constexpr int kClearTimeDigits = 8;  // "MM:SS.hh"

// A kind flag; a list too short for the kind (a damaged file) does not rank it.
template <class Flag>
bool FlagSet(const std::vector<Flag>& flags, int k) {
  return k < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(k)] != 0;
}

}  // namespace

void DrawResultPanel(DDSURFACEDATA* lpSD, int x, int y, const std::vector<int>& anPosition) {
  // Ordered by kind index, so values[k] matches the kind whose flags and label text are read at k.
  const std::array<int, cRankingSet::kKinds> values = {g_SaveData.m_nTotalScore, g_SaveData.m_nTotalTimeLeft,
                                                       g_SaveData.m_nTotalClearTime, g_SaveData.m_nTotalHP,
                                                       g_SaveData.m_nTotalSP};
  const cEdFlagSet& modeKinds = CheckedAt(g_SystemData.m_vRanking, g_SceneManager.m_nPlayMode);
  std::array<bool, cRankingSet::kKinds> shown{};
  int lines = 0, labelWidth = 1, valueWidth = 1;
  for (int k = 0; k < cRankingSet::kKinds; ++k) {
    // A stage file started directly skips the play mode's flags; otherwise both the stage and the
    // mode must rank the kind.
    shown[k] = FlagSet(g_LoadedStage.m_vRankingFlags, k) && (g_bFreeStagePlay || FlagSet(modeKinds.m_vKinds, k));
    if (!shown[k]) continue;
    ++lines;
    const char* label = CheckedAt(g_SystemData.m_vTexts, kResultKindNameText + k).c_str();
    labelWidth = std::max(labelWidth, CountChars(label, kMostShownChars));
    valueWidth = std::max(valueWidth, k == RANKING_CLEAR_TIME ? kClearTimeDigits : CountDigits(values[k]));
  }
  // With no shown kind not even the box is drawn.
  if (lines == 0) return;

  Font& font = g_Font[1];
  // Label 6 and value 5 characters give (5 + 6 + 3) * 16 = 224 pixels wide.
  font.DrawBox(lpSD, x, y, WrapMul32(valueWidth + labelWidth + 3, 16), lines * 16);
  int lineY = y;
  for (int k = 0; k < cRankingSet::kKinds; ++k) {
    if (!shown[k]) continue;
    font.DrawText(lpSD, x + 16, lineY, CheckedAt(g_SystemData.m_vTexts, kResultKindNameText + k).c_str(), 0);
    // Labels start at x + 16, so the value column leaves one character of gap after the widest
    // label: labelWidth 6 puts it at x + 128.
    const int valueX = WrapAdd32(x, WrapAdd32(WrapMul32(16, labelWidth), 32));
    if (k == RANKING_CLEAR_TIME) {
      std::string time;
      FormatPlayTime(time, values[k]);
      font.DrawText(lpSD, valueX, lineY, time.c_str(), 0);
    } else {
      font.Printf(lpSD, valueX, lineY, "%d", values[k]);
    }
    // The pointer sits at x, in the character cell before the label.
    if (k < static_cast<int>(anPosition.size()) && anPosition[static_cast<std::size_t>(k)] != -1)
      DDBlt(lpSD, x, lineY, 16, 16, &g_SurfaceTable[IMAGE_ACCESSORY], kRankingPointerX, kRankingPointerY, 1);
    lineY += 16;
  }
}
