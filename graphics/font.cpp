/*
 * Draws text through either back end. Font::Create builds a D3DX font and sprite or a GDI font,
 * records the palette colour, ensures Work exists and registers the font in g_listFont. Destroy
 * undoes this, and Restore revives device objects after a loss. DrawText picks the back end:
 * Direct3D draws straight onto a video-memory target; otherwise text goes into Work at 0,0 and
 * that measured, cleared area is blitted to the target. RenderText lays out proportional lines or
 * fixed cells, and DrawSymbols adds symbol-sheet cells afterwards.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/report.h"
#include "game/core/numeric.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font_layout.h"
#include "graphics/frame_effects.h"
#include "graphics/image_table.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface.h"

using namespace platform;

FONTDATA g_FontData[3] = {
    {"ＭＳ ゴシック", 0, 9, 10, 10, 241, 45, 1, 240, 50},
    {"ＭＳ ゴシック", 0, 16, 16, 16, 241, 45, 1, 240, 50},
    {"ＭＳ ゴシック", 0, 30, 32, 32, 241, 45, 1, 240, 50},
};

Font g_Font[3];
// Holds fonts created and not yet destroyed; Create appends and Destroy removes.
std::list<Font*> g_listFont;

namespace {

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  // vsnprintf consumes a va_list, so the length is measured on a copy and the text is written from
  // the original.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A format error (negative length) or empty output gives an empty string.
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  // The size passed counts the terminator, which std::string keeps room for past its size.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

bool SurfaceExists(const DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  // Existence depends on the back end: a texture surface under Direct3D, a DirectDraw surface
  // otherwise.
  if (g_lpD3DState) return lpSD->lpDT && lpSD->lpDT->lpSurface;
  return lpSD->lpDDraw && lpSD->lpDDraw->lpDDS;
}

// The text colour the back end draws with: an opaque D3DCOLOR, or a
// COLORREF (channels scaled to 0-255 at 16 bits; a palette index at 8).
std::uint32_t TextColour(int nPalNum) {
  const PaletteColour& e = g_palCurrent[static_cast<std::size_t>(nPalNum & 0xFF)];
  if (g_lpD3DState) return 0xFF000000u | std::uint32_t{e.r} << 16 | std::uint32_t{e.g} << 8 | e.b;
  if (g_nBpp == 8) return PALETTEINDEX(static_cast<unsigned>(nPalNum & 0xFF));
  if (g_nBpp == 16) {
    // At 16 bits, palette channels are in the surface's ranges and are widened to 0-255. Red 15
    // with a maximum of 31 gives 123; a zero maximum gives 0.
    const auto scale = [](unsigned v, int max) { return max > 0 ? v * 255 / static_cast<unsigned>(max) : 0u; };
    return RGB(scale(e.r, g_cfSurface.nMaxR), scale(e.g, g_cfSurface.nMaxG), scale(e.b, g_cfSurface.nMaxB));
  }
  return RGB(e.r, e.g, e.b);
}

}  // namespace

void Font::Create(const char* lpszFaceName, int nCharWidthIn, int nCharHeightIn, int nCellWidthIn,
                  int nLineHeightIn, int nPalNumIn, DDSURFACEDATA* lpBox, int nBoxBorderIn, int nBoxBorderPalNumIn,
                  DDSURFACEDATA* lpSymbol) {
  const char* face = lpszFaceName ? lpszFaceName : "";
  nCharWidth = nCharWidthIn;
  nCharHeight = nCharHeightIn;
  nCellWidth = nCellWidthIn;
  nLineHeight = nLineHeightIn;
  nPalNum = nPalNumIn;
  lpBoxSD = lpBox;
  nBoxBorder = nBoxBorderIn;
  nBoxBorderPalNum = nBoxBorderPalNumIn;
  lpSymbolSD = lpSymbol;
  // Symbols are on exactly when a symbol surface was given.
  bSymbol = lpSymbol != nullptr;
  dwColor = TextColour(nPalNum);
  if (g_lpD3DState) {
    D3DXFONT_DESCA desc;
    desc.Height = nCharHeight;
    desc.Weight = FW_NORMAL;
    desc.CharSet = SHIFTJIS_CHARSET;
    // The face name is copied and truncated to the descriptor's buffer.
    std::snprintf(desc.FaceName, sizeof desc.FaceName, "%s", face);
    // Creation failures are only logged and the font still registers; drawing later checks for
    // null objects.
    if (FAILED(D3DXCreateFontIndirect(lpDevice, &desc, &lpD3DXFont))) ErrorLogF("D3DXCreateFontIndirect %s", face);
    if (FAILED(D3DXCreateSprite(lpDevice, &lpD3DXSprite))) ErrorLog("D3DXCreateSprite");
    if (!SurfaceExists(&Work)) DDCreateSurface(&Work, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, 1, 0, 0, 0, 0);
  } else {
    hFont = CreateFontA(nCharHeight, nCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
    if (!hFont) ErrorLogF("CreateFontA %s", face);
    // Under DirectDraw, if Work cannot be made the program closes with an error and the font is
    // not registered.
    if (!SurfaceExists(&Work) &&
        !DDCreateSurface(&Work, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, 1, 0, 0, 0, 0)) {
      ErrorLogAndClose("DDCreateSurface Font::Work");
      return;
    }
  }
  g_listFont.push_back(this);
}

void Font::Destroy() {
  // A recovery restores the fonts alive: a font gone leaves the list.
  g_listFont.remove(this);
  if (lpD3DXFont) lpD3DXFont->Release();
  if (lpD3DXSprite) lpD3DXSprite->Release();
  lpD3DXFont = nullptr;
  lpD3DXSprite = nullptr;
  DeleteObject(hFont);
  hFont = nullptr;
  DDFreeSurface(&Work);
}

void Font::Restore() {
  if (g_lpD3DState) {
    // D3DX objects must be told of a device reset.
    if (lpD3DXFont) lpD3DXFont->OnResetDevice();
    if (lpD3DXSprite) lpD3DXSprite->OnResetDevice();
    return;
  }
  DirectDrawSurface7* work = Work.lpDDraw ? Work.lpDDraw->lpDDS : nullptr;
  // Work is restored only when reported lost; its drawn area is cleared before every use.
  if (work && work->IsLost() == DDERR_SURFACELOST) work->Restore();
}

TextExtent Font::MeasureText(const char* lpText, TextExtent limit) const {
  if (!lpText) return {};
  // Fixed-cell text is measured from cell width and line height alone.
  if (nCellWidth != 0) return MeasureTextFixed(lpText, nCellWidth, nLineHeight, limit);
  // Proportional text is measured only through GDI; under Direct3D or without a GDI font the
  // extent is zero.
  if (g_lpD3DState || !hFont) return {};
  DeviceContext dc;
  dc.font = hFont;
  TextExtent extent;
  for (const char* line = lpText;;) {
    const int length = GetLineLength(line);
    SIZE size;
    GetTextExtentPoint32A(&dc, line, length, &size);
    // A non-empty line adds the line height and may widen the extent; an empty line adds 20. With
    // line height 16, two text lines around an empty one measure 16 + 20 + 16 = 52.
    if (size.cx != 0) {
      extent.cx = std::max(extent.cx, static_cast<int>(size.cx));
      extent.cy += nLineHeight;
    } else {
      extent.cy += 20;
    }
    // Stops after the last line or once the height reaches the limit; both axes are then clamped
    // to it.
    if (line[length] != '\n' || extent.cy >= limit.cy) break;
    line += length + 1;
  }
  return {std::min(extent.cx, limit.cx), std::min(extent.cy, limit.cy)};
}

FixedCellLayout Font::CellLayout(const DDSURFACEDATA& target, bool bSkipLowerCase) const {
  // A glyph's ink stays within a few cells of its own (a centred one is
  // moved by half its width, a bearing reaches a little past the cell).
  const int reach = 4 * std::max({nCellWidth, nLineHeight, nCharHeight});
  // The bounds reach past every side of the target. A 16-pixel cell and line on a 640 by 480
  // target give -64 to 704 and -64 to 544.
  return {nCellWidth, nLineHeight, bCenter != 0, bSkipLowerCase, -reach, -reach, target.nWidth + reach,
          target.nHeight + reach};
}

void Font::RenderText(HDC hdc, const DDSURFACEDATA& target, int x, int y, const char* lpText, int bSkip) {
  // With a device context, glyphs go through GDI. Otherwise D3DX draws them into the open sprite
  // batch at a zero-size rectangle with DT_NOCLIP, so the rectangle only fixes the position.
  const auto draw = [&](int gx, int gy, std::string_view glyph) {
    if (hdc) {
      TextOutA(hdc, gx, gy, glyph.data(), static_cast<int>(glyph.size()));
    } else if (lpD3DXFont) {
      RECT rect{gx, gy, gx, gy};
      lpD3DXFont->DrawTextA(lpD3DXSprite, glyph.data(), static_cast<int>(glyph.size()), &rect, DT_NOCLIP, dwColor);
    }
  };
  // A proportional line k is drawn at y + k times the line height.
  if (nCellWidth == 0) {
    int k = 0;
    for (const char* line = lpText;; ++k) {
      const int length = GetLineLength(line);
      // A line whose place is past int is past every surface.
      const std::int64_t lineY = y + std::int64_t{k} * nLineHeight;
      if (lineY == CapToInt(lineY))
        draw(x, static_cast<int>(lineY), std::string_view(line, static_cast<std::size_t>(length)));
      if (line[length] != '\n') break;
      line += length + 1;
    }
    return;
  }
  // The layout's skip flag is set only when bSkip is nonzero and the symbol surface exists.
  const FixedCellLayout layout = CellLayout(target, bSkip != 0 && SurfaceExists(lpSymbolSD));
  const auto measure = [&](std::string_view glyph) {
    if (hdc) {
      SIZE size;
      GetTextExtentPoint32A(hdc, glyph.data(), static_cast<int>(glyph.size()), &size);
      return TextExtent{size.cx, size.cy};
    }
    if (!lpD3DXFont) return TextExtent{};
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and fills the rectangle with the glyph's size.
    lpD3DXFont->DrawTextA(nullptr, glyph.data(), static_cast<int>(glyph.size()), &rect, DT_CALCRECT, dwColor);
    return TextExtent{rect.right, rect.bottom};
  };
  LayoutFixedCells(lpText, x, y, layout, measure, [&](const GlyphPlacement& glyph) { draw(glyph.x, glyph.y, glyph.glyph); });
}

void Font::DrawSymbols(DDSURFACEDATA* lpDst, int x, int y, const char* lpText) {
  // Only fixed-cell fonts with a symbol surface draw symbols. Each symbol is a cell-sized blit
  // from column nSymbol times the cell width of the sheet's top row.
  if (!bSymbol || !SurfaceExists(lpSymbolSD) || nCellWidth == 0) return;
  LayoutSymbols(lpText, x, y, CellLayout(*lpDst, false), [&](const SymbolPlacement& s) {
    DDBlt(lpDst, s.x, s.y, nCellWidth, nLineHeight, lpSymbolSD, s.nSymbol * nCellWidth, 0, 1);
  });
}

int Font::DrawTextDirect3D(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSkip) {
  DDResolveLink(&lpDst);
  DDUseVirBackBuffer(&lpDst);
  if (!lpD3DXFont || !lpD3DXSprite || !lpDst || !lpDst->lpDT) return 0;
  // A video-memory target is drawn on directly, with the text in one sprite batch and then the
  // symbols after it. Otherwise the text is drawn into Work and copied over.
  if (!lpDst->lpDT->bSystemMemory) {
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return 0;
    lpD3DXSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    RenderText(nullptr, *lpDst, x, y, lpText, bSkip);
    lpD3DXSprite->End();
    DrawSymbols(lpDst, x, y, lpText);
    // The saved render target is put back.
    DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
    return 1;
  }
  // Fills and blits clip to Work: what of the text passes it is not read.
  const TextExtent size = MeasureText(lpText, {Work.nWidth, Work.nHeight});
  // Only the measured area of Work is cleared to palette entry 0, and only that area is blitted.
  DDFillRectPal(&Work, 0, 0, size.cx, size.cy, 0);
  if (!DDBeginScene() || !DDSetRenderTarget(0, &Work)) return 0;
  lpD3DXSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  RenderText(nullptr, Work, 0, 0, lpText, bSkip);
  lpD3DXSprite->End();
  DrawSymbols(&Work, 0, 0, lpText);
  DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  DDBlt(lpDst, x, y, size.cx, size.cy, &Work, 0, 0, 1);
  return 1;
}

int Font::DrawTextDirectDraw(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSkip) {
  DirectDrawSurface7* work = Work.lpDDraw ? Work.lpDDraw->lpDDS : nullptr;
  if (!hFont || !work) return 0;
  // Fills and blits clip to Work: what of the text passes it is not read.
  const TextExtent size = MeasureText(lpText, {Work.nWidth, Work.nHeight});
  DDFillRectPal(&Work, 0, 0, size.cx, size.cy, 0);
  HDC hdc = nullptr;
  // If no DC is obtained, the cleared area is still blitted.
  if (work->GetDC(&hdc) == DD_OK) {
    const HFONT before = SelectObject(hdc, hFont);
    // Transparent mode leaves the cleared pixels between strokes.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, dwColor);
    RenderText(hdc, Work, 0, 0, lpText, bSkip);
    // The old font is reselected and the DC released before the blit, since DirectDraw keeps a
    // surface locked while its DC is out.
    SelectObject(hdc, before);
    work->ReleaseDC(hdc);
  }
  DDBlt(lpDst, x, y, size.cx, size.cy, &Work, 0, 0, 1);
  // Symbols go straight onto the target, over the blitted text.
  DrawSymbols(lpDst, x, y, lpText);
  return 1;
}

int Font::DrawText(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bNoSymbol) {
  if (!lpDst || !lpText) return 0;
  // bNoSymbol turns skipping off; otherwise skipping follows whether a symbol surface was given.
  const int bSkip = bNoSymbol ? 0 : bSymbol;
  if (g_lpD3DState) return DrawTextDirect3D(lpDst, x, y, lpText, bSkip);
  if (g_lpDDState) return DrawTextDirectDraw(lpDst, x, y, lpText, bSkip);
  // With neither back end set nothing is drawn and 0 is returned.
  return 0;
}

void Font::Printf(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...) {
  va_list args;
  va_start(args, lpFormat);
  const std::string text = FormatV(lpFormat, args);
  va_end(args);
  DrawText(lpDst, x, y, text.c_str(), 0);
}

void Font::DrawBoxAt(DDSURFACEDATA* lpDst, int x, int y, int w, int h) {
  DDBltFrame(lpDst, x, y, w, h, lpBoxSD, nBoxBorder, static_cast<std::uint32_t>(nBoxBorderPalNum));
}

void Font::DrawBox(DDSURFACEDATA* lpDst, int x, int y, int w, int h) {
  const int boxWidth = lpBoxSD ? lpBoxSD->nWidth : 0, boxHeight = lpBoxSD ? lpBoxSD->nHeight : 0;
  // FONT_BOX_CENTER centres on the box surface's own size, not the destination's: a 640-wide box
  // with w 200 gives x = 320 − 100 = 220.
  if (x == FONT_BOX_CENTER) x = (boxWidth >> 1) - (w >> 1);
  if (y == FONT_BOX_CENTER) y = (boxHeight >> 1) - (h >> 1);
  DrawBoxAt(lpDst, x, y, w, h);
}

void Font::DrawTextBox(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpText, int nMargin) {
  if (!lpText) lpText = "";
  // A zero width or height comes from the measured text. The width adds nMargin and is capped to
  // int.
  if (w == 0 || h == 0) {
    const TextExtent size = MeasureText(lpText);
    if (w == 0) w = CapToInt(std::int64_t{nMargin} + size.cx);
    if (h == 0) h = size.cy;
  }
  const int boxWidth = lpBoxSD ? lpBoxSD->nWidth : 0, boxHeight = lpBoxSD ? lpBoxSD->nHeight : 0;
  if (x == FONT_BOX_CENTER) x = (boxWidth >> 1) - (w >> 1);
  if (y == FONT_BOX_CENTER) y = (boxHeight >> 1) - (h >> 1);
  DrawBoxAt(lpDst, x, y, w, h);
  // A text place past int is past every surface.
  DrawText(lpDst, CapToInt(std::int64_t{x} + nMargin), y, lpText, 0);
}

void Font::PrintfBox(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpFormat, ...) {
  va_list args;
  va_start(args, lpFormat);
  const std::string text = FormatV(lpFormat, args);
  va_end(args);
  DrawTextBox(lpDst, x, y, w, h, text.c_str(), 0);
}

// Box and symbol surfaces are taken from g_SurfaceTable by each entry's indices; the function
// returns 1 in every case.
int DDCreateFonts(Font* lpFonts, const FONTDATA* lpData, int n) {
  for (int i = 0; i < n; ++i) {
    const FONTDATA& d = lpData[i];
    lpFonts[i].Create(d.szFace, d.nCharWidth, d.nCharHeight, d.nCellWidth, d.nLineHeight, d.nPalNum,
                      &g_SurfaceTable[d.nBoxImage], d.nBoxBorder, d.nBoxBorderPalNum, &g_SurfaceTable[d.nSymbolImage]);
  }
  return 1;
}

int DDCreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, IMAGEDATA* lpImages, int n, Font* lpFonts,
                          const FONTDATA* lpData) {
  for (int i = 0; i < n; ++i) {
    const IMAGEDATA& image = lpImages[i];
    // Each sheet is ten cells wide, one per digit. A surface that cannot be made is skipped.
    if (!DDCreateSurface(&lpSurfaces[i], 10 * lpData[i].nCellWidth, lpData[i].nLineHeight, image.bTransmit,
                         image.bSystemMemory, image.bTexSystemMemory, image.bAlias, 0))
      continue;
    DDRenderDigits(&lpSurfaces[i], &lpFonts[i]);
  }
  return 1;
}

void DDRenderDigits(DDSURFACEDATA* lpSD, Font* lpFont) {
  // Clears to palette entry 0, then draws the ten digits in order from the left.
  DDClearSurfacePal(lpSD, 0);
  lpFont->DrawText(lpSD, 0, 0, "0123456789", 0);
}
