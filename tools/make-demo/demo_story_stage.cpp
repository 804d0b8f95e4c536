/*
 * Builds a story stage from a plan, and supplies small helpers for the stages' friendly characters
 * and flows. BuildStoryStage first hands BuildStage the layout with only its common cells. It then
 * adds each plan block, character and item to the stage's palettes and places it wherever its
 * letter appears in the rows. Any leftover letter makes it throw std::invalid_argument. The
 * helpers build a friend, a flow that runs once when the hero comes near, a flow run before the
 * stage starts, a distance condition and a command that stops the running flow for good.
 */
#include "tools/make-demo/demo_story_stage.h"

#include <set>
#include <stdexcept>

#include "tools/make-demo/demo_flows.h"

namespace demo {

namespace {

// These cells are left to BuildStage, and a plan may not use any of them as its own letter.
constexpr char kCommonCells[] = ".#B^~HwsfchG";
// Distance condition: within a circle round the character.
constexpr std::int8_t kDistanceCircle = 6;
constexpr std::int8_t kWithin = 0;
// Friends have HP enough never to fall to an enemy's contact.
constexpr std::int32_t kFriendHp = 999;

bool IsCommonCell(char cell) { return std::string(kCommonCells).find(cell) != std::string::npos; }

template <class T>
void AddEntries(std::vector<T>& palette, std::vector<T>& placed, const std::vector<std::pair<char, T>>& entries,
                const std::vector<std::string>& rows, std::set<char>& letters) {
  for (const auto& [letter, entry] : entries) {
    // One `letters` set serves all three AddEntries calls, so a letter used for a block cannot
    // also name a character or an item. insert().second is false on a repeat.
    if (IsCommonCell(letter) || !letters.insert(letter).second) {
      throw std::invalid_argument(std::string("letter '") + letter + "' of a story stage is taken");
    }
    // The index is taken before the push, so it is the new entry's own index. A letter that
    // appears nowhere in the rows still adds a palette entry, with no placement.
    const std::size_t index = palette.size();
    palette.push_back(entry);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        if (rows[y][x] == letter) placed.push_back(Placed(palette, index, x, y));
      }
    }
  }
}

}  // namespace

cEdStage BuildStoryStage(const StoryStagePlan& plan) {
  // The common cells first, the stage's own letters read as empty cells there.
  std::vector<std::string> common = plan.layout.rows;
  for (std::string& row : common) {
    for (char& cell : row) {
      // In the mansion, "B.H..W..b" becomes "B.H......", so BuildStage sees only common cells.
      if (!IsCommonCell(cell)) cell = '.';
    }
  }
  // AddEntries appends after whatever BuildStage already put in the palettes, so the stage's own
  // entries take the indices that follow.
  cEdStage stage = BuildStage({plan.layout.name, common, plan.layout.goal});
  std::set<char> letters;
  AddEntries(stage.m_vPaletteBlocks, stage.m_vPlacedBlocks, plan.blocks, plan.layout.rows, letters);
  AddEntries(stage.m_vPaletteCharas, stage.m_vPlacedCharas, plan.charas, plan.layout.rows, letters);
  AddEntries(stage.m_vPaletteItems, stage.m_vPlacedItems, plan.items, plan.layout.rows, letters);
  for (const std::string& row : plan.layout.rows) {
    for (char cell : row) {
      // This check runs only after all three lists are added, so it catches letters that none of
      // them claims.
      if (!IsCommonCell(cell) && letters.count(cell) == 0) {
        throw std::invalid_argument(std::string("unknown cell '") + cell + "' in stage layout " + plan.layout.name);
      }
    }
  }
  return stage;
}

cEdChara Friend(const char* name, std::uint8_t graphicKind, std::int16_t graphic) {
  cEdChara chara;
  chara.m_strName = name;
  chara.m_nGraphicKind = graphicKind;
  chara.m_nGraphicNo = graphic;
  chara.m_nControl = 1;
  chara.m_nTeam = 0;
  chara.m_nMaxHP = kFriendHp;
  chara.m_nPower = 0;
  chara.m_bFixedFacing = 0;
  chara.m_nDropItem = -1;
  return chara;
}

// The flow is gated by the distance condition. It first targets the hero and turns toward it, runs
// the given commands, then stops itself for good, so it runs at most once. For example, 8 half
// blocks is four blocks.
cEdFlow WhenHeroNear(int halfBlocks, std::initializer_list<cEdCommand> commands) {
  cEdFlow flow = MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO}),
                                           FlowCommand(CMD_TURN, 0, {TURN_TO_TARGET})});
  flow.m_vCommand.insert(flow.m_vCommand.end(), commands.begin(), commands.end());
  flow.m_vCommand.push_back(StopThisFlow());
  flow.m_vCondition.push_back(HeroWithin(halfBlocks));
  return flow;
}

cEdFlow AtStageStart(std::initializer_list<cEdCommand> commands) {
  cEdFlow flow = MakeFlow(TRIGGER_BEFORE_STAGE_START, commands);
  // Every command of a stage-start flow is marked no-wait.
  for (cEdCommand& command : flow.m_vCommand) command.m_bNoWait = 1;
  return flow;
}

cEdCondition HeroWithin(int halfBlocks) {
  cEdCondition near;
  near.m_nKind = COND_DISTANCE;
  near.m_nValue = halfBlocks;
  near.m_nDistanceMode = kDistanceCircle;
  near.m_nOperator = kWithin;
  return near;
}

// FLOWTARGET_RUNNING makes the flow that runs this command stop itself.
cEdCommand StopThisFlow() { return FlowCommand(CMD_FLOW_CONTROL, 0, {FLOWOP_STOP_FOR_GOOD, FLOWTARGET_RUNNING}); }

}  // namespace demo
