/*
 * Loads, saves and names the codes of conditions and key conditions. Condition Load reads the
 * declared fields and then applies the version upgrades in a fixed order, renumbering kinds and
 * status items. Each upgrade sees the values the earlier ones left. A key condition reads its
 * declared fields followed by a byte list of key states, which Save writes back with its count.
 */
#include "model/definitions/condition.h"

#include "model/record/code_names.h"

namespace {

// A status item of the character table at or above the inserted item moves
// up one place; statuses of the system (target 2) have their own table.
void ShiftCharaStatus(std::int8_t& status, std::int8_t target, int inserted) {
  // For example, with 10 inserted, status 10 becomes 11 and status 9 stays; a system target is
  // never shifted.
  if (target != STATUS_TARGET_SYSTEM && status >= inserted) ++status;
}

// Character status "防御力" was inserted at 10 in version 168 and "キャラID"
// at 5 in version 203.
void ShiftStatusOperands(cEdCondition& c, int inserted) {
  // Only status conditions shift. The left side is shifted when it is a status (left kind 0), and
  // the operand when its kind is 2.
  if (c.m_nKind != COND_STATUS) return;
  if (c.m_nLeftKind == 0) ShiftCharaStatus(c.m_nStatus, c.m_nTarget, inserted);
  if (c.m_nOperandKind == 2) ShiftCharaStatus(c.m_nOperandStatus, c.m_nOperandTarget, inserted);
}

}  // namespace

cEdCondition::cEdCondition() { Clear(); }

const char* cEdCondition::CodeName(std::string_view member, int /*element*/) const {
  // Status item 0 of a character (not of the system) is a character variable.
  const auto charaVar = [](int status, int target, int index) {
    return status == CHARA_STATUS_VARIABLE && target != STATUS_TARGET_SYSTEM ? NameOfCode(g_astrCharaVarName, index)
                                                                              : nullptr;
  };
  if (member == "m_nOperator") {
    // Kinds from COND_COMMON_VAR to COND_STATUS2 are comparisons; status 3 and distance use the
    // if-table instead.
    if (m_nKind >= COND_COMMON_VAR && m_nKind <= COND_STATUS2) return NameOfCode(g_astrCompareName, m_nOperator);
    if (m_nKind == COND_STATUS3 || m_nKind == COND_DISTANCE) return NameOfCode(g_astrIfName, m_nOperator);
  } else if (member == "m_nVarIndex") {
    if (m_nKind == COND_CHARA_VAR) return NameOfCode(g_astrCharaVarName, m_nVarIndex);
    if (m_nKind == COND_STATUS && m_nLeftKind == 0) return charaVar(m_nStatus, m_nTarget, m_nVarIndex);
  } else if (member == "m_nOperandVarIndex" && m_nKind == COND_STATUS && m_nOperandKind == 2) {
    return charaVar(m_nOperandStatus, m_nOperandTarget, m_nOperandVarIndex);
  }
  return nullptr;
}

void cEdCondition::DeclareFields(int nVersion) {
  ClearTables();
  ED_FIELD(m_nKind);
  ED_FIELD(m_nValue);
  // Older files store none of the random, target, status or operand fields, which keep the values
  // Clear gave them.
  if (nVersion < 110) {
    AddDiscard(2, 2, "old_scratch");
  } else {
    ED_FIELD(m_nRandomMin);
    ED_FIELD(m_nRandomMax);
    ED_FIELD(m_nTarget);
    ED_FIELD(m_nStatus);
    ED_FIELD(m_nLeftKind);
    ED_FIELD(m_nLeftVarKind);
    ED_FIELD(m_nVarIndex);
    ED_FIELD(m_nOperandKind);
    ED_FIELD(m_nOperandTarget);
    ED_FIELD(m_nOperandStatus);
    ED_FIELD(m_nOperandVarKind);
    ED_FIELD(m_nOperandVarIndex);
  }
  ED_FIELD(m_nOperator);
  // The percent flag is stored only from version 43.
  if (nVersion >= 43) ED_FIELD(m_bPercent);
  ED_FIELD(m_nDistanceMode);
}

bool cEdCondition::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  // Each step sees the kind and status as the steps before it left them.
  if (g_nFileVersion < 160 && m_nKind >= 5) m_nKind = static_cast<std::int8_t>(m_nKind + 2);
  // Flips bit 0 of the operator, swapping 0 and 1, for the on-block test.
  if (g_nFileVersion < 161 && m_nKind == COND_STATUS3 && m_nStatus == STATUS3_ON_BLOCK) m_nOperator ^= 1;
  if (g_nFileVersion < 168) ShiftStatusOperands(*this, 10);
  // Runs after the version-168 shift. A pre-168 status of 10 becomes 11 there and then 12 here.
  if (g_nFileVersion < 203) ShiftStatusOperands(*this, 5);
  // Status-2 item "オートスクロールとシンクロ" was inserted at 6 in version 210.
  if (g_nFileVersion < 210 && m_nKind == COND_STATUS2) ShiftCharaStatus(m_nStatus, m_nTarget, 6);
  return !f.Failed();
}

void cEdCondition::Save(cDataWriter& f) { cEdRecord::Save(f); }

cEdKeyCondition::cEdKeyCondition() { Reset(); }

void cEdKeyCondition::Reset() {
  Clear();
  // Fills all 19 key states with KEY_IGNORED after Clear.
  m_vKeyState.resize(KEY_STATE_COUNT, KEY_IGNORED);
}

void cEdKeyCondition::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_bFacingRelative);
  ED_FIELD(m_nHoldMin);
  ED_FIELD(m_nHoldMax);
  ED_FIELD(m_bAnyHold);
  ED_FIELD(m_nKeyMode);
}

bool cEdKeyCondition::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  std::uint32_t count = 0;
  if (!f.ReadCount(count, 1)) return false;
  // Keeps the length the file gives, even if it is not 19.
  m_vKeyState.resize(count, KEY_IGNORED);
  return f.Read(m_vKeyState.data(), count);
}

void cEdKeyCondition::Save(cDataWriter& f) {
  cEdRecord::Save(f);
  // Writes the count before the bytes, which is the order Load reads them in.
  f.WriteU32(static_cast<std::uint32_t>(m_vKeyState.size()));
  f.Write(m_vKeyState.data(), m_vKeyState.size());
}

void cEdKeyCondition::VisitTail(cRecordVisitor& v) {
  v.Values("m_vKeyState", m_vKeyState.data(), m_vKeyState.size());
}

bool LoadConditionList(std::vector<cEdCondition>& list, cDataReader& f) { return LoadRecordList(f, list); }

bool LoadKeyConditionList(std::vector<cEdKeyCondition>& list, cDataReader& f) {
  return LoadRecordList(f, list);
}
