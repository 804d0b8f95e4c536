// The demo's database (data\database\): one animation set that walks the
// figures of the character sheet, a character image, two sword types (a thrust and a spin), a burst
// effect that hits show, a character effect that enemies die with, a screen
// effect, a picture, and no sound or music (the demo ships no audio files,
// and an entry without a file would fail to load).
#pragma once

#include <cstddef>
#include <initializer_list>

#include "model/database/database.h"

namespace demo {

// Character effect that enemies die with, and the effect a hit shows.
inline constexpr int kDeathCharaEffect = 1;
inline constexpr int kHitEffect = 1;
// The sword type that swings round its owner (front, above, behind, below).
inline constexpr int kSpinSwordType = 1;
// The character image that the knight uses (graphic kind 4).
inline constexpr int kKnightImage = 1;

// An animation of `images`, `tenths` tenths of a second each.
cEdAnime Frames(const char* name, std::initializer_list<int> images, int tenths = 1);

// An effect definition of `kind` with the defaults of its parameter table.
template <class T, std::size_t Kinds>
T EffectDef(int kind, const cEdParamInfo (&params)[Kinds][EFFECT_PARAM_COUNT], const char* name) {
  T def;
  def.m_strName = name;
  def.m_nKind = kind;
  for (int p = 0; p < EFFECT_PARAM_COUNT; ++p) def.m_anParam[p] = params[kind][p].m_nDefault;
  return def;
}

cDatabase DemoDatabase();

}  // namespace demo
