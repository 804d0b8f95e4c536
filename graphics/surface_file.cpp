/*
 * Builds surfaces from bitmap files on the Direct3D or DirectDraw back end, and
 * DDCreateSurfaceFromFile picks one by g_lpD3DState. Every read goes through ReadBitmap, which
 * asks the newest live cBitmapReadFailures whether the file already failed, so a bad file is
 * decoded once per scope. On Direct3D, D3DX loads the file into a texture: video memory first,
 * then system memory. A cell-mirrored texture is made by loading an unmirrored temporary and
 * blitting it through DDCreateMirror. On DirectDraw a surface of the picture's size is created and
 * then filled by DDLoadBitmap, which DDReloadSurface reruns from the name, palette-map flag and
 * cells stored on the surface.
 */
#include "graphics/surface_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/close_request.h"
#include "base/report.h"
#include "graphics/bitmap_copy.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/locked_pixels.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "platform/bitmap_file.h"

using namespace platform;

namespace {
// The top of a chain of scoped trackers linked by m_pOuter; null means failures are not
// remembered.
cBitmapReadFailures* g_pBitmapReadFailures = nullptr;  // the newest alive
}  // namespace

// Each new tracker covers its outer one until it is destroyed, which puts the outer one back. They
// must be destroyed in reverse order of creation, as scoped objects are.
cBitmapReadFailures::cBitmapReadFailures() : m_pOuter(g_pBitmapReadFailures) { g_pBitmapReadFailures = this; }

cBitmapReadFailures::~cBitmapReadFailures() { g_pBitmapReadFailures = m_pOuter; }

bool& cBitmapReadFailures::FailedBefore(const char* lpFileName) {
  // The returned reference points at the stored flag, created false on the first lookup of a file,
  // so callers can set it in place.
  return m_Failed.Get(lpFileName, [] { return false; });
}

namespace {

bool ReadBitmap(const char* lpFileName, DecodedBitmap& bitmap) {
  if (!lpFileName) return false;
  // Without a live tracker every call decodes the file again.
  bool* failed = g_pBitmapReadFailures ? &g_pBitmapReadFailures->FailedBefore(lpFileName) : nullptr;
  if (failed && *failed) {
    // A remembered failure also clears the output, so the caller sees the same empty bitmap as on
    // the first failure.
    bitmap = DecodedBitmap{};
    return false;
  }
  std::string error;
  const bool read = LoadBitmapFile(lpFileName, bitmap, error);
  // Only failures are remembered; a file that read is decoded again on each call.
  if (!read && failed) *failed = true;
  return read;
}

// After the report line of a texture call that failed while a picture was
// loaded: the texture error text, and the window asked to close.
HRESULT TextureFailed(HRESULT hr) {
  if (!g_lpD3DState->strTextureError.empty()) ErrorBoxF("%s", g_lpD3DState->strTextureError.c_str());
  RequestMainWindowCloseForError();
  return hr;
}

// Direct3D load. bRecreate means the record already exists, so three steps are skipped: starting
// the record, making the system-memory twin and adding to g_listTexture. With bAlias only the
// sizes are taken from the picture and no texture is made here.
int TextureFromFile(DDSURFACEDATA* lpSD, const char* lpFileName, int bTransmit, int nBpp, int bSystemMemory,
                    int bTexSystemMemory, int bAlias, int bPalIndex, int nMirrorWidth, int nMirrorHeight,
                    int bRecreate) {
  if (!lpDevice) return CREATESURFACE_ERR;
  lpSD->DDAllocSurfaceData();
  D3DTEXTUREDATA& texture = *lpSD->lpDT;
  if (!bRecreate) {
    const HRESULT hr = DDStartTextureRecord(lpSD, "OffScreenFromFile", lpFileName, bTransmit, bTexSystemMemory, bAlias);
    if (FAILED(hr)) {
      // A failure to start the record is logged as a vertex buffer error.
      ReportLogF("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
      return CREATESURFACE_ERR;
    }
  }
  DecodedBitmap bitmap;
  // The picture is decoded here only for its size, because D3DX reads the file again itself.
  // nWidth and nHeight hold the picture size, while nTexWidth and nTexHeight hold the texture
  // size.
  if (!ReadBitmap(lpFileName, bitmap)) {
    // An empty name still returns LOADIMAGE_ERR, just without a log line.
    if (*lpFileName) ReportLogF("LoadImage Err %s", lpFileName);
    return LOADIMAGE_ERR;
  }
  texture.bRenderTarget = 1;
  if (bAlias) {
    lpSD->nWidth = lpSD->nTexWidth = bitmap.width;
    lpSD->nHeight = lpSD->nTexHeight = bitmap.height;
  } else {
    int width = bitmap.width, height = bitmap.height;
    DDAdjustTextureSize(&width, &height);
    // A size the device may reject is only logged, and creation goes on.
    if (!DDCheckTextureSize(width, height, 0))
      ReportLogF("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", lpFileName);
    const std::uint8_t* key = g_nBpp == 16 ? g_lpD3DState->cbKey16 : g_lpD3DState->cbKey32;
    // The key bytes are taken as red = key[2], green = key[1], blue = key[0], with alpha 0xFF
    // added, because a D3DX colour key must match opaque texels.
    const std::uint32_t colourKey = 0xFF000000u | std::uint32_t{key[2]} << 16 | std::uint32_t{key[1]} << 8 | key[0];
    const D3DFORMAT format = g_lpD3DState->fmtTexture;
    // Video memory is tried first unless the record already uses system memory. Running out of
    // video memory switches to system memory and leaves lpTexture null, so the block below makes
    // the texture.
    if (!texture.bSystemMemory) {
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, lpFileName, static_cast<UINT>(width),
                                                     static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET, format,
                                                     D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_DEFAULT, colourKey,
                                                     nullptr, nullptr, &texture.lpTexture);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        ReportLogF("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", lpFileName);
        texture.bSystemMemory = 1;
      } else if (FAILED(hr)) {
        // Counted as a failed load, so that a mandatory image stops the start.
        ReportLogF("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), lpFileName);
        return CREATESURFACE_ERR;
      }
    }
    // A system-memory texture survives a reset; one made there because
    // video memory ran out during a re-creation is new.
    if (texture.bSystemMemory) {
      // A system-memory texture is not a render target and keeps no twin surface.
      texture.bRenderTarget = 0;
      if (texture.lpSystemSurface) texture.lpSystemSurface->Release();  // only render targets have a twin
      texture.lpSystemSurface = nullptr;
    }
    // A texture that already exists in system memory is kept as it is.
    if (texture.bSystemMemory && !texture.lpTexture) {
      // The loader never scales (D3DX_DEFAULT would stretch the picture
      // over the padded texture and break the texture coordinates).
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, lpFileName, static_cast<UINT>(width),
                                                     static_cast<UINT>(height), 1, D3DUSAGE_DYNAMIC, format,
                                                     D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, colourKey,
                                                     nullptr, nullptr, &texture.lpTexture);
      if (FAILED(hr)) {
        ReportLogF("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), lpFileName);
        return TextureFailed(hr);
      }
    }
    // Level 0 supplies both the drawing surface and the real texture size, which can exceed the
    // requested width and height.
    const HRESULT level = texture.lpTexture->GetSurfaceLevel(0, &texture.lpSurface);
    if (FAILED(level)) {
      ReportLogF("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(level));
      return TextureFailed(level);
    }
    texture.lpTexture->GetLevelDesc(0, &texture.descLevel);
    // Only a video-memory texture gets a system-memory twin, made once with the same size and
    // format; a re-creation keeps the twin it had.
    if (!texture.bSystemMemory && !bRecreate) {
      const HRESULT hr = lpDevice->CreateOffscreenPlainSurface(texture.descLevel.Width, texture.descLevel.Height,
                                                               texture.descLevel.Format, D3DPOOL_SYSTEMMEM,
                                                               &texture.lpSystemSurface, nullptr);
      if (FAILED(hr)) {
        ReportLogF("CreateOffscreenPlainSurface Err hr = %x %s", static_cast<unsigned>(hr), lpFileName);
        return TextureFailed(hr);
      }
    }
    lpSD->nWidth = bitmap.width;
    lpSD->nHeight = bitmap.height;
    // For example, a 100 x 60 picture whose texture comes out as 128 x 64 gets nWidth 100 and
    // nTexWidth 128.
    lpSD->nTexWidth = static_cast<int>(texture.descLevel.Width);
    lpSD->nTexHeight = static_cast<int>(texture.descLevel.Height);
    if (nMirrorWidth || nMirrorHeight) {
      // The temporary is always a new record (never a re-creation), so that
      // it has its own vertex buffer and leaves nothing in g_listTexture.
      DDSURFACEDATA unmirrored;
      // The temporary is loaded with bAlias 0, no mirroring and bRecreate 0. It is mirrored into
      // lpSD only if it loaded (returned 0), and it is always released.
      if (TextureFromFile(&unmirrored, lpFileName, bTransmit, nBpp, bSystemMemory, bTexSystemMemory, 0, bPalIndex, 0,
                          0, 0) == 0)
        DDCreateMirror(lpSD, &unmirrored, nMirrorWidth, nMirrorHeight);
      DDReleaseSurface(&unmirrored);
    }
    // The surface is listed only once, whatever the number of loads.
    if (!bRecreate && std::find(g_listTexture.begin(), g_listTexture.end(), lpSD) == g_listTexture.end())
      g_listTexture.push_back(lpSD);
  }
  lpSD->nMirrorWidth = nMirrorWidth;
  lpSD->nMirrorHeight = nMirrorHeight;
  lpSD->bSystemMemory = bSystemMemory;
  return 0;
}

int DirectDrawSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFileName, int bTransmit, int nBpp,
                              int bSystemMemory, int bPalIndex, int nMirrorWidth, int nMirrorHeight) {
  DecodedBitmap bitmap;
  if (!ReadBitmap(lpFileName, bitmap)) {
    ErrorLog(lpFileName);
    return LOADIMAGE_ERR;
  }
  // The surface is made at the picture's size, and DDLoadBitmap then decodes the file a second
  // time to fill it.
  if (!DDCreateSurface(lpSD, bitmap.width, bitmap.height, bTransmit, bSystemMemory, 0, 0, 0)) return CREATESURFACE_ERR;
  if (!DDLoadBitmap(lpSD, lpFileName, nBpp, bPalIndex, nMirrorWidth, nMirrorHeight)) return LOADIMAGE_ERR;
  lpSD->nWidth = lpSD->nTexWidth = bitmap.width;
  lpSD->nHeight = lpSD->nTexHeight = bitmap.height;
  lpSD->nMirrorWidth = nMirrorWidth;
  lpSD->nMirrorHeight = nMirrorHeight;
  CopyName(lpSD->szFileName, lpFileName);
  lpSD->bSystemMemory = bSystemMemory;
  return 0;
}

// The GDI view of a locked DirectDraw surface.
DeviceContextPixels DeviceContextOf(const SurfacePixels& pixels, DirectDrawSurface7& surface) {
  DDPIXELFORMAT format;
  // dwSize must be set before GetPixelFormat fills the structure. The masks give GDI the surface's
  // channel layout.
  format.dwSize = kDDPixelFormatSize;
  surface.GetPixelFormat(&format);
  return {pixels.bits,        pixels.pitch,       pixels.width,      pixels.height, pixels.bitsPerPixel,
          format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
}

}  // namespace

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFileName, int bTransmit, int nBpp, int bSystemMemory,
                            int bTexSystemMemory, int bAlias, int bPalIndex, int nMirrorWidth, int nMirrorHeight,
                            int bRecreate) {
  // A null surface or name fails as an unreadable image.
  if (!lpSD || !lpFileName) return LOADIMAGE_ERR;
  if (g_lpD3DState)
    return TextureFromFile(lpSD, lpFileName, bTransmit, nBpp, bSystemMemory, bTexSystemMemory, bAlias, bPalIndex,
                           nMirrorWidth, nMirrorHeight, bRecreate);
  return DirectDrawSurfaceFromFile(lpSD, lpFileName, bTransmit, nBpp, bSystemMemory, bPalIndex, nMirrorWidth,
                                   nMirrorHeight);
}

bool DDLoadBitmap(DDSURFACEDATA* lpSD, const char* lpFileName, int nBpp, int bPalIndex, int nMirrorWidth,
                  int nMirrorHeight) {
  if (g_lpD3DState || !lpFileName || !*lpFileName) return true;
  if (!lpSD || !lpSD->lpDDraw || !lpSD->lpDDraw->lpDDS) return false;
  DecodedBitmap bitmap;
  if (!ReadBitmap(lpFileName, bitmap)) return false;
  DirectDrawSurface7& surface = *lpSD->lpDDraw->lpDDS;
  const MirrorCells cells{nMirrorWidth, nMirrorHeight};
  {
    // This lock is scoped so that it is released before the surface size is read and before the
    // palette-map lock below.
    cSurfaceLock lock(lpSD);
    if (lock.m_pBits) {
      // Everything below clips to the locked surface's own size.
      SurfacePixels pixels{static_cast<std::uint8_t*>(lock.m_pBits), lock.m_nPitch * lock.m_nBytesPerPixel,
                           lock.m_nWidth, lock.m_nHeight, lock.m_nBpp};
      // The copy follows the depth. 8 bits take palette indices matched against g_palCurrent. 16
      // bits from a 24- or 32-bit picture convert directly with the DirectDraw load key and
      // g_dwTransmit. Any other case goes through GDI.
      if (nBpp == 8) {
        CopyBitmapIndices(bitmap, pixels, cells, g_palCurrent);
      } else if (nBpp == 16 && (bitmap.bitsPerPixel == 24 || bitmap.bitsPerPixel == 32)) {
        const std::uint8_t* key = g_lpDDState ? g_lpDDState->cbLoadKey : nullptr;
        const RgbKey loadKey = key ? RgbKey{key[2], key[1], key[0]} : RgbKey{};
        ConvertBitmapTo16(bitmap, pixels, cells, g_cfSurface, loadKey, g_dwTransmit);
      } else {
        CopyBitmapThroughGdi(bitmap, DeviceContextOf(pixels, surface), cells);
      }
    }
  }
  const int surfaceWidth = surface.Pixels().Width(), surfaceHeight = surface.Pixels().Height();
  // The sizes are clipped to the surface, so a 700-pixel-wide picture on a 640-wide surface gives
  // nWidth 640.
  lpSD->nWidth = std::min(bitmap.width, surfaceWidth);
  lpSD->nHeight = std::min(bitmap.height, surfaceHeight);
  lpSD->nMirrorWidth = nMirrorWidth;
  lpSD->nMirrorHeight = nMirrorHeight;
  // When DDReloadSurface passes the surface's own name, the copy onto itself is skipped.
  if (lpFileName != lpSD->szFileName) CopyName(lpSD->szFileName, lpFileName);
  // The old map is always dropped; a new one is built only for bPalIndex at depths other than 8.
  lpSD->lpDDraw->lpPalIndex.reset();
  if (bPalIndex && nBpp != 8) {
    cSurfaceLock lock(lpSD);
    if (!lock.m_pBits) {
      OutOfMemoryError();
      return false;
    }
    const SurfacePixels pixels{static_cast<std::uint8_t*>(lock.m_pBits), lock.m_nPitch * lock.m_nBytesPerPixel,
                               lock.m_nWidth, lock.m_nHeight, lock.m_nBpp};
    const std::vector<std::uint8_t> map = BuildPaletteNumberMap(pixels, g_palCurrent, g_cfSurface);
    // The map is copied into a new byte array owned by the surface.
    lpSD->lpDDraw->lpPalIndex = std::make_unique<std::uint8_t[]>(map.size());
    std::copy(map.begin(), map.end(), lpSD->lpDDraw->lpPalIndex.get());
  }
  return true;
}

bool DDCreateMirror(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int nMirrorWidth, int nMirrorHeight) {
  // Nothing is done, and true is returned, in DirectDraw mode, with no positive cell width, with a
  // cell height, or with a null surface.
  if (!g_lpD3DState || nMirrorWidth <= 0 || nMirrorHeight || !lpDst || !lpSrc) return true;
  if (DDSetRenderTarget(0, lpDst)) {
    // Clearing to dwTexKey makes untouched texels transparent. If lpDst cannot be a render target,
    // it is filled with the same key instead.
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, g_lpD3DState->dwTexKey, 1.0f, 0);
    DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  } else {
    DDFillRect(lpDst, 0, 0, lpDst->nWidth, lpDst->nHeight, g_lpD3DState->dwTexKey);
  }
  const int w = nMirrorWidth;
  // Only whole cells are drawn: width 100 with w 32 gives three cells, and columns 96 to 99 keep
  // the key. Each blit reads its source cell from its right edge with width -w.
  for (int c = 0; c < lpSrc->nWidth / w; ++c) {
    const int x = c * w;
    DDBltStretch(lpDst, x, 0, w, lpSrc->nHeight, lpSrc, x + w, 0, -w, lpSrc->nHeight, 0);
  }
  return true;
}

bool DDReloadSurface(DDSURFACEDATA* lpSD, int nBpp) {
  if (g_lpD3DState) return true;
  if (!lpSD || !lpSD->lpDDraw) return false;
  // The reload asks for a palette map exactly when the surface currently has one.
  return DDLoadBitmap(lpSD, lpSD->szFileName, nBpp, lpSD->lpDDraw->lpPalIndex != nullptr, lpSD->nMirrorWidth,
                      lpSD->nMirrorHeight);
}

int DDCheckBitmapSize(int* lpTooLarge, const char* lpFileName, int nWidth, int nHeight) {
  // Direct3D always reports 1 and leaves *lpTooLarge untouched.
  if (g_lpD3DState) return 1;
  DecodedBitmap bitmap;
  if (!ReadBitmap(lpFileName, bitmap)) {
    if (lpTooLarge) *lpTooLarge = 0;
    return 0;
  }
  // Either dimension over the limit counts: an 800 x 600 picture against 640 x 480 sets 1.
  if (lpTooLarge) *lpTooLarge = bitmap.width > nWidth || bitmap.height > nHeight ? 1 : 0;
  return 1;
}
