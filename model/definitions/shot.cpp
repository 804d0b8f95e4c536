/*
 * Defines the shot parameter record: its defaults, a versioned field list, and loading that sets
 * the fields older files lack. Validation runs on both load and save. The file also holds the
 * caption lookup for the block summon mode and the per-volley launch offsets.
 */
#include "model/definitions/shot.h"

#include "model/definitions/definition_context.h"
#include "model/record/code_names.h"

// Create gives a new command these defaults, set after Clear; the size starts at 1, the least
// value that Validate allows.
cEdShot::cEdShot() {
  Clear();
  m_bMirrorAngle = 1;
  m_bMirrorOffsetX = 1;
  m_bShooterTeam = 1;
  m_nSize = 1;
}

std::shared_ptr<cEdShot> cEdShot::Create() { return std::make_shared<cEdShot>(); }

void cEdShot::DeclareFields(int nVersion) {
  ClearTables();
  ED_FIELD(m_nShotCount);
  ED_FIELD(m_nPattern);
  ED_ARRAY(m_anPatternParam, 3);
  ED_FIELD(m_nDirection);
  ED_FIELD(m_bAimTarget);
  ED_FIELD(m_nAngle);
  ED_FIELD(m_nAngleStep);
  if (nVersion >= 158) ED_FIELD(m_bMirrorAngle);
  ED_FIELD(m_nAngleRandom);
  ED_FIELD(m_bRotateFormation);
  ED_FIELD(m_nExtraVolleys);
  ED_FIELD(m_nOffsetX);
  ED_FIELD(m_nOffsetXStep);
  ED_FIELD(m_nOffsetY);
  ED_FIELD(m_nOffsetYStep);
  ED_FIELD(m_bMirrorOffsetX);
  ED_FIELD(m_bMirrorOffsetY);
  ED_FIELD(m_nGraphicNo);
  ED_FIELD(m_nLayer);
  ED_FIELD(m_bHidden);
  ED_FIELD(m_bShooterTeam);
  ED_FIELD(m_nTeam);
  ED_FIELD(m_nStoredByte1);
  ED_FIELD(m_nSize);
  ED_FIELD(m_nStoredByte2);
  ED_FIELD(m_nMoveKind);
  ED_ARRAY(m_anMoveParam, 3);
  // Versions 211 and 213 add the scroll switch and the three acceleration fields, and Load sets
  // them for older files.
  if (nVersion >= 211) ED_FIELD(m_bScrollSync);
  ED_FIELD(m_nSpeed);
  ED_FIELD(m_nSpeedStep);
  if (nVersion >= 213) {
    ED_FIELD(m_bAccel);
    ED_FIELD(m_nAccel);
    ED_FIELD(m_nAccelStep);
  }
  ED_FIELD(m_nRange);
  ED_FIELD(m_bRange);
  ED_FIELD(m_nRangeStep);
  ED_FIELD(m_bStopAtRange);
  ED_FIELD(m_bLifetime);
  ED_FIELD(m_nLifetime);
  ED_FIELD(m_nLifetimeStep);
  ED_FIELD(m_bThroughBlocks);
  ED_FIELD(m_bPierce);
  ED_FIELD(m_bHitShots);
  ED_FIELD(m_nShotStrength);
  ED_FIELD(m_nPower);
  ED_FIELD(m_nStoredShort);
  ED_FIELD(m_nImpact);
  ED_FIELD(m_nHitEffect);
  ED_FIELD(m_nItemKind);
  ED_FIELD(m_nItemIndex);
  ED_FIELD(m_nBlockMode);
  ED_FIELD(m_bProtectPlayer);
  if (nVersion >= 197) ED_FIELD(m_bProtectCharas);
  ED_FIELD(m_nSummonPalette);
  ED_FIELD(m_nSummonIndex);
  ED_FIELD(m_nSummonTeam);
  ED_FIELD(m_bNoScore);
  ED_FIELD(m_bSummonReverse);
}

bool cEdShot::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  // Move kinds 4 to 7 in the scroll rule below are the four SHOTMOVE_HOME kinds.
  if (g_nFileVersion < 158) m_bMirrorAngle = 0;
  if (g_nFileVersion < 197) m_bProtectCharas = m_bProtectPlayer;
  // Shots that home or aim at moving targets followed the scrolling before
  // the switch existed; files of version 211 are set the same way.
  if (g_nFileVersion < 212) m_bScrollSync = (m_nMoveKind >= 4 && m_nMoveKind <= 7) ? 1 : 0;
  if (g_nFileVersion < 213) {
    m_bAccel = 0;
    m_nAccel = 0;
    m_nAccelStep = 0;
  }
  // Validate runs before the failure check, so even a partly read record leaves with a size of at
  // least 1.
  Validate();
  return !f.Failed();
}

void cEdShot::Save(cDataWriter& f) {
  // Validating first keeps a size of 0 or an out-of-range hit effect out of the written bytes.
  Validate();
  cEdRecord::Save(f);
}

// Only m_nBlockMode has captions; the element index is ignored and every other member gets null.
const char* cEdShot::CodeName(std::string_view member, int /*element*/) const {
  return member == "m_nBlockMode" ? NameOfCode(g_astrBlockSummonModeName, m_nBlockMode) : nullptr;
}

void cEdShot::Validate() {
  if (m_nSize == 0) m_nSize = 1;
  // Any index that DatabaseIndexOutOfRange reports as outside the effect list is reset to 0.
  if (DatabaseIndexOutOfRange(m_nHitEffect, eDatabaseList::Effect)) m_nHitEffect = 0;
}

// The step grows the offset per volley before mirroring. With offset 10, step 4 and volley 2 the
// result is 18, and -18 when nFacing is 1 and m_bMirrorOffsetX is set; any other facing keeps the
// sign.
double cEdShot::OffsetX(int nVolley, int nFacing) const {
  double offset = m_nOffsetX + m_nOffsetXStep * nVolley;
  if (nFacing == 1 && m_bMirrorOffsetX) offset = -offset;
  return offset;
}

double cEdShot::OffsetY(int nVolley, int nFacing) const {
  double offset = m_nOffsetY + m_nOffsetYStep * nVolley;
  if (nFacing == 1 && m_bMirrorOffsetY) offset = -offset;
  return offset;
}

void CopyShotRecord(std::shared_ptr<cEdShot>& dst, const std::shared_ptr<cEdShot>& src) {
  dst = src ? std::make_shared<cEdShot>(*src) : nullptr;
}
