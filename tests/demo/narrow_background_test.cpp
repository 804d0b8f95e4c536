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
#include "scenes/scene_manager.h"
#include "platform/bitmap_file.h"
#include "scenes/stage/background_tile_sheets.h"
#include "scenes/stage/stage_draw_layers.h"
#include "scenes/stage/stage_scene.h"
#include "support/bitmap_file_builder.h"
#include "support/demo_harness_test.h"
#include "support/graphics_device.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_stage_names.h"
#include "tools/make-demo/demo_stages.h"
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

// An 8-bit picture in the demo's palette (read from the demo's background,
// which the project folder holds): colours from `first` on, and colour 0,
// the transparent one, in every third pixel when `holes`.
demo::DemoFile NarrowPictureFile(const std::string& name, int width, int height, int first, bool holes) {
  platform::DecodedBitmap demoBackground;
  std::string error;
  EXPECT_TRUE(platform::LoadBitmapFile(demo::kBackgroundImage, demoBackground, error)) << error;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool hole = holes && (x + 2 * y) % 3 == 0;
      pixels.push_back(hole ? 0u : static_cast<std::uint32_t>(first + (3 * x + 5 * y) % 29));
    }
  return {name, BitmapFileBuilder(width, height, 8).Colours(demoBackground.colours).Pixels(pixels).Build()};
}

// The pictures of kPictures, the keyed ones with holes.
std::vector<demo::DemoFile> NarrowPictureFiles() {
  std::vector<demo::DemoFile> files;
  for (int slot = 0; slot < kSlots; ++slot) {
    const NarrowPicture& p = kPictures[slot];
    files.push_back(NarrowPictureFile(PictureName(slot), p.width, p.height, 40 + 30 * slot, slot > 0));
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

// The frame of slot 0 behind and slot `front` over it (none: 0), drawn by
// the stage's backgrounds and by the reference, from map position (x, y).
std::pair<GoldenImage, GoldenImage> Frames(int front, int x, int y) {
  std::vector<cEdBackground> shown = g_LoadedStage.m_vBackgrounds;
  for (std::size_t slot = 0; slot < shown.size(); ++slot)
    shown[slot].m_bShow = slot == 0 || slot == static_cast<std::size_t>(front);
  cScrollAxis scrollX, scrollY;
  scrollX.m_dPos = x;
  scrollY.m_dPos = y;
  DrawBackgrounds(&g_sdBackBuffer, shown, scrollX, scrollY, 0);
  const GoldenImage drawn = BackBufferPicture(640, 480);
  TileOneCopyAtATime(&g_SurfaceTable[kFirstBackgroundImage], x - 320, y - 320, 0);
  if (front > 0) TileOneCopyAtATime(&g_SurfaceTable[kFirstBackgroundImage + front], x - 320, y - 320, 1);
  return {drawn, BackBufferPicture(640, 480)};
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
}

INSTANTIATE_TEST_SUITE_P(Modes, NarrowBackgrounds,
                         testing::Values(SheetMode{"DD8", false}, SheetMode{"DD16_565", false},
                                         SheetMode{"DD32", false}, SheetMode{"D3D16FullScreen", false},
                                         SheetMode{"D3D32", false}, SheetMode{"D3D16FullScreen", true},
                                         SheetMode{"D3D32", true}),
                         [](const testing::TestParamInfo<SheetMode>& info) {
                           return std::string(info.param.mode) + (info.param.systemMemory ? "_system_memory" : "");
                         });

// A challenge's second part whose background has the size of the first
// part's but pixels of its own tiles its own picture, not the first one's;
// the stage list after the last part holds no sheet.
class NarrowBackgroundsOfTwoParts : public DemoHarnessTest {};

TEST_F(NarrowBackgroundsOfTwoParts, TheNextPartTilesItsOwnPicture) {
  std::string error;
  ASSERT_TRUE(demo::WriteProjectFiles(m_Folder.path(),
                                      {NarrowPictureFile("bmp\\back\\First.bmp", 1, 40, 40, false),
                                       NarrowPictureFile("bmp\\back\\Second.bmp", 1, 40, 120, false)},
                                      error))
      << error;
  const auto part = [](const char* name, const char* picture, demo::eGoalKind goal) {
    cEdStage stage = DemoRoad(name, "B.H.G..............B", goal);  // two cells from the goal
    cEdBackground background;
    background.m_strImage = picture;
    background.m_dSpeedX = background.m_dSpeedY = 1;
    stage.m_vBackgrounds = {background};
    return stage;
  };
  Save(part("first", "bmp\\back\\First.bmp", demo::eGoalKind::NextPart), demo::kChallengeStageFile);
  Save(part("second", "bmp\\back\\Second.bmp", demo::eGoalKind::LastPart), demo::kChallengePart2File);

  Harness().StartChallenge();
  ASSERT_TRUE(Harness().RunUntilScene(SCENE_STAGESELECT));
  Harness().Press("Z");
  ASSERT_TRUE(Harness().RunUntilState(STAGE_PLAY));
  const GoldenImage first = Frames(0, 500, 500).first;
  EXPECT_TRUE(first == Frames(0, 500, 500).second);

  WalkRightUntil(STAGE_RESULT);
  Harness().Frames(60);
  Harness().Press("Z");
  ASSERT_TRUE(Harness().RunUntilState(STAGE_PLAY));
  ASSERT_EQ(g_LoadedStage.m_strName, "second");
  const auto [drawn, reference] = Frames(0, 500, 500);
  EXPECT_TRUE(drawn == reference);
  EXPECT_FALSE(drawn == first);

  // Leaving the stage lets its sheets go.
  EXPECT_TRUE(g_aTileSheetSD[0].lpDT || g_aTileSheetSD[0].lpDDraw);
  WalkRightUntil(STAGE_RESULT);
  Harness().Frames(60);
  Harness().Press("Z");
  ASSERT_TRUE(Harness().RunUntilScene(SCENE_STAGESELECT));
  for (const DDSURFACEDATA& sheet : g_aTileSheetSD) EXPECT_FALSE(sheet.lpDT || sheet.lpDDraw);
}

}  // namespace
