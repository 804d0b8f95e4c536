/*
 * Implements the software DirectDraw display, surfaces, palettes and clippers around one
 * DirectDrawDisplayState that the display creates and shares through a shared_ptr with every
 * object it makes. Each surface, palette and clipper adds itself to that state when constructed
 * and removes itself when destroyed, so the display can count live objects in Release and reach
 * every surface in SimulateLoss. Surfaces keep their pixels in a PixelBuffer in the display's
 * current format, primaries are shown through the presenter, and flips pass through the
 * vertical-blank queue. Most creation calls and setters ask ShouldFail first and return an error
 * code when it says so.
 */
#include "platform/video/ddraw.h"

#include <algorithm>
#include <cstring>

#include "platform/video/display_config.h"
#include "platform/video/presenter.h"
#include "platform/video/vertical_blank.h"

namespace platform {

// Shared state that outlives the display object for as long as any surface, palette or clipper
// still holds it.
struct DirectDrawDisplayState {
  HWND window = nullptr;
  DWORD cooperativeLevel = 0;
  int modeBpp = 0;  // 0: no mode set, the desktop's depth holds
  int modeWidth = 0;
  int modeHeight = 0;
  DWORD refreshRate = 0;
  int desktopBpp = 32;
  bool sixteenBitIs555 = false;
  std::uint64_t videoMemoryBudget = 0;
  std::uint64_t videoMemoryUsed = 0;
  // Raw pointers that each surface adds in its constructor and erases in its destructor, so every
  // entry is alive when SimulateLoss walks the list.
  std::vector<DirectDrawSurface7*> surfaces;  // alive, in creation order
  // Added to the display's own count in Release, which is why the display's Release result
  // includes objects that outlive it.
  int liveObjects = 0;                        // surfaces, palettes, clippers
  VerticalBlankQueue flips;

  // An unset mode (0) falls back to the desktop depth; for example, with no mode and desktopBpp 16
  // this gives 16.
  int Bpp() const { return modeBpp ? modeBpp : desktopBpp; }
  // Any depth other than 8 or 16, such as a 24-bit desktop, maps to XRGB8888.
  PixelFormat Format() const {
    switch (Bpp()) {
      case 8: return PixelFormat::Index8;
      case 16: return sixteenBitIs555 ? PixelFormat::XRGB1555 : PixelFormat::RGB565;
      default: return PixelFormat::XRGB8888;
    }
  }
};

namespace {

constexpr int kMaxDDSurfaceSide = 32768;

// A primary with back buffers and every surface made without
// DDSCAPS_SYSTEMMEMORY live in video memory and can be lost.
bool CanBeLost(const DirectDrawSurface7& surface) { return !surface.InSystemMemory(); }

}  // namespace

// --- palette and clipper ---------------------------------------------------

DirectDrawPalette::DirectDrawPalette(std::shared_ptr<DirectDrawDisplayState> display)
    : m_Display(std::move(display)) {
  // Balanced by the destructor; DirectDraw7::Release reads this count.
  ++m_Display->liveObjects;
}

DirectDrawPalette::~DirectDrawPalette() { --m_Display->liveObjects; }

HRESULT DirectDrawPalette::SetEntries(DWORD, DWORD first, DWORD count, const PALETTEENTRY* entries) {
  // first is checked before 256 - first is computed, so the unsigned subtraction cannot wrap. For
  // example, first 250 allows count up to 6, and count 7 is rejected.
  if (!entries || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  std::copy(entries, entries + count, m_Entries + first);
  return DD_OK;
}

DirectDrawClipper::DirectDrawClipper(std::shared_ptr<DirectDrawDisplayState> display)
    : m_Display(std::move(display)) {
  ++m_Display->liveObjects;
}

DirectDrawClipper::~DirectDrawClipper() { --m_Display->liveObjects; }

HRESULT DirectDrawClipper::SetHWnd(DWORD, HWND window) {
  if (ShouldFail(GraphicsCall::SetHWnd)) return DDERR_GENERIC;
  m_hWnd = window;
  return DD_OK;
}

// --- surfaces --------------------------------------------------------------

DirectDrawSurface7::DirectDrawSurface7(std::shared_ptr<DirectDrawDisplayState> display, int width,
                                       int height, PixelFormat format, DWORD caps, bool chargedToVideoMemory)
    : m_Display(std::move(display)),
      m_Pixels(width, height, format),
      m_nCaps(caps),
      m_bPrimary(caps & DDSCAPS_PRIMARYSURFACE),
      m_bSystemMemory(caps & DDSCAPS_SYSTEMMEMORY),
      m_bCharged(chargedToVideoMemory) {
  // Only video-memory off-screen surfaces are charged; the destructor subtracts the same
  // SizeBytes, so the budget balances as long as the buffer's size does not change.
  if (m_bCharged) m_Display->videoMemoryUsed += m_Pixels.SizeBytes();
  m_Display->surfaces.push_back(this);
  ++m_Display->liveObjects;
}

DirectDrawSurface7::~DirectDrawSurface7() {
  // Back buffers are owned by the primary, so they are released here and not by the caller.
  for (DirectDrawSurface7* back : m_BackBuffers) back->Release();
  if (m_pPalette) m_pPalette->Release();
  if (m_pClipper) m_pClipper->Release();
  delete m_pDC;
  if (m_bCharged) m_Display->videoMemoryUsed -= m_Pixels.SizeBytes();
  // Keeps SimulateLoss from touching a destroyed surface.
  std::erase(m_Display->surfaces, this);
  --m_Display->liveObjects;
}

void DirectDrawSurface7::Scramble() {
  std::uint8_t* bytes = m_Pixels.Bits();
  // Overwrites every byte with a value computed only from its index, so lost contents are a fixed
  // pattern and not the old image.
  for (std::size_t i = 0; i < m_Pixels.SizeBytes(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 0x5A);
}

// The checks run in order: a bad descriptor first, then lost, then an existing lock, then the
// injected failure.
HRESULT DirectDrawSurface7::Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD, void*) {
  if (!desc || desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  if (m_bLost) return DDERR_SURFACELOST;
  if (m_bLocked) return DDERR_SURFACEBUSY;
  if (ShouldFail(GraphicsCall::Lock)) return DDERR_GENERIC;
  int left = 0, top = 0;
  if (rect) {
    // The rectangle must be non-empty and lie wholly inside the surface, with right and bottom
    // exclusive.
    if (rect->left < 0 || rect->top < 0 || rect->right > m_Pixels.Width() || rect->bottom > m_Pixels.Height() ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return DDERR_INVALIDRECT;
    left = rect->left;
    top = rect->top;
  }
  // Rewrites the whole descriptor, so the pointer and pitch flags must be added after this call.
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE | DDSD_PITCH;
  // Points at the rectangle's top-left byte. For example, left 10 on a 32-bit surface is 40 bytes
  // into row top; lPitch stays the full row stride.
  desc->lpSurface = m_Pixels.Row(top) + left * BytesPerPixel(m_Pixels.Format());
  m_bLocked = true;
  return DD_OK;
}

HRESULT DirectDrawSurface7::Unlock(const RECT*) {
  if (!m_bLocked) return DDERR_NOTLOCKED;
  m_bLocked = false;
  return DD_OK;
}

HRESULT DirectDrawSurface7::IsLost() const { return m_bLost ? DDERR_SURFACELOST : DD_OK; }

HRESULT DirectDrawSurface7::Restore() {
  // Only the lost flags are cleared; the pixels keep what Scramble wrote.
  m_bLost = false;
  for (DirectDrawSurface7* back : m_BackBuffers) back->m_bLost = false;
  return DD_OK;
}

HRESULT DirectDrawSurface7::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (ShouldFail(GraphicsCall::SetColorKey)) return DDERR_GENERIC;
  // A null key turns keying off, but the old key value stays in m_Key.
  m_bHasKey = key != nullptr;
  if (key) m_Key = *key;
  return DD_OK;
}

HRESULT DirectDrawSurface7::SetPalette(DirectDrawPalette* palette) {
  if (ShouldFail(GraphicsCall::SetPalette)) return DDERR_GENERIC;
  // The new palette gets its reference before the old one loses its own, so setting the same
  // palette again cannot free it in between.
  if (palette) palette->AddRef();
  if (m_pPalette) m_pPalette->Release();
  m_pPalette = palette;
  return DD_OK;
}

HRESULT DirectDrawSurface7::SetClipper(DirectDrawClipper* clipper) {
  if (ShouldFail(GraphicsCall::SetClipper)) return DDERR_GENERIC;
  // As in SetPalette, the AddRef comes first so re-setting the same clipper is harmless.
  if (clipper) clipper->AddRef();
  if (m_pClipper) m_pClipper->Release();
  m_pClipper = clipper;
  return DD_OK;
}

HRESULT DirectDrawSurface7::GetAttachedSurface(const DDSCAPS2* caps, DirectDrawSurface7** surface) {
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  if (ShouldFail(GraphicsCall::GetAttachedSurface)) return DDERR_GENERIC;
  // Only the first back buffer is handed out, with a reference added for the caller.
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || m_BackBuffers.empty()) return DDERR_NOTFOUND;
  *surface = m_BackBuffers.front();
  (*surface)->AddRef();
  return DD_OK;
}

HRESULT DirectDrawSurface7::Flip(DirectDrawSurface7* target, DWORD) {
  if (m_BackBuffers.empty()) return DDERR_INVALIDPARAMS;
  // A target that is not in this surface's own chain is rejected below.
  DirectDrawSurface7* back = target ? target : m_BackBuffers.front();
  if (std::find(m_BackBuffers.begin(), m_BackBuffers.end(), back) == m_BackBuffers.end())
    return DDERR_INVALIDPARAMS;
  // Lost is reported before busy when both apply.
  if (m_bLost || back->m_bLost) return DDERR_SURFACELOST;
  if (m_bLocked || back->m_bLocked) return DDERR_SURFACEBUSY;
  // May block while an earlier flip is still waiting for its blank.
  m_Display->flips.Queue();  // the display flips at its blank
  const PixelBuffer& frame = back->m_Pixels;
  if (m_bPrimary && frame.Width() == m_Pixels.Width() && frame.Height() == m_Pixels.Height() &&
      frame.Format() == m_Pixels.Format()) {
    // The back buffer is presented and copied in one pass over its rows.
    PresentFrame(frame, ScreenPalette(), &m_Pixels);
  } else {
    // When the sizes or formats differ, or the surface is not a primary, the pixels are copied and
    // then shown, and ShowOnScreen does nothing for a non-primary.
    m_Pixels.CopyFrom(frame);
    ShowOnScreen();
  }
  return DD_OK;
}

HRESULT DirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) const {
  if (!format || format->dwSize != kDDPixelFormatSize) return DDERR_INVALIDPARAMS;
  const PixelFormat pixelFormat = m_Pixels.Format();
  const ChannelMasks masks = MasksOf(pixelFormat);
  *format = DDPIXELFORMAT{};
  format->dwSize = kDDPixelFormatSize;
  // An 8-bit format reports both the palette-indexed and RGB flags, with all masks zero.
  format->dwFlags = pixelFormat == PixelFormat::Index8 ? DDPF_PALETTEINDEXED8 | DDPF_RGB : DDPF_RGB;
  if (masks.alpha) format->dwFlags |= DDPF_ALPHAPIXELS;
  format->dwRGBBitCount = BitsPerPixel(pixelFormat);
  format->dwRBitMask = masks.red;
  format->dwGBitMask = masks.green;
  format->dwBBitMask = masks.blue;
  format->dwRGBAlphaBitMask = masks.alpha;
  return DD_OK;
}

HRESULT DirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) const {
  if (!desc || desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  *desc = DDSURFACEDESC2{};
  desc->dwSize = kDDSurfaceDesc2Size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(m_Pixels.Width());
  desc->dwHeight = static_cast<DWORD>(m_Pixels.Height());
  desc->lPitch = m_Pixels.Pitch();
  desc->dwBackBufferCount = static_cast<DWORD>(m_BackBuffers.size());
  desc->ddsCaps.dwCaps = m_nCaps;
  // GetPixelFormat rejects a descriptor whose dwSize is wrong, so the nested size has to be set
  // after the zeroing above.
  desc->ddpfPixelFormat.dwSize = kDDPixelFormatSize;
  GetPixelFormat(&desc->ddpfPixelFormat);
  return DD_OK;
}

void DirectDrawSurface7::ShowOnScreen() const {
  if (m_bPrimary) PresentFrame(m_Pixels, ScreenPalette());
}

const PALETTEENTRY* DirectDrawSurface7::ScreenPalette() const {
  // Null unless a palette is attached and the pixels are 8-bit, so a palette left on a 16- or
  // 32-bit primary is ignored.
  return m_pPalette && m_Pixels.Format() == PixelFormat::Index8 ? m_pPalette->Entries() : nullptr;
}

// --- the display -------------------------------------------------------------

DirectDraw7::DirectDraw7() : m_Display(std::make_shared<DirectDrawDisplayState>()) {
  // The desktop depth, 555 choice and budget are read once here, while SetDisplayMode reads the
  // config again on each call.
  const DisplayConfig config = GetDisplayConfig();
  m_Display->desktopBpp = config.desktopBpp;
  m_Display->sixteenBitIs555 = config.sixteenBitIs555;
  m_Display->videoMemoryBudget = config.videoMemoryBytes;
}

DirectDraw7::~DirectDraw7() = default;

std::uint32_t DirectDraw7::Release() {
  // The count is worked out before delete this, because m_Display cannot be read once the object
  // is gone.
  const std::uint32_t own = --m_nRefs;
  const std::uint32_t left = own + static_cast<std::uint32_t>(m_Display->liveObjects);
  if (own == 0) delete this;
  return left;
}

HRESULT DirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (ShouldFail(GraphicsCall::SetCooperativeLevel)) return DDERR_GENERIC;
  // Exclusive mode needs both DDSCL_EXCLUSIVE and DDSCL_FULLSCREEN. Otherwise DDSCL_NORMAL must be
  // present, so DDSCL_EXCLUSIVE alone is rejected.
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  m_Display->window = window;
  m_Display->cooperativeLevel = flags;
  return DD_OK;
}

HRESULT DirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD) {
  if (width == 0 || height == 0 || width > kMaxDDSurfaceSide || height > kMaxDDSurfaceSide) return DDERR_INVALIDMODE;
  if (bpp != 8 && bpp != 16 && bpp != 32) return DDERR_INVALIDMODE;
  // A nonzero refresh rate fails only when the config refuses one; 0 is always accepted here.
  if (refreshRate != 0 && GetDisplayConfig().refuseRefreshRate) return DDERR_INVALIDMODE;
  if (ShouldFail(GraphicsCall::SetDisplayMode)) return DDERR_INVALIDMODE;
  // Existing surfaces keep their format; only surfaces created after this use the new depth.
  m_Display->modeBpp = static_cast<int>(bpp);
  m_Display->modeWidth = static_cast<int>(width);
  m_Display->modeHeight = static_cast<int>(height);
  m_Display->refreshRate = refreshRate;
  return DD_OK;
}

HRESULT DirectDraw7::RestoreDisplayMode() {
  m_Display->modeBpp = 0;
  m_Display->modeWidth = m_Display->modeHeight = 0;
  m_Display->refreshRate = 0;
  return DD_OK;
}

HRESULT DirectDraw7::CreateSurface(const DDSURFACEDESC2* desc, DirectDrawSurface7** surface, void*) {
  if (!desc || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (ShouldFail(GraphicsCall::CreateSurface)) return DDERR_GENERIC;
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  const PixelFormat format = m_Display->Format();

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // A primary needs SetCooperativeLevel to have been called first.
    if (m_Display->cooperativeLevel == 0) return DDERR_INVALIDPARAMS;
    // Full screen is chosen by the DDSCL_EXCLUSIVE bit alone.
    const bool fullScreen = m_Display->cooperativeLevel & DDSCL_EXCLUSIVE;
    int width, height;
    POINT origin;
    if (fullScreen) {
      if (!m_Display->modeBpp) return DDERR_INVALIDMODE;
      width = m_Display->modeWidth;
      height = m_Display->modeHeight;
    } else {
      RECT client;
      // A windowed primary takes the client size and the screen position of its top-left corner at
      // creation time.
      if (!GetClientRect(m_Display->window, &client) || !ClientToScreen(m_Display->window, &origin))
        return DDERR_GENERIC;
      width = client.Width();
      height = client.Height();
    }
    DWORD backBuffers = 0;
    if (caps & DDSCAPS_FLIP) {
      // A flip chain needs full-screen mode, DDSCAPS_COMPLEX, an explicit back-buffer count and a
      // count of 1 to 3.
      if (!fullScreen || !(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) ||
          desc->dwBackBufferCount < 1 || desc->dwBackBufferCount > 3)
        return DDERR_INVALIDPARAMS;
      backBuffers = desc->dwBackBufferCount;
    }
    // Primaries and back buffers are created with chargedToVideoMemory false, so they never use up
    // the budget.
    auto* primary = new DirectDrawSurface7(m_Display, width, height, format,
                                           caps | (backBuffers ? DDSCAPS_FRONTBUFFER : 0), false);
    primary->m_ScreenOrigin = origin;
    for (DWORD i = 0; i < backBuffers; ++i)
      primary->m_BackBuffers.push_back(new DirectDrawSurface7(m_Display, width, height, format,
                                                              DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX,
                                                              false));
    *surface = primary;
    return DD_OK;
  }

  // Off-screen surfaces need explicit width and height flags and sides from 1 to 32768.
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 ||
      desc->dwHeight == 0 || desc->dwWidth > kMaxDDSurfaceSide || desc->dwHeight > kMaxDDSurfaceSide)
    return DDERR_INVALIDPARAMS;
  const bool systemMemory = caps & DDSCAPS_SYSTEMMEMORY;
  if (!systemMemory) {
    // The check estimates size from a row padded to 16 bytes. For example, 33 pixels at 2 bytes is
    // 66 bytes, padded to 80, and 640 pixels is 1280 bytes, so 640x480 needs 614400 bytes.
    const std::uint64_t pitch = (std::uint64_t{desc->dwWidth} * BytesPerPixel(format) + 15) / 16 * 16;
    if (m_Display->videoMemoryUsed + pitch * desc->dwHeight > m_Display->videoMemoryBudget)
      return DDERR_OUTOFVIDEOMEMORY;
  }
  *surface = new DirectDrawSurface7(m_Display, static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight),
                                    format, (caps | DDSCAPS_OFFSCREENPLAIN) | (systemMemory ? 0 : DDSCAPS_VIDEOMEMORY),
                                    !systemMemory);
  return DD_OK;
}

HRESULT DirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, DirectDrawPalette** palette, void*) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  // Only 8-bit palettes are made, and exactly 256 entries are read from entries.
  if (!(flags & DDPCAPS_8BIT) || !entries) return DDERR_INVALIDPARAMS;
  if (ShouldFail(GraphicsCall::CreatePalette)) return DDERR_GENERIC;
  auto* created = new DirectDrawPalette(m_Display);
  std::copy(entries, entries + 256, created->m_Entries);
  *palette = created;
  return DD_OK;
}

HRESULT DirectDraw7::CreateClipper(DWORD, DirectDrawClipper** clipper, void*) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (ShouldFail(GraphicsCall::CreateClipper)) return DDERR_GENERIC;
  *clipper = new DirectDrawClipper(m_Display);
  return DD_OK;
}

HRESULT DirectDraw7::FlipToGDISurface() {
  return ShouldFail(GraphicsCall::FlipToGDISurface) ? DDERR_GENERIC : DD_OK;
}

HRESULT DirectDraw7::WaitForVerticalBlank(DWORD, void*) {
  WaitForNextVerticalBlank();
  return DD_OK;
}

HRESULT DirectDraw7::GetAvailableVidMem(const DDSCAPS2*, DWORD* total, DWORD* free) const {
  // Caps values at the 32-bit maximum; for example, a 5 GiB budget reports 0xFFFFFFFF.
  const auto clamp = [](std::uint64_t bytes) { return static_cast<DWORD>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu)); };
  if (total) *total = clamp(m_Display->videoMemoryBudget);
  if (free) *free = clamp(m_Display->videoMemoryBudget - m_Display->videoMemoryUsed);
  return DD_OK;
}

HRESULT DirectDraw7::GetMonitorFrequency(DWORD* frequency) const {
  if (!frequency) return DDERR_INVALIDPARAMS;
  *frequency = m_Display->refreshRate ? m_Display->refreshRate : 60;
  return DD_OK;
}

void DirectDraw7::SimulateLoss() {
  for (DirectDrawSurface7* surface : m_Display->surfaces) {
    // Only surfaces outside system memory (primaries, back buffers and video-memory off-screen
    // surfaces) are marked lost and scrambled.
    if (!CanBeLost(*surface)) continue;
    surface->m_bLost = true;
    surface->Scramble();
  }
}

int DirectDraw7::DisplayBpp() const { return m_Display->Bpp(); }
DWORD DirectDraw7::RefreshRate() const { return m_Display->refreshRate; }

HRESULT DirectDrawCreateEx(const void*, DirectDraw7** display, const void*, void*) {
  if (!display) return DDERR_INVALIDPARAMS;
  *display = nullptr;
  // *display is cleared before the injected failure, so callers never see a stale pointer on
  // error.
  if (ShouldFail(GraphicsCall::DirectDrawCreateEx)) return DDERR_GENERIC;
  *display = new DirectDraw7();
  return DD_OK;
}

}  // namespace platform
