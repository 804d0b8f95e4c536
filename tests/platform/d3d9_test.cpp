/*
 * Checks the platform's Direct3D 9 device on the behaviour the rest of the program relies on: how
 * Present is paced by VSync on a virtual clock, device loss and what Reset demands of live
 * resources, state defaults after Reset, reaching render targets only through system-memory
 * copies, video-memory accounting, scenes and the frame mailbox, and caps taken from the
 * configured card. Each test installs a ScopedDisplayConfig before making a device. The Device
 * helper makes an 8 x 4 windowed device and releases it in its destructor.
 */
#include "platform/video/d3d9.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/frame_mailbox.h"
#include "support/scoped_display_config.h"
#include "support/scoped_virtual_clock.h"

namespace {

using namespace platform;

// A windowed device with a lockable 32-bit back buffer of 8 x 4.
struct Device {
  // Created in the member initializer, so it exists before the constructor body calls CreateDevice
  // on it; the destructor releases the device first and this object last.
  Direct3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  Direct3DDevice9* device = nullptr;
  // Only the fields set in the constructor get values here; Reset is handed this same struct, so
  // tests change PresentationInterval on it before calling Reset.
  D3DPRESENT_PARAMETERS params;

  Device() {
    params.BackBufferWidth = 8;
    params.BackBufferHeight = 4;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.Windowed = 1;
    params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // A failed creation is reported but does not stop construction, leaving device null, which the
    // destructor's check covers.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
  }
  ~Device() {
    if (device) device->Release();
    d3d->Release();
  }

  Direct3DTexture9* RenderTarget(UINT width = 8, UINT height = 4) {
    Direct3DTexture9* texture = nullptr;
    // Later tests show that default-pool render targets are counted against video memory and
    // cannot be locked.
    EXPECT_EQ(D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                &texture),
              D3D_OK);
    return texture;
  }
};

// With VSync (any interval but IMMEDIATE) the display shows one frame a
// blank and Present holds the program back while a frame still waits;
// without it Present never waits. Reset takes the interval it is given.
TEST(Direct3D, PresentWaitsForTheDisplayOnlyWithVSync) {
  ScopedDisplayConfig scoped;
  ScopedVirtualClock clock(0);
  Device d;
  // Returns how many virtual milliseconds three Presents in a row took.
  const auto presentThree = [&] {
    const std::uint32_t start = clock.NowMs();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    return clock.NowMs() - start;
  };
  // With the default interval the blanks fall about 16.7 ms apart: the first Present at 0 only
  // queues, the second waits for the blank near 17, the third for the one near 34.
  EXPECT_EQ(presentThree(), 34u) << "the first frame fills the queue, two more wait a blank each";
  d.params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  ASSERT_EQ(d.device->Reset(&d.params), D3D_OK);
  // Immediate presentation never blocks, so the clock does not move.
  EXPECT_EQ(presentThree(), 0u);
  d.params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  ASSERT_EQ(d.device->Reset(&d.params), D3D_OK);
  // After 100 ms with no Present the queue has drained, so the first Present at 134 goes straight
  // through.
  clock.Advance(100);  // the display has shown everything
  EXPECT_EQ(presentThree(), 33u) << "from 134: no wait, then the blanks at 150 and 167";
}

TEST(Direct3D, ResetIsRefusedWhileADefaultPoolResourceOrBackBufferReferenceLives) {
  ScopedDisplayConfig scoped;
  Device d;
  Direct3DTexture9* texture = d.RenderTarget();
  Direct3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  Direct3DVertexBuffer9* managed = nullptr;
  // A managed-pool buffer does not block the Reset below, and its contents stay lockable after it.
  ASSERT_EQ(d.device->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);

  // Until AllowReset is called, Present, TestCooperativeLevel and Reset all report the device
  // lost.
  d.device->SimulateLoss();
  EXPECT_EQ(d.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(d.device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(d.device->Reset(&d.params), D3DERR_DEVICELOST);
  d.device->AllowReset();
  EXPECT_EQ(d.device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  texture->Release();
  EXPECT_EQ(d.device->Reset(&d.params), D3DERR_INVALIDCALL);  // the level surface still lives
  level->Release();
  Direct3DSurface9* back = nullptr;
  // A back-buffer reference blocks Reset as well.
  d.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(d.device->Reset(&d.params), D3DERR_INVALIDCALL);
  back->Release();
  // Moves a state off its default so the check after Reset shows that Reset restored it.
  d.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  EXPECT_EQ(d.device->Reset(&d.params), D3D_OK);
  EXPECT_EQ(d.device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(d.device->GetRenderState(D3DRS_CULLMODE), D3DCULL_CCW);  // states back to their defaults
  void* bytes = nullptr;
  EXPECT_EQ(managed->Lock(0, 112, &bytes, 0), D3D_OK);  // managed resources survive
  managed->Unlock();
  managed->Release();
}

// Every render state and stage state reads back as set, whatever its
// number, until Reset puts each back to its default.
TEST(Direct3D, StatesReadBackAsSetUntilReset) {
  ScopedDisplayConfig scoped;
  Device d;
  // 255, 256 and 0x12345 lie beyond any named render state, yet the device must still store and
  // return them.
  const std::uint32_t renderStates[] = {D3DRS_TEXTUREFACTOR, 255, 256, 0x12345};
  const struct {
    std::uint32_t stage, type;
  } stageStates[] = {{0, D3DTSS_COLOROP}, {0, 32}, {0, 33}, {1, D3DTSS_COLOROP}, {7, D3DTSS_ALPHAARG2}};
  for (const std::uint32_t state : renderStates) {
    // Before any set, every listed state reads 0.
    EXPECT_EQ(d.device->GetRenderState(state), 0u) << state;
    d.device->SetRenderState(state, state + 1);
  }
  // Stages 0, 1 and 7 and the unnamed stage state numbers 32 and 33 must all be accepted.
  for (const auto& s : stageStates) ASSERT_EQ(d.device->SetTextureStageState(s.stage, s.type, 100 + s.type), D3D_OK);
  for (const std::uint32_t state : renderStates) EXPECT_EQ(d.device->GetRenderState(state), state + 1) << state;
  for (const auto& s : stageStates)
    EXPECT_EQ(d.device->GetTextureStageState(s.stage, s.type), 100 + s.type) << s.stage << ", " << s.type;

  ASSERT_EQ(d.device->Reset(&d.params), D3D_OK);
  // Reset returns every listed render state to 0, including the ones set to state + 1.
  for (const std::uint32_t state : renderStates) EXPECT_EQ(d.device->GetRenderState(state), 0u) << state;
  EXPECT_EQ(d.device->GetTextureStageState(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
  // Unnamed stage state numbers reset to D3DTA_CURRENT, like the named argument states.
  EXPECT_EQ(d.device->GetTextureStageState(0, 32), D3DTA_CURRENT);
  EXPECT_EQ(d.device->GetTextureStageState(0, 33), D3DTA_CURRENT);
  // Only stage 0 defaults to modulate for its colour op; later stages default to disabled.
  EXPECT_EQ(d.device->GetTextureStageState(1, D3DTSS_COLOROP), D3DTOP_DISABLE);
  EXPECT_EQ(d.device->GetTextureStageState(7, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
  EXPECT_EQ(d.device->GetRenderState(D3DRS_SRCBLEND), D3DBLEND_ONE);
}

TEST(Direct3D, RenderTargetsAreReachedThroughTheirSystemMemoryTwin) {
  ScopedDisplayConfig scoped;
  Device d;
  Direct3DTexture9* texture = d.RenderTarget();
  Direct3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  D3DLOCKED_RECT locked;
  // A default-pool render-target surface refuses a direct lock; its pixels are reached by copying
  // them to a system-memory surface of the same size and back.
  EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);

  Direct3DSurface9* twin = nullptr;
  ASSERT_EQ(d.device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &twin, nullptr), D3D_OK);
  ASSERT_EQ(d.device->SetRenderTarget(0, level), D3D_OK);
  // On the 8 x 4 target this becomes x 6 to 7 and y 2 to 3, so row 3 pixel 7 is cleared while
  // pixel 5 keeps 0.
  const RECT rect{6, 2, 20, 20};  // clipped to the target
  ASSERT_EQ(d.device->Clear(1, &rect, D3DCLEAR_TARGET, 0x80112233, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.device->GetRenderTargetData(level, twin), D3D_OK);
  ASSERT_EQ(twin->LockRect(&locked, nullptr, 0), D3D_OK);
  const auto* row = static_cast<const std::uint32_t*>(
      static_cast<const void*>(static_cast<const std::uint8_t*>(locked.pBits) + 3 * locked.Pitch));
  EXPECT_EQ(row[7], 0x80112233u);
  EXPECT_EQ(row[5], 0u);
  // Writes through the twin's lock, to show the change reaches the target only through
  // UpdateSurface.
  static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFFABCDEF;
  twin->UnlockRect();
  EXPECT_EQ(level->Pixels().ReadRaw(0, 0), 0u);  // not yet copied back
  ASSERT_EQ(d.device->UpdateSurface(twin, nullptr, level, nullptr), D3D_OK);
  EXPECT_EQ(level->Pixels().ReadRaw(0, 0), 0xFFABCDEFu);

  // A system-memory surface of another size is refused.
  Direct3DSurface9* small = nullptr;
  d.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr);
  // GetRenderTargetData needs the twin to match the target's 8 x 4 size.
  EXPECT_EQ(d.device->GetRenderTargetData(level, small), D3DERR_INVALIDCALL);
  small->Release();
  twin->Release();
  level->Release();
  texture->Release();
  // Releasing the last reference to the texture used as render target returns the device to its
  // back buffer, which is 8 wide.
  EXPECT_EQ(d.device->RenderTarget()->Desc().Width, 8u);  // back on the back buffer
}

// A copy that would change nothing is left out (a lock after a lock copies
// the target into its twin again); every write between, on either side,
// is still carried across.
TEST(Direct3D, CopiesBetweenATargetAndItsTwinCarryEveryWriteBetweenThem) {
  ScopedDisplayConfig scoped;
  Device d;
  Direct3DTexture9* texture = d.RenderTarget();
  Direct3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  Direct3DSurface9* twin = nullptr;
  ASSERT_EQ(d.device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &twin, nullptr), D3D_OK);
  ASSERT_EQ(d.device->SetRenderTarget(0, level), D3D_OK);
  const auto clear = [&](std::uint32_t colour) {
    ASSERT_EQ(d.device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
  };
  const auto writeTwin = [&](std::uint32_t colour) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(twin->LockRect(&locked, nullptr, 0), D3D_OK);
    static_cast<std::uint32_t*>(locked.pBits)[0] = colour;
    twin->UnlockRect();
  };
  const auto toTwin = [&] { ASSERT_EQ(d.device->GetRenderTargetData(level, twin), D3D_OK); };
  const auto toTarget = [&] { ASSERT_EQ(d.device->UpdateSurface(twin, nullptr, level, nullptr), D3D_OK); };
  // Both read helpers go through the const overload of Pixels.
  const auto twinPixel = [&] { return std::as_const(*twin).Pixels().ReadRaw(0, 0); };
  const auto targetPixel = [&] { return std::as_const(*level).Pixels().ReadRaw(0, 0); };

  clear(0xFF000001);
  toTwin();
  EXPECT_EQ(twinPixel(), 0xFF000001u);
  writeTwin(0xFF000002);
  toTarget();
  EXPECT_EQ(targetPixel(), 0xFF000002u);
  // The twin already holds the target's pixels, so this copy changes nothing.
  toTwin();  // nothing written since: the same pixels
  EXPECT_EQ(twinPixel(), 0xFF000002u);
  // Drawing on the target must make the next copy to the twin happen again.
  clear(0xFF000003);  // the target drawn on
  toTwin();
  EXPECT_EQ(twinPixel(), 0xFF000003u);
  toTarget();
  // A write to the twin after a copy back must still reach the target with the next UpdateSurface.
  writeTwin(0xFF000004);  // the twin written after a copy back
  toTarget();
  EXPECT_EQ(targetPixel(), 0xFF000004u);
  writeTwin(0xFF000005);
  // GetRenderTargetData overwrites the twin's unsent 0xFF000005 with the target's 0xFF000004.
  toTwin();  // the target's pixels come back over the twin's write
  EXPECT_EQ(twinPixel(), 0xFF000004u);

  // A second twin copied into the target: the first no longer holds its pixels.
  Direct3DSurface9* other = nullptr;
  ASSERT_EQ(d.device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &other, nullptr), D3D_OK);
  // Writes straight into other's pixels and copies them over the target, which makes the first
  // twin's copy stale, so the next toTwin must copy again.
  other->Pixels().WriteRaw(0, 0, 0xFF000006);
  ASSERT_EQ(d.device->UpdateSurface(other, nullptr, level, nullptr), D3D_OK);
  toTwin();
  EXPECT_EQ(twinPixel(), 0xFF000006u);
  other->Release();
  twin->Release();
  level->Release();
  texture->Release();
}

TEST(Direct3D, DefaultPoolTexturesAreChargedToVideoMemory) {
  DisplayConfig config;
  // 64 x 64 x 4 = 16384 bytes, room for exactly one 64 x 64 A8R8G8B8 default-pool texture.
  config.videoMemoryBytes = 64 * 64 * 4;
  ScopedDisplayConfig scoped(config);
  Device d;
  Direct3DTexture9* first = nullptr;
  Direct3DTexture9* second = nullptr;
  EXPECT_EQ(D3DXCreateTexture(d.device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &first),
            D3D_OK);
  EXPECT_EQ(D3DXCreateTexture(d.device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &second),
            D3DERR_OUTOFVIDEOMEMORY);
  // A system-memory texture is not charged to video memory, so it can still be made once the
  // budget is used up.
  EXPECT_EQ(D3DXCreateTexture(d.device, 64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &second),
            D3D_OK);
  Direct3DSurface9* level = nullptr;
  second->GetSurfaceLevel(0, &level);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);  // system-memory textures lock directly
  level->UnlockRect();
  level->Release();
  second->Release();
  first->Release();
}

TEST(Direct3D, PresentHandsTheBackBufferToTheMailboxOutsideAScene) {
  ScopedDisplayConfig scoped;
  TheFrameMailbox().Clear();
  Device d;
  EXPECT_EQ(d.device->BeginScene(), D3D_OK);
  // A second BeginScene inside a scene is refused.
  EXPECT_EQ(d.device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  // Present inside a scene is refused and hands nothing to the mailbox.
  EXPECT_EQ(d.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.device->EndScene(), D3D_OK);
  EXPECT_EQ(d.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const Frame frame = TheFrameMailbox().Latest();
  ASSERT_EQ(frame.width, 8);
  // (7, 3) is the last pixel of the 8 x 4 back buffer, which the clear filled.
  EXPECT_EQ(frame.At(7, 3), 0xFF00FF00u);
}

TEST(Direct3D, CapsAndDeviceCreationFollowTheConfiguredCard) {
  DisplayConfig config;
  // GetDeviceCaps reads these settings when it builds the caps checked below.
  config.texturePow2 = true;
  config.alphaFullscreenFlipOrDiscard = false;
  config.maxTextureWidth = 512;
  ScopedDisplayConfig scoped(config);
  Direct3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.TextureCaps, D3DPTEXTURECAPS_POW2);
  EXPECT_EQ(caps.Caps3, 0u);
  EXPECT_EQ(caps.MaxTextureWidth, 512u);

  D3DPRESENT_PARAMETERS params;
  params.Windowed = 1;  // 0 x 0: the window's client area
  params.BackBufferFormat = D3DFMT_A1R5G5B5;
  Direct3DDevice9* device = nullptr;
  // Makes the next hardware device creation fail; the creation with software vertex processing
  // below still succeeds.
  FailCall(GraphicsCall::CreateDeviceHardware);
  EXPECT_TRUE(FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device)));
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device), D3D_OK);
  // CreateDevice writes the back-buffer size it chose back into params.
  EXPECT_EQ(params.BackBufferWidth, 640u);
  EXPECT_EQ(params.BackBufferHeight, 480u);
  Direct3DTexture9* texture = nullptr;
  // 1024 is over the configured maximum width of 512.
  EXPECT_EQ(device->CreateTexture(1024, 16, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);  // wider than the card takes
  device->Release();
  d3d->Release();
  // A version number other than D3D_SDK_VERSION yields null instead of an object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

}  // namespace
