/*
 * Turns text layouts into editor stages and lists the demo's stage files with their layouts.
 * BuildStage checks the rows, sets the stage's fixed settings and fills each palette list with the
 * common entries, each inheriting its template. AppendOwnEntries then adds the layout's own
 * entries after them and records, per symbol, which list and index each one landed at. PlaceCell
 * turns each cell into a placed copy, looking in that symbol map before the fixed table, so an own
 * symbol overrides a shared one. DemoStageFiles pairs four layouts with their paths and appends
 * the combat stages.
 */
#include "tools/make-demo/demo_stages.h"

#include <cstddef>
#include <map>
#include <stdexcept>

#include "base/screen_size.h"
#include "model/stage/palette_lookup.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_sounds.h"
#include "tools/make-demo/demo_stage_names.h"
#include "tools/make-demo/demo_stages_combat.h"

namespace demo {

namespace {

// The layout must have exactly this many rows; BuildStage throws otherwise.
constexpr std::size_t kStageRows = 15;
// The shortest accepted row: a stage narrower than one 20-cell view is refused.
constexpr std::size_t kViewColumns = 20;
// One sub-step per frame with the 60-pixel cap: the hero's one-frame walking
// commands then move it on every frame its keys are held.
constexpr int kSpeedLevel = 11;
// Stored as the stage's limit, with the time limit switched on in BuildStage.
constexpr int kTimeLimit = 300;
// The inherit group of an item's commands.
constexpr std::size_t kItemCommandGroup = 12;

// The stage palette: the common entries at the same indices, each taking
// everything from its template.
template <class T>
std::vector<T> StagePalette(std::vector<T> list) {
  // Starts at 1, so entry 0 is left as given; every other entry i inherits common entry i, so the
  // list must follow the common palette's order.
  for (std::size_t i = 1; i < list.size(); ++i) InheritAll(list[i], PALETTE_COMMON, i);
  return list;
}

// Overloads picked by the entry's type, so the std::visit lambda in AppendOwnEntries reaches the
// matching palette list; the second argument only selects the overload.
std::vector<cEdBlock>& PaletteList(cEdStage& stage, const cEdBlock&) { return stage.m_vPaletteBlocks; }
std::vector<cEdChara>& PaletteList(cEdStage& stage, const cEdChara&) { return stage.m_vPaletteCharas; }
std::vector<cEdItem>& PaletteList(cEdStage& stage, const cEdItem&) { return stage.m_vPaletteItems; }

// Where the stage's own entries landed in its palette, by symbol.
struct OwnEntry {
  // The variant's index(): 0 block, 1 character, 2 item, as PlaceCell's switch reads it.
  std::size_t list;  // the variant's alternative: block, character, item
  // Position in that palette list, counted after the common entries already there.
  std::size_t index;
};
using OwnSymbols = std::map<char, OwnEntry>;

// Entries are appended in the given order, each to the end of its own list, so the first own
// character lands at the size of the common character list.
OwnSymbols AppendOwnEntries(cEdStage& stage, const std::vector<StageEntry>& entries) {
  OwnSymbols symbols;
  for (const StageEntry& own : entries) {
    const std::size_t index = std::visit(
        [&](const auto& entry) {
          auto& list = PaletteList(stage, entry);
          list.push_back(entry);
          return list.size() - 1;
        },
        own.entry);
    // emplace fails for a symbol already recorded, so two entries sharing a symbol stop the build.
    if (!symbols.emplace(own.symbol, OwnEntry{own.entry.index(), index}).second) {
      throw std::invalid_argument(std::string("stage symbol '") + own.symbol + "' is given twice");
    }
  }
  return symbols;
}

// The layout's own symbols are tried first, so a stage can give 'H' its own hero; only symbols
// missing from `own` reach the fixed table below.
void PlaceCell(cEdStage& stage, const OwnSymbols& own, char cell, std::size_t x, std::size_t y) {
  const auto block = [&](std::size_t index) { stage.m_vPlacedBlocks.push_back(Placed(stage.m_vPaletteBlocks, index, x, y)); };
  const auto chara = [&](std::size_t index) {
    cEdChara placed = Placed(stage.m_vPaletteCharas, index, x, y);
    placed.m_nDropItem = -1;  // carries nothing
    stage.m_vPlacedCharas.push_back(placed);
  };
  const auto item = [&](std::size_t index) { stage.m_vPlacedItems.push_back(Placed(stage.m_vPaletteItems, index, x, y)); };
  if (const auto found = own.find(cell); found != own.end()) {
    const std::size_t index = found->second.index;
    switch (found->second.list) {
      case 0: stage.m_vPlacedBlocks.push_back(Placed(stage.m_vPaletteBlocks, index, x, y)); break;
      case 1: chara(index); break;
      // The variant has three alternatives, so anything other than 0 or 1 here is 2, an item.
      default: item(index); break;
    }
    return;
  }
  switch (cell) {
    // Empty cell: nothing is placed.
    case '.': break;
    case '#': block(BLOCK_GROUND); break;
    case 'B': block(BLOCK_BRICK); break;
    case '^': block(BLOCK_SPIKES); break;
    case '~': block(BLOCK_CLOUD); break;
    case 'H': chara(CHARA_HERO); break;
    case 'w': chara(CHARA_WALKER); break;
    case 's': chara(CHARA_SHOOTER); break;
    case 'f': chara(CHARA_FLYER); break;
    case 'c': item(ITEM_COIN); break;
    case 'h': item(ITEM_HEART); break;
    case 'G': item(ITEM_GOAL); break;
    // Any character outside both the own symbols and this table stops the build.
    default: throw std::invalid_argument(std::string("unknown cell '") + cell + "' in the stage layout");
  }
}

}  // namespace

cEdStage BuildStage(const StageLayout& layout) {
  // No rows gives width 0, which fails the check below along with the row count.
  const std::size_t width = layout.rows.empty() ? 0 : layout.rows.front().size();
  // Only the first row's length is checked here; the placing loop compares every row with it.
  if (layout.rows.size() != kStageRows || width < kViewColumns) {
    throw std::invalid_argument(std::string("stage layout ") + layout.name + " is not 15 rows of 20 cells or more");
  }
  cEdStage stage;
  stage.m_strName = layout.name;
  stage.m_nWidth = static_cast<std::int32_t>(width);
  stage.m_nHeight = static_cast<std::int32_t>(kStageRows);
  // The area objects may be in is the whole play map (the stage and its
  // margin of ten cells on each side), as the editor sets it; either
  // extent counts from the screen's width.
  stage.m_nAreaExtraX = static_cast<std::int32_t>((width + 20) * 32 - kScreenWidth);
  stage.m_nAreaExtraY = static_cast<std::int32_t>((kStageRows + 20) * 32 - kScreenWidth);
  stage.SetSpeedLevel(kSpeedLevel);
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = kTimeLimit;
  stage.m_bStartBanner = 1;
  stage.m_nBgm = kStageMusicEntry;
  stage.m_bBgmLoop = 1;

  cEdBackground sky;
  sky.m_strImage = kBackgroundImage;
  sky.m_dSpeedX = 0.5;
  sky.m_dSpeedY = 0.5;
  stage.m_vBackgrounds = {sky};

  // The common lists go in first so that fixed indices such as BLOCK_GROUND in PlaceCell and the
  // own entries' indices line up.
  stage.m_vPaletteBlocks = StagePalette(CommonBlocks());
  stage.m_vPaletteCharas = StagePalette(CommonCharas());
  stage.m_vPaletteItems = StagePalette(CommonItems());
  // For the last part the common goal is replaced by the last-part goal and pointed back at the
  // common goal, but inheritance of the item-command group is cleared so it keeps its own commands
  // rather than the template's.
  if (layout.goal == eGoalKind::LastPart) {
    cEdItem& goal = stage.m_vPaletteItems.at(ITEM_GOAL);
    goal = GoalItem(eGoalKind::LastPart);
    InheritAll(goal, PALETTE_COMMON, ITEM_GOAL);
    goal.m_vInheritFlag.at(kItemCommandGroup) = 0;
  }
  // Must run after the palettes are filled and the goal replaced, so own entries are indexed after
  // the common ones.
  const OwnSymbols own = AppendOwnEntries(stage, layout.entries);

  // Rows are placed top to bottom and each row left to right, which is the order of the placed
  // lists.
  for (std::size_t y = 0; y < kStageRows; ++y) {
    const std::string& row = layout.rows[y];
    // The first row always passes, as the width was taken from it.
    if (row.size() != width) {
      throw std::invalid_argument(std::string("stage layout ") + layout.name + " has rows of different lengths");
    }
    for (std::size_t x = 0; x < width; ++x) PlaceCell(stage, own, row[x], x, y);
  }
  return stage;
}

// Each path is paired with the layout built for it; paths come from demo_stage_names.h.
std::vector<DemoStageFile> DemoStageFiles() {
  std::vector<DemoStageFile> files = {
      {kStoryStageFile,
       {"はじまりの草原",
        {
            "............................................................",
            "............................................................",
            "............................................................",
            "............................................................",
            "............................................................",
            "............................................................",
            "................................c...........................",
            "...............................c............................",
            "................ccc...........c.............................",
            "...............BBBBB........................................",
            "B..........c.c......................................h......B",
            "B.........BBBBB....................................BBBBB...B",
            "B.H.........w.............w...~....s............w........G.B",
            "####################..##################...#################",
            "####################^^##################^^^#################",
        },
        eGoalKind::NextPart}},
      {kChallengeStageFile,
       {"チャレンジ1 前半",
        {
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "................................f.......",
            "........................................",
            "B........c.c.....cccc..................B",
            "B.......BBBBB..........................B",
            "B.H...........w...........s..........G.B",
            "##################..####################",
            "##################^^####################",
        },
        eGoalKind::NextPart}},
      {kChallengePart2File,
       {"チャレンジ1 後半",
        {
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "........................................",
            "..............................f.........",
            "........................................",
            ".........................cc.............",
            "B...........ccc.....h..................B",
            "B.................BBBBB..BB............B",
            "B.H.....w.........w..............s...G.B",
            "############...#########....############",
            "############^^^#########^^^^############",
        },
        eGoalKind::LastPart}},
      {kFreeStageFile,
       {"フリーステージ",
        {
            "..................................................",
            "..................................................",
            "..................................................",
            "..................................................",
            "..................................................",
            ".........................f........................",
            "...................cc.............................",
            "..................c...............................",
            "......................................f...........",
            "..................................................",
            "B.....c.c.c...........ccc................h.......B",
            "B....BBBBBBB............................BBBBB....B",
            "B.H.......w......~............s...........w...G..B",
            "######################...########...##############",
            "######################^^^########^^^##############",
        },
        eGoalKind::NextPart}},
  };
  // The combat stages follow the four above, so the list runs story, challenge parts, free, then
  // fort, forest, tower and boss.
  std::vector<DemoStageFile> combat = CombatStageFiles();
  files.insert(files.end(), combat.begin(), combat.end());
  return files;
}

}  // namespace demo
