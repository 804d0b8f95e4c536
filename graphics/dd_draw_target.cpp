/*
 * Maps the drawing and text calls of cDDDrawTarget onto the graphics layer by turning each
 * sSurface (a set and a number) into a surface record and passing it to the matching blit, fill or
 * font routine. Every drawing method first calls Resolve on its destination and source and does
 * nothing when either is null. Image sets and the picture list are only pointers handed in through
 * SetImageSet and SetPictureSet, so they must be set before the surfaces of those sets can be
 * drawn. Blend colour and colour operation are global blit state, set by SetBltColour and cleared
 * by ResetBltColour.
 */
#include "graphics/dd_draw_target.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "game/core/numeric.h"
#include "graphics/blit.h"
#include "graphics/blit_state.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/frame_effects.h"
#include "graphics/image_table.h"
#include "graphics/effects/lens_blit.h"
#include "graphics/effects/mosaic_blur.h"
#include "graphics/effects/rotate_blit.h"
#include "graphics/effects/tinted_blits.h"
#include "graphics/message_surfaces.h"
#include "graphics/palette_colours.h"
#include "graphics/surface_effects.h"

namespace {

// The font with the number, or null.
Font* FontAt(int nFont) { return nFont >= 0 && nFont < 3 ? &g_Font[nFont] : nullptr; }

// A record counts as existing when its Direct3D texture data has a surface or a link to another
// record, or when its DirectDraw data has a surface; a null record never exists.
bool Exists(const DDSURFACEDATA* surface) {
  return surface && ((surface->lpDT && (surface->lpDT->lpSurface || surface->lpLinkSD)) ||
                     (surface->lpDDraw && surface->lpDDraw->lpDDS));
}

}  // namespace

void cDDDrawTarget::SetPictureSet(const std::vector<DDSURFACEDATA*>* pictures) { m_pPictures = pictures; }

// Keeps only the two pointers; nothing is copied, so the vector and slot table are read on every
// Resolve.
void cDDDrawTarget::SetImageSet(eSurfaceSet set, DDSurfaceVector* surfaces, const SurfaceSlots* slots) {
  switch (set) {
    case SURFACES_CHARA_EXC: m_CharaExc = {surfaces, slots}; break;
    case SURFACES_SWORD: m_Swords = {surfaces, slots}; break;
    case SURFACES_EFFECT: m_Effects = {surfaces, slots}; break;
    // Other sets have fixed storage in Resolve, so a pointer handed in for them is dropped.
    default: break;
  }
}

// Picks the record by set: the back buffer and message surfaces directly, images by row of
// g_SurfaceTable, pictures by position in the picture list, and the three image sets through their
// slot table. An index outside its range leaves the result null.
DDSURFACEDATA* cDDDrawTarget::Resolve(sSurface surface) const {
  DDSURFACEDATA* found = nullptr;
  const sImageSet* set = nullptr;
  switch (surface.nSet) {
    case SURFACES_BACK_BUFFER: found = &g_sdBackBuffer; break;
    case SURFACES_IMAGE:
      if (surface.nIndex >= 0 && surface.nIndex < kImageCount) found = &g_SurfaceTable[surface.nIndex];
      break;
    case SURFACES_CHARA_EXC: set = &m_CharaExc; break;
    case SURFACES_SWORD: set = &m_Swords; break;
    case SURFACES_EFFECT: set = &m_Effects; break;
    case SURFACES_PICTURE:
      if (m_pPictures && surface.nIndex >= 0 && static_cast<std::size_t>(surface.nIndex) < m_pPictures->size())
        found = (*m_pPictures)[static_cast<std::size_t>(surface.nIndex)];
      break;
    // An unknown message id is left to DDFindMessageSurface to turn into null or a record.
    case SURFACES_MESSAGE: found = DDFindMessageSurface(surface.nIndex); break;
  }
  // Image sets map a number to a slot and the slot to a vector element: number 3 with slot entry 7
  // gives element 7 of the vector, and a slot past the vector's end gives null.
  if (set && set->pSurfaces && set->pSlots && surface.nIndex >= 0 &&
      static_cast<std::size_t>(surface.nIndex) < set->pSlots->size()) {
    const std::size_t index = (*set->pSlots)[static_cast<std::size_t>(surface.nIndex)];
    if (index < set->pSurfaces->size()) found = &(*set->pSurfaces)[index];
  }
  // Existence is checked on the record the link leads to, but the linked record itself is
  // returned, so callers pass the record they named and the blit routines follow the link
  // themselves.
  DDSURFACEDATA* drawn = found;
  DDResolveLink(&drawn);
  return Exists(drawn) ? found : nullptr;
}

bool cDDDrawTarget::IsDirect3D() const { return g_lpD3DState != nullptr; }

int cDDDrawTarget::BitsPerPixel() const { return g_nBpp; }

bool cDDDrawTarget::SurfaceSize(sSurface surface, int& width, int& height) const {
  const DDSURFACEDATA* found = Resolve(surface);
  if (!found) return false;
  width = found->nWidth;
  height = found->nHeight;
  return true;
}

void cDDDrawTarget::Blt(sSurface dst, int x, int y, int w, int h, sSurface src, int sx, int sy, int flags) {
  DDSURFACEDATA *to = Resolve(dst), *from = Resolve(src);
  if (to && from) DDBlt(to, x, y, w, h, from, sx, sy, flags);
}

void cDDDrawTarget::BltStretch(sSurface dst, int x, int y, int w, int h, sSurface src, int sx, int sy, int sw, int sh,
                               int flags) {
  DDSURFACEDATA *to = Resolve(dst), *from = Resolve(src);
  if (to && from) DDBltStretch(to, x, y, w, h, from, sx, sy, sw, sh, flags);
}

void cDDDrawTarget::BltEx(sSurface dst, int x, int y, int w, int h, sSurface src, int sx, int sy, int flags,
                          sBltColour colour) {
  DDSURFACEDATA *to = Resolve(dst), *from = Resolve(src);
  // The blend argument is a two-int array: the ARGB colour reinterpreted as int first, the colour
  // operation second.
  const int blend[2] = {static_cast<int>(colour.nArgb), colour.nOp};
  if (to && from) DDBltEx(to, x, y, w, h, from, sx, sy, flags, blend);
}

void cDDDrawTarget::BltBlend(sSurface dst, int x, int y, int w, int h, sSurface src, int sx, int sy, int sw, int sh,
                             int flags, sBltColour colour) {
  DDSURFACEDATA *to = Resolve(dst), *from = Resolve(src);
  const int blend[2] = {static_cast<int>(colour.nArgb), colour.nOp};
  if (to && from) DDBltBlend(to, x, y, w, h, from, sx, sy, sw, sh, flags, blend);
}

// Changes global blit state, so every later blit uses this colour and operation until
// ResetBltColour is called.
void cDDDrawTarget::SetBltColour(sBltColour colour) {
  DDSetBltColor(colour.nArgb);
  DDSetBltColorOp(colour.nOp);
}

void cDDDrawTarget::ResetBltColour() {
  DDResetBltColor();
  DDResetBltColorOp();
}

void cDDDrawTarget::EffectBlt(eEffectBlit kind, const sEffectBlitArgs& args) {
  DDSURFACEDATA *to = Resolve(args.dst), *from = Resolve(args.src);
  if (!to || !from) return;
  const int x = args.x, y = args.y, w = args.width, h = args.height, sx = args.srcX, sy = args.srcY;
  // Most effects take the effect strength as a truncated int; the wave keeps the unrounded value.
  const int value = TruncToInt(args.value);
  // The centre's distances to the box's edges, and the same point in the
  // source. The centre is the box's corner plus half its size with 32-bit
  // wrap-around (a box near the ends of int), so the distance is taken back
  // the same way: half the size again.
  const int left = WrapSub32(args.centreX, x), top = WrapSub32(args.centreY, y);
  const int centreSx = WrapAdd32(sx, left), centreSy = WrapAdd32(sy, top);
  switch (kind) {
    case EFFECT_BLIT_QUARTERS: DDBltQuarters(to, x, y, w, h, from, sx, sy, value, kColourKey); break;
    case EFFECT_BLIT_INTERLACE:
      DDBltInterlace(to, x, y, w, h, args.band, value, from, sx, sy, kColourKey, args.vertical);
      break;
    case EFFECT_BLIT_WAVE:
      DDBltWave(to, x, y, w, h, args.period, args.value, args.phase, args.band, from, sx, sy, kColourKey,
                args.vertical);
      break;
    case EFFECT_BLIT_ROTATE:
      // Rotation is about the given centre on screen, with left and top as that centre's position
      // inside the source box.
      DDBltRotate(to, args.centreX, args.centreY, w, h, left, top, value, from, sx, sy, kColourKey);
      break;
    case EFFECT_BLIT_CARD_FLIP:
      // The mirrored sheet holds each cell mirrored in place.
      if (DDSURFACEDATA* back = Resolve(args.mirror))
        DDBltCardFlip(to, x, y, w, h, from, sx, sy, back, sx, sy, w, h, kColourKey, value, 0);
      break;
    case EFFECT_BLIT_CIRCLE:
      // The radii are the smaller distance from the centre to a side edge and to a top or bottom
      // edge, worked in 64 bits and capped to int: a 40 by 30 box centred at 20,15 gives radii 20
      // and 15. The source is sampled around the same centre in the source image.
      DDBltCircle(to, args.centreX, args.centreY, CapToInt(std::min<std::int64_t>(left, std::int64_t{w} - left)),
                  CapToInt(std::min<std::int64_t>(top, std::int64_t{h} - top)), value, args.band, from, centreSx,
                  centreSy, kColourKey);
      break;
    case EFFECT_BLIT_LENS: {
      // The disc reaches the box's far corners from the lens centre, which
      // a stored offset may put 2^31 away (in 64 bits); the value is the
      // lens depth.
      const std::int64_t l = left, t = top;
      // For a 40 by 30 box centred at 20,15 the reach is 20, and the radius passed is trunc(1.414
      // × 20) = 28. A negative depth is raised to zero.
      const std::int64_t reach = std::max({std::abs(l), std::abs(w - l), std::abs(t), std::abs(h - t)});
      DDBltLens(to, args.centreX, args.centreY, TruncToInt(std::sqrt(2.0) * static_cast<double>(reach)),
                std::max(value, 0), from, centreSx, centreSy, kColourKey);
      break;
    }
    case EFFECT_BLIT_ALPHA:
      // The tinted alpha blit blends through the original palette and the shared blend table with
      // the caller's tint.
      DDBltAlpha(to, x, y, w, h, from, sx, sy, kColourKey, g_palOriginal.data(), g_BlendTable, args.tint, value);
      break;
    case EFFECT_BLIT_TRANSLUCENT: DDBltTranslucent(to, x, y, w, h, from, sx, sy, kColourKey, g_BlendTable); break;
    case EFFECT_BLIT_MOSAIC: DDMosaic(to, x, y, w, h, value, from, sx, sy, kColourKey); break;
    // The same strength is passed for both directions of the blur.
    case EFFECT_BLIT_BLUR: DDBlur(to, x, y, w, h, value, value, from, sx, sy, kColourKey); break;
  }
}

void cDDDrawTarget::FillRectPal(sSurface dst, int x, int y, int w, int h, int nPal) {
  if (DDSURFACEDATA* to = Resolve(dst)) DDFillRectPal(to, x, y, w, h, static_cast<std::uint32_t>(nPal));
}

void cDDDrawTarget::DrawFrame(sSurface dst, int x, int y, int w, int h, int nThick, int nPal) {
  if (DDSURFACEDATA* to = Resolve(dst)) DDDrawFrame(to, x, y, w, h, nThick, static_cast<std::uint32_t>(nPal));
}

void cDDDrawTarget::MeasureText(int nFont, const char* text, int& width, int& height) {
  const Font* font = FontAt(nFont);
  // An out-of-range font measures as a value-initialised TextExtent rather than failing.
  const platform::TextExtent size = font ? font->MeasureText(text) : platform::TextExtent{};
  width = size.cx;
  height = size.cy;
}

void cDDDrawTarget::DrawText(int nFont, sSurface dst, int x, int y, const char* text) {
  Font* font = FontAt(nFont);
  DDSURFACEDATA* to = Resolve(dst);
  if (font && to) font->DrawText(to, x, y, text, 0);
}

void cDDDrawTarget::DrawTextBox(int nFont, sSurface dst, int x, int y, const char* text) {
  Font* font = FontAt(nFont);
  DDSURFACEDATA* to = Resolve(dst);
  if (font && to) font->DrawTextBox(to, x, y, 0, 0, text, 0);
}

void cDDDrawTarget::DrawBox(int nFont, sSurface dst, int x, int y, int w, int h) {
  Font* font = FontAt(nFont);
  DDSURFACEDATA* to = Resolve(dst);
  if (font && to) font->DrawBox(to, x, y, w, h);
}

bool cDDDrawTarget::CreateMessageSurface(int width, int height, sSurface& surface) {
  const int id = DDAddMessageSurface(width, height);
  // An id of 0 means no surface was added; the out parameter is then left as it was.
  if (id == 0) return false;
  surface = {SURFACES_MESSAGE, id};
  return true;
}

void cDDDrawTarget::ReleaseMessageSurface(sSurface surface) {
  // Releasing a surface of any other set does nothing.
  if (surface.nSet == SURFACES_MESSAGE) DDRemoveMessageSurface(surface.nIndex);
}

void cDDDrawTarget::ClearSurface(sSurface surface) {
  // Clears the whole record to palette entry 0, using its stored width and height.
  if (DDSURFACEDATA* found = Resolve(surface)) DDFillRectPal(found, 0, 0, found->nWidth, found->nHeight, 0);
}

// The record may be null when the surface does not exist; the null is passed on to
// DDTakeRedrawMark as it is.
bool cDDDrawTarget::TakeSurfaceRestored(sSurface surface) { return DDTakeRedrawMark(Resolve(surface)); }
