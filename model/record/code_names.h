// Codes that data files store and their display names: the character
// variables, the status operations, the comparisons, a test taken as it is
// or negated, the colour patterns of an invincible character and the sword
// frame positions. No screen of the player shows the names; the records name
// their codes with them for the developer tools (cEdRecord::CodeName). Each
// table ends with an empty name.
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

// The name of code in table, null for a code the table has no name for.
template <std::size_t N>
const char* NameOfCode(const std::array<const char*, N>& table, std::int64_t code) {
  return code >= 0 && code < static_cast<std::int64_t>(N) - 1 ? table[static_cast<std::size_t>(code)] : nullptr;
}
