// Drawing an actor: its sprite through the routine of its running character
// effect, its overlay mark, the death display and the HP and SP gauges.
//
// Screen places and sizes from stored values (the sprite rectangle, the
// effect's zoom and lens offsets, the gauge's change) wrap as 32-bit ints;
// a split's band is computed in 64 bits, so it stays within the sprite.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/numeric.h"
#include "game/core/run_contracts.h"
#include "game/objects/actor.h"
#include "game/stage/stage_play.h"
#include "model/database/effect_kinds.h"

namespace {

// Parameter k (from 1) of the running effect's entry.
int EffectParam(const cCharaEffectRun& run, int k) { return run.Entry().m_anParam[k - 1]; }

// A counter parameter below 1 (a damaged or hand-made entry) counts as 1.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }

// The death display without an effect lasts a second of the stage's frames,
// and no more frames than a second at 1000 frames a second, the finest rate
// the millisecond frame clock paces one by one: a stored rate of 2^26 would
// show it for 67 million frames, and one of INT_MAX would never end it.
constexpr int kLongestDeathDisplayFrames = 1000;

// Whether a copy to the sprite's rectangle leaves every pixel of dst as it
// is: the rectangle is empty or lies wholly outside dst (false when dst's
// size is not known).
bool OutsideTarget(const cDrawTarget& target, sSurface dst, const cSpriteRect& r) {
  int width = 0, height = 0;
  if (!target.SurfaceSize(dst, width, height)) return false;
  if (r.m_nDrawW <= 0 || r.m_nDrawH <= 0) return true;
  const auto outside = [](int start, int extent, int limit) {
    return start >= limit || static_cast<long long>(start) + extent <= 0;
  };
  return outside(r.m_nLeft, r.m_nDrawW, width) || outside(r.m_nTop, r.m_nDrawH, height);
}

}  // namespace

int cActor::CharaEffectKind() const { return m_CharaEffect.nIndex == 0 ? CHARA_EFFECT_NONE : m_CharaEffect.Entry().m_nKind; }

bool cActor::RunCharaEffect(cDrawTarget* pTarget, sSurface dst, const sGraphicSource& src, bool bPaused) {
  const int kind = CharaEffectKind();
  const cSpriteRect& r = m_SpriteRect;
  const int scale = m_Chara.m_nScale;
  const int m = src.nMultiplier;
  const bool scaled = (!src.bCellMultiplier && scale > 1) || (src.bCellMultiplier && m != scale);
  const int baseW = WrapMul32(m, r.m_nBaseDrawW);
  const int baseH = WrapMul32(m, r.m_nBaseDrawH);

  if (kind == CHARA_EFFECT_NONE) {
    if (!pTarget) return false;
    if (scaled) {
      if (src.bColourChange) {
        pTarget->BltBlend(dst, r.m_nLeft, r.m_nTop, r.m_nDrawW, r.m_nDrawH, src.alt, src.x, src.y, baseW, baseH,
                          kColourKey, src.colour);
      } else {
        pTarget->BltStretch(dst, r.m_nLeft, r.m_nTop, r.m_nDrawW, r.m_nDrawH, src.alt, src.x, src.y, baseW, baseH,
                            kColourKey);
      }
    } else if (src.bColourChange) {
      pTarget->BltEx(dst, r.m_nLeft, r.m_nTop, r.m_nDrawW, r.m_nDrawH, src.main, src.x, src.y, kColourKey, src.colour);
    } else {
      pTarget->Blt(dst, r.m_nLeft, r.m_nTop, r.m_nDrawW, r.m_nDrawH, src.main, src.x, src.y, kColourKey);
    }
    return false;
  }

  cCharaEffectRun& run = m_CharaEffect;
  // Blink and translucency toggle a state every parameter-2 frames; the
  // waves advance their phase a degree a frame.
  const bool blinkKind = kind == CHARA_EFFECT_BLINK || kind == CHARA_EFFECT_TRANSLUCENT;
  const bool waveKind = kind == CHARA_EFFECT_WAVE_H || kind == CHARA_EFFECT_WAVE_V;

  if (pTarget) {
    const double factor = scaled ? scale : 1;
    sEffectBlitArgs a;
    a.dst = dst;
    a.x = r.m_nLeft;
    a.y = r.m_nTop;
    a.width = r.m_nDrawW;
    a.height = r.m_nDrawH;
    a.value = run.dValue * factor;
    a.centreX = WrapAdd32(r.m_nLeft, r.m_nDrawW / 2);
    a.centreY = WrapAdd32(r.m_nTop, r.m_nDrawH / 2);
    // The lens reads around the sprite: it always draws from the work image,
    // cleared, so that only the sprite shows through it.
    const bool lens = kind == CHARA_EFFECT_LENS;
    if (scaled || lens) {
      // The sprite at its drawn size in the work image, the effect from there.
      const sSurface work = ImageSurface(IMAGE_WORK);
      int workW = 0, workH = 0;
      if (lens && pTarget->SurfaceSize(work, workW, workH)) pTarget->FillRectPal(work, 0, 0, workW, workH, 0);
      const int sw = scaled ? baseW : r.m_nDrawW, sh = scaled ? baseH : r.m_nDrawH;
      if (src.bColourChange) {
        pTarget->BltBlend(work, 0, 0, r.m_nDrawW, r.m_nDrawH, src.alt, src.x, src.y, sw, sh, kColourKey, src.colour);
      } else {
        pTarget->BltStretch(work, 0, 0, r.m_nDrawW, r.m_nDrawH, src.alt, src.x, src.y, sw, sh, kColourKey);
      }
      a.src = work;
      a.mirror = work;
    } else {
      a.src = src.alt;
      a.srcX = src.x;
      a.srcY = src.y;
      a.mirror = src.mirrorAlt;
      if (src.bColourChange) pTarget->SetBltColour(src.colour);
    }
    switch (kind) {
      case CHARA_EFFECT_BURST: pTarget->EffectBlt(EFFECT_BLIT_QUARTERS, a); break;
      case CHARA_EFFECT_SPLIT_H:
      case CHARA_EFFECT_SPLIT_V: {
        const int parts = AtLeastOne(EffectParam(run, 4));
        a.band = static_cast<int>((static_cast<std::int64_t>(r.m_nDrawH) + parts - 1) / parts);
        a.vertical = kind == CHARA_EFFECT_SPLIT_V;
        pTarget->EffectBlt(EFFECT_BLIT_INTERLACE, a);
        break;
      }
      case CHARA_EFFECT_WAVE_H:
      case CHARA_EFFECT_WAVE_V:
        // Parameter 4 is the number of waves, parameter 5 their band height.
        a.period = EffectParam(run, 4);
        a.band = TruncToInt(EffectParam(run, 5) * factor);
        a.phase = run.anState[0];
        a.vertical = kind == CHARA_EFFECT_WAVE_V;
        pTarget->EffectBlt(EFFECT_BLIT_WAVE, a);
        break;
      case CHARA_EFFECT_BLINK:
        if (run.anState[1]) {
          pTarget->Blt(dst, r.m_nLeft, r.m_nTop, r.m_nDrawW, r.m_nDrawH, a.src, a.srcX, a.srcY, kColourKey);
        }
        break;
      case CHARA_EFFECT_ROTATE_A:
      case CHARA_EFFECT_ROTATE_B: pTarget->EffectBlt(EFFECT_BLIT_ROTATE, a); break;
      case CHARA_EFFECT_ROTATE_DEPTH: pTarget->EffectBlt(EFFECT_BLIT_CARD_FLIP, a); break;
      case CHARA_EFFECT_CIRCLE:
        a.band = AtLeastOne(EffectParam(run, 4));
        pTarget->EffectBlt(EFFECT_BLIT_CIRCLE, a);
        break;
      case CHARA_EFFECT_ZOOM: {
        const int grow = WrapSub32(TruncToInt(a.value), 32);
        pTarget->BltStretch(dst, WrapSub32(r.m_nLeft, grow / 2), WrapSub32(r.m_nTop, grow / 2),
                            WrapAdd32(r.m_nDrawW, grow), WrapAdd32(r.m_nDrawH, grow), a.src, a.srcX, a.srcY,
                            r.m_nDrawW, r.m_nDrawH, kColourKey);
        break;
      }
      case CHARA_EFFECT_LENS:
        a.centreX = WrapAdd32(a.centreX, TruncToInt(EffectParam(run, 4) * static_cast<double>(scale)));
        a.centreY = WrapAdd32(a.centreY, TruncToInt(EffectParam(run, 5) * static_cast<double>(scale)));
        pTarget->EffectBlt(EFFECT_BLIT_LENS, a);
        break;
      case CHARA_EFFECT_COLOR:
        a.tint = EffectParam(run, 4) & 0xFF;
        pTarget->EffectBlt(EFFECT_BLIT_ALPHA, a);
        break;
      case CHARA_EFFECT_TRANSLUCENT:
        if (!run.anState[1]) pTarget->EffectBlt(EFFECT_BLIT_TRANSLUCENT, a);
        break;
      case CHARA_EFFECT_MOSAIC: pTarget->EffectBlt(EFFECT_BLIT_MOSAIC, a); break;
      case CHARA_EFFECT_BLUR:
        if (pTarget->BitsPerPixel() == 8) {
          a.tint = 31;
          pTarget->EffectBlt(EFFECT_BLIT_ALPHA, a);
        } else {
          pTarget->EffectBlt(EFFECT_BLIT_BLUR, a);
        }
        break;
      default: break;
    }
    if (!scaled && !lens && src.bColourChange) pTarget->ResetBltColour();
  }

  if (bPaused) return false;
  if (blinkKind && ++run.anState[0] >= AtLeastOne(EffectParam(run, 2))) {
    run.anState[0] = 0;
    run.anState[1] = run.anState[1] ? 0 : 1;
  }
  if (waveKind) run.anState[0] = (run.anState[0] + 1) % 360;
  return run.Step() != 0;
}

void cActor::Draw(cDrawTarget& target, sSurface dst, bool bPaused) {
  const int frame = UpdateAnimation(bPaused);
  if (m_bHidden || m_Chara.m_bTransparent) {
    RunCharaEffectHidden(bPaused);
    return;
  }
  UpdateScreenRect();
  cSpriteRect& r = m_SpriteRect;
  if (m_bPinX) {
    r.m_nLeft = m_nPinX;
    r.m_nRight = WrapSub32(WrapAdd32(m_nPinX, r.m_nDrawW), 1);
  }
  if (m_bPinY) {
    r.m_nTop = m_nPinY;
    r.m_nBottom = WrapSub32(WrapAdd32(m_nPinY, r.m_nDrawH), 1);
  }
  // Without an effect the sprite is one copy to its rectangle: one wholly
  // outside the target draws nothing, and its source is not looked up (most
  // of a crowd is off the screen).
  if (CharaEffectKind() != CHARA_EFFECT_NONE || !OutsideTarget(target, dst, r)) {
    sGraphicSource src;
    const int offset = GetSpriteSource(target.IsDirect3D(), src.bColourChange, src.colour);
    GetGraphicSource(target, src, 1, m_Chara.m_nGraphicKind, m_nGraphicNo, offset, this, frame);
    if (RunCharaEffect(&target, dst, src, bPaused)) m_CharaEffect = cCharaEffectRun{};
  }
  if (m_Chara.m_bOverlay == 1) DrawMark(target, dst, r, m_Chara.m_nOverlayCell, m_Chara.m_nScale);
}

bool cActor::RunCharaEffectHidden(bool bPaused) {
  const bool finished = RunCharaEffect(nullptr, kBackBuffer, sGraphicSource{}, bPaused);
  if (finished) m_CharaEffect = cCharaEffectRun{};
  return finished;
}

bool cActor::DrawDying(cDrawTarget& target, sSurface dst, bool bPaused) {
  // An entry of no kind has no run to finish: it counts as no effect here.
  // A run of any kind finishes by its run time, a value that cannot move
  // too (game/effects/effect_run.h).
  if (CharaEffectKind() != CHARA_EFFECT_NONE) {
    UpdateScreenRect();
    sGraphicSource src;
    const int offset = GetSpriteSource(target.IsDirect3D(), src.bColourChange, src.colour);
    GetGraphicSource(target, src, 1, m_Chara.m_nGraphicKind, m_nGraphicNo, offset, this, 0);
    if (RunCharaEffect(&target, dst, src, bPaused)) {
      m_CharaEffect = cCharaEffectRun{};
      return m_nControl != 0;
    }
    return false;
  }
  if (m_nControl != 0) return true;
  if (!bPaused) m_nDyingFrames = WrapAdd32(m_nDyingFrames, 1);
  const int shown = std::min(g_pStageScene->FramesPerSecond(), kLongestDeathDisplayFrames);
  if (m_nDyingFrames > shown) return true;
  CheckRunGoesOn("a death display", m_nDyingFrames, shown);
  return false;
}

void cActor::DrawGauge(cDrawTarget& target, sSurface dst, sGauge& gauge, int nKind) {
  if (gauge.nTime == 0 || m_bDying) return;
  int sheetW = 0, sheetH = 0;
  target.SurfaceSize(ImageSurface(IMAGE_ACCESSORY), sheetW, sheetH);
  const bool tall = sheetH > 208;
  const auto row = [tall](int i) { return tall ? 208 + 2 * i : 128 + 16 * i; };
  const int sx = nKind == 0 ? 0 : 64;
  const int x = WrapSub32(WrapAdd32(m_SpriteRect.m_nLeft, m_SpriteRect.m_nDrawW / 2), 25);
  const int y = WrapSub32(m_SpriteRect.m_nTop, nKind == 0 ? 3 : 7);
  const sSurface sheet = ImageSurface(IMAGE_ACCESSORY);
  target.Blt(dst, x, y, 50, 2, sheet, sx, row(0), kColourKey);
  if (gauge.nLength > 0) {
    target.Blt(dst, x, y, gauge.nLength, 2, sheet, sx, row(gauge.nLength <= 16 ? 2 : 1), kColourKey);
  }
  const int d = TruncToInt(gauge.dChange);
  if (d > 0) target.Blt(dst, WrapSub32(WrapAdd32(x, gauge.nLength), d), y, d, 2, sheet, sx, row(4), kColourKey);
  if (d < 0) target.Blt(dst, WrapAdd32(x, gauge.nLength), y, WrapSub32(0, d), 2, sheet, sx, row(3), kColourKey);
  StepGauge(gauge);
}

void cActor::DrawHpGauge(cDrawTarget& target, sSurface dst) { DrawGauge(target, dst, m_HpGauge, 0); }
void cActor::DrawSpGauge(cDrawTarget& target, sSurface dst) { DrawGauge(target, dst, m_SpGauge, 1); }
