// A background as large as a stage of 400 x 90 cells (12800 x 2880, 37 MB
// at 8 bits) loads, is kept in system memory as every background larger
// than the screen, and is shown tiled across its whole width as its own
// scrolling carries it. Played at 8 bits in DirectDraw, where a pixel of
// the picture costs one byte. A background's name is read as far as a
// path's size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/palette_colours.h"
#include "graphics/surface_data.h"
#include "graphics/surface.h"
#include "model/settings/system_data.h"
#include "platform/file_names.h"
#include "scenes/stage/stage_scene.h"
#include "support/bitmap_file_builder.h"
#include "support/demo_harness_test.h"
#include "support/graphics_device.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 12800, kHeight = 2880;
constexpr int kBand = 640;        // columns of one colour
constexpr int kFirstColour = 100;  // of the band at column 0; 20 bands in all
constexpr int kSkyRow = 100;       // a screen row the stage leaves to the background

// The picture's colour at a column.
int ColourAt(int x) { return kFirstColour + x / kBand; }

// Writes the 8-bit picture row by row: its headers (with no pixels), then
// its rows, so that it is never held whole.
void WriteWidePicture(const std::filesystem::path& path) {
  // The headers of a picture of no rows declare these sides once patched.
  std::vector<std::uint8_t> head =
      BitmapFileBuilder(kWidth, 1, 8).Colours(std::vector<platform::RGBQUAD>(256)).Rle({0, 1}).Compression(0).Build();
  head.resize(head.size() - 2);
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) head[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const std::uint32_t pixelBytes = std::uint32_t{kWidth} * kHeight;
  put32(2, static_cast<std::uint32_t>(head.size()) + pixelBytes);
  put32(22, kHeight);
  put32(34, pixelBytes);
  std::vector<char> row(kWidth);
  for (int x = 0; x < kWidth; ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(ColourAt(x));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  for (int y = 0; y < kHeight; ++y) out.write(row.data(), kWidth);
}

TEST(WideBackground, AStageOf400By90CellsShowsItsBackgroundAcrossItsWidth) {
  TempFolder folder;
  ScopedCurrentFolder current{folder.path()};
  std::string error;
  ASSERT_TRUE(demo::WriteDemoImages(folder.path(), error) && demo::WriteDemoData(folder.path(), error)) << error;
  WriteWidePicture(folder.path() / "bmp" / "back" / "Wide.bmp");
  StageHarness harness(GraphicsModeNamed("DD8"));
  ASSERT_TRUE(harness.Started()) << harness.Error();
  g_SystemData.m_bRecordReplay = 0;

  cEdStage stage = DemoRoad("wide", "B.H................B");
  cEdBackground wide;
  wide.m_strImage = "bmp\\back\\Wide.bmp";
  wide.m_bAutoX = 1;
  wide.m_dSpeedX = -1000;  // its own scrolling: 1000 columns further each frame drawn
  wide.m_dSpeedY = 0;
  stage.m_vBackgrounds = {wide};
  harness.StartStage(stage);
  ASSERT_TRUE(harness.RunUntilState(STAGE_PLAY));

  const DDSURFACEDATA& image = g_SurfaceTable[kFirstBackgroundImage];
  EXPECT_EQ(image.nWidth, kWidth);
  EXPECT_EQ(image.nHeight, kHeight);
  EXPECT_EQ(image.bSystemMemory, 1);
  std::set<int> bandsSeen;
  for (int frame = 0; frame < 16; ++frame) {
    harness.Frame();
    const cScrollAxis& scrollX = harness.Stage()->m_ScrollX;
    const double offset = g_LoadedStage.m_vBackgrounds.at(0).m_dOffsetX;
    const int first = static_cast<int>(std::trunc(scrollX.m_dPos + offset - 320));
    const GoldenImage picture = BackBufferPicture(640, 480);
    for (int x = 0; x < 640; ++x) {
      const int column = ((first + x) % kWidth + kWidth) % kWidth;
      const PaletteColour& c = g_palCurrent[ColourAt(column)];
      const std::uint32_t expected = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
      ASSERT_EQ(picture.at(x, kSkyRow), expected) << "frame " << frame << ", screen column " << x;
      bandsSeen.insert(column / kBand);
    }
  }
  EXPECT_EQ(bandsSeen.size(), static_cast<std::size_t>(kWidth / kBand));
}

// A background's name is read as far as a path's size, for the load and for
// the size that decides where it is kept alike: a name whose first bytes
// name a picture wider than the screen loads it into system memory.
TEST(WideBackground, ABackgroundsNameIsReadAsFarAsAPathsSize) {
  TempFolder folder;
  ScopedCurrentFolder current{folder.path()};
  std::string error;
  ASSERT_TRUE(demo::WriteDemoImages(folder.path(), error) && demo::WriteDemoData(folder.path(), error)) << error;
  // A folder's name of 253 bytes; appended rather than joined with +, which
  // GCC 12 at -O1 takes for an overflow.
  const std::string cut = std::string(kPathSize - 1 - 6, 'w').append("\\b.bmp");
  const std::vector<std::uint8_t> wide =
      BitmapFileBuilder(700, 10, 8).Colours(std::vector<platform::RGBQUAD>(256)).Build();
  std::filesystem::create_directories(platform::MapPath(cut).parent_path());
  std::ofstream(platform::MapPath(cut), std::ios::binary)
      .write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(wide.size()));
  StageHarness harness(GraphicsModeNamed("DD8"));
  ASSERT_TRUE(harness.Started()) << harness.Error();
  g_SystemData.m_bRecordReplay = 0;

  cEdStage stage = DemoRoad("wide", "B.H................B");
  cEdBackground background;
  background.m_strImage = std::string(cut).append("\\more.bmp");
  stage.m_vBackgrounds = {background};
  harness.StartStage(stage);
  ASSERT_TRUE(harness.RunUntilState(STAGE_PLAY));
  const DDSURFACEDATA& image = g_SurfaceTable[kFirstBackgroundImage];
  EXPECT_EQ(image.nWidth, 700);
  EXPECT_EQ(image.bSystemMemory, 1);
}

}  // namespace
