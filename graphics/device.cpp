/*
 * Holds the display's global state and brings it up along one of three paths: Direct3D 9,
 * full-screen DirectDraw or windowed DirectDraw, chosen in DDInit from the Direct3D flag and the
 * window mode. Each path fills the shared primary, back-buffer and work surface records and the
 * palette, and reports failure either as false or as an error code checked by DDCheckInitError.
 * DDRelease tears down whichever path was built and can run after a start-up that stopped part of
 * the way through. DDSetGDIMode, DDMesBox and DisplayMessageBox switch a full-screen display to
 * GDI so that a message box can appear, then switch it back.
 */
#include "graphics/device.h"

#include "base/report.h"
#include "base/system_info.h"
#include "graphics/blit_state.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "platform/message_box.h"

using namespace platform;

// Settings copied in by DDInit and read by the rest of the graphics layer.
int g_bDirect3D = 0;
HWND g_hWndDD = nullptr;
int g_nScreenWidth = 0;
int g_nScreenHeight = 0;
int g_nBpp = 0;
int g_bVSync = 0;
int g_nWindowMode = 0;
int g_nRefreshRate = 0;
int g_bUseRefreshRate = 0;
DDSURFACEDATA* g_lpSurfaceTable = nullptr;
IMAGEDATA* g_lpImageTable = nullptr;
int g_nImageCount = 0;
// Set only after a start-up succeeds; g_bDisplayReady decides whether message boxes go through the
// GDI switch, and g_bDDInitDone whether a later DirectDraw start-up must release the earlier one
// first.
int g_bDisplayReady = 0;
std::uint8_t g_bDDInitDone = 0;

DirectDraw7* g_lpDD = nullptr;
DirectDrawPalette* g_lpDDPalette = nullptr;
DirectDrawClipper* g_lpDDClipper = nullptr;
Direct3D9* g_lpD3D9 = nullptr;
Direct3DDevice9* lpDevice = nullptr;

// Each state has two pointers that are set and cleared together; g_lpD3DState being non-null is
// what marks Direct3D mode, which IsDirect3D tests.
D3DSTATE* g_lpD3DState = nullptr;
D3DSTATE* g_lpD3DStateAlloc = nullptr;
DDSTATE* g_lpDDState = nullptr;
DDSTATE* g_lpDDStateAlloc = nullptr;

DDSURFACEDATA g_sdPrimary;
DDSURFACEDATA g_sdBackBuffer;
DDSURFACEDATA g_sdScreenCopy;
DDSURFACEDATA g_sdVirBackBuffer;
DDSURFACEDATA g_sdWork;
RECT g_rcClientScreen;
int g_nDesktopBpp = 0;

namespace {

// A cursor backend that never reaches the count asked for must not hang the
// start-up: the display count moves by one per call, so a few hundred calls
// are more than any real count needs.
constexpr int kMaxCursorCalls = 256;

// ShowCursor moves the display count by one and returns the new value, so the cursor is hidden
// once that value goes negative.
void HideCursor() {
  for (int i = 0; i < kMaxCursorCalls && ShowCursor(false) >= 0; ++i) {
  }
}

// Shows the cursor again by raising the count until it is zero or more, with the same cap on the
// number of calls.
void ShowCursorAgain() {
  for (int i = 0; i < kMaxCursorCalls && ShowCursor(true) < 0; ++i) {
  }
}

// Both pointers are cleared so that no copy of a freed state is left behind.
void FreeDDState() {
  delete g_lpDDStateAlloc;
  g_lpDDState = g_lpDDStateAlloc = nullptr;
}

void FreeD3DState() {
  delete g_lpD3DStateAlloc;
  g_lpD3DState = g_lpD3DStateAlloc = nullptr;
}

void CreateDDState() {
  FreeDDState();
  g_lpDDState = g_lpDDStateAlloc = new DDSTATE();
}

// Only the surfaces are released; the table itself, passed into DDInit, is not freed here.
void ReleaseSurfaceTable() {
  if (!g_lpSurfaceTable) return;
  for (int i = 0; i < g_nImageCount; ++i) DDReleaseSurface(&g_lpSurfaceTable[i]);
}

// The start-up palette: placeholders until the palette image is loaded.
void FillFullScreenPalette(PALETTEENTRY (&entries)[256]) {
  // Entries get red and green equal to their index and blue zero, all with the same flag value.
  for (int i = 0; i < 256; ++i)
    entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0, 1};
  // Entry 0 is set apart from the ramp as pure blue.
  entries[0] = {0, 0, 255, 1};
}

void FillWindowPalette(PALETTEENTRY (&entries)[256]) {
  for (int i = 0; i < 256; ++i) {
    const auto value = static_cast<std::uint8_t>(i);
    // The first ten entries (0 to 9) and the last ten (246 to 255) get a red-only value and a
    // different flag from the entries between them.
    const bool systemEntry = i < 10 || i > 245;
    entries[i] = systemEntry ? PALETTEENTRY{value, 0, 0, 2} : PALETTEENTRY{value, value, 0, 1};
  }
}

// The texture size is kept equal to the surface size.
void SetSurfaceSize(DDSURFACEDATA& surface, int width, int height, int systemMemory) {
  surface.nWidth = surface.nTexWidth = width;
  surface.nHeight = surface.nTexHeight = height;
  surface.bSystemMemory = systemMemory;
}

const char* FormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    default: return "UNKNOWN";
  }
}

// The texture and back-buffer formats of a depth; false for depths Direct3D
// is not started at.
bool ChooseFormats(int nBpp, bool windowed, D3DSTATE& state) {
  // At 16 bits textures always have one alpha bit; a windowed back buffer uses the same layout,
  // while full screen uses the 5-6-5 layout with no alpha.
  if (nBpp == 16) {
    state.fmtTexture = D3DFMT_A1R5G5B5;
    g_cfSurface = {10, 5, 0, 15, 31, 31, 31, 1};
    if (windowed) {
      state.fmtBackBuffer = D3DFMT_A1R5G5B5;
      g_cfScreen = {10, 5, 0, 15, 31, 31, 31, 1};
    } else {
      state.fmtBackBuffer = D3DFMT_R5G6B5;
      g_cfScreen = {11, 5, 0, 16, 31, 63, 31, 0};
    }
    return true;
  }
  // At 32 bits only the surface layout is set, and g_cfScreen keeps its earlier value.
  if (nBpp == 32) {
    state.fmtBackBuffer = D3DFMT_X8R8G8B8;
    state.fmtTexture = D3DFMT_A8R8G8B8;
    g_cfSurface = {16, 8, 0, 24, 255, 255, 255, 255};
    return true;
  }
  return false;
}

// The Direct3D back buffer as a surface record: the device's back buffer,
// a blit quad, no texture.
bool SetUpBackBuffer(int nWidth, int nHeight) {
  // The back buffer wraps the device's own back buffer, so there is no system copy or texture, and
  // it is marked as a render target.
  g_sdBackBuffer.DDAllocSurfaceData();
  SetSurfaceSize(g_sdBackBuffer, nWidth, nHeight, 0);
  CopyName(g_sdBackBuffer.szSurfaceType, "BackBuffer");
  D3DTEXTUREDATA& texture = *g_sdBackBuffer.lpDT;
  texture.lpSurface = texture.lpSystemSurface = nullptr;
  texture.lpTexture = nullptr;
  texture.bSystemMemory = 0;
  texture.bTransmit = 0;
  texture.bRenderTarget = 1;
  // The vertex buffer holds the quad that blits are drawn with; failing to make it fails the whole
  // Direct3D start-up.
  const HRESULT hr =
      lpDevice->CreateVertexBuffer(kBltQuadBytes, D3DUSAGE_WRITEONLY, kBltVertexFvf, D3DPOOL_MANAGED, &texture.lpVB, nullptr);
  if (FAILED(hr)) {
    ReportLogF("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return false;
  }
  // The description is read only when the device handed back a surface.
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &texture.lpSurface);
  if (texture.lpSurface) texture.lpSurface->GetDesc(&texture.descLevel);
  texture.nIndex = 0;
  // The back buffer takes texture index 0, so the texture count starts at one.
  g_lpD3DState->nTextureCount = 1;
  return true;
}

}  // namespace

// Stores every setting in the globals first, because the start-up paths read them from there.
bool DDInit(int bDirect3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode,
            int nBackBufferMode, int nRefreshRate, int bUseRefreshRate, DDSURFACEDATA* lpSurfaceTable,
            IMAGEDATA* lpImageTable, int nImageCount) {
  g_bDirect3D = bDirect3D;
  g_hWndDD = hWnd;
  g_nScreenWidth = nWidth;
  g_nScreenHeight = nHeight;
  g_nBpp = nBpp;
  g_bVSync = bVSync;
  g_nWindowMode = nWindowMode;
  g_nRefreshRate = nRefreshRate;
  g_bUseRefreshRate = bUseRefreshRate;
  g_lpSurfaceTable = lpSurfaceTable;
  g_lpImageTable = lpImageTable;
  g_nImageCount = nImageCount;

  // Direct3D start-up releases none of an earlier DirectDraw display; the DirectDraw paths do
  // release their own earlier start-up.
  if (g_bDirect3D) {
    if (!DDInitD3D(hWnd, nWidth, nHeight, nBpp, nBackBufferMode)) return false;
  } else if (nWindowMode == 0) {
    // Full screen first drops any earlier display and makes the window a topmost popup with no
    // frame.
    if (g_bDDInitDone) DDReleaseAll();
    CreateDDState();
    SetWindowLongA(hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
    SetWindowLongA(hWnd, GWL_STYLE, WS_POPUP);
    if (!DDCheckInitError(DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBufferMode))) return false;
  } else {
    // A windowed start-up first puts back the desktop's display mode in case full screen had
    // changed it.
    if (g_lpDD) g_lpDD->RestoreDisplayMode();
    if (g_bDDInitDone) DDRelease();
    CreateDDState();
    if (!DDCheckInitError(DDInitWindow(hWnd))) return false;
  }
  // Reached only when the chosen path succeeded; from here on message boxes go through
  // DisplayMessageBox.
  g_bDisplayReady = 1;
  g_bDDInitDone = 1;
  SetMessageBoxSink(DisplayMessageBox);
  return true;
}

int DDInitD3D(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferMode) {
  (void)nBackBufferMode;  // Direct3D always has one back buffer
  // Refuses to start when the driver's DDI version is below 9.
  const int ddiVersion = GetDdiVersion();
  if (ddiVersion < 9) {
    ReportLogF("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddiVersion);
    return 0;
  }
  g_lpD3D9 = Direct3DCreate9(D3D_SDK_VERSION);
  if (!g_lpD3D9) {
    ReportLogF("ビデオカードがDirectX9をサポートしていません！");
    return 0;
  }
  FreeD3DState();
  g_lpD3DState = g_lpD3DStateAlloc = new D3DSTATE();
  D3DSTATE& state = *g_lpD3DState;
  D3DPRESENT_PARAMETERS& params = state.PresentParams;

  // Only window mode 1 counts as windowed for Direct3D; any other mode runs full screen at the
  // given size.
  const bool windowed = g_nWindowMode == 1;
  if (windowed) {
    params.Windowed = 1;
    // Zero back-buffer sizes let Direct3D take them from the window's client area.
    params.BackBufferWidth = params.BackBufferHeight = 0;
    params.FullScreen_RefreshRateInHz = 0;
    // With VSync on in a window, the display is switched to 60 Hz, but only after a test change
    // reports that it would succeed.
    if (g_bVSync) {
      DEVMODEA mode;
      mode.dmSize = 148;
      mode.dmFields = DM_DISPLAYFREQUENCY;
      mode.dmDisplayFrequency = 60;
      if (ChangeDisplaySettingsA(&mode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL) {
        const long result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        if (result != DISP_CHANGE_SUCCESSFUL) ReportLogF("ChangeDisplaySettings Err = %x", static_cast<unsigned>(result));
      }
    }
  } else {
    params.Windowed = 0;
    params.BackBufferWidth = static_cast<UINT>(nWidth);
    params.BackBufferHeight = static_cast<UINT>(nHeight);
    params.FullScreen_RefreshRateInHz = 60;
  }
  // VSync waits for the refresh between presents; without it presents happen immediately.
  params.PresentationInterval = g_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

  state.nAdapter = 0;
  state.DeviceType = D3DDEVTYPE_HAL;
  if (FAILED(g_lpD3D9->GetDeviceCaps(state.nAdapter, state.DeviceType, &state.Caps))) ErrorLog("GetDeviceCaps Err");
  // Discard is chosen only when the caps allow it; otherwise the back buffer is copied on present.
  const std::uint32_t swapEffect =
      (state.Caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
  // These texture limits are recorded for the code that sizes textures.
  state.bPow2 = (state.Caps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 1 : 0;
  state.bSquareOnly = (state.Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;

  // Depths other than 16 and 32 end the start-up here.
  if (!ChooseFormats(nBpp, windowed, state)) return 0;

  params.BackBufferFormat = state.fmtBackBuffer;
  params.BackBufferCount = 1;
  params.MultiSampleType = 0;
  params.MultiSampleQuality = 0;
  params.SwapEffect = swapEffect;
  params.hDeviceWindow = nullptr;
  params.EnableAutoDepthStencil = 0;
  params.AutoDepthStencilFormat = state.fmtBackBuffer;
  params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  // Hardware vertex processing is tried first, and software processing only if that fails.
  if (SUCCEEDED(g_lpD3D9->CreateDevice(state.nAdapter, state.DeviceType, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &params, &lpDevice))) {
    ReportLogF("Device HAL-HARD");
  } else if (SUCCEEDED(g_lpD3D9->CreateDevice(state.nAdapter, state.DeviceType, hWnd,
                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &lpDevice))) {
    ReportLogF("Device HAL-SOFT");
  } else {
    ErrorLog("CreateDevice Err");
    return 0;
  }
  ReportLogF("%s", FormatName(params.BackBufferFormat));
  // The display format recorded is the back-buffer format the device was made with.
  state.fmtDisplay = params.BackBufferFormat;

  // Render states and blit colour, colour operation and alpha operation are reset before any blit
  // is drawn.
  DDSetRenderStates();
  DDResetBltColor();
  DDResetBltColorOp();
  DDResetBltAlphaOp();

  // The virtual back buffer and work surface take their size from the back buffer, so it must be
  // set up first.
  if (!SetUpBackBuffer(nWidth, nHeight)) return 0;

  g_sdVirBackBuffer.DDAllocSurfaceData();
  DDSetVirBackBuffer(0);
  state.bCopyingVirBackBuffer = 0;
  DDCreateSurface(&g_sdVirBackBuffer, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, 0, 0, 0, 0, 0);
  CopyName(g_sdVirBackBuffer.szSurfaceType, "VirBackBuffer");
  g_sdWork.DDAllocSurfaceData();
  DDCreateSurface(&g_sdWork, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, 0, 0, 0, 0, 0);
  CopyName(g_sdWork.szSurfaceType, "WorkSD");

  // The cursor is hidden only at full screen.
  if (!windowed) HideCursor();
  return 1;
}

int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferMode) {
  // Sizes are set before any DirectDraw object exists; the screen copy alone is marked as system
  // memory.
  SetSurfaceSize(g_sdPrimary, nWidth, nHeight, 0);
  SetSurfaceSize(g_sdBackBuffer, nWidth, nHeight, 0);
  SetSurfaceSize(g_sdScreenCopy, nWidth, nHeight, 1);

  if (FAILED(DirectDrawCreateEx(nullptr, &g_lpDD, nullptr, nullptr))) {
    ReportLogF("DirectDrawCreateEx Err");
    return CREATEEX_ERR;
  }
  if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE))) {
    ReportLogF("SetCooperativeLevel Err");
    return SETCOOPLEVEL_ERR;
  }
  const auto width = static_cast<DWORD>(nWidth), height = static_cast<DWORD>(nHeight),
             bpp = static_cast<DWORD>(nBpp);
  HRESULT hr;
  // A stored refresh rate is tried first; if the mode cannot be set at that rate, the default rate
  // is tried.
  if (g_bUseRefreshRate) {
    hr = g_lpDD->SetDisplayMode(width, height, bpp, static_cast<DWORD>(g_nRefreshRate), 0);
    if (FAILED(hr)) hr = g_lpDD->SetDisplayMode(width, height, bpp, 0, 0);
  } else {
    hr = g_lpDD->SetDisplayMode(width, height, bpp, 0, 0);
  }
  if (FAILED(hr)) {
    ReportLogF("SetDisplayMode Err");
    return SETDISPLAYMODE_ERR;
  }

  g_sdPrimary.DDAllocSurfaceData();
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // Back-buffer mode 1 gives one back buffer; any other mode gives two.
  desc.dwBackBufferCount = nBackBufferMode == 1 ? 1 : 2;
  if (FAILED(g_lpDD->CreateSurface(&desc, &g_sdPrimary.lpDDraw->lpDDS, nullptr))) {
    ReportLogF("Primary CreateSurface Err");
    return CREATESURFACE_ERR;
  }
  g_sdBackBuffer.DDAllocSurfaceData();
  const DDSCAPS2 backBufferCaps{DDSCAPS_BACKBUFFER};
  if (FAILED(g_sdPrimary.lpDDraw->lpDDS->GetAttachedSurface(&backBufferCaps, &g_sdBackBuffer.lpDDraw->lpDDS))) {
    ReportLogF("GetAttachedSurface Err");
    return GETATTACHEDSURFACE_ERR;
  }
  // The screen copy is a separate surface of the screen's size and is not part of the flip chain.
  if (!DDCreateSurface(&g_sdScreenCopy, nWidth, nHeight, 0, 1, 0, 0, 0)) return CREATESURFACE_ERR;

  PALETTEENTRY entries[256];
  FillFullScreenPalette(entries);
  if (FAILED(g_lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &g_lpDDPalette, nullptr))) {
    ReportLogF("CreatePalette Err");
    return CREATEPALETTE_ERR;
  }
  // The palette is attached to the primary only at 8 bits or less; deeper modes read the pixel
  // layout instead.
  if (nBpp <= 8) {
    if (FAILED(g_sdPrimary.lpDDraw->lpDDS->SetPalette(g_lpDDPalette))) {
      ReportLogF("SetPalette Err");
      return SETPALETTE_ERR;
    }
  } else {
    DDReadPixelFormat(&g_cfSurface);
  }
  HideCursor();
  return DDINIT_OK;
}

int DDInitWindow(HWND hWnd) {
  RECT client;
  // The client rectangle is turned into screen coordinates and kept in g_rcClientScreen, and the
  // surfaces are sized to it.
  GetClientRect(hWnd, &client);
  POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  ClientToScreen(hWnd, &topLeft);
  ClientToScreen(hWnd, &bottomRight);
  g_rcClientScreen = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const int width = g_rcClientScreen.Width(), height = g_rcClientScreen.Height();
  SetSurfaceSize(g_sdPrimary, width, height, 0);
  SetSurfaceSize(g_sdBackBuffer, width, height, 0);
  SetSurfaceSize(g_sdScreenCopy, width, height, 1);
  // The desktop's depth, not the requested one, decides the palette handling below, since a window
  // keeps the desktop's display mode.
  g_nDesktopBpp = GetDesktopBitsPerPixel();

  if (FAILED(DirectDrawCreateEx(nullptr, &g_lpDD, nullptr, nullptr))) {
    ReportLogF("DirectDrawCreateEx Err");
    return CREATEEX_ERR;
  }
  // A window uses the normal cooperative level and never changes the display mode.
  if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_NORMAL))) {
    ReportLogF("SetCooperativeLevel Err");
    return SETCOOPLEVEL_ERR;
  }
  g_sdPrimary.DDAllocSurfaceData();
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  if (FAILED(g_lpDD->CreateSurface(&desc, &g_sdPrimary.lpDDraw->lpDDS, nullptr))) {
    ReportLogF("Primary CreateSurface Err");
    return CREATESURFACE_ERR;
  }
  // Without a flip chain the back buffer and screen copy are plain surfaces of the client size.
  if (!DDCreateSurface(&g_sdBackBuffer, width, height, 0, 0, 0, 0, 0)) return CREATESURFACE_ERR;
  if (!DDCreateSurface(&g_sdScreenCopy, width, height, 0, 1, 0, 0, 0)) return CREATESURFACE_ERR;

  PALETTEENTRY entries[256];
  FillWindowPalette(entries);
  if (FAILED(g_lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &g_lpDDPalette, nullptr))) {
    ReportLogF("CreatePalette Err");
    return CREATEPALETTE_ERR;
  }
  // The palette is attached to the primary only when the desktop runs at 8 bits or less.
  if (g_nDesktopBpp <= 8) {
    if (FAILED(g_sdPrimary.lpDDraw->lpDDS->SetPalette(g_lpDDPalette))) {
      ReportLogF("SetPalette Err");
      return SETPALETTE_ERR;
    }
  } else {
    DDReadPixelFormat(&g_cfSurface);
  }
  // The clipper tied to the window keeps blits to the primary inside the window's visible area.
  if (FAILED(g_lpDD->CreateClipper(0, &g_lpDDClipper, nullptr))) {
    ReportLogF("CreateClipper Err");
    return CLIPPER_ERR;
  }
  if (FAILED(g_lpDDClipper->SetHWnd(0, hWnd))) {
    ReportLogF("SetHWnd Err");
    return SETHWND_ERR;
  }
  if (FAILED(g_sdPrimary.lpDDraw->lpDDS->SetClipper(g_lpDDClipper))) {
    ReportLogF("SetClipper Err");
    return SETCLIPPER_ERR;
  }
  // A window needs the cursor visible, so the count is raised back.
  ShowCursorAgain();
  return DDINIT_OK;
}

bool DDCheckInitError(int nCode) {
  // Names are indexed by the error code, so their order must follow the code values.
  static const char* const kNames[] = {"",
                                       "CREATEEX_ERR",
                                       "SETCOOPLEVEL_ERR",
                                       "SETDISPLAYMODE_ERR",
                                       "CREATESURFACE_ERR",
                                       "GETATTACHEDSURFACE_ERR",
                                       "CREATEPALETTE_ERR",
                                       "SETPALETTE_ERR",
                                       "LOADIMAGE_ERR",
                                       "SETCOLORKEY_ERR",
                                       "CLIPPER_ERR",
                                       "SETHWND_ERR",
                                       "SETCLIPPER_ERR"};
  // Codes from CREATEEX_ERR to SETPALETTE_ERR and from CLIPPER_ERR to SETCLIPPER_ERR are fatal and
  // logged by name; any other code, LOADIMAGE_ERR and SETCOLORKEY_ERR included, lets the start-up
  // go on.
  const bool fatal = (nCode >= CREATEEX_ERR && nCode <= SETPALETTE_ERR) || (nCode >= CLIPPER_ERR && nCode <= SETCLIPPER_ERR);
  if (!fatal) return true;
  ErrorLog(kNames[nCode]);
  return false;
}

// Sets up plain 2D drawing: no culling, no depth test, blending by source alpha, vertex colour as
// the diffuse colour.
void DDSetRenderStates() {
  if (!lpDevice) return;
  lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  lpDevice->SetRenderState(D3DRS_ZENABLE, 0);
  lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  lpDevice->SetRenderState(D3DRS_COLORVERTEX, 1);
  // The first two samplers wrap texture coordinates and use point filtering, so pixels are not
  // smoothed.
  for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
    lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    lpDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

void DDRelease() {
  // A start-up that failed half-way leaves some objects made and others
  // not: every step below accepts a missing object, and each state record
  // is freed with both of its pointers even when its interface is missing.
  if (g_lpDD || g_lpDDStateAlloc) {
    ReleaseSurfaceTable();
    ReleaseAndClear(g_lpDDClipper);
    ReleaseAndClear(g_lpDDPalette);
    DDReleaseSurface(&g_sdBackBuffer);
    DDReleaseSurface(&g_sdPrimary);
    DDReleaseSurface(&g_sdScreenCopy);
    // A reference count above zero after release means something else still holds the DirectDraw
    // object, and a message box says so.
    if (g_lpDD && g_lpDD->Release() > 0) MessageBoxA("解放漏れがあります", "DirectDraw", MB_ICONHAND);
    g_lpDD = nullptr;
    FreeDDState();
  }
  // The device is released before the Direct3D object that made it.
  if (g_lpD3D9 || g_lpD3DStateAlloc) {
    ReleaseSurfaceTable();
    DDReleaseSurface(&g_sdWork);
    DDReleaseSurface(&g_sdVirBackBuffer);
    DDReleaseSurface(&g_sdBackBuffer);
    ReleaseAndClear(lpDevice);
    ReleaseAndClear(g_lpD3D9);
    FreeD3DState();
  }
}

void DDReleaseAll() { DDRelease(); }

// Returns 1 on success and 0 on failure; a windowed display needs no switch and always succeeds.
int DDSetGDIMode(int bOn) {
  if (g_nWindowMode != 0) return 1;
  // Direct3D is tested before DirectDraw, since its state pointer marks Direct3D mode.
  if (g_lpD3DState) {
    if (!lpDevice) return 0;
    if (bOn) {
      // The scene is ended before dialog-box mode is turned on.
      DDEndScene();
      if (FAILED(lpDevice->SetDialogBoxMode(1))) return 0;
      ShowCursor(true);
      return 1;
    }
    // Leaving GDI mode hides the cursor again before normal drawing resumes.
    HideCursor();
    return FAILED(lpDevice->SetDialogBoxMode(0)) ? 0 : 1;
  }
  // DirectDraw flips to the GDI surface to show the box; leaving needs no call beyond hiding the
  // cursor.
  if (g_lpDDState && g_lpDD) {
    if (bOn) {
      if (FAILED(g_lpDD->FlipToGDISurface())) return 0;
      ShowCursor(true);
      return 1;
    }
    HideCursor();
    return 1;
  }
  return 0;
}

int DDMesBox(const char* text, const char* caption, unsigned type) {
  // When the switch to GDI fails, the failure is logged and 0 is returned without showing the box.
  if (!DDSetGDIMode(1)) {
    ErrorLogF("DDMesBox 失敗! %s, %s", text ? text : "", caption ? caption : "");
    return 0;
  }
  const int answer = MessageBoxA(text, caption, type);
  // Switches back whatever the answer, so drawing can resume after the box closes.
  DDSetGDIMode(0);
  return answer;
}

int DisplayMessageBox(const char* text, const char* caption, unsigned type) {
  // Only a ready full-screen display needs the GDI switch; a window or a display not yet started
  // shows the box directly.
  if (g_bDisplayReady != 0 && g_nWindowMode == 0) return DDMesBox(text, caption, type);
  return MessageBoxA(text, caption, type);
}
