/*
 * Gives the stage-play state its shared parts: the play-map memory limit and map sizing, cell
 * lookup, shot bookkeeping through nodes kept in each shot, and default scene services that report
 * once that they do nothing.
 */
#include "game/stage/stage_play.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>

#include "base/checked_access.h"
#include "base/report.h"
#include "game/flows/flow_condition.h"
#include "game/objects/character.h"
#include "model/stage/stage_loader.h"
#include "platform/system_info.h"

cStagePlay* g_pStageScene = nullptr;

namespace {

void ReportNotGiven(const char* pszService) {
  // Static, so each service is reported once per program run, not once per stage.
  static std::vector<std::string> reported;
  for (const std::string& name : reported) {
    if (name == pszService) return;
  }
  reported.emplace_back(pszService);
  ReportF("the stage gives no %s yet: it does nothing", pszService);
}

// Measures every text as empty and makes no surfaces.
class cNoTextTarget final : public cTextTarget {
 public:
  void MeasureText(int, const char*, int& width, int& height) override { width = height = 0; }
  void DrawText(int, sSurface, int, int, const char*) override {}
  void DrawTextBox(int, sSurface, int, int, const char*) override {}
  void DrawBox(int, sSurface, int, int, int, int) override {}
  bool CreateMessageSurface(int, int, sSurface&) override { return true; }
  void ReleaseMessageSurface(sSurface) override {}
  void ClearSurface(sSurface) override {}
  bool TakeSurfaceRestored(sSurface) override { return false; }
};

std::atomic<std::size_t> g_nPlayMapMemoryLimit{0};

// The memory that a copy of `cell` takes: the cell itself and the heap
// blocks of its block's lists, each with the allocator's bookkeeping.
std::size_t CellBytes(const cMapCell& cell) {
  // Adds 8 bytes of bookkeeping and rounds up to 16: 20 bytes gives (20 + 23) / 16 * 16 = 32; 0
  // bytes take no block.
  const auto heapBlock = [](std::size_t bytes) { return bytes == 0 ? 0 : (bytes + 8 + 15) / 16 * 16; };
  const cEdBlock& block = cell.m_Block;
  return sizeof(cMapCell) + heapBlock(block.m_vInheritFlag.size()) +
         heapBlock(block.m_vCondition.size() * sizeof(cEdCondition));
}

// A cell of the new play map: no graphic, not solid.
cMapCell EmptyCell() {
  cMapCell empty;
  empty.m_Block.m_nGraphicNo = 0;
  empty.m_Block.m_nCollision = 0;
  return empty;
}

}  // namespace

std::size_t PlayMapMemoryLimit() {
  // A limit set by SetPlayMapMemoryLimit wins; 0 means none is set.
  if (const std::size_t set = g_nPlayMapMemoryLimit.load()) return set;
  // Unknown (0) when the system does not say.
  const std::uint64_t available = platform::DescribeMemory().availablePhysical;
  if (available == 0) return kLargestPlayMapBytes;
  return static_cast<std::size_t>(std::min<std::uint64_t>(available, kLargestPlayMapBytes));
}

void SetPlayMapMemoryLimit(std::size_t bytes) {
  g_nPlayMapMemoryLimit.store(bytes);
  // What the stage's read copies by inheritance is held beside the map.
  SetStageReadMemoryLimit(bytes);
}

cStagePlay::cStagePlay() : m_vTeamCharacter(kTeamCount), m_vTeamShot(kTeamCount) {}

cStagePlay::~cStagePlay() {
  // Clears the global only while it still points here, so another stage's pointer is kept.
  if (g_pStageScene == this) g_pStageScene = nullptr;
}

std::size_t cStagePlay::PlayMapBytes() const { return m_vPlayMap.size() * CellBytes(EmptyCell()); }

void cStagePlay::SetMapSize(int nCellsX, int nCellsY, int nExtraX, int nExtraY) {
  nCellsX = std::max(nCellsX, 0);
  nCellsY = std::max(nCellsY, 0);
  m_ScrollX.SetUp(0, nCellsX, nExtraX);
  m_ScrollY.SetUp(1, nCellsY, nExtraY);
  const cMapCell empty = EmptyCell();
  // The row count shifted by the row pitch's power of two: 100 by 50 cells gives 120 columns,
  // rounded up to 128 (shift 7), and 70 rows, so 70 << 7 = 8960 cells.
  const std::size_t cells = static_cast<std::size_t>(m_ScrollY.m_nPitch) << m_ScrollX.m_nShift;
  // Dividing the limit, not multiplying the count, keeps the test from overflowing.
  if (cells > PlayMapMemoryLimit() / CellBytes(empty)) {
    // A failed sizing leaves the map empty, not holding the previous stage's cells.
    m_vPlayMap = {};
    throw std::bad_alloc();
  }
  m_vPlayMap.assign(cells, empty);
}

cMapCell& cStagePlay::MapCell(int nColumn, int nRow) {
  return CheckedAt(m_vPlayMap, MapIndex(nColumn, nRow));
}

int cStagePlay::CheckBlockCondition(cMapCell& cell) {
  const cEdBlock& block = cell.m_Block;
  return CheckOwnerConditions(*this, block.m_vCondition, block.m_nConditionMode, block.m_bConditionOnce,
                              cell.m_bAppeared, m_pHero);
}

cShot& cStagePlay::AddShotToStage(const cShot& shot) {
  cShot& added = m_ShotList.emplace_back(shot);
  // Charges the stored copy's share, since a copied cObjectShare holds nothing.
  m_Objects.Charge(added.m_Held, MadeObjectBytes<cShot>(added.m_Shot));
  std::list<cShot*>& team = CheckedAt(m_vTeamShot, added.m_nTeam);
  team.push_back(&added);
  cShot::sPlaces& places = added.m_Places;
  places.bOnStage = true;
  places.shotNode = std::prev(m_ShotList.end());
  // The team's index comes from the list's address, because the checked access may have given team
  // 0.
  places.nTeamList = static_cast<std::size_t>(&team - m_vTeamShot.data());
  places.teamNode = std::prev(team.end());
  return added;
}

std::list<cShot>::iterator cStagePlay::RemoveShot(std::list<cShot>::iterator shot) {
  const cShot::sPlaces& places = shot->m_Places;
  // Only a shot on the stage has a team node to erase.
  if (places.bOnStage) m_vTeamShot[places.nTeamList].erase(places.teamNode);
  return m_ShotList.erase(shot);
}

void cStagePlay::RemoveShot(cShot& shot) {
  if (shot.m_Places.bOnStage) RemoveShot(shot.m_Places.shotNode);
}

cTextTarget& cStagePlay::TextTarget() {
  static cNoTextTarget none;
  ReportNotGiven("message text");
  return none;
}

// Reports success with a zero size and no surface inserted.
bool cStagePlay::InsertPictureSurface(int, const std::string&, int& nWidth, int& nHeight) {
  ReportNotGiven("picture surfaces");
  nWidth = nHeight = 0;
  return true;
}

void cStagePlay::RemovePictureSurface(int) {}

void cStagePlay::ReleasePictureSurfaces() {}
