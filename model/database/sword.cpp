/*
 * Declares the stored fields of sword frames and sword types, and reads, writes and visits the
 * frame list that follows each sword type's record. A sword type is loaded as its record fields,
 * then its frames, then the m_nStoredInt step.
 */
#include "model/database/sword.h"

#include "base/checked_access.h"
#include "model/database/stored_int.h"
#include "model/record/code_names.h"

// Only m_nPosition has a name, taken from g_astrSwordPosName; every other member gives nullptr.
const char* cEdSwordFrame::CodeName(std::string_view member, int /*element*/) const {
  return member == "m_nPosition" ? NameOfCode(g_astrSwordPosName, m_nPosition) : nullptr;
}

void cEdSwordFrame::DeclareFields(int nVersion) {
  ClearTables();
  ED_FIELD(m_nOffsetX);
  ED_FIELD(m_nOffsetY);
  // Files older than data version 138 do not store the mirror flags. Such a load leaves the
  // members as they were, which for a new frame means 1 and 0.
  if (nVersion >= 138) {
    ED_FIELD(m_bMirrorX);
    ED_FIELD(m_bMirrorY);
  }
  ED_FIELD(m_nPosition);
  ED_FIELD(m_nSrcX);
  ED_FIELD(m_nSrcY);
  ED_FIELD(m_nWidth);
  ED_FIELD(m_nHeight);
  ED_FIELD(m_nDuration);
}

cEdSwordType::cEdSwordType() {
  // A new type gets one frame, and its duration is raised from the frame default of 0 to 1, one
  // tenth of a second.
  m_vFrames.resize(1);
  CheckedAt(m_vFrames, 0).m_nDuration = 1;
}

void cEdSwordType::DeclareFields(int nVersion) {
  ClearTables();
  ED_STRING(m_strName);
  if (nVersion >= 151) ED_FIELD(m_nStoredInt);
  ED_STRING(m_strFileLeft);
  ED_STRING(m_strFileRight);
}

bool cEdSwordType::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  if (!LoadRecordList(f, m_vFrames)) return false;
  ResetOldStoredInt(m_nStoredInt);
  return true;
}

void cEdSwordType::Save(cDataWriter& f) {
  cEdRecord::Save(f);
  SaveRecordList(f, m_vFrames);
}

void cEdSwordType::VisitTail(cRecordVisitor& v) { VisitRecordList(v, "m_vFrames", m_vFrames); }
