/*
 * Loads palettes and the transparent colour from picture files. DDLoadPaletteFromFile fills the
 * palette from the file's colour table. At depths other than 8, it then reads the colour block of
 * a temporary surface into the palette through DDReadPaletteFromSurface. DDSetTransmitFromFile
 * takes the colour key from the top-left pixel of such a surface and, at 32 bits on Direct3D,
 * passes it on through DDSetTransmit.
 */
#include "graphics/palette_file.h"

#include <string>

#include "base/report.h"
#include "graphics/device.h"
#include "graphics/locked_pixels.h"
#include "graphics/palette_colours.h"
#include "graphics/palette_image.h"
#include "graphics/surface.h"
#include "graphics/surface_file.h"
#include "platform/bitmap_file.h"
#include "platform/gdi_blit.h"

namespace {

// A system-memory surface of the picture at the current depth, released
// when it goes out of scope on every path.
struct TemporarySurface {
  DDSURFACEDATA surface;
  int result = 0;
  explicit TemporarySurface(const char* lpFileName)
      : result(DDCreateSurfaceFromFile(&surface, lpFileName, 0, g_nBpp, 1, 0, 0, 0, 0, 0, 0)) {}
  ~TemporarySurface() { DDReleaseSurface(&surface); }
  TemporarySurface(const TemporarySurface&) = delete;
  TemporarySurface& operator=(const TemporarySurface&) = delete;
};

}  // namespace

bool DDLoadPaletteFromFile(PaletteBuffer* lpPalette, const char* lpFileName, int) {
  if (!lpPalette || !lpFileName) return false;
  platform::DecodedBitmap bitmap;
  std::string error;
  if (!platform::LoadBitmapFile(lpFileName, bitmap, error)) return false;
  // DirectDraw at 16 bits holds channel values: the table's colours are
  // cut to the surface format as the picture's pixels are, so that an entry
  // the colour block does not give (a picture smaller than 16 x 24, or one
  // that did not load as a surface) is in the same units as the others.
  const DDCOLORFORMAT& f = g_cfSurface;
  // A channel mask is the channel's largest value shifted into place: 31 shifted by 11 gives
  // 0xF800.
  const auto mask = [](int maximum, int shift) { return static_cast<std::uint32_t>(maximum) << shift; };
  const std::uint32_t red = mask(f.nMaxR, f.nShiftR), green = mask(f.nMaxG, f.nShiftG), blue = mask(f.nMaxB, f.nShiftB);
  // Only DirectDraw at 16 bits converts; other modes keep the file's 8-bit channels.
  const bool channelValues = !g_lpD3DState && g_nBpp == 16;
  platform::PALETTEENTRY shown[256];
  for (int i = 0; i < 256; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // Entries past the file's colour table are zero.
    const platform::RGBQUAD colour = n < bitmap.colours.size() ? bitmap.colours[n] : platform::RGBQUAD{};
    PaletteColour& entry = (*lpPalette)[n];
    entry = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, PaletteFlag(i)};
    if (channelValues) {
      const std::uint32_t rgb =
          std::uint32_t{colour.rgbRed} << 16 | std::uint32_t{colour.rgbGreen} << 8 | colour.rgbBlue;
      const ChannelValues v = DecodeChannels(platform::TruncateToFormat(rgb, red, green, blue), f);
      entry.r = static_cast<std::uint8_t>(v.r);
      entry.g = static_cast<std::uint8_t>(v.g);
      entry.b = static_cast<std::uint8_t>(v.b);
    }
    shown[i] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, PaletteFlag(i)};
  }
  // At 8 bits the hardware palette takes the file's own colours, and no surface is loaded.
  if (g_nBpp == 8) {
    if (!g_lpD3DState && g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, shown);
    return true;
  }
  TemporarySurface temporary(lpFileName);
  // If the surface fails to load, the table's colours stay and true is still returned.
  if (DDCheckLoadError(temporary.result)) DDReadPaletteFromSurface(lpPalette, &temporary.surface);
  return true;
}

void DDSetTransmit(std::uint8_t cbRed, std::uint8_t cbGreen, std::uint8_t cbBlue) {
  const std::uint32_t rgb = std::uint32_t{cbRed} << 16 | std::uint32_t{cbGreen} << 8 | cbBlue;
  if (D3DSTATE* state = g_lpD3DState) {
    // The Direct3D key bytes are stored blue, green, red; the keys themselves change only at 32
    // bits.
    state->cbKey32[0] = cbBlue;
    state->cbKey32[1] = cbGreen;
    state->cbKey32[2] = cbRed;
    if (g_nBpp != 32) return;
    state->dwTexKey = 0;
    state->dwBackKey = 0xFF000000u | rgb;
    state->wTexKey16 = state->wBackKey16 = 0;
    g_dwTransmit = state->dwTexKey;
    return;
  }
  // DirectDraw keeps a key only at 32 bits.
  if (!g_lpDDState || g_nBpp != 32) return;
  g_dwTransmit = rgb;
  g_lpDDState->cbKey[0] = cbBlue;
  g_lpDDState->cbKey[1] = cbGreen;
  g_lpDDState->cbKey[2] = cbRed;
}

int DDSetTransmitFromFile(const char* lpFileName) {
  if (!lpFileName) return 0;
  TemporarySurface temporary(lpFileName);
  if (!DDCheckLoadError(temporary.result)) {
    ErrorLogF("%s 作成失敗！", lpFileName);
    return 0;
  }
  // The lock is declared after the surface, so it is destroyed first and the surface is unlocked
  // before it is freed.
  cSurfaceLock lock(&temporary.surface);
  if (!lock.m_pBits) {
    ErrorLog("Lock 失敗！");
    return 0;
  }
  const std::uint32_t pixel = lock.GetPixel(0, 0);
  switch (g_nBpp) {
    case 8: g_dwTransmit = pixel; break;
    case 16:
      g_dwTransmit = pixel;
      if (g_lpD3DState) {
        platform::DecodedBitmap bitmap;
        std::string error;
        // The file is read again because the surface pixel does not give its colour table. If this
        // read fails, 0 is returned with g_dwTransmit already set.
        if (!platform::LoadBitmapFile(lpFileName, bitmap, error)) return 0;
        if (bitmap.bitsPerPixel == 8 && !bitmap.colours.empty()) {
          g_lpD3DState->cbKey16[0] = bitmap.colours[0].rgbBlue;
          g_lpD3DState->cbKey16[1] = bitmap.colours[0].rgbGreen;
          g_lpD3DState->cbKey16[2] = bitmap.colours[0].rgbRed;
        }
      }
      break;
    case 32: {
      // A pixel of 0x00FF8000 gives red 0xFF, green 0x80 and blue 0.
      const auto red = static_cast<std::uint8_t>(pixel >> 16), green = static_cast<std::uint8_t>(pixel >> 8),
                 blue = static_cast<std::uint8_t>(pixel);
      if (g_lpD3DState) {
        DDSetTransmit(red, green, blue);
      } else if (g_lpDDState) {
        g_dwTransmit = pixel;
        g_lpDDState->cbKey[0] = blue;
        g_lpDDState->cbKey[1] = green;
        g_lpDDState->cbKey[2] = red;
      }
      break;
    }
    default: break;
  }
  return 1;
}

int DDReadPaletteFromSurface(PaletteBuffer* lpPalette, DDSURFACEDATA* lpSD) {
  if (!lpPalette) return 1;
  cSurfaceLock lock(lpSD);
  if (!lock.m_pBits) return 1;
  ReadPaletteBlock(LockedPixels(lock), g_cfSurface, g_lpD3DState != nullptr, *lpPalette);
  // Returns 1 even when nothing could be read.
  return 1;
}
