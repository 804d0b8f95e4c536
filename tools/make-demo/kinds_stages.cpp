#include "tools/make-demo/kinds_stages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "model/definitions/block.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_story_commands.h"
#include "tools/make-demo/demo_story_stage.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_project.h"

namespace demo {

namespace {

constexpr int kStatusCount = CHARA_STATUS_SCORE + 1;
constexpr int kSystemStatusCount = SYSTEM_STATUS_LIVES + 1;
constexpr int kStatusOpCount = STATUSOP_PERCENT + 1;
constexpr int kStatus2Count = STATUS2_SCROLL_SYNC + 1;
constexpr int kStatus3Count = STATUS3_ON_SCREEN + 1;
constexpr int kCompareCount = CMP_LT + 1;
// Operands: a constant, a random number, a variable, a status.
constexpr int kOperandKinds = 4;
// Distance modes: the band ahead, behind, both, above, below, both, a circle.
constexpr int kDistanceModes = 7;
// The operands' base of an HP or SP change: the value, the maximum, the current.
constexpr int kHpBases = 3;
constexpr std::int32_t kOperand = 3;
constexpr std::int32_t kSafeHp = 500;
constexpr std::int32_t kTimeLimit = 300;
// The first stage clears itself when everything has run (tenths of a second).
constexpr std::int16_t kClearAfter = 30;
// The first stage shows two of the bitmaps (a flow command toggles the
// second), the clearing stage the rest: each layer is drawn over the whole
// screen on every frame, and the first stage's play is long.
constexpr std::size_t kFirstStageBackgrounds = 2;
// Parameters of the status operation past those demo_flows.h names.
constexpr int kOpOperandKind = 6, kOpRandomLow = 8, kOpRandomHigh = 9, kOpOperandVarKind = 10,
              kOpOperandVarIndex = 11, kOpOperandTarget = 12, kOpOperandStatus = 13, kOpPercent = 14,
              kOpHpBase = 15;

cEdCommand NoWait(cEdCommand command) {
  command.m_bNoWait = 1;
  return command;
}

cEdFlow Always(std::vector<cEdCommand> commands) {
  cEdFlow flow = MakeFlow(TRIGGER_ALWAYS, {});
  flow.m_vCommand = std::move(commands);
  return flow;
}

// The status operation on `subject`'s `status` with an operand of `kind`
// (the random range and the variable and status it names set alike).
cEdCommand StatusWith(eStatusTarget subject, int status, int op, int operandKind, int variant) {
  cEdCommand command = StatusOp(kInFlow, subject, status, static_cast<eStatusOp>(op), kOperand);
  auto& p = command.m_vParam;
  p.at(kOpOperandKind) = operandKind;
  p.at(kOpRandomLow) = 1;
  p.at(kOpRandomHigh) = kOperand;
  p.at(kOpOperandVarKind) = variant % 2;
  p.at(kOpOperandVarIndex) = 1;
  p.at(kOpOperandTarget) = variant % 3;
  p.at(kOpOperandStatus) = variant % kStatusCount;
  p.at(kOpPercent) = variant % 2;
  p.at(kOpHpBase) = variant % kHpBases;
  p.at(OP_INDEX) = 1;
  return NoWait(command);
}

// Every operation on every status of itself, of its target (itself) and of
// the play, each with the operand kinds in turn; each status set back to a
// value that keeps the character and the play going.
cEdFlow StatusOperations() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_SELF}))};
  int variant = 0;
  for (const eStatusTarget subject : {STATUS_TARGET_SELF, STATUS_TARGET_TARGET}) {
    for (int status = 0; status < kStatusCount; ++status) {
      for (int op = 0; op < kStatusOpCount; ++op) {
        commands.push_back(StatusWith(subject, status, op, variant % kOperandKinds, variant));
        ++variant;
      }
      commands.push_back(NoWait(StatusOp(kInFlow, subject, status, STATUSOP_SET,
                                         status <= CHARA_STATUS_MAX_SP ? kSafeHp : 0)));
    }
  }
  for (int status = 0; status < kSystemStatusCount; ++status) {
    for (int op = 0; op < kStatusOpCount; ++op) {
      commands.push_back(StatusWith(STATUS_TARGET_SYSTEM, status, op, variant % kOperandKinds, variant));
      ++variant;
    }
    const std::int32_t safe = status == SYSTEM_STATUS_TIME ? kTimeLimit : status == SYSTEM_STATUS_LIVES ? 3 : 0;
    commands.push_back(NoWait(StatusOp(kInFlow, STATUS_TARGET_SYSTEM, status, STATUSOP_SET, safe)));
  }
  for (int varKind = 0; varKind < 2; ++varKind) {
    for (int op = 0; op < kStatusOpCount; ++op) {
      commands.push_back(NoWait(VariableOp(kInFlow, varKind, 1, static_cast<eStatusOp>(op), kOperand)));
    }
  }
  // The second status operation on every item of each subject, the
  // vanishing last.
  for (const eStatusTarget subject : {STATUS_TARGET_SYSTEM, STATUS_TARGET_TARGET, STATUS_TARGET_SELF}) {
    for (int item = kStatus2Count - 1; item >= 0; --item) {
      if (item == STATUS2_VANISH && subject != STATUS_TARGET_SELF) continue;
      commands.push_back(NoWait(Status2(kInFlow, subject, item, item == STATUS2_SCALE ? 100 : 1)));
      if (item != STATUS2_VANISH) commands.push_back(NoWait(Status2(kInFlow, subject, item, item == STATUS2_SCALE ? 100 : 0)));
    }
  }
  commands.push_back(StopThisFlow());
  return Always(std::move(commands));
}

// The same on the hero, whose sight, flying and scale only it has; set back.
cEdFlow HeroStatus() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO}))};
  for (int op = 0; op < kStatusOpCount; ++op) {
    commands.push_back(NoWait(StatusOp(kInFlow, STATUS_TARGET_TARGET, CHARA_STATUS_SIGHT, static_cast<eStatusOp>(op), 2)));
  }
  commands.push_back(NoWait(StatusOp(kInFlow, STATUS_TARGET_TARGET, CHARA_STATUS_SIGHT, STATUSOP_SET, 0)));
  for (int item = STATUS2_TRANSPARENT; item < kStatus2Count; ++item) {
    commands.push_back(NoWait(Status2(kInFlow, STATUS_TARGET_TARGET, item, item == STATUS2_SCALE ? 150 : 1)));
    commands.push_back(NoWait(Status2(kInFlow, STATUS_TARGET_TARGET, item, item == STATUS2_SCALE ? 100 : 0)));
  }
  commands.push_back(StopThisFlow());
  return Always(std::move(commands));
}

cEdCondition Condition(int kind, int target, int status, int op, int operandKind, int variant) {
  cEdCondition condition;
  condition.m_nKind = static_cast<std::int8_t>(kind);
  condition.m_nTarget = static_cast<std::int8_t>(target);
  condition.m_nStatus = static_cast<std::int8_t>(status);
  condition.m_nOperator = static_cast<std::int8_t>(op);
  condition.m_nOperandKind = static_cast<std::int8_t>(operandKind);
  condition.m_nLeftKind = static_cast<std::int8_t>(variant % 3 == 2 ? 1 : 0);
  condition.m_nLeftVarKind = static_cast<std::int8_t>(variant % 2);
  condition.m_nVarIndex = 1;
  condition.m_nValue = kOperand;
  condition.m_nRandomMin = 1;
  condition.m_nRandomMax = kOperand;
  condition.m_nOperandTarget = static_cast<std::int8_t>(variant % 3);
  condition.m_nOperandStatus = static_cast<std::int8_t>(variant % kStatusCount);
  condition.m_nOperandVarKind = static_cast<std::int8_t>(variant % 2);
  condition.m_nOperandVarIndex = 1;
  condition.m_bPercent = static_cast<std::int8_t>(variant % 2);
  condition.m_nDistanceMode = static_cast<std::int8_t>(variant % kDistanceModes);
  return condition;
}

// A flow for each condition: every kind, every status of each status kind
// (each of the play's too), every distance mode, the subjects, operators
// and operand kinds turning with them (each status's is read alike);
// tested on every frame.
std::vector<cEdFlow> ConditionFlows() {
  std::vector<cEdCondition> conditions;
  int variant = 0;
  const auto add = [&](int kind, int target, int status) {
    conditions.push_back(Condition(kind, target, status, variant % kCompareCount, variant % kOperandKinds, variant));
    ++variant;
  };
  for (int kind = COND_COMMON_VAR; kind <= COND_CHARA_VAR; ++kind) add(kind, 0, 0);
  for (int status = 0; status < kStatusCount; ++status) add(COND_STATUS, status % 2, status);
  for (int status = 0; status < kSystemStatusCount; ++status) add(COND_STATUS, STATUS_TARGET_SYSTEM, status);
  for (int status = 0; status < kStatus2Count; ++status) add(COND_STATUS2, status % 2, status);
  for (int status = SYSTEM2_AUTO_SCROLL_X; status <= SYSTEM2_AUTO_SCROLL_Y; ++status) {
    add(COND_STATUS2, STATUS_TARGET_SYSTEM, status);
  }
  for (int status = 0; status < kStatus3Count; ++status) add(COND_STATUS3, status % 2, status);
  for (int mode = 0; mode < kDistanceModes; ++mode) {
    cEdCondition near = Condition(COND_DISTANCE, 0, 0, mode % 2 == 0 ? CMP_EQ : CMP_NE, 0, variant++);
    near.m_nDistanceMode = static_cast<std::int8_t>(mode);
    conditions.push_back(near);
  }
  std::vector<cEdFlow> flows;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    cEdFlow flow = MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, 1)});
    flow.m_vCondition = {conditions[i]};
    flow.m_nConditionMode = static_cast<std::uint8_t>(i % 2);
    flow.m_bConditionOnce = static_cast<std::uint8_t>(i % 3 == 0);
    flows.push_back(flow);
  }
  return flows;
}

// A flow of every trigger, each doing a little when it fires.
std::vector<cEdFlow> TriggerFlows() {
  std::vector<cEdFlow> flows;
  for (int trigger = TRIGGER_DAMAGED; trigger < FLOW_TRIGGER_COUNT; ++trigger) {
    flows.push_back(MakeFlow(static_cast<eFlowTrigger>(trigger), {FlowCommand(CMD_WAIT, 1)}));
  }
  return flows;
}

std::shared_ptr<cEdMove> Warp(int mode, int coord) {
  std::shared_ptr<cEdMove> move = StraightMove(MOVEDIR_FRONT, 0);
  move->m_nPositionMode = static_cast<std::uint8_t>(mode);
  move->m_nCoordKind = static_cast<std::uint8_t>(coord);
  move->m_nDistance = 1;
  move->m_nDistanceCoef = 1;
  move->m_nTargetCellX = 12;
  move->m_nTargetCellY = 5;
  move->m_nTargetDotX = 4;
  move->m_nTargetDotY = 4;
  move->m_bUseX = 1;
  move->m_bUseY = static_cast<std::uint8_t>(coord % 2);
  return move;
}

// Every flow command kind once, in the order of the kinds (the stage clear
// and flow control apart), each movement with its own record, each launch
// with a shot record.
std::vector<cEdCommand> EveryFlowCommand(const StoryMedia& media) {
  std::vector<cEdCommand> commands;
  for (int kind = CMD_WAIT; kind <= CMD_MOVE_AVOID_OFFSCREEN; ++kind) {
    std::shared_ptr<cEdMove> move = StraightMove(MOVEDIR_FRONT, 10);
    move->m_nRadius = 2;
    move->m_nDistance = 2;
    move->m_nMaxSpeed = 20;
    move->m_bInertia = static_cast<std::uint8_t>(kind % 2);
    commands.push_back(MoveCommand(static_cast<eFlowCommand>(kind), 1, move));
  }
  commands.push_back(FlowCommand(CMD_STOP_MOVE, 0));
  for (int mode = TURN_LEFT; mode <= TURN_FROM_WALL; ++mode) commands.push_back(FlowCommand(CMD_TURN, 0, {mode}));
  for (int control = JUMP_AT_ONCE; control <= JUMP_BY_KEY_AND_SPEED; ++control) {
    commands.push_back(FlowCommand(CMD_JUMP, 1, {control, 30}));
  }
  commands.push_back(FlowCommand(CMD_GAME_WAIT, 1));
  commands.push_back(Message(kInFlow, "kinds", {MSGPOS_ABOVE_SELF}, DISPLAY_FOR_TIME, 1, false));
  for (int target = TARGET_HERO; target <= TARGET_FIRST_FOUND; ++target) {
    commands.push_back(NoWait(FlowCommand(CMD_SET_TARGET, 0, {target})));
  }
  for (int palette = ITEMPALETTE_COMMON; palette <= ITEMPALETTE_STAGE; ++palette) {
    commands.push_back(FlowCommand(CMD_GET_ITEM, 0, {palette, ITEM_COIN}));
  }
  commands.push_back(FlowCommand(CMD_CHANGE_GRAPHIC, 0, {1, kWalkerGraphic}));
  commands.push_back(FlowCommand(CMD_CHANGE_BASE_ANIME_SET, 0, {media.danceSet}));
  commands.push_back(FlowCommand(CMD_PLAY_ANIME, 0, {media.waveAnime}));
  commands.push_back(Effect(kInFlow, media.burstEffect, {EFFECTPOS_ACTOR_CENTRE}, 100));
  commands.push_back(CharaEffect(kInFlow, media.charaEffect[1], 0));
  commands.push_back(ScreenEffect(kInFlow, media.screenEffect[1], 2));
  commands.push_back(Picture(kInFlow, media.signPicture, {EFFECTPOS_SCREEN_CELL, 2, 2}, 100, DISPLAY_FOR_TIME, 1, false));
  commands.push_back(Tone(kInFlow, 255, 0, 0, 50, 2, true, false));
  for (int action = BGACTION_SHOW; action <= BGACTION_TOGGLE; ++action) {
    commands.push_back(FlowCommand(CMD_CHANGE_BACKGROUND, 0, {1, action}));
  }
  commands.push_back(Sound(kInFlow, media.coinSound));
  commands.push_back(Music(kInFlow, media.stageMusic, true));
  commands.push_back(Code(kInFlow, "1+2*3"));
  for (cEdCommand& command : commands) command.m_nSound = static_cast<std::int16_t>(command.m_nKind % 2 ? media.coinSound : 0);
  return commands;
}

// Every warp mode with every coordinate kind, then back where it stood.
std::vector<cEdCommand> EveryWarp() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO}))};
  for (int mode = WARP_BY_DIRECTION; mode <= WARP_TO_COORDINATES; ++mode) {
    for (int coord = WARPCOORD_RELATIVE; coord <= WARPCOORD_SCREEN; ++coord) {
      commands.push_back(MoveCommand(CMD_WARP, 0, Warp(mode, coord)));
    }
  }
  commands.push_back(WarpToCell(kInFlow, 14, 10));
  return commands;
}

// Every shot pattern with every movement, the other choices of the shot
// record turning with them.
std::vector<cEdCommand> EveryShot() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_NEAREST}))};
  int n = 0;
  for (int pattern = 0; pattern < SHOT_PATTERN_COUNT; ++pattern) {
    for (int move = 0; move < SHOT_MOVE_COUNT; ++move, ++n) {
      std::shared_ptr<cEdShot> shot = SingleShot(static_cast<std::int16_t>(n % 4), 20, 8, 0);
      shot->m_nPattern = static_cast<std::uint8_t>(pattern);
      shot->m_nMoveKind = static_cast<std::uint8_t>(move);
      shot->m_nShotCount = static_cast<std::uint8_t>(1 + n % 4);
      shot->m_anPatternParam[0] = static_cast<std::int16_t>(10 + n % 3);
      shot->m_anPatternParam[1] = 2;
      shot->m_anPatternParam[2] = 1;
      shot->m_anMoveParam[0] = 20;
      shot->m_anMoveParam[1] = 5;
      shot->m_anMoveParam[2] = 2;
      shot->m_nDirection = static_cast<std::uint8_t>(n % SHOT_DIRECTION_COUNT);
      shot->m_bAimTarget = static_cast<std::uint8_t>(n % 2);
      shot->m_nAngle = static_cast<std::int16_t>(15 * (n % 5));
      shot->m_nAngleStep = 10;
      shot->m_bMirrorAngle = static_cast<std::uint8_t>(n % 3 == 0);
      shot->m_nAngleRandom = static_cast<std::int16_t>(n % 7);
      shot->m_bRotateFormation = static_cast<std::uint8_t>(n % 2);
      shot->m_nExtraVolleys = static_cast<std::uint8_t>(n % 3);
      shot->m_nOffsetX = 4;
      shot->m_nOffsetXStep = 2;
      shot->m_nOffsetY = 2;
      shot->m_nOffsetYStep = 1;
      shot->m_bMirrorOffsetX = static_cast<std::uint8_t>(n % 2);
      shot->m_bMirrorOffsetY = static_cast<std::uint8_t>(n % 3 == 1);
      shot->m_bScrollSync = static_cast<std::uint8_t>(n % 5 == 0);
      shot->m_nSpeedStep = 2;
      shot->m_bAccel = static_cast<std::uint8_t>(n % 2);
      shot->m_nAccel = 2;
      shot->m_nAccelStep = 1;
      shot->m_nRangeStep = 1;
      shot->m_bStopAtRange = static_cast<std::uint8_t>(n % 2);
      shot->m_bRange = static_cast<std::uint8_t>(n % 3 != 2);
      shot->m_bLifetime = static_cast<std::uint8_t>(n % 3 == 2);
      shot->m_nLifetime = 30;
      shot->m_nLifetimeStep = 2;
      shot->m_bThroughBlocks = static_cast<std::uint8_t>(n % 2);
      shot->m_bPierce = static_cast<std::uint8_t>(n % 3 == 0);
      shot->m_bHitShots = static_cast<std::uint8_t>(n % 4 == 0);
      shot->m_nShotStrength = static_cast<std::uint8_t>(n % 3);
      shot->m_nItemKind = static_cast<std::uint8_t>(n % 3);
      shot->m_nItemIndex = ITEM_COIN;
      shot->m_bHidden = static_cast<std::uint8_t>(n % 11 == 0);
      shot->m_bShooterTeam = static_cast<std::uint8_t>(n % 2);
      commands.push_back(ShotCommand(0, shot));
    }
  }
  return commands;
}

// A sword of every type, and summons of blocks (each mode, from either
// palette), characters and items.
std::vector<cEdCommand> SwordsAndSummons(std::size_t swordTypes) {
  std::vector<cEdCommand> commands;
  for (std::size_t type = 0; type < swordTypes; ++type) {
    std::shared_ptr<cEdShot> shot = cEdShot::Create();
    shot->m_nMoveKind = static_cast<std::uint8_t>(type);
    shot->m_nPower = 1;
    shot->m_nImpact = 1;
    commands.push_back(ShotCommand(1, shot, CMD_SWORD));
  }
  int n = 0;
  for (const eFlowCommand kind : {CMD_SUMMON_BLOCK, CMD_SUMMON_CHARACTER, CMD_SUMMON_ITEM}) {
    for (int palette = ITEMPALETTE_COMMON; palette <= ITEMPALETTE_STAGE; ++palette) {
      for (int mode = BLOCK_SUMMON_PLACE; mode <= BLOCK_SUMMON_PLACE_OR_REMOVE; ++mode, ++n) {
        std::shared_ptr<cEdShot> shot = cEdShot::Create();
        shot->m_nShotCount = 1;
        shot->m_nPattern = static_cast<std::uint8_t>(n % SHOT_PATTERN_COUNT);
        shot->m_nDirection = static_cast<std::uint8_t>(n % 4 == 0 ? SHOTDIR_UP : SHOTDIR_FRONT);
        shot->m_nBlockMode = static_cast<std::uint8_t>(mode);
        shot->m_bProtectPlayer = static_cast<std::uint8_t>(n % 2);
        shot->m_bProtectCharas = static_cast<std::uint8_t>(n % 3 == 0);
        shot->m_nSummonPalette = static_cast<std::uint8_t>(palette);
        const int index = kind == CMD_SUMMON_BLOCK ? int{BLOCK_BRICK} : kind == CMD_SUMMON_CHARACTER ? int{CHARA_WALKER} : int{ITEM_COIN};
        shot->m_nSummonIndex = static_cast<std::int16_t>(index);
        shot->m_nSummonTeam = static_cast<std::uint8_t>(n % 3);
        shot->m_bNoScore = static_cast<std::uint8_t>(n % 2);
        shot->m_bSummonReverse = static_cast<std::uint8_t>(n % 3 == 1);
        commands.push_back(ShotCommand(0, shot, kind));
      }
    }
  }
  return commands;
}

// The flow-control operations on each set of flows, the last stopping the
// flow that runs them.
cEdFlow EveryFlowControl() {
  std::vector<cEdCommand> commands;
  for (int op = FLOWOP_START; op <= FLOWOP_DELETE; ++op) {
    for (int target = FLOWTARGET_OTHERS; target <= FLOWTARGET_BY_ID; ++target) {
      commands.push_back(FlowCommand(CMD_FLOW_CONTROL, 0, {op, target, 7}));
    }
  }
  commands.push_back(StopThisFlow());
  return Always(std::move(commands));
}

// Every item command kind but the stage clear, on one item.
cEdItem EveryItemCommand(const StoryMedia& media) {
  cEdItem item;
  item.m_strName = "kinds";
  item.m_nGraphicNo = kItemStar;
  for (int kind = ICMD_CHANGE_FLOW; kind < ITEM_COMMAND_COUNT; ++kind) {
    if (kind == ICMD_STAGE_CLEAR) continue;
    cEdCommand command = ItemCommand(static_cast<eItemCommand>(kind));
    if (kind == ICMD_WARP) command = WarpToCell(kInItem, 3, 10);
    if (kind == ICMD_STATUS_OPERATION) command = StatusOp(kInItem, STATUS_TARGET_SELF, CHARA_STATUS_SP, STATUSOP_ADD, 1);
    if (kind == ICMD_STATUS_OPERATION2) command = Status2(kInItem, STATUS_TARGET_SELF, STATUS2_TRANSPARENT, 1);
    if (kind == ICMD_PLAY_SOUND) command = Sound(kInItem, media.coinSound);
    if (kind == ICMD_MESSAGE) command = Message(kInItem, "kinds", {MSGPOS_ABOVE_HERO}, DISPLAY_FOR_TIME, 1, false);
    item.m_vCommand.push_back(command);
  }
  for (int op = FLOW_CHANGE_ADD; op <= FLOW_CHANGE_DELETE; ++op) {
    cEdCommand change = ItemCommand(ICMD_CHANGE_FLOW, {op, 1});
    change.m_vFlow.push_back(MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, 1)}));
    change.m_vFlow.back().m_nId = 1;
    item.m_vCommand.push_back(change);
  }
  return item;
}

cEdItem ClearingItem() {
  cEdItem item;
  item.m_strName = "clear";
  item.m_nGraphicNo = kItemGoalFlag;
  // It takes all of the hero's flows away (ID 0: every flow) and sets the
  // hero's place on the world map.
  item.m_vCommand.push_back(ItemCommand(ICMD_CHANGE_FLOW, {FLOW_CHANGE_DELETE, 0}));
  item.m_vCommand.push_back(ItemCommand(ICMD_STAGE_CLEAR, {NEXTPART_FOLLOWING, 0, 1, 2, 3}));
  return item;
}

// A floor of each effect, under the hero's way.
std::vector<std::pair<char, cEdBlock>> Floors() {
  std::vector<std::pair<char, cEdBlock>> floors;
  const char letters[] = "123456";
  for (int effect = FLOOR_NONE; effect <= FLOOR_MOVE_RIGHT; ++effect) {
    cEdBlock block;
    block.m_strName = "floor";
    block.m_nGraphicNo = kBlockEarth;
    block.m_nEffect = static_cast<std::int8_t>(effect);
    block.m_nEffectValue = effect == FLOOR_SPEED_CHANGE ? 50 : 10;
    block.m_nItemKind = static_cast<std::int8_t>(effect % 3);
    block.m_nItemIndex = ITEM_COIN;
    block.m_bOverlay = static_cast<std::int8_t>(effect == FLOOR_NONE);
    block.m_nOverlayCell = 3;
    floors.emplace_back(letters[effect], block);
  }
  return floors;
}

cEdChara Exhibitor(const char* name, std::vector<cEdFlow> flows) {
  cEdChara chara = Friend(name, 1, kHeroGraphic);
  chara.m_nFlying = FLYING_THROUGH_BLOCKS;
  chara.m_vFlow = std::move(flows);
  return chara;
}

// The stage keeps the hero's status and takes over the kept one; its
// backgrounds are `count` of the kinds' bitmaps from `first` on.
void KeepAndTakeOver(cEdStage& stage, std::size_t first, std::size_t count) {
  stage.m_bKeepStatus = 1;
  stage.m_bTakeOverStatus = 1;
  stage.m_bStatusBar = 1;
  stage.m_vBackgrounds.clear();
  const std::vector<DemoFile> bitmaps = KindsBitmaps();
  for (std::size_t i = first; i < bitmaps.size() && i < first + count; ++i) {
    cEdBackground layer;
    layer.m_strImage = bitmaps[i].name;
    layer.m_bAutoX = static_cast<std::int32_t>(i % 2);
    layer.m_dSpeedX = 0.5;
    stage.m_vBackgrounds.push_back(layer);
  }
}

// Reads of stored values the parts above leave out, each on an exhibitor
// of its own: the language's every character and system variable, read
// and assigned back (the assignments of the maximum HP and SP and of the
// auto-scroll speeds have effects of their own); moves to a point of every
// coordinate kind, each axis alone, ending and snapping on arrival, with
// the distance's units and timings; an angled move and one turning back
// with inertia; commands that name an animation, after a waiting command
// and after one that does not wait.
std::vector<cEdCommand> ExpressionReads() {
  return {Code(kInFlow, "v1 = cid + z + mark + sight + power + imp + def + impd + stop + getsc + mhp + msp"),
          Code(kInFlow, "mhp = mhp msp = msp hp = hp sp = sp"),
          Code(kInFlow, "scrlx = scrlx scrly = scrly v2 = life + time + score")};
}

std::shared_ptr<cEdMove> ToPoint(int coord, int variant) {
  std::shared_ptr<cEdMove> move = StraightMove(MOVEDIR_FRONT, 20);
  move->m_nPositionMode = 1;
  move->m_nCoordKind = static_cast<std::uint8_t>(coord);
  move->m_nTargetCellX = 4;
  move->m_nTargetCellY = 3;
  move->m_nTargetDotX = 8;
  move->m_nTargetDotY = 8;
  move->m_bUseX = static_cast<std::uint8_t>(variant % 3 != 1);
  move->m_bUseY = static_cast<std::uint8_t>(variant % 3 != 2);
  move->m_bVerticalOnly = static_cast<std::uint8_t>(variant % 4 == 1);
  move->m_bHorizontalOnly = static_cast<std::uint8_t>(variant % 4 == 2);
  move->m_bEndOnArrival = 1;
  move->m_bSnapOnArrival = static_cast<std::uint8_t>(variant % 2);
  move->m_nTiming = static_cast<std::uint8_t>(variant % 3);
  move->m_nDistance = 2;
  move->m_nDistanceCoef = 1;
  move->m_nDistanceUnit = static_cast<std::uint8_t>(variant % 2);
  return move;
}

std::vector<cEdCommand> MoveReads(const StoryMedia& media) {
  std::vector<cEdCommand> commands;
  std::shared_ptr<cEdMove> angled = StraightMove(MOVEDIR_RIGHT, 10);
  angled->m_nAngle = 30;
  commands.push_back(MoveCommand(CMD_MOVE_STRAIGHT, 1, angled));
  for (const eMoveDirection direction : {MOVEDIR_RIGHT, MOVEDIR_LEFT}) {
    std::shared_ptr<cEdMove> inertial = StraightMove(direction, 20);
    inertial->m_bInertia = 1;
    inertial->m_nMaxSpeed = 20;
    inertial->m_dTurnFactor = 0.5;
    commands.push_back(MoveCommand(CMD_MOVE_STRAIGHT, 2, inertial));
  }
  cEdCommand waiting = FlowCommand(CMD_WAIT, 1);
  waiting.m_nAnime = static_cast<std::int16_t>(media.waveAnime);
  commands.push_back(waiting);
  commands.push_back(NoWait(FlowCommand(CMD_WAIT, 1)));
  commands.push_back(waiting);
  int variant = 0;
  for (int coord = 0; coord <= 3; ++coord) {
    for (int i = 0; i < 4; ++i, ++variant) commands.push_back(MoveCommand(CMD_MOVE_STRAIGHT, 1, ToPoint(coord, variant)));
  }
  // Already there (the point where it stands): it snaps at once, by either
  // axis alone.
  for (const int axis : {0, 1}) {
    std::shared_ptr<cEdMove> here = ToPoint(1, 0);
    here->m_nTargetCellX = here->m_nTargetCellY = here->m_nTargetDotX = here->m_nTargetDotY = 0;
    here->m_bSnapOnArrival = 1;
    here->m_bUseX = here->m_bHorizontalOnly = static_cast<std::uint8_t>(axis == 0);
    here->m_bUseY = here->m_bVerticalOnly = static_cast<std::uint8_t>(axis == 1);
    commands.push_back(MoveCommand(CMD_MOVE_STRAIGHT, 1, here));
  }
  return commands;
}

// A message window shown again by its ID, its text's codes of a common and
// a stage variable expanded; an effect the flow waits for. The flow runs
// once: the wait holds the whole play, and a wait on every round would
// leave the play a few frames between waits, so that a play of some
// hundred frames never reaches the other exhibitors' later commands.
std::vector<cEdCommand> PresentationReads(const StoryMedia& media) {
  cEdCommand message = Message(kInFlow, "#C1 #S2_3Z", {MSGPOS_ABOVE_SELF}, DISPLAY_FOR_TIME, 1, false);
  constexpr int kExpand = 9, kHasId = 12, kId = 13;
  message.m_vParam.at(kExpand) = 1;
  message.m_vParam.at(kHasId) = 1;
  message.m_vParam.at(kId) = 5;
  cEdCommand effect = Effect(kInFlow, media.burstEffect, {EFFECTPOS_ACTOR_CENTRE}, 100);
  constexpr int kWaitForEffect = 7;
  effect.m_vParam.at(kWaitForEffect) = 1;
  return {NoWait(message), NoWait(message), effect, StopThisFlow()};
}

// A condition on every status of the exhibitor itself and of the play, its
// left side the status (not a variable) against a constant.
std::vector<cEdFlow> StatusReads() {
  std::vector<cEdFlow> flows;
  const auto add = [&flows](int target, int status) {
    cEdCondition condition = Condition(COND_STATUS, target, status, CMP_NE, 0, 0);
    condition.m_nLeftKind = 0;
    cEdFlow flow = MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, 1)});
    flow.m_vCondition = {condition};
    flows.push_back(flow);
  };
  for (int status = 0; status < kStatusCount; ++status) add(STATUS_TARGET_SELF, status);
  for (int status = 0; status < kSystemStatusCount; ++status) add(STATUS_TARGET_SYSTEM, status);
  // Against a status of the play as the operand.
  constexpr int kStatusOperand = 2;
  for (int status = 0; status < kSystemStatusCount; ++status) {
    cEdCondition& condition = flows.emplace_back(flows.back()).m_vCondition.back();
    condition.m_nOperandKind = kStatusOperand;
    condition.m_nOperandTarget = STATUS_TARGET_SYSTEM;
    condition.m_nOperandStatus = static_cast<std::int8_t>(status);
  }
  return flows;
}

// The reader plays a character effect from the start, shows its colour
// while invincible and is hit by shots only; it carries an item.
cEdChara Reader(const StoryMedia& media) {
  std::vector<cEdCommand> commands = ExpressionReads();
  std::vector<cEdCommand> presentation = PresentationReads(media);
  commands.insert(commands.end(), presentation.begin(), presentation.end());
  std::vector<cEdFlow> flows = StatusReads();
  flows.insert(flows.begin(), Always(MoveReads(media)));
  flows.insert(flows.begin(), Always(std::move(commands)));
  cEdChara chara = Exhibitor("reads", std::move(flows));
  chara.m_nCharaEffect = static_cast<std::int16_t>(media.charaEffect[1]);
  chara.m_bCharaEffectLoop = 1;
  chara.m_nInvincible = 1;
  chara.m_nInvincibleColor = 1;
  chara.m_nHitRange = HIT_RANGE_CHARA_VS_SHOT;
  return chara;
}

// On the ground, twice a character's size and hit by shots only: the
// hero made flying and back; a sword of twice the size; homing on the
// hero, snapping on arrival, and charges, vertical only and not.
cEdChara GroundMover() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO})),
                                      NoWait(Status2(kInFlow, STATUS_TARGET_TARGET, STATUS2_FLYING, 1)),
                                      NoWait(Status2(kInFlow, STATUS_TARGET_TARGET, STATUS2_FLYING, 0))};
  std::shared_ptr<cEdShot> sword = cEdShot::Create();
  sword->m_nPower = 1;
  sword->m_nSize = 2;
  commands.push_back(ShotCommand(1, sword, CMD_SWORD));
  std::shared_ptr<cEdMove> homing = StraightMove(MOVEDIR_FRONT, 20);
  homing->m_bSnapOnArrival = 1;
  commands.push_back(MoveCommand(CMD_MOVE_HOMING, 3, homing));
  for (const std::uint8_t vertical : {0, 1}) {
    std::shared_ptr<cEdMove> charge = StraightMove(MOVEDIR_FRONT, 20);
    charge->m_bVerticalOnly = vertical;
    commands.push_back(MoveCommand(CMD_MOVE_CHARGE, 3, charge));
  }
  commands.push_back(StopThisFlow());
  cEdChara chara = Friend("ground", 1, kHeroGraphic);
  chara.m_vFlow = {Always(std::move(commands))};
  chara.m_nScale = 2;
  chara.m_nHitRange = HIT_RANGE_SHOT_VS_CHARA;
  return chara;
}

// Flying, homing on the hero and charging at it by the vertical axis alone.
cEdChara VerticalFlyer() {
  std::vector<cEdCommand> commands = {NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO}))};
  for (const eFlowCommand kind : {CMD_MOVE_HOMING, CMD_MOVE_CHARGE}) {
    std::shared_ptr<cEdMove> move = StraightMove(MOVEDIR_FRONT, 20);
    move->m_bVerticalOnly = 1;
    commands.push_back(MoveCommand(kind, 3, move));
  }
  commands.push_back(StopThisFlow());
  return Exhibitor("vertical flyer", {Always(std::move(commands))});
}

// A foe in the hero's way that does no harm but pushes: touched, it plays
// its effect at twice a character's size; it holds against an impact.
cEdChara HarmlessFoe(const StoryMedia& media) {
  cEdChara chara = Friend("foe", 1, kWalkerGraphic);
  chara.m_nTeam = 1;
  chara.m_nMaxHP = kSafeHp;
  chara.m_nEffect = static_cast<std::int16_t>(media.burstEffect);
  chara.m_nScale = 2;
  chara.m_nImpactResist = 1;
  chara.m_nImpact = 1;
  return chara;
}

// Two bystanders that another character takes away in play: one vanished,
// one whose HP it sets to nothing (each found by its character number), so
// that the stage's pass over the dead runs between frames.
constexpr std::uint8_t kVanishedId = 42, kKilledId = 43;

cEdChara Bystander(const char* name, std::uint8_t id) {
  cEdChara chara = Exhibitor(name, {});
  chara.m_nCharaId = id;
  return chara;
}

cEdCommand TargetById(std::uint8_t id) {
  constexpr int kAllTeams = 1, kById = 1;
  return NoWait(FlowCommand(CMD_SET_TARGET, 0, {TARGET_FIRST_FOUND, 0, kAllTeams, 0, 0, 0, 0, 0, kById, id}));
}

cEdChara Executioner() {
  return Exhibitor("executioner", {Always({FlowCommand(CMD_WAIT, 1), TargetById(kVanishedId),
                                           NoWait(Status2(kInFlow, STATUS_TARGET_TARGET, STATUS2_VANISH, 1)),
                                           TargetById(kKilledId),
                                           NoWait(StatusOp(kInFlow, STATUS_TARGET_TARGET, CHARA_STATUS_HP,
                                                           STATUSOP_SET, 0)),
                                           StopThisFlow()})});
}

// A character summoned for a short life, beside a block character that
// the others' moves test their boxes against.
cEdChara Summoner() {
  std::shared_ptr<cEdShot> shot = cEdShot::Create();
  shot->m_nShotCount = 1;
  shot->m_nDirection = SHOTDIR_FRONT;
  shot->m_nSummonPalette = ITEMPALETTE_COMMON;
  shot->m_nSummonIndex = CHARA_WALKER;
  shot->m_bLifetime = 1;
  shot->m_nLifetime = 5;
  return Exhibitor("summoner", {Always({ShotCommand(0, shot, CMD_SUMMON_CHARACTER), StopThisFlow()})});
}

cEdChara BlockBystander() {
  cEdChara chara = Exhibitor("block", {});
  chara.m_bBlockChara = 1;
  return chara;
}

// A flow of a group started by the walking keys, which stay held after it
// runs; the summon of a block that places or takes away, on the wall's
// top brick under it: taken away (a cell changes once a stage).
cEdChara KeysAndBlocks() {
  cEdFlow keys = KeyFlow({KEY_LEFT, KEY_RIGHT}, false, {FlowCommand(CMD_WAIT, 1)});
  keys.m_nGroup = 1;
  std::shared_ptr<cEdShot> block = cEdShot::Create();
  block->m_nShotCount = 1;
  block->m_nDirection = SHOTDIR_DOWN;
  block->m_nBlockMode = BLOCK_SUMMON_PLACE_OR_REMOVE;
  block->m_nSummonPalette = ITEMPALETTE_COMMON;
  block->m_nSummonIndex = BLOCK_BRICK;
  cEdFlow blocks = Always({ShotCommand(1, block, CMD_SUMMON_BLOCK), StopThisFlow()});
  return Exhibitor("keys and blocks", {keys, blocks});
}

// The reader carries an item (a copy of the one of every command).
void CarriedItem(cEdStage& stage) {
  const auto kinds = std::find_if(stage.m_vPlacedItems.begin(), stage.m_vPlacedItems.end(),
                                  [](const cEdItem& item) { return item.m_strName == "kinds"; });
  stage.m_vPlacedItems.push_back(*kinds);
  for (cEdChara& chara : stage.m_vPlacedCharas) {
    if (chara.m_strName == "reads") chara.m_nDropItem = static_cast<std::int32_t>(stage.m_vPlacedItems.size() - 1);
  }
}

cEdStage KindsStage(const StoryMedia& media, std::size_t swordTypes) {
  std::vector<cEdCommand> commands = EveryFlowCommand(media);
  std::vector<cEdFlow> judge = ConditionFlows();
  std::vector<cEdFlow> triggers = TriggerFlows();
  judge.insert(judge.end(), triggers.begin(), triggers.end());
  std::vector<cEdCommand> shots = EveryShot();
  std::vector<cEdCommand> swords = SwordsAndSummons(swordTypes);
  shots.insert(shots.end(), swords.begin(), swords.end());
  cEdFlow conductor = EveryFlowControl();
  cEdFlow target = MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, 1)});
  target.m_nId = 7;
  cEdFlow clear = MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, kClearAfter),
                                            FlowCommand(CMD_STAGE_CLEAR, 0, {NEXTPART_FOLLOWING})});
  StoryStagePlan plan{{"kinds",
                       {
                           "..............................",
                           "..............................",
                           "..............................",
                           "...a....b....d....e...........",
                           "..............................",
                           "..............................",
                           "..p...t...u.y.o.v.............",
                           "...j...r...m.....n............",
                           "..............................",
                           "i.............................",
                           "B............................B",
                           "B............................B",
                           "BHk.q.w.....g...s...........GB",
                           "##123456######################",
                           "##############################",
                       },
                       eGoalKind::NextPart},
                      Floors(),
                      {{'a', Exhibitor("commands", {Always(commands)})},
                       {'b', Exhibitor("status", {StatusOperations(), HeroStatus()})},
                       {'d', Exhibitor("judge", judge)},
                       {'e', Exhibitor("shots", {Always(shots)})},
                       {'j', Exhibitor("warps", {Always(EveryWarp())})},
                       {'m', Exhibitor("conductor", {conductor, target})},
                       {'n', Exhibitor("clear", {clear})},
                       {'r', Reader(media)},
                       {'g', GroundMover()},
                       {'q', HarmlessFoe(media)},
                       {'p', Bystander("vanished", kVanishedId)},
                       {'t', Bystander("killed", kKilledId)},
                       {'u', Executioner()},
                       {'o', Summoner()},
                       {'y', BlockBystander()},
                       {'i', KeysAndBlocks()},
                       {'v', VerticalFlyer()}},
                      {{'k', EveryItemCommand(media)}}};
  cEdStage stage = BuildStoryStage(plan);
  // The item of every command also where the hero stands: taken at once.
  for (const cEdItem& placed : std::vector<cEdItem>(stage.m_vPlacedItems)) {
    if (placed.m_strName == "kinds") {
      cEdItem here = placed;
      here.m_nCellX = 1;
      stage.m_vPlacedItems.push_back(here);
    }
  }
  CarriedItem(stage);
  KeepAndTakeOver(stage, 0, kFirstStageBackgrounds);
  return stage;
}

cEdStage ClearStage() {
  StoryStagePlan plan{{"kinds clear",
                       {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "B..................B",
                           "B..................B",
                           "Bzx...............B.",
                           "####################",
                           "####################",
                       },
                       eGoalKind::NextPart},
                      {},
                      {{'z', KindsHero(HIT_RANGE_CHARA_VS_SHOT)}},
                      {{'x', ClearingItem()}}};
  cEdStage stage = BuildStoryStage(plan);
  stage.m_vPlacedItems.back().m_nCellX = 1;
  KeepAndTakeOver(stage, kFirstStageBackgrounds, KindsBitmaps().size() - kFirstStageBackgrounds);
  return stage;
}

// Every entry after the first ("none") of the database lists that a flow
// command names by its index, each started in turn and shown for a tenth
// of a second: screen and character effects, effects, pictures, sets of
// animations and animations. The demo's stages run few of them (its
// storm cloud runs the screen effects where no short play reaches).
std::vector<cEdCommand> EveryEntry(const cDatabase& database) {
  std::vector<cEdCommand> commands;
  const auto shown = [&commands](cEdCommand command) {
    commands.push_back(std::move(command));
    commands.push_back(FlowCommand(CMD_WAIT, 1));
  };
  for (std::size_t i = 1; i < database.m_vScrEffect.size(); ++i) {
    shown(ScreenEffect(kInFlow, static_cast<int>(i), static_cast<int>(i % 3)));
  }
  for (std::size_t i = 1; i < database.m_vCharaEffect.size(); ++i) {
    shown(CharaEffect(kInFlow, static_cast<int>(i), static_cast<int>(i % 3)));
  }
  for (std::size_t i = 1; i < database.m_vEffect.size(); ++i) {
    shown(Effect(kInFlow, static_cast<int>(i), {EFFECTPOS_ACTOR_CENTRE}, 100));
  }
  for (std::size_t i = 1; i < database.m_vPicture.size(); ++i) {
    shown(Picture(kInFlow, static_cast<int>(i), {EFFECTPOS_SCREEN_CELL, 2, 2}, 100, DISPLAY_FOR_TIME, 1, false));
  }
  for (std::size_t i = 1; i < database.m_vAnimeSet.size(); ++i) {
    shown(FlowCommand(CMD_CHANGE_BASE_ANIME_SET, 0, {static_cast<std::int32_t>(i)}));
  }
  for (std::size_t i = 1; i < database.m_vAnime.size(); ++i) {
    shown(FlowCommand(CMD_PLAY_ANIME, 0, {static_cast<std::int32_t>(i)}));
  }
  commands.push_back(StopThisFlow());
  return commands;
}

cEdStage EntriesStage(const cDatabase& database) {
  StoryStagePlan plan{{"kinds entries",
                       {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "B..................B",
                           "B..................B",
                           "BH..e..............B",
                           "####################",
                           "####################",
                       },
                       eGoalKind::NextPart},
                      {},
                      {{'e', Exhibitor("entries", {Always(EveryEntry(database))})}},
                      {}};
  return BuildStoryStage(plan);
}

}  // namespace

cEdChara KindsHero(std::uint8_t hitRange) {
  cEdChara hero = CommonCharas().at(CHARA_HERO);
  hero.m_nHitRange = hitRange;
  hero.m_vFlow.push_back(AtStageStart({Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_FLYING, 1),
                                       Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_FLYING, 0)}));
  return hero;
}

std::vector<StoryStageFile> KindsStageFiles(const cDatabase& database) {
  const StoryMedia media = FindStoryMedia(database);
  std::vector<StoryStageFile> files;
  files.push_back({kKindsStageFile, KindsStage(media, database.m_vSwordType.size())});
  files.push_back({kKindsClearStageFile, ClearStage()});
  files.push_back({kKindsEntriesStageFile, EntriesStage(database)});
  return files;
}

}  // namespace demo
