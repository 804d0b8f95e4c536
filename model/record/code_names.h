// Codes that data files store and their display names: the character
// variables, the status operations, the comparisons, a test taken as it is
// or negated, the colour patterns of an invincible character, a stage's
// settings, the sword frame positions, a block's floor effect, a character's flying mode, hit
// range, active range and range rule, and a block summon's mode. No screen
// of the player shows the names; the records name their codes with them for
// the developer tools (cEdRecord::CodeName). Each table ends with an empty
// name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

extern const std::array<const char*, 9> g_astrCharaVarName;   // variables v1 to v8 (index 0 to 7)

// Operations of the status command (the value op= the operand).
enum eStatusOp { STATUSOP_SET, STATUSOP_ADD, STATUSOP_SUB, STATUSOP_MUL, STATUSOP_DIV, STATUSOP_MOD, STATUSOP_PERCENT };
extern const std::array<const char*, 8> g_astrOperatorName;

// Comparisons of conditions: left OP right, where left is the tested
// variable or state.
enum eCompareOp { CMP_EQ, CMP_NE, CMP_GE, CMP_LE, CMP_GT, CMP_LT };
extern const std::array<const char*, 7> g_astrCompareName;

extern const std::array<const char*, 3> g_astrIfName;         // the test holds, does not hold
extern const std::array<const char*, 11> g_astrColorName;     // invincible colour patterns

// Where a sword frame stands by its owner.
enum eSwordPosition { SWORD_POS_FRONT, SWORD_POS_BACK, SWORD_POS_ABOVE, SWORD_POS_BELOW };
extern const std::array<const char*, 5> g_astrSwordPosName;

// What a block does to the hero standing on it (cEdBlock::m_nEffect, with
// the value m_nEffectValue X): thrown up X half-blocks high, no jumping,
// speed times X %, moved left or right at X tenths of a pixel a frame.
enum eFloorEffect { FLOOR_NONE, FLOOR_JUMP, FLOOR_NO_JUMP, FLOOR_SPEED_CHANGE, FLOOR_MOVE_LEFT, FLOOR_MOVE_RIGHT };
extern const std::array<const char*, 7> g_astrFloorEffectName;

// A character's flying mode (cEdChara::m_nFlying): walking, or flying
// through blocks, stopped by them or killed by them.
enum eFlyingMode { FLYING_OFF, FLYING_THROUGH_BLOCKS, FLYING_STOPPED_BY_BLOCKS, FLYING_KILLED_BY_BLOCKS };
extern const std::array<const char*, 5> g_astrFlyingModeName;

// The box a character is hit in (cEdChara::m_nHitRange): the stage's
// character-versus-character, character-versus-shot or shot-versus-character
// box, or its whole cell.
enum eHitRange { HIT_RANGE_CHARA_VS_CHARA, HIT_RANGE_CHARA_VS_SHOT, HIT_RANGE_SHOT_VS_CHARA, HIT_RANGE_CELL };
extern const std::array<const char*, 5> g_astrHitRangeName;

// Where a character keeps acting (cEdChara::m_nActiveRange), and how that
// range combines with its switch group (cEdChara::m_nRangeRule).
enum eActiveRange { ACTIVE_IN_VIEW, ACTIVE_X_IN_VIEW, ACTIVE_Y_IN_VIEW, ACTIVE_EVERYWHERE };
extern const std::array<const char*, 5> g_astrActiveRangeName;
enum eRangeRule { RANGE_RULE_RANGE_OR_GROUP, RANGE_RULE_ONCE_THEN_ALWAYS, RANGE_RULE_NEITHER };
extern const std::array<const char*, 4> g_astrRangeRuleName;

// What a block summon does at its cell (cEdShot::m_nBlockMode): places the
// block, removes the cell's block, or places it where the cell is empty and
// removes the block where one is present.
enum eBlockSummonMode { BLOCK_SUMMON_PLACE, BLOCK_SUMMON_REMOVE, BLOCK_SUMMON_PLACE_OR_REMOVE };
extern const std::array<const char*, 4> g_astrBlockSummonModeName;

// A stage's settings: how the view scrolls along an axis
// (cEdStage::m_bAutoScrollX, m_bAutoScrollY), the speed levels 1 to 19
// (m_nSpeedLevel, named from index 0; speeds in tenths of a pixel a frame),
// the hit-check levels (m_nHitCheckLevel), how a box of the hero is shown
// (m_nShowPlayerSize, m_nShowPlayerBox1 to 3) and in which colour
// (m_nPlayerSizeColour, m_nPlayerBox1Colour to 3).
extern const std::array<const char*, 3> g_astrAutoScrollName;
extern const std::array<const char*, 20> g_astrSpeedLevelName;
extern const std::array<const char*, 7> g_astrHitCheckLevelName;
extern const std::array<const char*, 4> g_astrBoxDisplayName;
extern const std::array<const char*, 9> g_astrBoxColourName;

// The name of code in table, null for a code the table has no name for.
template <std::size_t N>
const char* NameOfCode(const std::array<const char*, N>& table, std::int64_t code) {
  return code >= 0 && code < static_cast<std::int64_t>(N) - 1 ? table[static_cast<std::size_t>(code)] : nullptr;
}
