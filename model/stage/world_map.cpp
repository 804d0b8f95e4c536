/*
 * Keeps the world map: a chip list, a grid of chip indices whose rows have a power-of-two pitch,
 * the points with their events, and the extra points. Load reads the base fields, then chips,
 * grid, points and extra points in the order Save writes them. It refuses a size or pitch outside
 * its bounds, then Validate clamps the start, drops points past the edges and rebuilds the sorted
 * cell index that FindPointAt searches. SetSize reallocates the grid and keeps the cells both
 * sizes share. FindMapEvent picks the first event of a point whose conditions hold in the save
 * data.
 */
#include "model/stage/world_map.h"

#include <algorithm>
#include <bit>

#include "base/checked_access.h"
#include "base/format.h"
#include "base/report.h"
#include "model/user/save_data.h"

cEdWorldMap g_WorldMap;

namespace {

constexpr int kResetWidth = 20;
constexpr int kResetHeight = 15;
constexpr int kResetChips = 10;
constexpr int kFirstOpenChip = 5;  // chips 0..4 are walls, 5..9 open ground

// The row length of a grid and its log2 for a map nWidth cells wide.
int PitchFor(int nWidth) { return static_cast<int>(std::bit_ceil(static_cast<unsigned>(nWidth))); }
int ShiftFor(int nPitch) { return std::countr_zero(static_cast<unsigned>(nPitch)); }

// Codes 0..5 are ==, !=, >=, <=, >, <; any other code holds for no value, so FindMapEvent never
// chooses an event carrying it.
bool CompareHolds(int nValue, int nCompare, int nWith) {
  switch (nCompare) {
    case 0: return nValue == nWith;
    case 1: return nValue != nWith;
    case 2: return nValue >= nWith;
    case 3: return nValue <= nWith;
    case 4: return nValue > nWith;
    case 5: return nValue < nWith;
    default: return false;
  }
}

}  // namespace

void cEdMapChip::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_nReserved);
  ED_FIELD(m_bBlocked);
  ED_FIELD(m_nGraphic);
  ED_STRING(m_strName);
  ED_STRING(m_strNote);
}

void cEdMapEvent::DeclareFields(int nVersion) {
  ClearTables();
  ED_FIELD(m_nKind);
  ED_FIELD(m_nIcon);
  ED_FIELD(m_nStage);
  ED_FIELD(m_bManual);
  ED_FIELD(m_bReplayable);
  ED_FIELD(m_nReserved);
  ED_FIELD(m_nFlag);
  ED_FIELD(m_nVariable);
  ED_FIELD(m_nValue);
  ED_FIELD(m_nCompare);
  // Declared only from version 209, so the field table matches the layout of the file being read.
  if (nVersion >= 209) ED_FIELD(m_nMinCount);
  ED_STRING(m_strCaption);
  ED_STRING(m_strStageFile);
}

bool cEdMapEvent::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  // Files older than version 209 have no score condition.
  if (g_nFileVersion < 209) m_nMinCount = 0;
  return !f.Failed();
}

void cEdMapPoint::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_nX);
  ED_FIELD(m_nY);
  ED_STRING(m_strName);
}

bool cEdMapPoint::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  // A point's events follow its base record in the file, the same order Save writes.
  return LoadRecordList(f, m_vEvents);
}

void cEdMapPoint::Save(cDataWriter& f) {
  cEdRecord::Save(f);
  SaveRecordList(f, m_vEvents);
}

void cEdMapPoint::VisitTail(cRecordVisitor& v) { VisitRecordList(v, "m_vEvents", m_vEvents); }

void cEdWorldMap::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_nWidth);
  ED_FIELD(m_nHeight);
  ED_FIELD(m_nPitch);
  ED_FIELD(m_nPitchShift);
  ED_FIELD(m_nStartX);
  ED_FIELD(m_nStartY);
  ED_FIELD(m_nBackColour);
  ED_FIELD(m_bShowImage);
  ED_STRING(m_strName);
  ED_STRING(m_strImage);
}

bool cEdWorldMap::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  if (!LoadRecordList(f, m_vChips)) return false;
  if (!f.ReadValueList(m_vGrid)) return false;
  if (!LoadRecordList(f, m_vPoints)) return false;
  if (!LoadRecordList(f, m_vExtraPoints)) return false;
  // Checked before Validate and before any cell is indexed, since both depend on width, height and
  // shift. A width of 20 passes with pitch 32 and shift 5, or pitch 64 and shift 6, but fails with
  // pitch 16 because it is shorter than a row, or with pitch 32 and shift 4 because the two
  // disagree.
  const std::string fault = GridFault();
  if (!fault.empty()) return f.Fail(fault);
  Validate();
  return !f.Failed();
}

void cEdWorldMap::Save(cDataWriter& f) {
  // Validating first means the saved start lies on the map and no point past its edges is written.
  Validate();
  cEdRecord::Save(f);
  SaveRecordList(f, m_vChips);
  f.WriteValueList(m_vGrid);
  SaveRecordList(f, m_vPoints);
  SaveRecordList(f, m_vExtraPoints);
}

void cEdWorldMap::VisitTail(cRecordVisitor& v) {
  VisitRecordList(v, "m_vChips", m_vChips);
  v.Values("m_vGrid", m_vGrid.data(), m_vGrid.size());
  VisitRecordList(v, "m_vPoints", m_vPoints);
  VisitRecordList(v, "m_vExtraPoints", m_vExtraPoints);
}

std::string cEdWorldMap::GridFault() const {
  std::string fault;
  if (m_nWidth < 1 || m_nWidth > kMaxWorldMapSide || m_nHeight < 1 ||
      m_nHeight > kMaxWorldMapSide) {
    FormatString(fault, "map size %d x %d outside 1..%d", m_nWidth, m_nHeight, kMaxWorldMapSide);
  } else if (m_nPitchShift < 0 || m_nPitchShift > ShiftFor(PitchFor(kMaxWorldMapSide)) ||
             m_nPitch != (1 << m_nPitchShift) || m_nPitch < m_nWidth) {
    FormatString(fault, "grid pitch %d and shift %d do not fit a width of %d", m_nPitch,
                 m_nPitchShift, m_nWidth);
  }
  return fault;
}

void cEdWorldMap::Reset() {
  Clear();
  m_strName = "ワールド";
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColour = 16;
  m_bShowImage = 0;
  m_vChips.assign(kResetChips, cEdMapChip());
  for (int i = 0; i < kResetChips; ++i) {
    cEdMapChip& chip = m_vChips[static_cast<std::size_t>(i)];
    chip.m_nGraphic = i;
    chip.m_bBlocked = i < kFirstOpenChip ? 1 : 0;
    chip.m_strNote = i < kFirstOpenChip ? "通行不可" : "通行可";
  }
  // Emptied first so SetSize finds no old grid and the 20 x 15 map starts with every cell at chip
  // 0.
  m_vGrid.clear();
  SetSize(kResetWidth, kResetHeight);
  m_vPoints.clear();
  m_vPointCells.clear();
  m_vExtraPoints.assign(1, cEdMapPoint());
  m_vExtraPoints[0].m_strName = "デフォルト";
}

void cEdWorldMap::Validate() {
  // A negative start would put the cursor off the map as well.
  if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
  if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
  m_nStartX = std::max(m_nStartX, 0);
  m_nStartY = std::max(m_nStartY, 0);
  // Erasing shifts the indices of later points, which is why m_vPointCells is rebuilt from scratch
  // below.
  std::erase_if(m_vPoints, [this](const cEdMapPoint& point) {
    return point.m_nX >= m_nWidth || point.m_nY >= m_nHeight;
  });
  m_vPointCells.clear();
  m_vPointCells.reserve(m_vPoints.size());
  for (std::size_t i = 0; i < m_vPoints.size(); ++i)
    m_vPointCells.push_back({m_vPoints[i].m_nY, m_vPoints[i].m_nX, static_cast<std::int32_t>(i)});
  // Entries are ordered by row, then column, then index, so points sharing a cell stay in list
  // order.
  std::sort(m_vPointCells.begin(), m_vPointCells.end());
}

int cEdWorldMap::SetSize(int nWidth, int nHeight) {
  // Both rejections return 0 before anything is touched, leaving the map as it was.
  if (nWidth == 0 || nHeight == 0) {
    ErrorLog("SetSize()で 0 を指定しました！");
    return 0;
  }
  if (nWidth < 0 || nHeight < 0 || nWidth > kMaxWorldMapSide || nHeight > kMaxWorldMapSide) {
    ErrorLogF("SetSize(%d, %d): size out of range", nWidth, nHeight);
    return 0;
  }
  // The old grid is moved out because cells are copied with the old shift into a grid laid out
  // with the new one. Widening from 20 to 40 moves the pitch from 32 to 64, so cell (3, 2) goes
  // from index 67 to 131.
  const std::vector<std::int32_t> oldGrid = std::move(m_vGrid);
  const int oldWidth = m_nWidth;
  const int oldHeight = m_nHeight;
  const int oldShift = m_nPitchShift;
  if (!oldGrid.empty()) {
    ErrorLogF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", oldWidth, m_nPitch,
              oldShift);
  }

  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nPitch = PitchFor(nWidth);
  m_nPitchShift = ShiftFor(m_nPitch);
  m_vGrid.assign(static_cast<std::size_t>(nHeight) * m_nPitch, 0);

  for (int row = 0; row < std::min(oldHeight, nHeight); ++row) {
    for (int column = 0; column < std::min(oldWidth, nWidth); ++column) {
      const std::size_t from = (static_cast<std::size_t>(row) << oldShift) + column;
      if (from >= oldGrid.size()) continue;  // an old grid shorter than its size
      m_vGrid[(static_cast<std::size_t>(row) << m_nPitchShift) + column] = oldGrid[from];
    }
  }
  return 1;
}

// Coordinates off the map read the nearest edge cell: on a width of 20, x = -5 becomes 0 and x =
// 25 becomes 19.
int cEdWorldMap::GridIndex(int x, int y) const {
  x = std::clamp(x, 0, std::max(m_nWidth - 1, 0));
  y = std::clamp(y, 0, std::max(m_nHeight - 1, 0));
  return (y << m_nPitchShift) + x;
}

// Null when the cell lies past a grid shorter than its size, or when the stored chip number is
// outside the chip list.
const cEdMapChip* cEdWorldMap::ChipAt(int x, int y) const {
  const auto cell = static_cast<std::size_t>(GridIndex(x, y));
  if (cell >= m_vGrid.size()) return nullptr;
  const std::int32_t chip = m_vGrid[cell];
  if (chip < 0 || static_cast<std::size_t>(chip) >= m_vChips.size()) return nullptr;
  return &m_vChips[static_cast<std::size_t>(chip)];
}

std::vector<cEdWorldMap::cPointCell>::const_iterator cEdWorldMap::FirstCellFrom(int y, int x) const {
  // The sentinel index INT32_MIN sorts before any real index, so the search lands on the first
  // entry of cell (x, y) or, when that cell holds no point, on a later cell.
  return std::lower_bound(m_vPointCells.begin(), m_vPointCells.end(), cPointCell{y, x, INT32_MIN});
}

int cEdWorldMap::FindPointAt(int x, int y) const {
  const auto cell = FirstCellFrom(y, x);
  // Of several points on one cell, the lowest index is returned.
  return cell != m_vPointCells.end() && cell->y == y && cell->x == x ? cell->index : -1;
}

const cEdMapPoint* cEdWorldMap::PointAt(int nIndex) const {
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_vPoints.size()) return nullptr;
  return &m_vPoints[static_cast<std::size_t>(nIndex)];
}

// Events are tried in list order. A flag above 0 needs its switch set, a nonzero variable needs
// its comparison to hold, and the best total must reach the minimum count. A null point, or one
// with no event meeting all three, gives null.
const cEdMapEvent* FindMapEvent(const cEdMapPoint* pPoint, const cSaveData& progress) {
  if (pPoint == nullptr) return nullptr;
  for (const cEdMapEvent& event : pPoint->m_vEvents) {
    if (event.m_nFlag > 0 && CheckedAt(progress.m_vSwitches, event.m_nFlag) == 0) continue;
    if (event.m_nVariable != 0 &&
        !CompareHolds(CheckedAt(progress.m_vVariables, event.m_nVariable), event.m_nCompare,
                      event.m_nValue)) {
      continue;
    }
    if (progress.m_nBestTotal < event.m_nMinCount) continue;
    return &event;
  }
  return nullptr;
}
