// The movement parameter record of the movement commands and the warp.
//
// A command holds its cEdMove through a shared pointer and never shares it
// with another command (CopyMove). The record stores every field that any
// movement command or the warp reads; it has no strings and no tail, and
// nothing in it is repaired. DirectionFromInputKey maps the input direction
// that started a flow to a direction code; MoveOptionName names the options
// for the developer tools.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/record/record.h"

// The warp: m_nPositionMode, where it goes; m_nCoordKind, how the
// coordinates of WARP_TO_COORDINATES are measured.
enum eWarpMode { WARP_BY_DIRECTION, WARP_FROM_TARGET, WARP_TO_COORDINATES };
enum eWarpCoord { WARPCOORD_RELATIVE, WARPCOORD_STAGE_CELL, WARPCOORD_SCREEN };

// Direction codes of m_nDirection (and of a shot's launch direction).
enum eMoveDirection {
  MOVEDIR_FRONT,
  MOVEDIR_BACK,
  MOVEDIR_LEFT,
  MOVEDIR_RIGHT,
  MOVEDIR_FRONT_Y,
  MOVEDIR_BACK_Y,
  MOVEDIR_UP,
  MOVEDIR_DOWN,
  MOVEDIR_UP_LEFT,
  MOVEDIR_DOWN_LEFT,
  MOVEDIR_UP_RIGHT,
  MOVEDIR_DOWN_RIGHT,
  MOVEDIR_INPUT
};

// Captions of the options (index = stored value; each table ends with an
// empty name, NameOfCode reads them), for the developer tools. The
// movement commands and the warp name the position mode and the coordinate
// kind apart; the circle move's direction is its turning mode and its
// timing gives the time or the speed.
extern const std::array<const char*, 3> g_astrMovePositionModeName;
extern const std::array<const char*, 4> g_astrWarpPositionModeName;
extern const std::array<const char*, 14> g_astrMoveDirectionName;
extern const std::array<const char*, 5> g_astrCircleTurnName;
extern const std::array<const char*, 5> g_astrMoveCoordKindName;
extern const std::array<const char*, 4> g_astrWarpCoordKindName;
extern const std::array<const char*, 4> g_astrMoveTimingName;
extern const std::array<const char*, 3> g_astrCircleTimingName;
extern const std::array<const char*, 3> g_astrDistanceUnitName;

class cEdMove : public cEdRecordOf<cEdMove> {
 public:
  cEdMove();

  void DeclareFields(int nVersion) override;
  bool Load(cDataReader& f) override;
  void Save(cDataWriter& f) override;

  std::uint8_t m_nPositionMode = 0;
  std::uint8_t m_nDirection = 0;
  std::int16_t m_nAngle = 0;
  std::int16_t m_nAngleCoef = 0;
  std::uint8_t m_bMirrorAngle = 0;
  std::uint8_t m_bUseX = 0;
  std::uint8_t m_bUseY = 0;
  std::int16_t m_nTargetCellX = 0;
  std::int16_t m_nTargetCellY = 0;
  std::int16_t m_nTargetDotX = 0;
  std::int16_t m_nTargetDotY = 0;
  std::uint8_t m_nCoordKind = 0;
  std::uint8_t m_bEndOnArrival = 0;
  std::uint8_t m_bVerticalOnly = 0;
  std::uint8_t m_bHorizontalOnly = 0;
  std::uint8_t m_bMirrorX = 0;
  std::uint8_t m_bMirrorY = 0;
  std::uint8_t m_bReverseOnTurn = 0;
  std::uint8_t m_bSnapOnArrival = 0;
  std::uint8_t m_bKeepFacing = 0;
  std::uint8_t m_nTiming = 0;
  std::int16_t m_nSpeed = 0;
  std::int16_t m_nSpeedCoef = 0;
  std::int16_t m_nDistance = 0;
  std::int16_t m_nDistanceCoef = 0;
  std::uint8_t m_nDistanceUnit = 0;
  std::int16_t m_nRadius = 0;
  std::int16_t m_nRadiusCoef = 0;
  std::uint8_t m_bInertia = 0;
  std::int16_t m_nMaxSpeed = 0;
  double m_dTurnFactor = 0.0;
  std::uint8_t m_bNoWalkAnime = 0;
};

// Who reads a move record, which decides what its options mean.
enum class eMoveReader { Movement, Circle, Warp };
// The caption of the option that `member` of move holds as `reader` reads
// it; null for a member without captions or a value past its list.
const char* MoveOptionName(const cEdMove& move, eMoveReader reader, std::string_view member);

// p becomes a new record with the defaults of a command's move.
void NewMove(std::shared_ptr<cEdMove>& p);
// dst becomes a record of its own holding src's values, or null when src is.
void CopyMove(std::shared_ptr<cEdMove>& dst, const std::shared_ptr<cEdMove>& src);

// The direction code of an input key (0 none, 1 to 8 left, right, up, down,
// up-left, down-left, up-right, down-right, 9 any): no key gives the facing
// side, any direction gives the front code 0. Unknown keys act as no key.
int DirectionFromInputKey(int nKey, int bFacingRight);
