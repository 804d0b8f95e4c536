/*
 * Makes, registers and frees the surface records of the graphics layer and keeps an image set's
 * two containers in step. DDCreateSurface picks the back end from g_lpD3DState: the Direct3D path
 * starts the record, pads and checks the size, and falls back to a system-memory texture when
 * video memory runs out; the DirectDraw path retries in system memory after any failure.
 * DDLoadSurfaces rebuilds surface-table rows from g_lpImageTable, and DDLinkSurfaces with
 * DDResolveLink send Direct3D alias rows to the rows they draw.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/report.h"
#include "graphics/device.h"
#include "graphics/image_table.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface_file.h"

using namespace platform;

// Records textured by a first creation here; aliases return before being listed, and
// DDReleaseSurface removes an unlinked record by address.
std::list<DDSURFACEDATA*> g_listTexture;

namespace {

bool IsEmptyImage(const char* fileName) { return std::strcmp(fileName, "E") == 0; }

// A side above 2^30 has no power of two in int: it stays as asked, and the
// card's size check and the creation refuse it as any side too large.
int NextPowerOfTwo(int side) {
  // Zero and negative sides come back unchanged; otherwise 640 becomes 1024 and 1024 stays 1024.
  if (side <= 0) return side;
  const std::uint32_t padded = std::bit_ceil(static_cast<std::uint32_t>(side));
  return padded > INT_MAX ? side : static_cast<int>(padded);
}

// Logs the call and its result in hex, shows the device's texture error text when there is one,
// then asks the main window to close.
void ReportTextureCreationFailed(HRESULT hr, const char* what) {
  ReportLogF("%s Err hr = %x", what, static_cast<unsigned>(hr));
  if (g_lpD3DState && !g_lpD3DState->strTextureError.empty())
    ErrorBoxF("%s", g_lpD3DState->strTextureError.c_str());
  RequestMainWindowCloseForError();
}

bool CreateTextureSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bTransmit, int bSystemMemory,
                          int bTexSystemMemory, int bAlias, int bRecreate) {
  lpSD->DDAllocSurfaceData();
  D3DTEXTUREDATA& texture = *lpSD->lpDT;
  // With bRecreate the record's type, name, serial number and vertex buffer are kept and only the
  // texture is made again.
  if (!bRecreate && FAILED(DDStartTextureRecord(lpSD, "OffScreen", "E", bTransmit, bTexSystemMemory, bAlias))) {
    ReportLogF("CreateVertexBuffer Err");
    return false;
  }
  texture.bRenderTarget = 1;
  // An alias gets no texture: its sizes are the asked ones, unpadded, and it is neither cleared
  // nor listed.
  if (bAlias) {
    lpSD->nWidth = lpSD->nTexWidth = nWidth;
    lpSD->nHeight = lpSD->nTexHeight = nHeight;
    lpSD->bSystemMemory = bSystemMemory;
    return true;
  }

  int width = nWidth, height = nHeight;
  // Only the texture is padded and nWidth/nHeight keep the asked size: 640 x 480 becomes 1024 x
  // 512 with bPow2.
  DDAdjustTextureSize(&width, &height);
  // An oversized texture is only logged; creation is still tried.
  if (!DDCheckTextureSize(width, height, 0))
    ReportLogF("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");

  const D3DFORMAT format = g_lpD3DState->fmtTexture;
  if (!bTexSystemMemory) {
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                         D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture.lpTexture);
    // Running out of video memory falls through to the system-memory creation below; any other
    // failure returns false without a box.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      ReportLogF("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      texture.bSystemMemory = 1;
    } else if (FAILED(hr)) {
      return false;
    }
  }
  // A system-memory texture survives a reset; one made there because video
  // memory ran out during a re-creation is new.
  if (texture.bSystemMemory) {
    texture.bRenderTarget = 0;
    if (texture.lpSystemSurface) texture.lpSystemSurface->Release();  // only render targets have a twin
    texture.lpSystemSurface = nullptr;
  }
  // A texture still present, such as a system-memory one kept across a re-creation, is used as it
  // is.
  if (texture.bSystemMemory && !texture.lpTexture) {
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                         D3DUSAGE_DYNAMIC, format, D3DPOOL_SYSTEMMEM, &texture.lpTexture);
    if (FAILED(hr)) {
      ReportTextureCreationFailed(hr, "D3DXCreateTexture");
      return false;
    }
  }

  const HRESULT levelResult = texture.lpTexture->GetSurfaceLevel(0, &texture.lpSurface);
  if (FAILED(levelResult)) {
    ReportLogF("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(levelResult));
    return false;
  }
  texture.lpTexture->GetLevelDesc(0, &texture.descLevel);
  // The twin has the level's size and format in system memory for CPU reads of the render target;
  // a re-creation keeps the twin it already has.
  if (!texture.bSystemMemory && !bRecreate) {
    const HRESULT hr = lpDevice->CreateOffscreenPlainSurface(texture.descLevel.Width, texture.descLevel.Height,
                                                             texture.descLevel.Format, D3DPOOL_SYSTEMMEM,
                                                             &texture.lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      ReportTextureCreationFailed(hr, "CreateOffscreenPlainSurface");
      return false;
    }
  }
  // CoverFrame in graphics/screen_fade.cpp divides the asked size by the texture size for its
  // texture coordinates.
  lpSD->nWidth = nWidth;
  lpSD->nHeight = nHeight;
  lpSD->nTexWidth = static_cast<int>(texture.descLevel.Width);
  lpSD->nTexHeight = static_cast<int>(texture.descLevel.Height);

  // The texture is cleared to dwBackKey; if it cannot become the target it stays uncleared and
  // creation still succeeds.
  if (DDSetRenderTarget(0, lpSD)) {
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, g_lpD3DState->dwBackKey, 1.0f, 0);
    DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  }
  // Listing only on first creation keeps a re-created record from being listed twice.
  if (!bRecreate) g_listTexture.push_back(lpSD);
  return true;
}

// Fills a whole DirectDraw surface with palette colour 0.
void FillWithPaletteColour0(DirectDrawSurface7& surface) {
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  if (FAILED(surface.Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return;
  surface.Pixels().FillRaw(nullptr, PalNumToRGB(0));
  surface.Unlock(nullptr);
}

bool CreateDirectDrawSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bTransmit, int bSystemMemory) {
  if (!g_lpDD || nWidth <= 0 || nHeight <= 0) return false;
  lpSD->DDAllocSurfaceData();
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(nWidth);
  desc.dwHeight = static_cast<DWORD>(nHeight);
  // bSystemMemory 0 asks for an off-screen plain surface anywhere, 1 for one in system memory, any
  // other value for no capability flags.
  desc.ddsCaps.dwCaps = bSystemMemory == 0   ? DDSCAPS_OFFSCREENPLAIN
                        : bSystemMemory == 1 ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY
                                             : 0;
  bool inSystemMemory = bSystemMemory == 1;
  if (FAILED(g_lpDD->CreateSurface(&desc, &lpSD->lpDDraw->lpDDS, nullptr))) {
    // After any failure the surface is tried once more in system memory; when that was already
    // asked, the same description is tried again.
    if (!inSystemMemory) {
      desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
      inSystemMemory = true;
    }
    if (FAILED(g_lpDD->CreateSurface(&desc, &lpSD->lpDDraw->lpDDS, nullptr))) return false;
  }
  // Only bTransmit exactly 1 keys the surface; equal low and high values key one colour.
  if (bTransmit == 1) {
    const DDCOLORKEY key{g_dwTransmit, g_dwTransmit};
    if (FAILED(lpSD->lpDDraw->lpDDS->SetColorKey(DDCKEY_SRCBLT, &key))) return false;
  }
  // The size is set before the fill, which clips against it.
  lpSD->nWidth = lpSD->nTexWidth = nWidth;
  lpSD->nHeight = lpSD->nTexHeight = nHeight;
  lpSD->bSystemMemory = inSystemMemory ? 1 : 0;
  FillWithPaletteColour0(*lpSD->lpDDraw->lpDDS);
  return true;
}

}  // namespace

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bTransmit, int bSystemMemory,
                     int bTexSystemMemory, int bAlias, int bRecreate) {
  if (!lpSD) return false;
  if (g_lpD3DState) {
    if (!lpDevice) return false;
    return CreateTextureSurface(lpSD, nWidth, nHeight, bTransmit, bSystemMemory, bTexSystemMemory, bAlias, bRecreate);
  }
  return CreateDirectDrawSurface(lpSD, nWidth, nHeight, bTransmit, bSystemMemory);
}

HRESULT DDStartTextureRecord(DDSURFACEDATA* lpSD, const char* lpType, const char* lpFileName, int bTransmit,
                             int bTexSystemMemory, int bAlias) {
  D3DTEXTUREDATA& texture = *lpSD->lpDT;
  CopyName(lpSD->szSurfaceType, lpType);
  CopyName(lpSD->szFileName, lpFileName);
  texture.bSystemMemory = bTexSystemMemory;
  texture.lpSurface = texture.lpSystemSurface = nullptr;
  texture.lpTexture = nullptr;
  texture.bTransmit = bTransmit == 1;
  if (bAlias) return D3D_OK;
  // Serial numbers come from a running counter in g_lpD3DStateAlloc; aliases take none.
  texture.nIndex = g_lpD3DStateAlloc->nTextureCount++;
  return lpDevice->CreateVertexBuffer(kBltQuadBytes, D3DUSAGE_WRITEONLY, kBltVertexFvf, D3DPOOL_MANAGED, &texture.lpVB,
                                      nullptr);
}

void DDAdjustTextureSize(int* lpWidth, int* lpHeight) {
  if (!g_lpD3DState || !lpWidth || !lpHeight) return;
  // Padding comes before squaring, so 300 x 100 becomes 512 x 128 and then 512 x 512.
  if (g_lpD3DState->bPow2) {
    *lpWidth = NextPowerOfTwo(*lpWidth);
    *lpHeight = NextPowerOfTwo(*lpHeight);
  }
  if (g_lpD3DState->bSquareOnly) *lpWidth = *lpHeight = std::max(*lpWidth, *lpHeight);
}

// Sizes are compared as unsigned, so a side of -1 becomes 4294967295 and fails; both sides are
// checked, so both reasons can be logged.
int DDCheckTextureSize(int nWidth, int nHeight, unsigned) {
  if (!g_lpD3DState) return 1;
  int fits = 1;
  if (static_cast<unsigned>(nWidth) > g_lpD3DState->Caps.MaxTextureWidth) {
    ReportLogF("このビデオカードでは横幅%dを超える画像はサポートされていません！",
               static_cast<int>(g_lpD3DState->Caps.MaxTextureWidth));
    fits = 0;
  }
  if (static_cast<unsigned>(nHeight) > g_lpD3DState->Caps.MaxTextureHeight) {
    ReportLogF("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
               static_cast<int>(g_lpD3DState->Caps.MaxTextureHeight));
    fits = 0;
  }
  return fits;
}

bool DDTakeRedrawMark(DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  // A Direct3D record is checked before a DirectDraw one; a record with neither has no mark.
  int* mark = lpSD->lpDT ? &lpSD->lpDT->bRecreated : lpSD->lpDDraw ? &lpSD->lpDDraw->bRestored : nullptr;
  if (!mark || !*mark) return false;
  *mark = 0;
  return true;
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  if (D3DTEXTUREDATA* texture = lpSD->lpDT) {
    // A linked record frees none of the Direct3D objects and stays in g_listTexture; only its
    // texture record is deleted.
    if (!lpSD->lpLinkSD) {
      if (texture->lpTexture) texture->lpTexture->Release();
      if (texture->lpReserved) texture->lpReserved->Release();
      if (texture->lpVB) texture->lpVB->Release();
      if (texture->lpSystemSurface) texture->lpSystemSurface->Release();
      if (texture->lpSurface) texture->lpSurface->Release();
      // By address: serial numbers are not unique (the back buffer and
      // records never numbered share 0).
      g_listTexture.remove(lpSD);
    }
    delete texture;
    lpSD->lpDT = nullptr;
  }
  if (DDRAWSURFACEDATA* surface = lpSD->lpDDraw) {
    if (surface->lpDDS) surface->lpDDS->Release();
    delete surface;
    lpSD->lpDDraw = nullptr;
  }
}

void DDFreeSurface(DDSURFACEDATA* lpSD) { DDReleaseSurface(lpSD); }

// Objects are freed but the records stay in the container.
void DDReleaseSurfaceVector(DDSurfaceVector& surfaces) {
  for (DDSURFACEDATA& surface : surfaces) DDReleaseSurface(&surface);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& surface : surfaces) DDReleaseSurface(&surface);
}

namespace {

IMAGEDATA EmptyImage(int bTransmit, int bSystemMemory, int bTexSystemMemory, int bAlias) {
  IMAGEDATA image;
  image.Set("", bTransmit, bSystemMemory, bTexSystemMemory, bAlias, 0, 0, 0, 0, 0, 0);
  return image;
}

}  // namespace

bool DDAddSurface(DDSurfaceVector& surfaces, ImageVector& images, int nWidth, int nHeight, int bTransmit,
                  int bSystemMemory, int bTexSystemMemory, int bAlias) {
  // The image record is added before creation, so both containers grow by one even when creation
  // fails and stay parallel.
  surfaces.emplace_back();
  images.push_back(EmptyImage(bTransmit, bSystemMemory, bTexSystemMemory, bAlias));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bTransmit, bSystemMemory, bTexSystemMemory, bAlias, 0);
}

bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& surfaces, std::list<IMAGEDATA>& images, int nWidth, int nHeight,
                        int bTransmit, int bSystemMemory, int bTexSystemMemory, int bAlias) {
  surfaces.emplace_back();
  images.push_back(EmptyImage(bTransmit, bSystemMemory, bTexSystemMemory, bAlias));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bTransmit, bSystemMemory, bTexSystemMemory, bAlias, 0);
}

int DDRemoveSurfaceFromList(std::list<DDSURFACEDATA>& surfaces, std::list<IMAGEDATA>& images, DDSURFACEDATA* lpSD) {
  const auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](DDSURFACEDATA& s) { return &s == lpSD; });
  if (found == surfaces.end()) return 0;
  // The image record at the surface's index goes too; when the image list is shorter, only the
  // surface is removed.
  const auto position = std::distance(surfaces.begin(), found);
  DDReleaseSurface(&*found);
  surfaces.erase(found);
  if (position < static_cast<std::ptrdiff_t>(images.size())) images.erase(std::next(images.begin(), position));
  return 1;
}

// Rows go in order; a bad number or a fatal failure stops the loop, leaving earlier rows loaded,
// and nCount of zero or less returns true.
bool DDLoadSurfaces(DDSURFACEDATA* lpSurfaceTable, const int* lpImageNumbers, int nCount) {
  if (!lpSurfaceTable || !lpImageNumbers || !g_lpImageTable) return false;
  for (int i = 0; i < nCount; ++i) {
    const int n = lpImageNumbers[i];
    if (n < 0 || n >= g_nImageCount) {
      ReportLogF("DDLoadSurfaces: image %d outside the table", n);
      return false;
    }
    DDSURFACEDATA* surface = &lpSurfaceTable[n];
    const IMAGEDATA& image = g_lpImageTable[n];
    DDReleaseSurface(surface);
    if (IsEmptyImage(image.szFileName)) {
      if (!DDCreateSurface(surface, image.nWidth, image.nHeight, image.bTransmit, image.bSystemMemory,
                           image.bTexSystemMemory, image.bAlias, 0) &&
          !image.bOptional) {
        // A mandatory empty surface that cannot be made is treated as running out of memory.
        OutOfMemoryError();
        return false;
      }
      continue;
    }
    const int result = DDCreateSurfaceFromFile(surface, image.szFileName, image.bTransmit, g_nBpp, image.bSystemMemory,
                                               image.bTexSystemMemory, image.bAlias, image.bPalIndex,
                                               image.nMirrorWidth, image.nMirrorHeight, 0);
    if (!DDCheckLoadError(result) && !image.bOptional) {
      ErrorBoxF("%s の読み込みに失敗！", image.szFileName);
      return false;
    }
  }
  return true;
}

bool DDCheckLoadError(int nCode) {
  // Each of the three known codes is logged by name; every other code, success included, passes.
  switch (nCode) {
    case CREATESURFACE_ERR: ErrorLog("CREATESURFACE_ERR"); return false;
    case LOADIMAGE_ERR: ErrorLog("LOADIMAGE_ERR"); return false;
    case SETCOLORKEY_ERR: ErrorLog("SETCOLORKEY_ERR"); return false;
    default: return true;
  }
}

void DDLinkSurfaces() {
  g_SurfaceTable[3].lpLinkSD = &g_SurfaceTable[2];
  // Rows 22 to 39 draw rows 4 to 21: 22 draws 4 and 39 draws 21.
  for (int n = 22; n <= 39; ++n) g_SurfaceTable[n].lpLinkSD = &g_SurfaceTable[n - 18];
  g_SurfaceTable[41].lpLinkSD = &g_SurfaceTable[40];
  g_SurfaceTable[44].lpLinkSD = &g_SurfaceTable[43];
  g_SurfaceTable[68].lpLinkSD = &g_SurfaceTable[67];
}

void DDResolveLink(DDSURFACEDATA** lplpSD) {
  // Only in Direct3D mode, and one step only: a link of a linked row is not followed.
  if (g_lpD3DState && lplpSD && *lplpSD && (*lplpSD)->lpLinkSD) *lplpSD = (*lplpSD)->lpLinkSD;
}
