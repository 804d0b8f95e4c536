/*
 * Defines the caption tables of the movement options, the defaults and versioned layout of a
 * movement record, and the helpers around it. The constructor sets the values that a new command's
 * move starts with. DeclareFields lists the stored fields for a file version, and Load then sets
 * the fields that older files do not hold. MoveOptionName picks a caption table by who reads the
 * record, and DirectionFromInputKey turns an input key into a direction code.
 */
#include "model/definitions/move.h"

#include "model/record/code_names.h"

const std::array<const char*, 3> g_astrMovePositionModeName = {"方向で指定", "目標座標で指定", ""};
const std::array<const char*, 4> g_astrWarpPositionModeName = {"方向と距離で指定", "ターゲットからの方向と距離で指定",
                                                               "目標座標で指定", ""};
const std::array<const char*, 14> g_astrMoveDirectionName = {"前",   "後",   "左",   "右",   "前Y", "後Y",      "上",
                                                             "下",   "左上", "左下", "右上", "右下", "入力方向", ""};
const std::array<const char*, 5> g_astrCircleTurnName = {
    "右回り", "左回り", "左向きなら右回り、右向きなら左回り", "左向きなら左回り、右向きなら右回り", "",
};
const std::array<const char*, 5> g_astrMoveCoordKindName = {"配置位置からの相対座標", "相対座標", "絶対座標",
                                                            "画面座標", ""};
const std::array<const char*, 4> g_astrWarpCoordKindName = {"相対座標", "絶対座標", "画面座標", ""};
const std::array<const char*, 4> g_astrMoveTimingName = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
const std::array<const char*, 3> g_astrCircleTimingName = {"時間を指定", "速度を指定", ""};
const std::array<const char*, 3> g_astrDistanceUnitName = {"(hbl)で指定", "(dot)で指定", ""};

// These values, set after Clear, are what NewMove gives a new command; they differ from the zero
// member initialisers.
cEdMove::cEdMove() {
  Clear();
  m_dTurnFactor = 1.0;
  m_nSpeed = 10;
  m_bUseX = 1;
  m_bUseY = 1;
  m_bEndOnArrival = 1;
  m_bMirrorAngle = 1;
  m_bMirrorX = 1;
  m_bMirrorY = 0;
  m_bReverseOnTurn = 1;
}

void cEdMove::DeclareFields(int nVersion) {
  ClearTables();
  ED_FIELD(m_nPositionMode);
  ED_FIELD(m_nDirection);
  ED_FIELD(m_nAngle);
  ED_FIELD(m_nAngleCoef);
  // Fields declared only from a given version on are absent from older files, and Load sets them
  // explicitly.
  if (nVersion >= 158) ED_FIELD(m_bMirrorAngle);
  ED_FIELD(m_bUseX);
  ED_FIELD(m_bUseY);
  ED_FIELD(m_nTargetCellX);
  ED_FIELD(m_nTargetCellY);
  ED_FIELD(m_nTargetDotX);
  ED_FIELD(m_nTargetDotY);
  ED_FIELD(m_nCoordKind);
  ED_FIELD(m_bEndOnArrival);
  ED_FIELD(m_bVerticalOnly);
  ED_FIELD(m_bHorizontalOnly);
  ED_FIELD(m_bMirrorX);
  ED_FIELD(m_bMirrorY);
  ED_FIELD(m_bReverseOnTurn);
  ED_FIELD(m_bSnapOnArrival);
  if (nVersion >= 162) ED_FIELD(m_bKeepFacing);
  ED_FIELD(m_nTiming);
  ED_FIELD(m_nSpeed);
  ED_FIELD(m_nSpeedCoef);
  ED_FIELD(m_nDistance);
  ED_FIELD(m_nDistanceCoef);
  if (nVersion >= 159) ED_FIELD(m_nDistanceUnit);
  ED_FIELD(m_nRadius);
  ED_FIELD(m_nRadiusCoef);
  ED_FIELD(m_bInertia);
  ED_FIELD(m_nMaxSpeed);
  ED_FIELD(m_dTurnFactor);
  if (nVersion >= 162) ED_FIELD(m_bNoWalkAnime);
}

bool cEdMove::Load(cDataReader& f) {
  if (!cEdRecord::Load(f)) return false;
  // m_bMirrorAngle gets 0 here, not the constructor's 1, for files older than version 158.
  if (g_nFileVersion < 158) m_bMirrorAngle = 0;
  if (g_nFileVersion < 159) m_nDistanceUnit = 0;
  if (g_nFileVersion < 162) {
    m_bKeepFacing = 0;
    m_bNoWalkAnime = 0;
  }
  return !f.Failed();
}

void cEdMove::Save(cDataWriter& f) { cEdRecord::Save(f); }

// Only the position mode, direction, coordinate kind and timing depend on the reader. For example,
// m_nPositionMode 2 gives null for a movement reader, because its table names only codes 0 and 1,
// while a warp reader gets the third warp caption.
const char* MoveOptionName(const cEdMove& move, eMoveReader reader, std::string_view member) {
  const bool circle = reader == eMoveReader::Circle, warp = reader == eMoveReader::Warp;
  if (member == "m_nPositionMode") {
    return warp ? NameOfCode(g_astrWarpPositionModeName, move.m_nPositionMode)
                : NameOfCode(g_astrMovePositionModeName, move.m_nPositionMode);
  }
  // A circle reader takes m_nDirection as a turning mode with four captions; the other readers
  // share the thirteen direction captions.
  if (member == "m_nDirection") {
    return circle ? NameOfCode(g_astrCircleTurnName, move.m_nDirection)
                  : NameOfCode(g_astrMoveDirectionName, move.m_nDirection);
  }
  if (member == "m_nCoordKind") {
    return warp ? NameOfCode(g_astrWarpCoordKindName, move.m_nCoordKind)
                : NameOfCode(g_astrMoveCoordKindName, move.m_nCoordKind);
  }
  if (member == "m_nTiming") {
    return circle ? NameOfCode(g_astrCircleTimingName, move.m_nTiming) : NameOfCode(g_astrMoveTimingName, move.m_nTiming);
  }
  if (member == "m_nDistanceUnit") return NameOfCode(g_astrDistanceUnitName, move.m_nDistanceUnit);
  return nullptr;
}

void NewMove(std::shared_ptr<cEdMove>& p) { p = std::make_shared<cEdMove>(); }

void CopyMove(std::shared_ptr<cEdMove>& dst, const std::shared_ptr<cEdMove>& src) {
  dst = src ? std::make_shared<cEdMove>(*src) : nullptr;
}

// Keys 1 to 8 index kByKey one below the key, so key 5 reads kByKey[4], which is MOVEDIR_UP_LEFT.
// Key 9 gives MOVEDIR_FRONT. Zero or any other value falls through to the facing side, which is
// MOVEDIR_RIGHT when bFacingRight is nonzero.
int DirectionFromInputKey(int nKey, int bFacingRight) {
  static constexpr int kByKey[] = {MOVEDIR_LEFT,    MOVEDIR_RIGHT,     MOVEDIR_UP,       MOVEDIR_DOWN,
                                   MOVEDIR_UP_LEFT, MOVEDIR_DOWN_LEFT, MOVEDIR_UP_RIGHT, MOVEDIR_DOWN_RIGHT};
  if (nKey >= 1 && nKey <= 8) return kByKey[nKey - 1];
  if (nKey == 9) return MOVEDIR_FRONT;
  return bFacingRight ? MOVEDIR_RIGHT : MOVEDIR_LEFT;
}
