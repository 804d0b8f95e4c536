/*
 * Emulates the program's Direct3D 9 calls on CPU pixel buffers. Direct3D9 makes a device, and the
 * device makes surfaces, textures and vertex buffers. Every surface holds the device's
 * Direct3DDeviceState, which records the back buffer, the render target, the bound texture, an
 * open scene, the lost and reset flags, and the video memory counted against a budget from the
 * display configuration. Clear, copies and locks work on a surface's PixelBuffer, and Present
 * hands the back buffer to PresentFrame. ShouldFail lets a named call fail on demand, and
 * SimulateLoss, AllowReset, TestCooperativeLevel and Reset walk the lost-device sequence.
 */
#include "platform/video/d3d9.h"

#include <algorithm>
#include <atomic>

#include "platform/video/d3d9_device_state.h"
#include "platform/video/display_config.h"
#include "platform/video/presenter.h"
#include "platform/video/vertical_blank.h"

namespace platform {

namespace {

// This is the largest side of any texture, offscreen surface or back buffer, whatever the display
// configuration allows.
constexpr UINT kMaxTextureSide = 16384;

// Running total of bytes moved by whole-surface copies, added and read with relaxed order because
// it is only a count.
std::atomic<std::uint64_t>& TheWholeSurfaceBytesCopied() {
  static std::atomic<std::uint64_t> bytes{0};
  return bytes;
}

// The size charged against the video memory budget: each row rounded up to 16 bytes, times the
// height. Width 10 at 4 bytes per pixel gives 40, rounded to 48 bytes a row, so 10 rows give 480.
std::uint64_t BytesOf(UINT width, UINT height, PixelFormat format) {
  return (std::uint64_t{width} * BytesPerPixel(format) + 15) / 16 * 16 * height;
}

// Pool and usage are not compared.
bool SameShape(const Direct3DSurface9& a, const Direct3DSurface9& b) {
  return a.Desc().Width == b.Desc().Width && a.Desc().Height == b.Desc().Height &&
         a.Desc().Format == b.Desc().Format;
}

// Never 0, which no copy mark names.
std::uint64_t NextSurfaceSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

std::uint64_t WholeSurfaceBytesCopied() { return TheWholeSurfaceBytesCopied().load(std::memory_order_relaxed); }

// Only these five formats map to a pixel buffer format. Any other gives false with *pixelFormat
// untouched, and a null pixelFormat only tests the format.
bool PixelFormatOf(D3DFORMAT format, PixelFormat* pixelFormat) {
  PixelFormat result;
  switch (format) {
    case D3DFMT_A8R8G8B8: result = PixelFormat::ARGB8888; break;
    case D3DFMT_X8R8G8B8: result = PixelFormat::XRGB8888; break;
    case D3DFMT_R5G6B5: result = PixelFormat::RGB565; break;
    case D3DFMT_X1R5G5B5: result = PixelFormat::XRGB1555; break;
    case D3DFMT_A1R5G5B5: result = PixelFormat::ARGB1555; break;
    default: return false;
  }
  if (pixelFormat) *pixelFormat = result;
  return true;
}

// --- surfaces, textures, vertex buffers ------------------------------------

Direct3DSurface9::Direct3DSurface9(std::shared_ptr<Direct3DDeviceState> device, const D3DSURFACE_DESC& desc,
                                   PixelFormat format, bool lockable)
    : m_Device(std::move(device)),
      m_Desc(desc),
      m_Pixels(static_cast<int>(desc.Width), static_cast<int>(desc.Height), format),
      m_bLockable(lockable),
      m_nSerial(NextSurfaceSerial()) {
  // DEFAULT-pool surfaces are counted, so Reset can refuse while any lives, and charged to
  // videoMemoryUsed by their buffer size; the destructor undoes both.
  if (m_Desc.Pool == D3DPOOL_DEFAULT) {
    ++m_Device->liveDefaultResources;
    m_Device->videoMemoryUsed += m_Pixels.SizeBytes();
  }
}

Direct3DSurface9::~Direct3DSurface9() {
  if (m_Desc.Pool == D3DPOOL_DEFAULT) {
    --m_Device->liveDefaultResources;
    m_Device->videoMemoryUsed -= m_Pixels.SizeBytes();
  }
  // A destroyed render target hands the target back to the back buffer, and a destroyed bound
  // texture is unbound, so the device state is not left pointing at this surface.
  if (m_Device->renderTarget == this) m_Device->renderTarget = m_Device->backBuffer;
  if (m_Device->texture == this) m_Device->texture = nullptr;
}

// Flags are ignored, and only one lock may be held at a time. The rectangle must be non-empty,
// with exclusive right and bottom edges. The surface counts as written once its pixels are handed
// out. With left 4, top 2 and 4 bytes per pixel, pBits is the start of row 2 plus 16 bytes.
HRESULT Direct3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t) {
  if (!locked || !m_bLockable || m_bLocked) return D3DERR_INVALIDCALL;
  if (m_Device->lost && m_Desc.Pool == D3DPOOL_DEFAULT) return D3DERR_DEVICELOST;
  if (ShouldFail(GraphicsCall::LockRect)) return D3DERR_INVALIDCALL;
  int left = 0, top = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > m_Pixels.Width() || rect->bottom > m_Pixels.Height() ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    left = rect->left;
    top = rect->top;
  }
  MarkWritten();
  locked->Pitch = m_Pixels.Pitch();
  locked->pBits = m_Pixels.Row(top) + left * BytesPerPixel(m_Pixels.Format());
  m_bLocked = true;
  return D3D_OK;
}

// Does nothing when HoldsCopyOf says this surface already holds the source's pixels. Otherwise it
// copies the whole buffer and adds its size to the copied total. It then marks both surfaces with
// the other's serial and write count and with their own write count.
void Direct3DSurface9::CopyPixelsFrom(Direct3DSurface9& source) {
  if (HoldsCopyOf(source)) return;
  Pixels().CopyFrom(source.m_Pixels);
  TheWholeSurfaceBytesCopied().fetch_add(source.m_Pixels.SizeBytes(), std::memory_order_relaxed);
  m_Copy = {source.m_nSerial, source.m_nWrites, m_nWrites};
  source.m_Copy = {m_nSerial, m_nWrites, source.m_nWrites};
}

HRESULT Direct3DSurface9::UnlockRect() {
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  return D3D_OK;
}

HRESULT Direct3DSurface9::GetDesc(D3DSURFACE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_Desc;
  return D3D_OK;
}

// Textures have a single level. The returned surface carries an extra reference that the caller
// must release.
HRESULT Direct3DTexture9::GetSurfaceLevel(UINT level, Direct3DSurface9** surface) {
  if (!surface || level != 0) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (ShouldFail(GraphicsCall::GetSurfaceLevel)) return D3DERR_INVALIDCALL;
  m_pLevel->AddRef();
  *surface = m_pLevel;
  return D3D_OK;
}

HRESULT Direct3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (!desc || level != 0) return D3DERR_INVALIDCALL;
  *desc = m_pLevel->Desc();
  return D3D_OK;
}

// Size 0 means from the offset to the end: a 64-byte buffer locked at offset 16 with size 0 yields
// 48 bytes. The offset is checked first so the subtraction below cannot wrap.
HRESULT Direct3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, std::uint32_t) {
  if (!data || m_bLocked || offset > m_Bytes.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<UINT>(m_Bytes.size()) - offset;
  if (size > m_Bytes.size() - offset) return D3DERR_INVALIDCALL;
  *data = m_Bytes.data() + offset;
  m_bLocked = true;
  return D3D_OK;
}

HRESULT Direct3DVertexBuffer9::Unlock() {
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  return D3D_OK;
}

// --- the device ---------------------------------------------------------------

Direct3DDevice9::Direct3DDevice9(std::uint32_t behavior, const D3DPRESENT_PARAMETERS& parameters)
    : m_State(std::make_shared<Direct3DDeviceState>()), m_nBehavior(behavior) {
  m_State->videoMemoryBudget = GetDisplayConfig().videoMemoryBytes;
  // Every presentation interval other than IMMEDIATE waits for the vertical blank.
  m_State->waitForVerticalBlank = parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
  ResetStates();
}

Direct3DDevice9::~Direct3DDevice9() {
  if (m_State->backBuffer) m_State->backBuffer->Release();
  m_State->backBuffer = nullptr;
  m_State->renderTarget = nullptr;
  m_State->texture = nullptr;
  if (m_pStream) m_pStream->Release();
}

// Replaces any old back buffer and makes the new one the render target. It is lockable only when
// the present flags ask for it.
HRESULT Direct3DDevice9::MakeBackBuffer(const D3DPRESENT_PARAMETERS& parameters) {
  PixelFormat format;
  if (!PixelFormatOf(parameters.BackBufferFormat, &format)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc;
  desc.Format = parameters.BackBufferFormat;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  // The back buffer is the device's own memory, not a DEFAULT-pool resource
  // that Reset would wait for.
  desc.Pool = D3DPOOL_MANAGED;
  desc.Width = parameters.BackBufferWidth;
  desc.Height = parameters.BackBufferHeight;
  if (m_State->backBuffer) m_State->backBuffer->Release();
  m_State->backBuffer = new Direct3DSurface9(m_State, desc, format,
                                             parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
  m_State->renderTarget = m_State->backBuffer;
  return D3D_OK;
}

// Returns the device to its creation state. Render states are zeroed and then the listed defaults
// are set. Sampler and other stage states are forgotten so their getters give defaults, and stage
// 0 is rebuilt from DefaultStageState. The texture and vertex stream are unbound, and the stream
// is released.
void Direct3DDevice9::ResetStates() {
  m_RenderStateArray.fill(0);
  m_RenderStates.clear();
  for (const auto& [state, value] : {std::pair<std::uint32_t, std::uint32_t>{D3DRS_ZENABLE, 1},
                                     {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                     {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                                     {D3DRS_CULLMODE, D3DCULL_CCW},
                                     {D3DRS_ALPHABLENDENABLE, 0},
                                     {D3DRS_COLORVERTEX, 1},
                                     {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}})
    SetRenderState(state, value);
  m_SamplerStates.clear();
  for (std::uint32_t type = 0; type < kArrayStageTypes; ++type) m_Stage0States[type] = DefaultStageState(0, type);
  m_StageStates.clear();
  m_State->texture = nullptr;
  if (m_pStream) m_pStream->Release();
  m_pStream = nullptr;
  m_nStreamOffset = m_nStride = 0;
  m_nFvf = 0;
  m_State->inScene = false;
}

// States below kArrayRenderStates live in the array and others in the map; a map state never set
// reads as 0.
HRESULT Direct3DDevice9::SetRenderState(std::uint32_t state, std::uint32_t value) {
  if (state < kArrayRenderStates) {
    m_RenderStateArray[state] = value;
  } else {
    m_RenderStates[state] = value;
  }
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
  // The key packs the sampler into the high 32 bits and the type into the low 32 bits.
  m_SamplerStates[(std::uint64_t{sampler} << 32) | type] = value;
  return D3D_OK;
}

std::uint32_t Direct3DDevice9::GetRenderState(std::uint32_t state) const {
  if (state < kArrayRenderStates) return m_RenderStateArray[state];
  const auto found = m_RenderStates.find(state);
  return found == m_RenderStates.end() ? 0 : found->second;
}

std::uint32_t Direct3DDevice9::GetSamplerState(std::uint32_t sampler, std::uint32_t type) const {
  const auto found = m_SamplerStates.find((std::uint64_t{sampler} << 32) | type);
  if (found != m_SamplerStates.end()) return found->second;
  switch (type) {  // the defaults
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
    default: return 0;
  }
}

HRESULT Direct3DDevice9::CreateVertexBuffer(UINT length, std::uint32_t, std::uint32_t fvf, D3DPOOL pool,
                                            Direct3DVertexBuffer9** buffer, void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // A vertex buffer holds at most 16 MiB and is never in the DEFAULT pool.
  if (length == 0 || length > (1u << 24) || pool == D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::CreateVertexBuffer)) return D3DERR_OUTOFVIDEOMEMORY;
  *buffer = new Direct3DVertexBuffer9(length, fvf);
  return D3D_OK;
}

HRESULT Direct3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, std::uint32_t usage, D3DFORMAT format,
                                       D3DPOOL pool, Direct3DTexture9** texture, void*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  PixelFormat pixelFormat;
  const DisplayConfig config = GetDisplayConfig();
  // A texture may have 0 or 1 levels, which both give one surface. Each side must fit within both
  // the configured maximum and kMaxTextureSide, and pools past SYSTEMMEM are refused.
  if (width == 0 || height == 0 || levels > 1 || !PixelFormatOf(format, &pixelFormat) ||
      width > std::min(config.maxTextureWidth, kMaxTextureSide) ||
      height > std::min(config.maxTextureHeight, kMaxTextureSide) || pool > D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  // Render-target textures must be in the DEFAULT pool.
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // Only DEFAULT-pool textures are checked against the budget, using BytesOf, before anything is
  // made.
  if (pool == D3DPOOL_DEFAULT &&
      m_State->videoMemoryUsed + BytesOf(width, height, pixelFormat) > m_State->videoMemoryBudget)
    return D3DERR_OUTOFVIDEOMEMORY;
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Usage = usage;
  desc.Pool = pool;
  desc.Width = width;
  desc.Height = height;
  // DEFAULT-pool textures are lockable only when dynamic.
  const bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  *texture = new Direct3DTexture9(new Direct3DSurface9(m_State, desc, pixelFormat, lockable));
  return D3D_OK;
}

HRESULT Direct3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                     Direct3DSurface9** surface, void*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  PixelFormat pixelFormat;
  // Only DEFAULT and SYSTEMMEM surfaces are made, and only SYSTEMMEM ones can be locked.
  if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
      !PixelFormatOf(format, &pixelFormat) || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::CreateOffscreenPlainSurface)) return D3DERR_OUTOFVIDEOMEMORY;
  if (pool == D3DPOOL_DEFAULT &&
      m_State->videoMemoryUsed + BytesOf(width, height, pixelFormat) > m_State->videoMemoryBudget)
    return D3DERR_OUTOFVIDEOMEMORY;
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Pool = pool;
  desc.Width = width;
  desc.Height = height;
  *surface = new Direct3DSurface9(m_State, desc, pixelFormat, pool == D3DPOOL_SYSTEMMEM);
  return D3D_OK;
}

HRESULT Direct3DDevice9::GetBackBuffer(UINT swapChain, UINT index, std::uint32_t type, Direct3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // There is one swap chain with one back buffer. The caller gets a reference to release, and
  // Reset fails while it is held.
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !m_State->backBuffer)
    return D3DERR_INVALIDCALL;
  m_State->backBuffer->AddRef();
  *surface = m_State->backBuffer;
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetRenderTarget(std::uint32_t index, Direct3DSurface9* surface) {
  // The surface must be a render target of this same device. While the device is lost, the call
  // succeeds but the target stays as it was.
  if (index != 0 || !surface || !surface->IsRenderTarget() || surface->m_Device != m_State)
    return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::SetRenderTarget)) return D3DERR_INVALIDCALL;
  if (!m_State->lost) m_State->renderTarget = surface;
  return D3D_OK;
}

Direct3DSurface9* Direct3DDevice9::RenderTarget() const { return m_State->renderTarget; }

HRESULT Direct3DDevice9::Clear(std::uint32_t count, const RECT* rects, std::uint32_t flags, std::uint32_t color,
                               float, std::uint32_t) {
  // A count and a rectangle list must come together. A lost device, a clear without the target
  // flag or a missing render target succeeds and changes nothing.
  if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
  if (m_State->lost || !(flags & D3DCLEAR_TARGET) || !m_State->renderTarget) return D3D_OK;
  PixelBuffer& target = m_State->renderTarget->Pixels();
  // The colour is converted from ARGB to the target's format once, for every rectangle.
  const std::uint32_t raw = FromArgb(target.Format(), color);
  if (count == 0) {
    target.FillRaw(nullptr, raw);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) target.FillRaw(&rects[i], raw);
  }
  return D3D_OK;
}

HRESULT Direct3DDevice9::BeginScene() {
  // Scenes do not nest.
  if (m_State->inScene) return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::BeginScene)) return D3DERR_INVALIDCALL;
  m_State->inScene = true;
  return D3D_OK;
}

HRESULT Direct3DDevice9::EndScene() {
  if (!m_State->inScene) return D3DERR_INVALIDCALL;
  m_State->inScene = false;
  return D3D_OK;
}

bool Direct3DDevice9::InScene() const { return m_State->inScene; }

// Copies a render target into a SYSTEMMEM surface of the same size and format. Unlike
// UpdateSurface, it fails with DEVICELOST on a lost device.
HRESULT Direct3DDevice9::GetRenderTargetData(Direct3DSurface9* renderTarget, Direct3DSurface9* destination) {
  if (!renderTarget || !destination || !renderTarget->IsRenderTarget() ||
      destination->Desc().Pool != D3DPOOL_SYSTEMMEM || !SameShape(*renderTarget, *destination))
    return D3DERR_INVALIDCALL;
  if (m_State->lost) return D3DERR_DEVICELOST;
  if (ShouldFail(GraphicsCall::GetRenderTargetData)) return D3DERR_INVALIDCALL;
  destination->CopyPixelsFrom(*renderTarget);
  return D3D_OK;
}

HRESULT Direct3DDevice9::UpdateSurface(Direct3DSurface9* source, const RECT* sourceRect,
                                       Direct3DSurface9* destination, const POINT* destinationPoint) {
  // Whole-surface copies only: the program never passes a rectangle.
  if (!source || !destination || sourceRect || destinationPoint || source->Desc().Pool != D3DPOOL_SYSTEMMEM ||
      destination->Desc().Pool != D3DPOOL_DEFAULT || !SameShape(*source, *destination))
    return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::UpdateSurface)) return D3DERR_INVALIDCALL;
  // On a lost device the copy is skipped, but the call still succeeds.
  if (!m_State->lost) destination->CopyPixelsFrom(*source);
  return D3D_OK;
}

HRESULT Direct3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
  if (m_State->lost) return D3DERR_DEVICELOST;
  if (m_State->inScene) return D3DERR_INVALIDCALL;
  // Queued before the frame goes out whenever presentation waits for the vertical blank.
  if (m_State->waitForVerticalBlank) m_State->presented.Queue();
  PresentFrame(m_State->backBuffer->Pixels(), nullptr);
  return D3D_OK;
}

// The device reports lost until AllowReset, then DEVICENOTRESET until Reset succeeds.
HRESULT Direct3DDevice9::TestCooperativeLevel() const {
  if (!m_State->lost) return D3D_OK;
  return m_State->resetAllowed ? D3DERR_DEVICENOTRESET : D3DERR_DEVICELOST;
}

HRESULT Direct3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (!parameters) return D3DERR_INVALIDCALL;
  if (m_State->lost && !m_State->resetAllowed) return D3DERR_DEVICELOST;
  // Reset needs every DEFAULT-pool resource released and no reference to the back buffer beyond
  // the device's own.
  if (m_State->liveDefaultResources > 0 || m_State->backBuffer->References() > 1) return D3DERR_INVALIDCALL;
  D3DPRESENT_PARAMETERS adjusted = *parameters;
  // A windowed reset with a zero side keeps the current back buffer's size, and an unknown format
  // keeps its format. The adjusted parameters are written back only after the new back buffer is
  // made.
  if (adjusted.Windowed && (adjusted.BackBufferWidth == 0 || adjusted.BackBufferHeight == 0)) {
    adjusted.BackBufferWidth = m_State->backBuffer->Desc().Width;
    adjusted.BackBufferHeight = m_State->backBuffer->Desc().Height;
  }
  if (adjusted.BackBufferFormat == D3DFMT_UNKNOWN) adjusted.BackBufferFormat = m_State->backBuffer->Desc().Format;
  const HRESULT made = MakeBackBuffer(adjusted);
  if (FAILED(made)) return made;
  *parameters = adjusted;
  m_State->waitForVerticalBlank = adjusted.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
  // While the device was lost others may have taken video memory.
  m_State->videoMemoryBudget = GetDisplayConfig().videoMemoryBytes;
  // States are reset only after the new back buffer exists, and the device counts as found again
  // only when everything has succeeded.
  ResetStates();
  m_State->lost = false;
  m_State->resetAllowed = false;
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetDialogBoxMode(int enable) {
  if (ShouldFail(GraphicsCall::SetDialogBoxMode)) return D3DERR_INVALIDCALL;
  m_bDialogBoxMode = enable != 0;
  return D3D_OK;
}

bool Direct3DDevice9::DialogBoxMode() const { return m_bDialogBoxMode; }

// The budget less what DEFAULT-pool resources use, capped to what a UINT holds.
UINT Direct3DDevice9::GetAvailableTextureMem() const {
  return static_cast<UINT>(
      std::min<std::uint64_t>(m_State->videoMemoryBudget - m_State->videoMemoryUsed, 0xFFFFFFFFu));
}

// This starts the lost-device sequence: TestCooperativeLevel and Present report DEVICELOST.
// AllowReset then turns the report into DEVICENOTRESET, after which Reset can succeed.
void Direct3DDevice9::SimulateLoss() {
  m_State->lost = true;
  m_State->resetAllowed = false;
}

void Direct3DDevice9::AllowReset() { m_State->resetAllowed = true; }

// --- the Direct3D object -------------------------------------------------------

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, std::uint32_t deviceType, D3DCAPS9* caps) const {
  // Only the HAL of adapter 0 is known. The caps are zero apart from the fields taken from the
  // display configuration.
  if (!caps || adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (ShouldFail(GraphicsCall::GetDeviceCaps)) return D3DERR_NOTAVAILABLE;
  const DisplayConfig config = GetDisplayConfig();
  *caps = D3DCAPS9{};
  if (config.alphaFullscreenFlipOrDiscard) caps->Caps3 |= D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
  if (config.texturePow2) caps->TextureCaps |= D3DPTEXTURECAPS_POW2;
  if (config.textureSquareOnly) caps->TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
  caps->MaxTextureWidth = config.maxTextureWidth;
  caps->MaxTextureHeight = config.maxTextureHeight;
  return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, std::uint32_t deviceType, HWND focusWindow, std::uint32_t behavior,
                                D3DPRESENT_PARAMETERS* parameters, Direct3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (!parameters || adapter != 0 || deviceType != D3DDEVTYPE_HAL || parameters->BackBufferCount > 1)
    return D3DERR_INVALIDCALL;
  // Hardware and software vertex processing have separate failure points.
  const bool hardware = behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING;
  if (ShouldFail(hardware ? GraphicsCall::CreateDeviceHardware : GraphicsCall::CreateDeviceSoftware))
    return D3DERR_NOTAVAILABLE;
  D3DPRESENT_PARAMETERS adjusted = *parameters;
  // A windowed device with a zero side takes it from the client area of the device window, or of
  // the focus window when none is given.
  if (adjusted.Windowed && (adjusted.BackBufferWidth == 0 || adjusted.BackBufferHeight == 0)) {
    RECT client;
    HWND window = adjusted.hDeviceWindow ? adjusted.hDeviceWindow : focusWindow;
    if (!GetClientRect(window, &client)) return D3DERR_INVALIDCALL;
    if (adjusted.BackBufferWidth == 0) adjusted.BackBufferWidth = static_cast<UINT>(client.Width());
    if (adjusted.BackBufferHeight == 0) adjusted.BackBufferHeight = static_cast<UINT>(client.Height());
  }
  // A count of 0 becomes 1, since more than one back buffer was refused above.
  if (adjusted.BackBufferCount == 0) adjusted.BackBufferCount = 1;
  if (adjusted.BackBufferWidth == 0 || adjusted.BackBufferHeight == 0 ||
      adjusted.BackBufferWidth > kMaxTextureSide || adjusted.BackBufferHeight > kMaxTextureSide)
    return D3DERR_INVALIDCALL;
  auto* created = new Direct3DDevice9(behavior, adjusted);
  const HRESULT made = created->MakeBackBuffer(adjusted);
  if (FAILED(made)) {
    // The half-made device is released rather than returned, and the caller's parameters stay
    // untouched.
    created->Release();
    return made;
  }
  *parameters = adjusted;
  *device = created;
  return D3D_OK;
}

Direct3D9* Direct3DCreate9(UINT sdkVersion) {
  // Returns null unless the SDK version matches.
  if (sdkVersion != D3D_SDK_VERSION || ShouldFail(GraphicsCall::Direct3DCreate9)) return nullptr;
  return new Direct3D9();
}

HRESULT D3DXCreateTexture(Direct3DDevice9* device, UINT width, UINT height, UINT levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Direct3DTexture9** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // The D3DX call has its own failure point, checked before the device's checks.
  if (ShouldFail(GraphicsCall::CreateTexture)) return D3DERR_INVALIDCALL;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

}  // namespace platform
