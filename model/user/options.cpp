/*
 * Defines the option and boot globals, the ranking-mode labels and the volume table, and brings
 * each stored option into its range before it is used as an index into these arrays.
 */
#include "model/user/options.h"

#include <algorithm>

cOptionData g_OptionData;
cBootData g_Boot;

const std::array<const char*, kRankingModeCount> g_astrRankingMode = {
    "手動登録（登録名入力）",
    "手動登録（登録名固定）",
    "自動登録（登録名入力）",
    "自動登録（登録名固定）",
};

const std::array<std::int32_t, kVolumeStepCount> g_anSoundVolume = {
    -10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0,
};

namespace {

// A value of a range of count values, starting at 0, brought into the range.
int Clamped(std::int32_t value, int count) { return std::clamp(value, 0, count - 1); }

}  // namespace

cOptionData::cOptionData() {
  Clear();
  // Set after Clear, so Clear cannot overwrite this default name.
  m_strName = "aaa";
}

void cOptionData::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_nPalette);
  ED_FIELD(m_bBgm);
  ED_FIELD(m_nVolume);
  ED_FIELD(m_nRankingMode);
  ED_STRING(m_strName);
}

// Each accessor clamps to 0..count-1. For example, a palette of 30 reads as 23 and -2 reads as 0.
int cOptionData::PaletteNumber() const { return Clamped(m_nPalette, kPaletteNumberCount); }
int cOptionData::VolumeStep() const { return Clamped(m_nVolume, kVolumeStepCount); }
int cOptionData::RankingMode() const { return Clamped(m_nRankingMode, kRankingModeCount); }

std::int32_t cOptionData::SoundVolume() const {
  // VolumeStep is always within 0..10, so the index stays inside the 11 entries. For example, a
  // stored volume of 15 gives step 10, which is 0 (full).
  return g_anSoundVolume[static_cast<std::size_t>(VolumeStep())];
}

const char* cOptionData::RankingModeLabel() const {
  return g_astrRankingMode[static_cast<std::size_t>(RankingMode())];
}

cBootData::cBootData() {
  Clear();
  // Set after Clear, so the default renderer is 1 (Direct3D).
  m_nRenderer = 1;
}

void cBootData::DeclareFields(int /*nVersion*/) {
  DeclareTwoInts(m_nRenderer, "m_nRenderer", m_bNoLauncher, "m_bNoLauncher");
}
