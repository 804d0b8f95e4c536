/*
 * Sets up and runs one effect animation. Both Init methods fix the entry, the position and the
 * drawn size; SetAnime then installs the effect's shared frame table and forces sequence 0 from
 * row 0. Each frame the owner calls Draw, which steps the sequencer (or only reads its frame while
 * paused) and, unless the effect has ended, blits the cell that GetBlit works out from nFrame.
 * Entry reads the database entry again by nEffect on every call, and both Init methods replace a
 * bad number by 0 before anything reads it.
 */
#include "game/effects/effect_play.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/checked_access.h"
#include "base/random.h"
#include "game/core/numeric.h"
#include "game/data/database_tables.h"
#include "model/database/database.h"

namespace {

// Element size the reports give for one effect entry.
constexpr std::size_t kEffectReportSize = 100;

// A valid effect index: a bad one is reported and entry 0 used.
std::int16_t CheckedEffect(std::int16_t effect) {
  const std::size_t count = g_Database.m_vEffect.size();
  if (effect >= 0 && static_cast<std::size_t>(effect) < count) return effect;
  ReportBadIndex("V", effect, count, kEffectReportSize);
  return 0;
}

int ClampToInt(std::int64_t value) {
  using Limits = std::numeric_limits<int>;
  // Products of size and cell size saturate at the int limits instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

// A random offset of -4m to 4m.
std::int64_t Jitter(std::int64_t m) { return Random() % (8 * m + 1) - 4 * m; }

}  // namespace

const cEdEffect& cEffectPlay::Entry() const { return CheckedAt(g_Database.m_vEffect, nEffect); }

void cEffectPlay::InitFromCommand(std::int16_t effect, double x, double y, int width, int height,
                                  int runsWhilePaused) {
  nEffect = CheckedEffect(effect);
  dX = x;
  dY = y;
  nWidth = width;
  nHeight = height;
  bRunsWhilePaused = runsWhilePaused;
  // Only the width decides stretching; a differing height alone does not set it.
  bStretch = width != Entry().m_nCellWidth ? 1 : 0;
  SetAnime(nEffect);
}

void cEffectPlay::InitFromHit(std::int16_t effect, const sPixelBox& first, const sPixelBox& second,
                              int size) {
  bRunsWhilePaused = 0;
  nEffect = CheckedEffect(effect);
  const cEdEffect& entry = Entry();
  const bool scales = entry.m_bScaleWithSize != 0;
  // The size scales the jitter as well: a scaling entry at size 3 moves by -12 to 12, others by -4
  // to 4, and size 0 gives no jitter.
  const std::int64_t m = scales ? size : 1;
  if (scales && size > 1) {
    bStretch = 1;
    nWidth = ClampToInt(static_cast<std::int64_t>(size) * entry.m_nCellWidth);
    nHeight = ClampToInt(static_cast<std::int64_t>(size) * entry.m_nCellHeight);
  } else {
    bStretch = 0;
    nWidth = entry.m_nCellWidth;
    nHeight = entry.m_nCellHeight;
  }

  std::int64_t left = std::max(first.left, second.left);
  std::int64_t right = std::min(first.right, second.right);
  std::int64_t top = std::max(first.top, second.top);
  std::int64_t bottom = std::min(first.bottom, second.bottom);
  // When the boxes do not overlap, the centre is taken from a zero box at the origin.
  if (left > right || top > bottom) left = right = top = bottom = 0;
  // For example, with edges 10..20 and 15..30 the overlap is 15..20, its centre is 15 + 3 = 18,
  // and a width of 32 gives x = 2.
  std::int64_t x = left + (right - left + 1) / 2 - nWidth / 2;
  std::int64_t y = top + (bottom - top + 1) / 2 - nHeight / 2;
  x += Jitter(m);
  y += Jitter(m);
  dX = static_cast<double>(x);
  dY = static_cast<double>(y);
  SetAnime(nEffect);
}

void cEffectPlay::SetAnime(int effect) {
  m_Anime.Replace(EffectSequence(effect));
  // Replace keeps the old sequence number, so the forced Play brings the effect back to sequence 0
  // whatever the current row's flag.
  m_Anime.Play(0, true);
  // Before the first Step, nFrame is row 0's value.
  nFrame = m_Anime.GetFrame();
}

int cEffectPlay::Step(bool paused) {
  // An entry without frames ends at once, before anything is stepped or drawn.
  if (Entry().m_vFrames.empty()) return 1;
  if (bRunsWhilePaused || !paused) {
    nFrame = m_Anime.Step();
    // The END row stays current, so an ended effect keeps returning 1 if stepped again.
    if (nFrame == ANIME_END) return 1;
  } else {
    nFrame = m_Anime.GetFrame();
  }
  return 0;
}

sEffectBlit cEffectPlay::GetBlit(double viewX, double viewY) const {
  const cEdEffect& entry = Entry();
  sEffectBlit blit;
  // Effect n uses image 2n - 2 of the effect image set; effect 3 uses image 4.
  blit.image = 2 * nEffect - 2;
  blit.stretch = bStretch != 0;
  // A stretched effect reads one database cell and scales it to the drawn size; otherwise the
  // drawn size is read directly. For example, frame 3 with cell width 48 gives srcX 144.
  const int cellWidth = blit.stretch ? entry.m_nCellWidth : nWidth;
  blit.srcX = ClampToInt(static_cast<std::int64_t>(nFrame) * cellWidth);
  blit.srcY = 0;
  blit.srcWidth = cellWidth;
  blit.srcHeight = blit.stretch ? entry.m_nCellHeight : nHeight;
  blit.dstX = TruncToInt(dX - viewX);
  blit.dstY = TruncToInt(dY - viewY);
  blit.dstWidth = nWidth;
  blit.dstHeight = nHeight;
  return blit;
}

int cEffectPlay::Draw(cDrawTarget& target, sSurface dst, double viewX, double viewY, bool paused) {
  // The step comes first, so the frame drawn is the one after this tick.
  if (Step(paused)) return 1;
  const sEffectBlit blit = GetBlit(viewX, viewY);
  const sSurface image{SURFACES_EFFECT, blit.image};
  if (blit.stretch) {
    target.BltStretch(dst, blit.dstX, blit.dstY, blit.dstWidth, blit.dstHeight, image, blit.srcX, blit.srcY,
                      blit.srcWidth, blit.srcHeight, kColourKey);
  } else {
    target.Blt(dst, blit.dstX, blit.dstY, blit.dstWidth, blit.dstHeight, image, blit.srcX, blit.srcY, kColourKey);
  }
  return 0;
}
