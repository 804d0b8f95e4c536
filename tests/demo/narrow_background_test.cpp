// Background pictures narrower or shorter than a cell, down to one pixel,
// loaded from their files in the demo's stage: on every graphics mode (and
// with textures in system memory) each is tiled from a sheet of itself
// repeated, and the frame shows exactly the pixels that tiling the picture
// one copy at a time shows, the transparent pixels of the layers in front
// included; through a lost device or lost surfaces as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/device_recovery.h"
#include "graphics/surface_data.h"
#include "model/stage/stage.h"
#include "platform/bitmap_file.h"
#include "scenes/stage/background_tile_sheets.h"
#include "scenes/stage/stage_draw_layers.h"
#include "scenes/stage/stage_scene.h"
#include "support/bitmap_file_builder.h"
#include "support/demo_harness_test.h"
#include "support/graphics_device.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_images.h"

namespace {

struct NarrowPicture {
  int width, height;
  int sheetWidth, sheetHeight;  // 0: tiled from the picture itself
};
// Slot 0 is the opaque layer behind; each other slot is drawn keyed over it.
const NarrowPicture kPictures[] = {
    {1, 40, 128, 40},    // one pixel wide
    {64, 1, 64, 128},    // one pixel high
    {3, 5, 129, 130},    // short both ways
    {33, 31, 33, 155},   // just short one way
    {32, 32, 0, 0},      // a cell: no sheet
};
constexpr int kSlots = static_cast<int>(std::size(kPictures));

std::string PictureName(int slot) { return "bmp\\back\\Narrow" + std::to_string(slot) + ".bmp"; }

// 8-bit pictures in the demo's palette; colour 0, the transparent one, in
// every third pixel of the keyed ones
// (read from the demo's background, which the project folder holds).
std::vector<demo::DemoFile> NarrowPictureFiles() {
  platform::DecodedBitmap demoBackground;
  std::string error;
  EXPECT_TRUE(platform::LoadBitmapFile(demo::kBackgroundImage, demoBackground, error)) << error;
  const std::vector<platform::RGBQUAD>& palette = demoBackground.colours;
  std::vector<demo::DemoFile> files;
  for (int slot = 0; slot < kSlots; ++slot) {
    const NarrowPicture& p = kPictures[slot];
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool hole = slot > 0 && (x + 2 * y) % 3 == 0 && p.width * p.height > 1;
        pixels.push_back(hole ? 0u : static_cast<std::uint32_t>(40 + 30 * slot + (3 * x + 5 * y) % 29));
      }
    files.push_back({PictureName(slot), BitmapFileBuilder(p.width, p.height, 8).Colours(palette).Pixels(pixels).Build()});
  }
  return files;
}

// The reference: the picture tiled from (ox, oy) one copy at a time.
void TileOneCopyAtATime(DDSURFACEDATA* picture, int ox, int oy, int flags) {
  const int w = picture->nWidth, h = picture->nHeight;
  int sy = ((oy % h) + h) % h;
  for (int y = 0; y < 480; y += h - sy, sy = 0) {
    int sx = ((ox % w) + w) % w;
    for (int x = 0; x < 640; x += w - sx, sx = 0) DDBlt(&g_sdBackBuffer, x, y, w - sx, h - sy, picture, sx, sy, flags);
  }
}

struct SheetMode {
  const char* mode;
  bool systemMemory;
};

class NarrowBackgrounds : public testing::TestWithParam<SheetMode> {
 protected:
  // One project folder for every mode.
  static void SetUpTestSuite() {
    s_pFolder = new TempFolder;
    ScopedCurrentFolder current{s_pFolder->path()};
    std::string error;
    ASSERT_TRUE(demo::WriteDemoImages(s_pFolder->path(), error) && demo::WriteDemoData(s_pFolder->path(), error) &&
                demo::WriteProjectFiles(s_pFolder->path(), NarrowPictureFiles(), error))
        << error;
  }
  static void TearDownTestSuite() {
    delete s_pFolder;
    s_pFolder = nullptr;
  }

  void SetUp() override {
    platform::DisplayConfig config;
    if (GetParam().systemMemory) config.videoMemoryBytes = 2u * 640 * 480 * 4;
    m_pHarness = std::make_unique<StageHarness>(GraphicsModeNamed(GetParam().mode), config);
    ASSERT_TRUE(m_pHarness->Started()) << m_pHarness->Error();
    g_SystemData.m_bRecordReplay = 0;
    cEdStage stage = DemoRoad("narrow", "B.H................B");
    stage.m_vBackgrounds.clear();
    for (int slot = 0; slot < kSlots; ++slot) {
      cEdBackground background;
      background.m_strImage = PictureName(slot);
      background.m_dSpeedX = background.m_dSpeedY = 1;
      background.m_bShow = 0;  // drawn by the test alone, two at a time
      stage.m_vBackgrounds.push_back(background);
    }
    m_pHarness->StartStage(stage);
    ASSERT_TRUE(m_pHarness->RunUntilState(STAGE_PLAY));
  }

  // The frame of slot 0 behind and slot `front` over it, drawn by the
  // stage's backgrounds and by the reference, from map position (x, y).
  std::pair<GoldenImage, GoldenImage> Frames(int front, int x, int y) {
    std::vector<cEdBackground> shown = g_LoadedStage.m_vBackgrounds;
    for (int slot = 0; slot < kSlots; ++slot) shown[static_cast<std::size_t>(slot)].m_bShow = slot == 0 || slot == front;
    cScrollAxis scrollX, scrollY;
    scrollX.m_dPos = x;
    scrollY.m_dPos = y;
    DrawBackgrounds(&g_sdBackBuffer, shown, scrollX, scrollY, 0);
    const GoldenImage drawn = BackBufferPicture(640, 480);
    TileOneCopyAtATime(&g_SurfaceTable[kFirstBackgroundImage], x - 320, y - 320, 0);
    TileOneCopyAtATime(&g_SurfaceTable[kFirstBackgroundImage + front], x - 320, y - 320, 1);
    return {drawn, BackBufferPicture(640, 480)};
  }

  void ExpectSameFramesAsOneCopyAtATime(const char* when) {
    for (int front = 1; front < kSlots; ++front)
      for (const auto& [x, y] : {std::pair{0, 0}, {1001, 12345}}) {
        const auto [drawn, reference] = Frames(front, x, y);
        ASSERT_TRUE(drawn == reference) << when << ": slot " << front << " from " << x << ", " << y;
      }
  }

  static inline TempFolder* s_pFolder = nullptr;
  ScopedCurrentFolder m_Current{s_pFolder->path()};
  std::unique_ptr<StageHarness> m_pHarness;
};

TEST_P(NarrowBackgrounds, TileFromASheetOfThemselvesShowingTheSamePixels) {
  ExpectSameFramesAsOneCopyAtATime("as loaded");
  for (int slot = 0; slot < kSlots; ++slot) {
    const NarrowPicture& p = kPictures[slot];
    const DDSURFACEDATA& picture = g_SurfaceTable[kFirstBackgroundImage + slot];
    EXPECT_EQ(picture.nWidth, p.width) << "the picture keeps its size, slot " << slot;
    EXPECT_EQ(picture.nHeight, p.height) << slot;
    const DDSURFACEDATA& sheet = g_aTileSheetSD[static_cast<std::size_t>(slot)];
    EXPECT_EQ(sheet.nWidth, p.sheetWidth) << slot;
    EXPECT_EQ(sheet.nHeight, p.sheetHeight) << slot;
  }
  // The transparent pixels of the layer in front show the one behind.
  const auto [drawn, reference] = Frames(2, 320, 320);
  EXPECT_NE(drawn.at(0, 0), drawn.at(1, 0));
  EXPECT_NE(drawn.at(0, 0), drawn.at(2, 0));

  if (g_lpD3DState) {
    lpDevice->SimulateLoss();
    lpDevice->AllowReset();
    ASSERT_EQ(DDRestoreSurface(), 1);
  } else {
    g_lpDD->SimulateLoss();
    m_pHarness->Frame();  // restores the lost surfaces
  }
  ExpectSameFramesAsOneCopyAtATime("after the loss");

  // The stage's end lets the sheets go.
  m_pHarness->StartStage(DemoRoad("plain", "B.H................B"));
  m_pHarness->Frames(3);
  for (const DDSURFACEDATA& sheet : g_aTileSheetSD) EXPECT_FALSE(sheet.lpDT || sheet.lpDDraw);
}

INSTANTIATE_TEST_SUITE_P(Modes, NarrowBackgrounds,
                         testing::Values(SheetMode{"DD8", false}, SheetMode{"DD16_565", false},
                                         SheetMode{"DD32", false}, SheetMode{"D3D16FullScreen", false},
                                         SheetMode{"D3D32", false}, SheetMode{"D3D16FullScreen", true},
                                         SheetMode{"D3D32", true}),
                         [](const testing::TestParamInfo<SheetMode>& info) {
                           return std::string(info.param.mode) + (info.param.systemMemory ? "_system_memory" : "");
                         });

}  // namespace
