/*
 * Holds a stage. The file holds a record of settings declared per data version, then ranking
 * flags, screen-out rules, the stage's own block, character and item palettes, the placed
 * elements, backgrounds, stage strings and an end marker. Load reads that sequence inside a
 * palette scope naming this stage, so palette entries inherit from this stage's own lists; it then
 * upgrades older versions and validates. Save and SaveForReplay write the same tail, SaveForReplay
 * taking the settings part from a start state. SetSpeedLevel derives the sub-step physics values,
 * and Reset and Validate call it so those values follow the speed level and gravity.
 */
#include "model/stage/stage.h"

#include <algorithm>
#include <utility>

#include "model/record/code_names.h"
#include "model/stage/common_palette.h"
#include "model/definitions/definition_context.h"
#include "model/stage/palette_scope.h"

// g_LoadedStage is the stage palette that a palette scope falls back to when no scope names a
// stage.
cEdStage g_LoadedStage;
cEdStage g_PlayStage;

namespace {

// A placed element is preceded by a word that is written 0 and ignored.
constexpr std::size_t kPlacedWordBytes = 4;

// Reads a u32 count, then each element after its ignored word. ReadCount is given the fewest bytes
// one element can occupy: the word plus the record's smallest stored size.
template <class T>
bool LoadPlacedList(cDataReader& f, std::vector<T>& list) {
  std::uint32_t count = 0;
  if (!f.ReadCount(count, kPlacedWordBytes + SmallestStoredBytes<T>())) return false;
  return LoadElements(list, count, T(), [&f](T& element) {
    // Passes over the word first; the element is loaded only if that succeeded.
    return f.Read(nullptr, kPlacedWordBytes) && element.Load(f);
  });
}

template <class T>
void SavePlacedList(cDataWriter& f, std::vector<T>& list) {
  // Mirrors LoadPlacedList: the count, then a zero word and the record for each element.
  f.WriteU32(static_cast<std::uint32_t>(list.size()));
  for (T& element : list) {
    f.WriteU32(0);
    element.Save(f);
  }
}

}  // namespace

cEdStage::cEdStage() { Reset(); }

// These declarations give the file order of the record's fields. A field guarded by a version is
// absent from older files and keeps its prior value, and Upgrade then sets it. Reordering a line
// or changing a version number changes which format is read.
void cEdStage::DeclareFields(int nVersion) {
  ClearTables();
  ED_STRING(m_strName);
  ED_FIELD(m_nWidth);
  ED_FIELD(m_nReserved1);
  ED_FIELD(m_nReserved2);
  ED_FIELD(m_nHeight);
  ED_FIELD(m_bLimitLeft);
  ED_FIELD(m_bLimitRight);
  ED_FIELD(m_bLimitBottom);
  ED_FIELD(m_bLimitTop);
  ED_FIELD(m_nLimitLeft);
  ED_FIELD(m_nLimitRight);
  ED_FIELD(m_nLimitTop);
  ED_FIELD(m_nLimitBottom);
  ED_FIELD(m_nFps);
  ED_FIELD(m_bTimeLimit);
  ED_FIELD(m_nTimeLimit);
  ED_FIELD(m_nTimeWarning);
  ED_FIELD(m_bAutoScrollX);
  ED_FIELD(m_bAutoScrollY);
  ED_FIELD(m_nAutoScrollSpeedX);
  ED_FIELD(m_nAutoScrollSpeedY);
  ED_FIELD(m_dGravity);
  ED_FIELD(m_nSpeedLevel);
  ED_FIELD(m_nHitCheckLevel);
  ED_FIELD(m_nBgm);
  if (nVersion >= 166) ED_FIELD(m_bBgmLoop);
  if (nVersion >= 199) ED_FIELD(m_bBgmKeep);
  ED_FIELD(m_bPriorityLayers);
  ED_FIELD(m_bTakeOverStatus);
  ED_FIELD(m_bKeepStatus);
  if (nVersion >= 183) ED_FIELD(m_bStatusBar);
  if (nVersion >= 184) ED_FIELD(m_bSkipResult);
  ED_FIELD(m_bStartBanner);
  if (nVersion >= 225) ED_FIELD(m_bStartBanner2);
  ED_FIELD(m_bClearBanner);
  ED_FIELD(m_bGameOverBanner);

  if (nVersion >= 200) {
    // Each pair declares a width and a height under one name.
    AddFieldPair(m_nPlayerSizeW, m_nPlayerSizeH, "m_nPlayerSize");
    AddFieldPair(m_nPlayerFlySizeW, m_nPlayerFlySizeH, "m_nPlayerFlySize");
  }
  AddFieldPair(m_nPlayerBox1W, m_nPlayerBox1H, "m_nPlayerBox1");
  if (nVersion >= 155) AddFieldPair(m_nPlayerFlyBox1W, m_nPlayerFlyBox1H, "m_nPlayerFlyBox1");
  AddFieldPair(m_nPlayerBox2W, m_nPlayerBox2H, "m_nPlayerBox2");
  AddFieldPair(m_nPlayerBox3W, m_nPlayerBox3H, "m_nPlayerBox3");
  if (nVersion >= 200) {
    ED_FIELD(m_bPlayerSizeBottom);
    ED_FIELD(m_bPlayerFlySizeBottom);
  }
  if (nVersion >= 155) {
    ED_FIELD(m_bPlayerBox1Bottom);
    ED_FIELD(m_bPlayerFlyBox1Bottom);
  }
  if (nVersion >= 200) ED_FIELD(m_nShowPlayerSize);
  ED_FIELD(m_nShowPlayerBox1);
  ED_FIELD(m_nShowPlayerBox2);
  ED_FIELD(m_nShowPlayerBox3);
  if (nVersion >= 200) ED_FIELD(m_nPlayerSizeColour);
  ED_FIELD(m_nPlayerBox1Colour);
  ED_FIELD(m_nPlayerBox2Colour);
  ED_FIELD(m_nPlayerBox3Colour);

  if (nVersion >= 200) {
    AddFieldPair(m_nCharaSizeW, m_nCharaSizeH, "m_nCharaSize");
    AddFieldPair(m_nCharaFlySizeW, m_nCharaFlySizeH, "m_nCharaFlySize");
  }
  AddFieldPair(m_nCharaBox1W, m_nCharaBox1H, "m_nCharaBox1");
  if (nVersion >= 155) AddFieldPair(m_nCharaFlyBox1W, m_nCharaFlyBox1H, "m_nCharaFlyBox1");
  AddFieldPair(m_nCharaBox2W, m_nCharaBox2H, "m_nCharaBox2");
  if (nVersion >= 200) {
    ED_FIELD(m_bCharaSizeBottom);
    ED_FIELD(m_bCharaFlySizeBottom);
  }
  if (nVersion >= 155) {
    ED_FIELD(m_bCharaBox1Bottom);
    ED_FIELD(m_bCharaFlyBox1Bottom);
  }
  AddFieldPair(m_nItemBoxW, m_nItemBoxH, "m_nItemBox");
  AddFieldPair(m_nCharaShotBoxW, m_nCharaShotBoxH, "m_nCharaShotBox");
  AddFieldPair(m_nCharaShotSizeW, m_nCharaShotSizeH, "m_nCharaShotSize");
  AddFieldPair(m_nPlayerShotBoxW, m_nPlayerShotBoxH, "m_nPlayerShotBox");
  AddFieldPair(m_nPlayerShotSizeW, m_nPlayerShotSizeH, "m_nPlayerShotSize");
  ED_FIELD(m_nReserved3);
  ED_FIELD(m_nAreaExtraX);
  ED_FIELD(m_nAreaExtraY);

  // These sub-step values are declared, but SetSpeedLevel recomputes them from m_nSpeedLevel and
  // m_dGravity in Reset and in Validate, so whatever the file stores for them is replaced.
  ED_FIELD(m_nSubSteps);
  ED_FIELD(m_dSubSteps);
  ED_FIELD(m_dSubStepsSq);
  ED_FIELD(m_dMaxSpeed);
  ED_FIELD(m_dGravityStep);
  ED_FIELD(m_dMaxSpeedStep);
  ED_FIELD(m_nSubSteps8);
  ED_FIELD(m_bHitOnlyOnScreen);
  ED_FIELD(m_nPlayerContactGuard);
  ED_FIELD(m_nPlayerHitGuard);
  ED_FIELD(m_nCharaContactGuard);
  ED_FIELD(m_nCharaHitGuard);
}

void cEdStage::Reset() {
  Clear();
  m_vPlacedBlocks.clear();
  m_vPlacedCharas.clear();
  m_vPlacedItems.clear();
  // Each palette list starts with only the empty entry 0.
  m_vPaletteBlocks.assign(1, cEdBlock());
  m_vPaletteCharas.assign(1, cEdChara());
  m_vPaletteItems.assign(1, cEdItem());

  m_nFps = 60;
  m_nTimeLimit = 200;
  m_nTimeWarning = 20;
  m_dGravity = 0.4;
  m_nSpeedLevel = 10;
  m_bPriorityLayers = 1;
  m_bStatusBar = 1;
  m_bStartBanner2 = 1;
  m_bClearBanner = 1;
  m_bGameOverBanner = 1;
  m_nPlayerSizeW = 16;
  m_nPlayerSizeH = 24;
  m_nPlayerFlySizeW = 16;
  m_nPlayerFlySizeH = 16;
  m_nPlayerBox1W = 16;
  m_nPlayerBox1H = 24;
  m_nPlayerFlyBox1W = 16;
  m_nPlayerFlyBox1H = 16;
  m_nPlayerBox2W = 12;
  m_nPlayerBox2H = 8;
  m_nPlayerBox3W = 16;
  m_nPlayerBox3H = 16;
  m_bPlayerSizeBottom = 1;
  m_bPlayerFlySizeBottom = 0;
  m_bPlayerBox1Bottom = 1;
  m_bPlayerFlyBox1Bottom = 0;
  m_nCharaSizeW = 16;
  m_nCharaSizeH = 24;
  m_nCharaFlySizeW = 16;
  m_nCharaFlySizeH = 16;
  m_nCharaBox1W = 12;
  m_nCharaBox1H = 24;
  m_nCharaFlyBox1W = 12;
  m_nCharaFlyBox1H = 16;
  m_nCharaBox2W = 30;
  m_nCharaBox2H = 30;
  m_bCharaSizeBottom = 1;
  m_bCharaFlySizeBottom = 0;
  m_bCharaBox1Bottom = 1;
  m_bCharaFlyBox1Bottom = 0;
  m_nItemBoxW = 28;
  m_nItemBoxH = 28;
  m_nCharaShotBoxW = 16;
  m_nCharaShotBoxH = 16;
  m_nCharaShotSizeW = 16;
  m_nCharaShotSizeH = 16;
  m_nPlayerShotBoxW = 16;
  m_nPlayerShotBoxH = 16;
  m_nPlayerShotSizeW = 16;
  m_nPlayerShotSizeH = 16;
  m_nReserved3 = 1;
  m_bHitOnlyOnScreen = 1;
  m_nPlayerContactGuard = 30;
  m_nCharaContactGuard = 30;

  // A new stage has one filled background layer and every ranking kind switched on.
  cEdBackground firstLayer;
  firstLayer.m_bFill = 1;
  m_vBackgrounds.assign(1, firstLayer);
  m_vRankingFlags.assign(STAGE_RANKING_KINDS, 1);
  // Characters, blocked characters and items get all eight values 0. Character shots get 1 in the
  // first four values. Player shots also get 10 in the last four.
  m_aScreenOut[SCREENOUT_CHARA].SetAll(0, 0, 0, 0, 0, 0, 0, 0);
  m_aScreenOut[SCREENOUT_BLOCK_CHARA].SetAll(0, 0, 0, 0, 0, 0, 0, 0);
  m_aScreenOut[SCREENOUT_ITEM].SetAll(0, 0, 0, 0, 0, 0, 0, 0);
  m_aScreenOut[SCREENOUT_CHARA_SHOT].SetAll(1, 1, 1, 1, 0, 0, 0, 0);
  m_aScreenOut[SCREENOUT_PLAYER_SHOT].SetAll(1, 1, 1, 1, 10, 10, 10, 10);
  // Must follow the assignments above. Level 10 gives 10 sub-steps, a maximum speed of 60 and a
  // gravity step of 0.4 / 100 = 0.004.
  SetSpeedLevel(m_nSpeedLevel);
}

bool cEdStage::Load(cDataReader& f) {
  // Entries of this stage's palette inherit from the palette being read.
  cPaletteScope palette(nullptr, this);
  if (!cEdRecord::Load(f)) return false;

  std::uint32_t count = 0;
  if (!f.ReadCount(count, sizeof(std::int32_t))) return false;
  // The list takes exactly the stored count, and every entry is then read from the file.
  m_vRankingFlags.resize(count, 0);
  for (std::int32_t& flag : m_vRankingFlags) f.ReadValue(flag);
  // The screen-out rules are a fixed array: one rule per slot, with no count stored.
  for (cEdScreenOutRule& rule : m_aScreenOut) {
    if (!rule.Load(f)) return false;
  }

  // Each list has the length its file gives while it is read. An entry inheriting from a later
  // entry of the same list therefore sees that entry's defaults.
  if (!LoadBlockList(m_vPaletteBlocks, f) || !LoadCharaList(m_vPaletteCharas, f) ||
      !LoadItemList(m_vPaletteItems, f)) {
    return false;
  }
  // Entry 0 is replaced only after all three palettes are read.
  SetEmptyPaletteEntry(m_vPaletteBlocks);
  SetEmptyPaletteEntry(m_vPaletteCharas);
  SetEmptyPaletteEntry(m_vPaletteItems);

  if (!LoadPlacedList(f, m_vPlacedBlocks) || !LoadPlacedList(f, m_vPlacedCharas) ||
      !LoadPlacedList(f, m_vPlacedItems)) {
    return false;
  }
  if (!LoadBackgroundList(m_vBackgrounds, f) || !LoadStageStringList(m_vStageStrings, f)) {
    return false;
  }
  // Checked before the file's bytes are loaded (CheckStageEndMarker); here
  // it is only passed over.
  if (g_nFileVersion >= 173) {
    std::uint32_t marker = 0;
    if (!f.ReadU32(marker)) return false;
  }

  // Fields an older file does not store get Upgrade's values before Validate repairs the whole
  // record.
  if (g_nFileVersion < DATA_VERSION) Upgrade(g_nFileVersion);
  Validate();
  return !f.Failed();
}

void cEdStage::Upgrade(std::uint32_t nFileVersion) {
  // Before 155 the fly boxes did not exist. They copy the normal box sizes, and all four bottom
  // flags become 0.
  if (nFileVersion < 155) {
    m_nPlayerFlyBox1W = m_nPlayerBox1W;
    m_nPlayerFlyBox1H = m_nPlayerBox1H;
    m_nCharaFlyBox1W = m_nCharaBox1W;
    m_nCharaFlyBox1H = m_nCharaBox1H;
    m_bPlayerBox1Bottom = 0;
    m_bPlayerFlyBox1Bottom = 0;
    m_bCharaBox1Bottom = 0;
    m_bCharaFlyBox1Bottom = 0;
  }
  if (nFileVersion < 166) m_bBgmLoop = 1;
  if (nFileVersion < 181) {
    // Ranking kinds 3 and 4 came in 181.
    m_vRankingFlags.resize(STAGE_RANKING_KINDS, 0);
    // If the stored list was shorter, resize already filled entries 3 and 4 with 0. If it was
    // longer, these writes force the entries read from the file to 0.
    m_vRankingFlags[3] = 0;
    m_vRankingFlags[4] = 0;
  }
  if (nFileVersion < 183) m_bStatusBar = 1;
  if (nFileVersion < 184) m_bSkipResult = 0;
  if (nFileVersion < 199) m_bBgmKeep = 0;
  // Before 200 the size boxes did not exist. Characters get 30-high sizes here, where Reset gives
  // a new stage 24.
  if (nFileVersion < 200) {
    m_nPlayerSizeW = 16;
    m_nPlayerSizeH = 24;
    m_nPlayerFlySizeW = 16;
    m_nPlayerFlySizeH = 16;
    m_bPlayerSizeBottom = 1;
    m_bPlayerFlySizeBottom = 0;
    m_nShowPlayerSize = 0;
    m_nPlayerSizeColour = 5;
    m_nCharaSizeW = 16;
    m_nCharaSizeH = 30;
    m_nCharaFlySizeW = 16;
    m_nCharaFlySizeH = 30;
    m_bCharaSizeBottom = 1;
    m_bCharaFlySizeBottom = 1;
  }
  // A new stage defaults m_bStartBanner2 to 1, but files older than 225 get 0.
  if (nFileVersion < 225) m_bStartBanner2 = 0;
}

void cEdStage::Save(cDataWriter& f) {
  // Validate runs inside a scope naming this stage, so its reference checks use this stage's own
  // palettes.
  cPaletteScope palette(nullptr, this);
  Validate();
  cEdRecord::Save(f);
  SaveTail(f, *this);
}

// Writes start's record values, ranking flags, screen-out rules, backgrounds and strings, but this
// stage's palettes and placed elements. Only this stage is validated first.
void cEdStage::SaveForReplay(cDataWriter& f, cEdStage& start) {
  cPaletteScope palette(nullptr, this);
  Validate();
  start.cEdRecord::Save(f);
  SaveTail(f, start);
}

// settings supplies the ranking flags, screen-out rules, backgrounds and strings; the palettes and
// placed elements always come from this stage. The order matches Load, and the tail ends with
// STAGE_END_MARKER, which Load passes over for versions 173 and later.
void cEdStage::SaveTail(cDataWriter& f, cEdStage& settings) {
  f.WriteU32(static_cast<std::uint32_t>(settings.m_vRankingFlags.size()));
  for (std::int32_t flag : settings.m_vRankingFlags) f.WriteValue(flag);
  for (cEdScreenOutRule& rule : settings.m_aScreenOut) rule.Save(f);
  SaveRecordList(f, m_vPaletteBlocks);
  SaveRecordList(f, m_vPaletteCharas);
  SaveRecordList(f, m_vPaletteItems);
  SavePlacedList(f, m_vPlacedBlocks);
  SavePlacedList(f, m_vPlacedCharas);
  SavePlacedList(f, m_vPlacedItems);
  SaveRecordList(f, settings.m_vBackgrounds);
  SaveRecordList(f, settings.m_vStageStrings);
  f.WriteU32(STAGE_END_MARKER);
}

// Returns a display name for a coded member, or null for any other member; element is unused. The
// speed level counts from 1, so level 1 names entry 0 of its table. Widening to int64 keeps the
// subtraction from overflowing.
const char* cEdStage::CodeName(std::string_view member, int /*element*/) const {
  if (member == "m_bAutoScrollX") return NameOfCode(g_astrAutoScrollName, m_bAutoScrollX);
  if (member == "m_bAutoScrollY") return NameOfCode(g_astrAutoScrollName, m_bAutoScrollY);
  if (member == "m_nSpeedLevel") return NameOfCode(g_astrSpeedLevelName, std::int64_t{m_nSpeedLevel} - 1);
  if (member == "m_nHitCheckLevel") return NameOfCode(g_astrHitCheckLevelName, m_nHitCheckLevel);
  using Member = std::int32_t cEdStage::*;
  static constexpr std::pair<const char*, Member> kDisplays[] = {
      {"m_nShowPlayerSize", &cEdStage::m_nShowPlayerSize}, {"m_nShowPlayerBox1", &cEdStage::m_nShowPlayerBox1},
      {"m_nShowPlayerBox2", &cEdStage::m_nShowPlayerBox2}, {"m_nShowPlayerBox3", &cEdStage::m_nShowPlayerBox3}};
  static constexpr std::pair<const char*, Member> kColours[] = {
      {"m_nPlayerSizeColour", &cEdStage::m_nPlayerSizeColour}, {"m_nPlayerBox1Colour", &cEdStage::m_nPlayerBox1Colour},
      {"m_nPlayerBox2Colour", &cEdStage::m_nPlayerBox2Colour}, {"m_nPlayerBox3Colour", &cEdStage::m_nPlayerBox3Colour}};
  for (const auto& [name, field] : kDisplays)
    if (member == name) return NameOfCode(g_astrBoxDisplayName, this->*field);
  for (const auto& [name, field] : kColours)
    if (member == name) return NameOfCode(g_astrBoxColourName, this->*field);
  return nullptr;
}

// Visits the tail lists in the order the file stores them.
void cEdStage::VisitTail(cRecordVisitor& visitor) {
  visitor.Values("m_vRankingFlags", m_vRankingFlags.data(), m_vRankingFlags.size());
  visitor.BeginList("m_aScreenOut", m_aScreenOut.size());
  for (cEdScreenOutRule& rule : m_aScreenOut) visitor.Element(rule);
  visitor.EndList();
  VisitRecordList(visitor, "m_vPaletteBlocks", m_vPaletteBlocks);
  VisitRecordList(visitor, "m_vPaletteCharas", m_vPaletteCharas);
  VisitRecordList(visitor, "m_vPaletteItems", m_vPaletteItems);
  VisitRecordList(visitor, "m_vPlacedBlocks", m_vPlacedBlocks);
  VisitRecordList(visitor, "m_vPlacedCharas", m_vPlacedCharas);
  VisitRecordList(visitor, "m_vPlacedItems", m_vPlacedItems);
  VisitRecordList(visitor, "m_vBackgrounds", m_vBackgrounds);
  VisitRecordList(visitor, "m_vStageStrings", m_vStageStrings);
}

void cEdStage::Validate() {
  // Bounded so that the play map's cell indexes and pixel positions fit.
  m_nWidth = std::clamp(m_nWidth, 0, STAGE_MAX_CELLS);
  m_nHeight = std::clamp(m_nHeight, 0, STAGE_MAX_CELLS);
  // 20 x 15 cells is the 640 x 480 view.
  m_nLimitLeft = std::min(m_nLimitLeft, m_nWidth - 20);
  m_nLimitRight = std::min(m_nLimitRight, m_nWidth - 1);
  m_nLimitTop = std::min(m_nLimitTop, m_nHeight - 15);
  m_nLimitBottom = std::min(m_nLimitBottom, m_nHeight - 1);

  // Runs after the clamps, so after Validate the derived sub-step fields match the current level
  // and gravity.
  SetSpeedLevel(m_nSpeedLevel);

  // A Bgm index that the definition context places outside the database list becomes 0.
  if (DatabaseIndexOutOfRange(m_nBgm, eDatabaseList::Bgm)) m_nBgm = 0;

  // Ranking kind k reads entry k.
  if (m_vRankingFlags.size() < STAGE_RANKING_KINDS) m_vRankingFlags.resize(STAGE_RANKING_KINDS, 0);

  // Opened after the stage-level fields are repaired. Both the palette checks and the
  // placed-element checks then look up this record's palettes, and the lists are padded before
  // either check runs.
  cPaletteScope palette(nullptr, this);
  FillPaletteList(m_vPaletteBlocks);
  FillPaletteList(m_vPaletteCharas);
  FillPaletteList(m_vPaletteItems);
  ValidateEntryRefs(m_vPaletteBlocks, m_vPaletteCharas, m_vPaletteItems);
  ValidateEntryRefs(m_vPlacedBlocks, m_vPlacedCharas, m_vPlacedItems);
}

// Levels 11 and up use level minus 10 sub-steps but cap the maximum speed at 60. Level 4 gives b =
// 4, maximum 24, a step of 6 and a gravity step of gravity / 16. Level 13 gives b = 3, maximum 60,
// a step of 20 and gravity / 9.
void cEdStage::SetSpeedLevel(int nLevel) {
  // Level 0 would mean no sub-steps at all.
  nLevel = std::clamp(nLevel, STAGE_MIN_SPEED_LEVEL, STAGE_MAX_SPEED_LEVEL);
  const bool capped = nLevel >= 11;
  const int b = capped ? nLevel - 10 : nLevel;
  m_nSpeedLevel = nLevel;
  m_nSubSteps = b;
  m_dSubSteps = b;
  m_nSubSteps6 = 6 * b;
  m_dSubStepsSq = static_cast<double>(b) * b;
  m_dMaxSpeed = capped ? 60.0 : 6.0 * b;
  m_nSubSteps8 = 8 * b;
  m_dMaxSpeedStep = m_dMaxSpeed / b;
  m_dGravityStep = m_dGravity / (static_cast<double>(b) * b);
}

// Marks which of the b sub-steps run a hit check, spreading n checks at indexes j*b/n. With b = 10
// and n = 3, j runs 0, 1, 2 to give 0, 3 and 6; j = 3 gives 10 and stops.
std::vector<std::int8_t> cEdStage::HitCheckSteps() const {
  const int b = m_nSubSteps;
  if (b <= 0) return {};
  // Levels beyond 0..5 are not defined: below counts as every sub-step.
  const int n = std::min(m_nHitCheckLevel, 5);
  if (n <= 0) return std::vector<std::int8_t>(static_cast<std::size_t>(b), 1);
  std::vector<std::int8_t> steps(static_cast<std::size_t>(b), 0);
  int set = 0;
  for (int j = 0;; ++j) {
    const int index = j * b / n;
    if (index >= b) break;
    if (!steps[static_cast<std::size_t>(index)]) {
      steps[static_cast<std::size_t>(index)] = 1;
      ++set;
    }
  }
  // When n exceeds b, fewer than n distinct indexes exist and the last sub-step is marked as well.
  // With b = 2 and n = 5 both sub-steps are marked.
  if (set < n) steps.back() = 1;
  return steps;
}

// Returns an index into m_vPlacedCharas, or -1 when no placed character qualifies.
int cEdStage::FindHero() const {
  for (std::size_t i = 0; i < m_vPlacedCharas.size(); ++i) {
    const cEdChara& chara = m_vPlacedCharas[i];
    if (chara.m_nGraphicNo != 0 && chara.m_nControl == 0) return static_cast<int>(i);
  }
  return -1;
}

// Takes exactly the parts that SaveForReplay writes from its start argument; the palettes and
// placed elements stay as they are.
void cEdStage::CopyStartState(const cEdStage& from) {
  CopyValues(from);
  m_vBackgrounds = from.m_vBackgrounds;
  m_vStageStrings = from.m_vStageStrings;
  m_aScreenOut = from.m_aScreenOut;
  m_vRankingFlags = from.m_vRankingFlags;
}

// Leaves the palette lists fully empty, without the entry 0 that Reset and Load keep.
// FillPaletteList in Validate grows them back to two default entries.
void cEdStage::ClearObjectLists() {
  m_vPlacedBlocks.clear();
  m_vPlacedCharas.clear();
  m_vPlacedItems.clear();
  m_vPaletteBlocks.clear();
  m_vPaletteCharas.clear();
  m_vPaletteItems.clear();
}
