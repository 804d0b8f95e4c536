#include "tools/make-demo/demo_world_map.h"

#include <cstddef>
#include <vector>

#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_palette.h"
#include "tools/make-demo/demo_stage_names.h"

namespace demo {

namespace {

// Chip kinds of the map (a reset map has ten: 0 to 4 block the cursor,
// 5 to 9 let it pass) and the tiles they show.
struct ChipKind {
  int kind;
  const char* name;
  int tile;
};
constexpr ChipKind kGrass = {0, "草原", kChipGrass};
constexpr ChipKind kMountain = {1, "山", kChipMountain};
constexpr ChipKind kWater = {2, "川", kChipWater};
constexpr ChipKind kRoad = {5, "道", kChipPath};
constexpr ChipKind kBridge = {6, "橋", kChipBridge};
constexpr ChipKind kSea = {3, "海", kChipOpenSea};

// The colour of the sea beyond the background picture.
constexpr int kDeepSea = pal::Shade(pal::kBlueRamp, 3);
// The land spans these rows (mountains at both); the sea lies above and below.
constexpr int kLandTop = 2, kLandBottom = 12;

// The map shows 20 x 15 cells with the hero at the view's column 9 and row
// 7: the road keeps 9 columns of the map left of its start and 10 right of
// its end, so that the map fills the screen wherever the hero stands on it.
constexpr int kRoadRow = 7;
constexpr int kRoadFirst = 9;
constexpr int kRoadLast = kRoadFirst + 13;
constexpr int kRiverColumn = kRoadFirst + 7;
// A shore path leads from the road's start down to the row above the
// southern mountains, along it from the map's west edge to its east edge,
// and up the east edge to the row below the northern mountains: walked to
// its ends, the view passes each of the map's four edges.
constexpr int kShoreRow = kLandBottom - 1;
constexpr int kEastColumn = kWorldMapWidth - 1;
// Islets in the map's first and last rows, near both ends: seen past the
// map's edges, a view that drew the edge rows again would show them twice.
constexpr int kIsletColumns[] = {3, 7, kWorldMapWidth - 8, kWorldMapWidth - 3};

void SetCell(cEdWorldMap& map, int x, int y, const ChipKind& chip) {
  map.m_vGrid[static_cast<std::size_t>(map.GridIndex(x, y))] = chip.kind;
}

cEdMapEvent StageEvent(int nStage, int icon, const char* caption, const char* file) {
  cEdMapEvent event;
  event.m_nKind = cEdMapEvent::KIND_STAGE;
  event.m_nIcon = icon;
  event.m_nStage = nStage;
  event.m_bManual = 1;
  event.m_bReplayable = 1;
  event.m_strCaption = caption;
  event.m_strStageFile = file;
  return event;
}

cEdMapPoint Point(int x, const char* name, std::vector<cEdMapEvent> events) {
  cEdMapPoint point;
  point.m_nX = x;
  point.m_nY = kRoadRow;
  point.m_strName = name;
  point.m_vEvents = std::move(events);
  return point;
}

// A point whose stage opens once the stage before it is cleared.
cEdMapPoint GatedPoint(int x, const char* name, cEdMapEvent stage) {
  stage.m_nFlag = stage.m_nStage - 1;
  cEdMapEvent closed;
  closed.m_nKind = cEdMapEvent::KIND_BLOCKED;
  closed.m_nIcon = kEventGate;
  closed.m_strCaption = "前のステージをクリアすると進めます";
  return Point(x, name, {stage, closed});
}

}  // namespace

cEdWorldMap DemoWorldMap() {
  cEdWorldMap map;  // every cell chip 0
  map.SetSize(kWorldMapWidth, kWorldMapHeight);
  map.m_strName = "デモワールド";
  map.m_strImage = kWorldBackImage;
  map.m_bShowImage = 1;
  map.m_nBackColour = kDeepSea;
  for (const ChipKind& chip : {kGrass, kMountain, kWater, kRoad, kBridge, kSea}) {
    cEdMapChip& record = map.m_vChips.at(static_cast<std::size_t>(chip.kind));
    record.m_strName = chip.name;
    record.m_nGraphic = chip.tile;
  }
  for (int y = kLandTop; y <= kLandBottom; ++y) SetCell(map, kRiverColumn, y, kWater);
  for (int x = 0; x < map.m_nWidth; ++x) {
    for (int y = 0; y < map.m_nHeight; ++y) {
      if (y < kLandTop || y > kLandBottom) SetCell(map, x, y, kSea);
    }
    if (x != kRiverColumn) {
      SetCell(map, x, kLandTop, kMountain);
      SetCell(map, x, kLandBottom, kMountain);
    }
  }
  for (int x : kIsletColumns) {
    SetCell(map, x, 0, kMountain);
    SetCell(map, x, map.m_nHeight - 1, kMountain);
  }
  for (int x = kRoadFirst; x <= kRoadLast; ++x) SetCell(map, x, kRoadRow, x == kRiverColumn ? kBridge : kRoad);
  for (int y = kRoadRow + 1; y < kShoreRow; ++y) SetCell(map, kRoadFirst, y, kRoad);
  for (int x = 0; x < map.m_nWidth; ++x) SetCell(map, x, kShoreRow, x == kRiverColumn ? kBridge : kRoad);
  for (int y = kLandTop + 1; y < kShoreRow; ++y) SetCell(map, kEastColumn, y, kRoad);
  map.m_nStartX = kRoadFirst;
  map.m_nStartY = kRoadRow;

  // Clearing stage n sets progress switch n, which opens the point of stage
  // n + 1; until then that point is a wall.
  map.m_vPoints.push_back(
      Point(kRoadFirst + 3, "ステージ1", {StageEvent(1, kEventStage, "ステージ1 はじまりの草原", kStoryStageFile)}));
  map.m_vPoints.push_back(GatedPoint(kRoadFirst + 5, "ステージ2",
                                     StageEvent(2, kEventHouse, "ステージ2 風の村", kVillageStageFile)));
  map.m_vPoints.push_back(GatedPoint(kRoadFirst + 9, "ステージ3",
                                     StageEvent(3, kEventCastle, "ステージ3 からくり屋敷", kMansionStageFile)));
  map.m_vPoints.push_back(GatedPoint(kRoadFirst + 11, "ステージ4",
                                     StageEvent(4, kEventStage, "ステージ4 風の回廊", kCorridorStageFile)));
  map.m_vPoints.push_back(GatedPoint(kRoadLast, "ステージ5",
                                     StageEvent(5, kEventCastle, "ステージ5 フリーステージ", kFreeStageFile)));
  map.Validate();  // the points' cell index, as a load builds it
  return map;
}

}  // namespace demo
