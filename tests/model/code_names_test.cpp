// The display names of codes: each record names the codes its members hold,
// by the member's meaning in that record, and the printed record carries the
// name beside the code.
#include "model/record/code_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "model/database/sword.h"
#include "model/definitions/block.h"
#include "model/definitions/chara.h"
#include "model/definitions/command.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/condition.h"
#include "model/definitions/item_command.h"
#include "model/definitions/move.h"
#include "model/definitions/shot.h"
#include "model/record/record_json.h"
#include "model/stage/stage.h"
#include "platform/text.h"
#include "support/utf8.h"

namespace {

// Every field defaults to 0, so each case names only what it tests with designated initialisers.
struct ConditionFields {
  int kind = 0, op = 0, varIndex = 0, leftKind = 0, status = 0, target = 0;
  int operandKind = 0, operandStatus = 0, operandTarget = 0, operandVarIndex = 0;
};

// Narrows each int to the width of its member, 8 or 16 bits.
cEdCondition Condition(const ConditionFields& f) {
  cEdCondition c;
  c.m_nKind = static_cast<std::int8_t>(f.kind);
  c.m_nOperator = static_cast<std::int8_t>(f.op);
  c.m_nVarIndex = static_cast<std::int16_t>(f.varIndex);
  c.m_nLeftKind = static_cast<std::int8_t>(f.leftKind);
  c.m_nStatus = static_cast<std::int8_t>(f.status);
  c.m_nTarget = static_cast<std::int8_t>(f.target);
  c.m_nOperandKind = static_cast<std::int8_t>(f.operandKind);
  c.m_nOperandStatus = static_cast<std::int8_t>(f.operandStatus);
  c.m_nOperandTarget = static_cast<std::int8_t>(f.operandTarget);
  c.m_nOperandVarIndex = static_cast<std::int16_t>(f.operandVarIndex);
  return c;
}

// Set and kind are stored as 8-bit codes; the pair picks which command's parameter meanings
// CodeName applies.
cEdCommand Command(int set, int kind, std::vector<std::int32_t> params) {
  cEdCommand c;
  c.m_nSet = static_cast<std::uint8_t>(set);
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_vParam = std::move(params);
  return c;
}

struct MoveFields {
  int positionMode = 0, direction = 0, coordKind = 0, timing = 0, distanceUnit = 0;
};

// The name of a move option as a command of that set and kind reads it.
const char* MoveOption(int set, int kind, const MoveFields& f, const char* member) {
  // The name is asked of the command for a member of its move, so the command's set and kind pick
  // the table: the same direction 1 gets one name in a circle move and another in a warp.
  cEdCommand c = Command(set, kind, {});
  // NewMove gives the command its move before the options are set through the reference.
  NewMove(c.m_pMove);
  cEdMove& move = *c.m_pMove;
  move.m_nPositionMode = static_cast<std::uint8_t>(f.positionMode);
  move.m_nDirection = static_cast<std::uint8_t>(f.direction);
  move.m_nCoordKind = static_cast<std::uint8_t>(f.coordKind);
  move.m_nTiming = static_cast<std::uint8_t>(f.timing);
  move.m_nDistanceUnit = static_cast<std::uint8_t>(f.distanceUnit);
  return c.CodeNameIn(move, member, 0);
}

struct CharaFields {
  int colour = 0, flying = 0, hitRange = 0, activeRange = 0, rangeRule = 0;
};

// Only these five members are set; the rest keep a new definition's values.
cEdChara Chara(const CharaFields& f) {
  cEdChara c;
  c.m_nInvincibleColor = static_cast<std::uint8_t>(f.colour);
  c.m_nFlying = static_cast<std::uint8_t>(f.flying);
  c.m_nHitRange = static_cast<std::uint8_t>(f.hitRange);
  c.m_nActiveRange = static_cast<std::uint8_t>(f.activeRange);
  c.m_nRangeRule = static_cast<std::uint8_t>(f.rangeRule);
  return c;
}

cEdBlock FloorBlock(int effect) {
  cEdBlock b;
  b.m_nEffect = static_cast<std::int8_t>(effect);
  return b;
}

cEdShot BlockSummon(int mode) {
  cEdShot s;
  s.m_nBlockMode = static_cast<std::uint8_t>(mode);
  return s;
}

cEdSwordFrame SwordFrame(int position) {
  cEdSwordFrame f;
  f.m_nPosition = position;
  return f;
}

// The pointer to member lets one helper set any 32-bit stage field, one per case.
cEdStage StageWith(std::int32_t cEdStage::*field, std::int32_t value) {
  cEdStage stage;
  stage.*field = value;
  return stage;
}

// CodeName returns CP932 text; converting it to UTF-8 lets it match the u8 literals, and a null
// name becomes the same (none) marker an expected nullptr does.
std::string Named(const char* cp932) { return cp932 ? platform::Cp932ToUtf8(cp932) : "(none)"; }

TEST(CodeNames, EachRecordNamesTheCodesOfItsMembersByTheirMeaning) {
  // Status operation parameters: 0 changed side, 2 its variable, 3 whose,
  // 4 status item, 5 operation, 6 operand kind, 11-13 the operand's.
  const std::vector<std::int32_t> charaVarPlusStatusVar = {0, 0, 1, 1, 0, 1, 2, 0, 0, 0, 0, 4, 0, 0};
  // Here the changed side is the system, item 0, operation 6, operand kind 3 and 4 as the
  // operand's first parameter; of the three parameters tested only the operation gets a name.
  const std::vector<std::int32_t> systemTimeByVariable = {0, 0, 1, 2, 0, 6, 3, 0, 0, 0, 0, 4, 0, 0};
  // Conditions name their operator only in comparing kinds, and a variable index only where it
  // points at a character variable, shown as the index plus one: index 7 reads as 8, while index
  // 8, common variables, system items and HP get none.
  struct Case {
    // Speed levels 1 to 19 are named: 11 and 19 read as levels 1 and 9 with the 600 limit of level
    // 10, while 0, 20 and INT32_MIN get none.
    const char* what;
    // The CP932 text CodeName returned when the array was built, or nullptr where the code has no
    // name.
    const char* name;
    // nullptr is expected for codes past a table's end, members without a table, parameters
    // holding plain numbers such as a flow ID or a jump height, and a kind number read in the
    // other command set, as with flow command 1 and item command 2.
    const char8_t* expected;  // nullptr: no name
  } cases[] = {
      {"stage variable >=", Condition({.kind = COND_STAGE_VAR, .op = 2}).CodeName("m_nOperator", 0), u8"以上"},
      {"status 2 <", Condition({.kind = COND_STATUS2, .op = 5}).CodeName("m_nOperator", 0), u8"より下"},
      {"unknown comparison", Condition({.kind = COND_CHARA_VAR, .op = 6}).CodeName("m_nOperator", 0), nullptr},
      {"distance negated", Condition({.kind = COND_DISTANCE, .op = 1}).CodeName("m_nOperator", 0), u8"でないなら"},
      {"status 3 as it is", Condition({.kind = COND_STATUS3, .op = 0}).CodeName("m_nOperator", 0), u8"なら"},
      {"no condition", Condition({.kind = COND_NONE}).CodeName("m_nOperator", 0), nullptr},
      {"character variable", Condition({.kind = COND_CHARA_VAR, .varIndex = 7}).CodeName("m_nVarIndex", 0),
       u8"8 キャラ変数-8"},
      {"character variable 9", Condition({.kind = COND_CHARA_VAR, .varIndex = 8}).CodeName("m_nVarIndex", 0),
       nullptr},
      {"common variable", Condition({.kind = COND_COMMON_VAR, .varIndex = 2}).CodeName("m_nVarIndex", 0), nullptr},
      {"status item 0 of the target", Condition({.kind = COND_STATUS, .target = 1}).CodeName("m_nVarIndex", 0),
       u8"1 キャラ変数-1"},
      {"system status 0 (time)", Condition({.kind = COND_STATUS, .target = 2}).CodeName("m_nVarIndex", 0), nullptr},
      {"status item 1 (HP)", Condition({.kind = COND_STATUS, .status = 1}).CodeName("m_nVarIndex", 0), nullptr},
      {"tested common variable", Condition({.kind = COND_STATUS, .leftKind = 1}).CodeName("m_nVarIndex", 0), nullptr},
      {"operand status item 0",
       Condition({.kind = COND_STATUS, .operandKind = 2, .operandVarIndex = 3}).CodeName("m_nOperandVarIndex", 0),
       u8"4 キャラ変数-4"},
      {"operand variable",
       Condition({.kind = COND_STATUS, .operandKind = 3, .operandVarIndex = 3}).CodeName("m_nOperandVarIndex", 0),
       nullptr},
      {"operation", Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, charaVarPlusStatusVar).CodeName("m_vParam", 5),
       u8"＋"},
      {"changed character variable",
       Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, charaVarPlusStatusVar).CodeName("m_vParam", 2),
       u8"2 キャラ変数-2"},
      {"operand character variable",
       Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, charaVarPlusStatusVar).CodeName("m_vParam", 11),
       u8"5 キャラ変数-5"},
      {"a constant parameter",
       Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, charaVarPlusStatusVar).CodeName("m_vParam", 7), nullptr},
      {"percent on the system",
       Command(COMMAND_SET_ITEM, ICMD_STATUS_OPERATION, systemTimeByVariable).CodeName("m_vParam", 5), u8"X ％"},
      {"system time", Command(COMMAND_SET_ITEM, ICMD_STATUS_OPERATION, systemTimeByVariable).CodeName("m_vParam", 2),
       nullptr},
      {"operand variable index",
       Command(COMMAND_SET_ITEM, ICMD_STATUS_OPERATION, systemTimeByVariable).CodeName("m_vParam", 11), nullptr},
      {"another command", Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION2, charaVarPlusStatusVar).CodeName("m_vParam", 5),
       nullptr},
      {"short parameter list", Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, {}).CodeName("m_vParam", 5), u8"＝"},
      {"flow operation", Command(COMMAND_SET_FLOW, CMD_FLOW_CONTROL, {5, 2, 7}).CodeName("m_vParam", 0), u8"永久停止"},
      {"flows acted on", Command(COMMAND_SET_FLOW, CMD_FLOW_CONTROL, {5, 2, 7}).CodeName("m_vParam", 1), u8"IDで指定"},
      {"flow ID", Command(COMMAND_SET_FLOW, CMD_FLOW_CONTROL, {5, 2, 7}).CodeName("m_vParam", 2), nullptr},
      {"picture number of the item kind 16",
       Command(COMMAND_SET_ITEM, ICMD_SHOW_PICTURE, {5, 1, 0, 0, 0, 0, 0, 100, 2}).CodeName("m_vParam", 0), nullptr},
      {"picture position", Command(COMMAND_SET_ITEM, ICMD_SHOW_PICTURE, {5, 1}).CodeName("m_vParam", 1),
       u8"キャラの中心に表示"},
      {"picture shown for a time",
       Command(COMMAND_SET_ITEM, ICMD_SHOW_PICTURE, {5, 1, 0, 0, 0, 0, 0, 100, 2}).CodeName("m_vParam", 8),
       u8"時間で指定"},
      {"turn away from the wall", Command(COMMAND_SET_FLOW, CMD_TURN, {5}).CodeName("m_vParam", 0),
       u8"最後にブロックが当たった方の逆を向く"},
      {"turn 6", Command(COMMAND_SET_FLOW, CMD_TURN, {6}).CodeName("m_vParam", 0), nullptr},
      {"message on a stage cell", Command(COMMAND_SET_ITEM, ICMD_MESSAGE, {8}).CodeName("m_vParam", 0),
       u8"ステージ座標で指定"},
      {"message until the key", Command(COMMAND_SET_FLOW, CMD_MESSAGE, {8}).CodeName("m_vParam", 6),
       u8"進行キーが押されるまで表示"},
      {"world clear", Command(COMMAND_SET_ITEM, ICMD_STAGE_CLEAR, {2}).CodeName("m_vParam", 0), u8"ワールドクリア"},
      {"nearest target", Command(COMMAND_SET_ITEM, ICMD_SET_TARGET, {2}).CodeName("m_vParam", 0), u8"最も近いキャラ"},
      {"stage palette item", Command(COMMAND_SET_FLOW, CMD_GET_ITEM, {1}).CodeName("m_vParam", 0), u8"ステージパレット"},
      {"four colours", Chara({.colour = 9}).CodeName("m_nInvincibleColor", 0), u8"4色"},
      {"colour 10", Chara({.colour = 10}).CodeName("m_nInvincibleColor", 0), nullptr},
      {"another chara member", Chara({.colour = 1}).CodeName("m_nInvincible", 0), nullptr},
      {"flying, stopped by blocks", Chara({.flying = 2}).CodeName("m_nFlying", 0), u8"ON (ブロックに当たる)"},
      {"flying mode 4", Chara({.flying = 4}).CodeName("m_nFlying", 0), nullptr},
      {"hit in the whole cell", Chara({.hitRange = 3}).CodeName("m_nHitRange", 0), u8"32×32"},
      {"acts with y in view", Chara({.activeRange = 2}).CodeName("m_nActiveRange", 0), u8"Y座標のみ画面内"},
      {"active once, then always", Chara({.rangeRule = 1}).CodeName("m_nRangeRule", 0),
       u8"一度範囲かグループが真になると、以後無条件で成立"},
      {"auto-scroll on", StageWith(&cEdStage::m_bAutoScrollY, 1).CodeName("m_bAutoScrollY", 0), u8"オートスクロール"},
      {"view follows the hero", StageWith(&cEdStage::m_bAutoScrollX, 0).CodeName("m_bAutoScrollX", 0),
       u8"主人公の位置に合わせてスクロール"},
      {"speed level 1", StageWith(&cEdStage::m_nSpeedLevel, 1).CodeName("m_nSpeedLevel", 0), u8"レベル1 (速度制限=60)"},
      {"speed level 10", StageWith(&cEdStage::m_nSpeedLevel, 10).CodeName("m_nSpeedLevel", 0),
       u8"レベル10 (速度制限=600)"},
      {"speed level 11", StageWith(&cEdStage::m_nSpeedLevel, 11).CodeName("m_nSpeedLevel", 0),
       u8"レベル1 (速度制限=600)"},
      {"speed level 19", StageWith(&cEdStage::m_nSpeedLevel, 19).CodeName("m_nSpeedLevel", 0),
       u8"レベル9 (速度制限=600)"},
      {"speed level 0", StageWith(&cEdStage::m_nSpeedLevel, 0).CodeName("m_nSpeedLevel", 0), nullptr},
      {"speed level 20", StageWith(&cEdStage::m_nSpeedLevel, 20).CodeName("m_nSpeedLevel", 0), nullptr},
      {"speed level INT_MIN", StageWith(&cEdStage::m_nSpeedLevel, INT32_MIN).CodeName("m_nSpeedLevel", 0), nullptr},
      {"hit checks every sub-step", StageWith(&cEdStage::m_nHitCheckLevel, 0).CodeName("m_nHitCheckLevel", 0),
       u8"最大 (当たり判定レベルと同じ)"},
      {"hit check level 5", StageWith(&cEdStage::m_nHitCheckLevel, 5).CodeName("m_nHitCheckLevel", 0),
       u8"5 (対応速度=最大300)"},
      {"box 3 outlined", StageWith(&cEdStage::m_nShowPlayerBox3, 2).CodeName("m_nShowPlayerBox3", 0), u8"枠のみ表示"},
      {"size box shown", StageWith(&cEdStage::m_nShowPlayerSize, 1).CodeName("m_nShowPlayerSize", 0), u8"表示する"},
      {"size box in rainbow", StageWith(&cEdStage::m_nPlayerSizeColour, 7).CodeName("m_nPlayerSizeColour", 0),
       u8"虹"},
      {"box 1 in green", StageWith(&cEdStage::m_nPlayerBox1Colour, 1).CodeName("m_nPlayerBox1Colour", 0), u8"緑"},
      {"box 2 colour 8", StageWith(&cEdStage::m_nPlayerBox2Colour, 8).CodeName("m_nPlayerBox2Colour", 0), nullptr},
      {"another stage member", StageWith(&cEdStage::m_nAutoScrollSpeedX, 1).CodeName("m_nAutoScrollSpeedX", 0),
       nullptr},
      {"floor without effect", FloorBlock(0).CodeName("m_nEffect", 0), u8"なし"},
      {"floor moving right", FloorBlock(5).CodeName("m_nEffect", 0), u8"右移動 X=移動速度"},
      {"floor effect -1", FloorBlock(-1).CodeName("m_nEffect", 0), nullptr},
      {"another block member", FloorBlock(1).CodeName("m_nEffectValue", 0), nullptr},
      {"block placed or removed", BlockSummon(2).CodeName("m_nBlockMode", 0),
       u8"ブロックがなければ召喚、ブロックがあれば消す"},
      {"jump by the key", Command(COMMAND_SET_FLOW, CMD_JUMP, {1, 0, 4, 0, 4}).CodeName("m_vParam", 0),
       u8"高さがキーで調節できる(主人公のみ有効)"},
      {"jump height", Command(COMMAND_SET_FLOW, CMD_JUMP, {1, 0, 4, 0, 4}).CodeName("m_vParam", 2), nullptr},
      {"layer toggled", Command(COMMAND_SET_FLOW, CMD_CHANGE_BACKGROUND, {2, 2}).CodeName("m_vParam", 1),
       u8"反転(表示⇔非表示)"},
      {"background layer number", Command(COMMAND_SET_ITEM, ICMD_CHANGE_BACKGROUND, {2, 1}).CodeName("m_vParam", 0),
       nullptr},
      {"layer hidden by an item", Command(COMMAND_SET_ITEM, ICMD_CHANGE_BACKGROUND, {2, 1}).CodeName("m_vParam", 1),
       u8"非表示"},
      {"flows changed", Command(COMMAND_SET_ITEM, ICMD_CHANGE_FLOW, {1, 3}).CodeName("m_vParam", 0), u8"変更"},
      {"flow ID to change", Command(COMMAND_SET_ITEM, ICMD_CHANGE_FLOW, {1, 3}).CodeName("m_vParam", 1), nullptr},
      // Flow command 1 is no flow change: the same kind number in the other set.
      {"flow command 1", Command(COMMAND_SET_FLOW, ICMD_CHANGE_FLOW, {1, 3}).CodeName("m_vParam", 0), nullptr},
      {"straight move, front by facing", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_STRAIGHT, {.direction = 4}, "m_nDirection"),
       u8"前Y"},
      {"homing toward the input", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_HOMING, {.direction = 12}, "m_nDirection"),
       u8"入力方向"},
      {"direction 13", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_STRAIGHT, {.direction = 13}, "m_nDirection"), nullptr},
      {"circle turning by facing", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_CIRCLE, {.direction = 2}, "m_nDirection"),
       u8"左向きなら右回り、右向きなら左回り"},
      {"warp direction", MoveOption(COMMAND_SET_FLOW, CMD_WARP, {.direction = 1}, "m_nDirection"), u8"後"},
      {"move toward a point", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_CHARGE, {.positionMode = 1}, "m_nPositionMode"),
       u8"目標座標で指定"},
      {"warp from the target", MoveOption(COMMAND_SET_FLOW, CMD_WARP, {.positionMode = 1}, "m_nPositionMode"),
       u8"ターゲットからの方向と距離で指定"},
      {"move position mode 2", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_STRAIGHT, {.positionMode = 2}, "m_nPositionMode"),
       nullptr},
      {"move from the placement", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_AVOID_OFFSCREEN, {}, "m_nCoordKind"),
       u8"配置位置からの相対座標"},
      {"item warp on the screen", MoveOption(COMMAND_SET_ITEM, ICMD_WARP, {.coordKind = 2}, "m_nCoordKind"),
       u8"画面座標"},
      {"move speed and distance", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_GROUND_TURN, {.timing = 2}, "m_nTiming"),
       u8"速度と距離を指定"},
      {"circle by speed", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_CIRCLE, {.timing = 1}, "m_nTiming"), u8"速度を指定"},
      {"distance in dots", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_STRAIGHT, {.distanceUnit = 1}, "m_nDistanceUnit"),
       u8"(dot)で指定"},
      {"move speed", MoveOption(COMMAND_SET_FLOW, CMD_MOVE_STRAIGHT, {}, "m_nSpeed"), nullptr},
      {"a move no command reads", MoveOption(COMMAND_SET_FLOW, CMD_WAIT, {}, "m_nDirection"), nullptr},
      // Item command 2 is no movement: the straight move's number in the other set.
      {"item command 2", MoveOption(COMMAND_SET_ITEM, CMD_MOVE_STRAIGHT, {}, "m_nDirection"), nullptr},
      {"sword below", SwordFrame(3).CodeName("m_nPosition", 0), u8"下"},
      {"sword -1", SwordFrame(-1).CodeName("m_nPosition", 0), nullptr},
  };
  // Names were fetched while the array was built; the loop only compares them, and the what label
  // tells which case failed.
  for (const Case& c : cases) {
    EXPECT_EQ(Named(c.name), c.expected ? Utf8(c.expected) : "(none)") << c.what;
  }
}

// Each table's last entry is an empty string that NameOfCode does not return as a name; a code at
// that index, like 2 for g_astrIfName, yields nullptr.
TEST(CodeNames, EveryTableEndsWithAnEmptyName) {
  EXPECT_STREQ(g_astrCharaVarName.back(), "");
  EXPECT_STREQ(g_astrOperatorName.back(), "");
  EXPECT_STREQ(g_astrCompareName.back(), "");
  EXPECT_STREQ(g_astrIfName.back(), "");
  EXPECT_STREQ(g_astrColorName.back(), "");
  EXPECT_STREQ(g_astrSwordPosName.back(), "");
  EXPECT_STREQ(g_astrFloorEffectName.back(), "");
  EXPECT_STREQ(g_astrFlyingModeName.back(), "");
  EXPECT_STREQ(g_astrHitRangeName.back(), "");
  EXPECT_STREQ(g_astrActiveRangeName.back(), "");
  EXPECT_STREQ(g_astrRangeRuleName.back(), "");
  EXPECT_STREQ(g_astrBlockSummonModeName.back(), "");
  EXPECT_STREQ(g_astrJumpControlName.back(), "");
  EXPECT_STREQ(g_astrFlowChangeOpName.back(), "");
  EXPECT_STREQ(g_astrBackgroundActionName.back(), "");
  // The move option tables, checked in one loop.
  for (const char* last : {g_astrMovePositionModeName.back(), g_astrWarpPositionModeName.back(),
                           g_astrMoveDirectionName.back(), g_astrCircleTurnName.back(), g_astrMoveCoordKindName.back(),
                           g_astrWarpCoordKindName.back(), g_astrMoveTimingName.back(), g_astrCircleTimingName.back(),
                           g_astrDistanceUnitName.back()}) {
    EXPECT_STREQ(last, "");
  }
  EXPECT_EQ(NameOfCode(g_astrIfName, 2), nullptr);  // the end is no name
}

// Records print as declared for the data version of the project.
class PrintedCodeNames : public testing::Test {
 protected:
  // std::exchange keeps the previous global data version so TearDown can restore it for later
  // tests.
  void SetUp() override { m_nSaved = std::exchange(g_nDataVersion, DATA_VERSION); }
  void TearDown() override { g_nDataVersion = m_nSaved; }
  std::uint32_t m_nSaved = 0;
};

TEST_F(PrintedCodeNames, TheNameStandsBesideTheCode) {
  cEdChara chara = Chara({.colour = 3});
  const std::string json = RecordToJson(chara);
  // The code member prints as "name": value, then a comma and a newline; the search includes them
  // so that only this member's line matches.
  const std::size_t code = json.find("\"m_nInvincibleColor\": 3,\n");
  ASSERT_NE(code, std::string::npos) << json;
  // The first quote on the following line starts the next member, which must be the _name entry of
  // the same code.
  const std::size_t next = json.find('"', json.find('\n', code));
  // Slices that line up to its newline, so its trailing comma is part of the match.
  EXPECT_EQ(json.substr(next, json.find('\n', next) - next), Utf8(u8"\"m_nInvincibleColor_name\": \"赤\",")) << json;

  // The m_vParam_name array has one entry per parameter, null where a parameter has no name: here
  // parameter 2 names a character variable and parameter 5 the operation.
  cEdCommand command = Command(COMMAND_SET_FLOW, CMD_STATUS_OPERATION, {0, 0, 1, 1, 0, 1, 0});
  EXPECT_NE(RecordToJson(command).find(Utf8(u8"\"m_vParam_name\": [null,null,\"2 キャラ変数-2\",null,null,\"＋\",null]")),
            std::string::npos)
      << RecordToJson(command);
  // Every named member holding a code its table has no name for.
  cEdChara unnamed = Chara({.colour = 200, .flying = 4, .hitRange = 4, .activeRange = 4, .rangeRule = 3});
  EXPECT_EQ(RecordToJson(unnamed).find("_name"), std::string::npos) << RecordToJson(unnamed);

  // A move's options are named in the command that holds it.
  cEdCommand circle = Command(COMMAND_SET_FLOW, CMD_MOVE_CIRCLE, {});
  // The direction's name comes from the circle command's table, since the move alone does not pick
  // one.
  NewMove(circle.m_pMove);
  circle.m_pMove->m_nDirection = 1;
  EXPECT_NE(RecordToJson(circle).find(Utf8(u8"\"m_nDirection_name\": \"左回り\"")), std::string::npos)
      << RecordToJson(circle);

  cEdBlock block = FloorBlock(FLOOR_NO_JUMP);
  EXPECT_NE(RecordToJson(block).find(Utf8(u8"\"m_nEffect_name\": \"ジャンプ禁止\"")), std::string::npos)
      << RecordToJson(block);
}

}  // namespace
