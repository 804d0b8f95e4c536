/*
 * Checks the demo image generator against an independent reading of its output: both BMP encoders
 * byte by byte, the palette and its variants, the 24 blend tables, every picture's size, the
 * player's decoder, and drawn pixels in named cells and rectangles. BuildDemoFiles' output is
 * collected once into a map keyed by Windows-style names. ReadBitmap8 parses a picture into
 * top-down indices with its palette. The last tests write the files to disk, compare them with the
 * map after turning backslashes into slashes, and check the error when a folder cannot be made.
 */
#include "tools/make-demo/demo_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/bitmap_file.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "tools/make-demo/bmp_writer.h"
#include "tools/make-demo/demo_palette.h"

namespace fs = std::filesystem;

namespace {

// Little-endian reads; the top byte is widened to 32 bits before its shift, because a promoted int
// shifted left by 24 overflows for bytes of 0x80 and above. at() throws on reads past the end.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// An 8-bit bitmap read back independently of the writer.
struct Bitmap8 {
  int width = 0;
  int height = 0;
  demo::Palette palette{};
  // Row-major from the top row, width bytes per row with the row padding dropped.
  std::vector<std::uint8_t> pixels;  // top-down
  std::uint8_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};

// Checks the header fields the tests rely on (BM signature, size equal to the buffer, a 40-byte
// info header, 8 bits, no compression) and flips the stored rows, so y = 0 reads stored row height
// − 1 − y, the last one.
Bitmap8 ReadBitmap8(const std::vector<std::uint8_t>& b) {
  Bitmap8 bmp;
  EXPECT_EQ(b.at(0), 'B');
  EXPECT_EQ(b.at(1), 'M');
  EXPECT_EQ(U32(b, 2), b.size());
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U16(b, 28), 8);
  EXPECT_EQ(U32(b, 30), 0u);
  bmp.width = static_cast<int>(U32(b, 18));
  bmp.height = static_cast<int>(U32(b, 22));
  // The colour table starts at byte 54, four bytes per entry in blue, green, red order.
  for (int i = 0; i < 256; ++i) bmp.palette[i] = {b.at(54 + 4 * i + 2), b.at(54 + 4 * i + 1), b.at(54 + 4 * i)};
  const std::size_t offset = U32(b, 10);
  // Rows are padded to a multiple of 4 bytes: width 3 gives 4, width 5 gives 8.
  const int stride = (bmp.width + 3) / 4 * 4;
  // The pixel data must end exactly at the end of the file.
  EXPECT_EQ(b.size(), offset + static_cast<std::size_t>(stride) * bmp.height);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      bmp.pixels.push_back(b.at(offset + static_cast<std::size_t>(bmp.height - 1 - y) * stride + x));
  return bmp;
}

std::map<std::string, std::vector<std::uint8_t>> FilesByName() {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (demo::DemoFile& file : demo::BuildDemoFiles()) {
    // emplace fails on a repeated name, so a duplicate is reported and the first copy is kept.
    EXPECT_TRUE(files.emplace(file.name, std::move(file.bytes)).second) << "twice: " << file.name;
  }
  return files;
}

// The files are the same on every call: build them once for all tests.
const std::map<std::string, std::vector<std::uint8_t>>& DemoFiles() {
  // A function-local static, built on the first call and shared by every later one.
  static const auto files = FilesByName();
  return files;
}

std::map<std::string, std::vector<std::uint8_t>> ReadTree(const fs::path& root) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Keys are paths relative to root with '/' separators; folders themselves are skipped.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(entry.path(), bytes));
    files[fs::relative(entry.path(), root).generic_string()] = std::move(bytes);
  }
  return files;
}

}  // namespace

// Worked case: a 3 × 2 image has 14 + 40 + 1024 header bytes, so its pixels start at 1078; rows of
// 3 bytes pad to 4, so the file is 1086 bytes.
TEST(BmpWriterTest, EightBitRowsArePaddedAndStoredBottomUp) {
  demo::Palette palette{};
  palette[1] = {10, 20, 30};
  palette[255] = {200, 100, 50};
  const std::vector<std::uint8_t> bytes = demo::EncodeBmp8(3, 2, palette, {1, 2, 3, 4, 5, 255});

  EXPECT_EQ(U32(bytes, 2), 14u + 40 + 1024 + 2 * 4);  // file size: rows of 3 bytes padded to 4
  EXPECT_EQ(U32(bytes, 10), 14u + 40 + 1024);         // pixel offset
  EXPECT_EQ(U32(bytes, 18), 3u);
  EXPECT_EQ(U32(bytes, 22), 2u);  // positive height: bottom-up
  EXPECT_EQ(U16(bytes, 26), 1);   // planes
  EXPECT_EQ(U16(bytes, 28), 8);
  EXPECT_EQ(U32(bytes, 34), 8u);   // image size
  EXPECT_EQ(U32(bytes, 46), 256u);  // colours used
  // Palette entry 1 sits four bytes past the start of the table.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54 + 4, bytes.begin() + 54 + 8),
            (std::vector<std::uint8_t>{30, 20, 10, 0}));  // RGBQUAD: blue first
  // The top row 1, 2, 3 is stored last and the bottom row 4, 5, 255 first, each followed by one
  // pad byte.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1078, bytes.end()),
            (std::vector<std::uint8_t>{4, 5, 255, 0, 1, 2, 3, 0}));
}

// There is no colour table: the pixels start right after the 54 header bytes, and each pixel is
// stored blue first.
TEST(BmpWriterTest, TwentyFourBitRowsArePaddedAndStoredBottomUp) {
  const std::vector<demo::Rgb> pixels = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
  const std::vector<std::uint8_t> bytes = demo::EncodeBmp24(3, 2, pixels);

  EXPECT_EQ(bytes.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  EXPECT_EQ(U32(bytes, 10), 54u);
  EXPECT_EQ(U16(bytes, 28), 24);
  // The image size field: 2 rows × 12 bytes.
  EXPECT_EQ(U32(bytes, 34), 24u);
  EXPECT_EQ(U32(bytes, 46), 0u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,  //
                                       3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));
}

// Colour 0 is the transparent colour. Packing into 5-5-5 or 5-6-5 bits drops the low bits of each
// channel, so the test makes sure no other entry packs to the same value as colour 0.
TEST(DemoPaletteTest, OnlyColourZeroLooksLikeTheTransparentColourAtSixteenBits) {
  const demo::Palette& p = demo::DemoPalette();
  const auto at555 = [](const demo::Rgb& c) { return (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3; };
  const auto at565 = [](const demo::Rgb& c) { return (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3; };
  for (int i = 1; i < 256; ++i) {
    EXPECT_NE(at555(p[i]), at555(p[0])) << i;
    EXPECT_NE(at565(p[i]), at565(p[0])) << i;
  }
}

// Variants 0 to 11 rotate entries 16 to 207, twelve ramps of 16, by 16 entries per step: in
// variant 1 entry 16 is base 32, and entry 207 wraps round to base 31. Variant 12 repeats the
// first ramp across all twelve, and variant 23 the last, which starts at base 192. Entries outside
// 16 to 207 stay as in the base.
TEST(DemoPaletteTest, VariantsRotateTheRampsOrRepeatOne) {
  const demo::Palette& base = demo::DemoPalette();
  const demo::Palette rotated = demo::PaletteVariant(base, 11);  // by 176 entries
  const demo::Palette firstRamp = demo::PaletteVariant(base, 12);
  const demo::Palette lastRamp = demo::PaletteVariant(base, 23);
  EXPECT_EQ(demo::PaletteVariant(base, 0), base);
  EXPECT_EQ(demo::PaletteVariant(base, 1)[16], base[32]);
  EXPECT_EQ(demo::PaletteVariant(base, 1)[207], base[31]);
  for (int i = 16; i < 208; ++i) {
    EXPECT_EQ(rotated[i], base[16 + (i - 16 + 176) % 192]) << i;
    EXPECT_EQ(firstRamp[i], base[16 + (i - 16) % 16]) << i;
    EXPECT_EQ(lastRamp[i], base[192 + (i - 16) % 16]) << i;
  }
  for (int i : {0, 1, 15, 208, 239, 255}) EXPECT_EQ(rotated[i], base[i]) << i;
}

// Needs at least 16 columns and 24 rows: colour k lies at column k mod 16, row 8 + k / 16, so
// colour 255 is at (15, 23).
TEST(DemoPaletteTest, PalettePictureHoldsColourKAtColumnKMod16Row8PlusKDiv16) {
  const Bitmap8 bmp = ReadBitmap8(DemoFiles().at("bmp\\plt\\Palette.bmp"));
  ASSERT_GE(bmp.width, 16);
  ASSERT_GE(bmp.height, 24);
  EXPECT_EQ(bmp.palette, demo::DemoPalette());
  EXPECT_EQ(bmp.At(0, 0), 0);  // the top-left pixel names the transparent colour
  EXPECT_EQ(bmp.palette[0], (demo::Rgb{255, 0, 255}));
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(bmp.At(c, 8 + r), r * 16 + c) << c << "," << r;
}

// Table n is read as table[a × 256 + b], the blend of colours a and b, so each of the 24 files
// holds 65536 bytes.
TEST(DemoPaletteTest, BlendTablesHoldTheNearestColourToTheAverageOfEachPair) {
  const demo::Palette& p = demo::DemoPalette();
  std::vector<std::vector<std::uint8_t>> tables;
  for (int n = 0; n < 24; ++n) {
    char name[32];
    // Names run from hbt00.dat to hbt23.dat.
    std::snprintf(name, sizeof name, "bmp\\hbt\\hbt%02d.dat", n);
    ASSERT_TRUE(DemoFiles().count(name)) << name;
    tables.push_back(DemoFiles().at(name));
    ASSERT_EQ(tables.back().size(), 65536u) << name;
  }
  const std::vector<std::uint8_t>& t = tables[0];
  const auto entry = [](const std::vector<std::uint8_t>& table, int a, int b) { return table[a * 256 + b]; };
  for (int a = 0; a < 256; ++a) {
    EXPECT_EQ(entry(t, a, a), a);
    EXPECT_EQ(entry(t, 0, a), a);  // a pair with the transparent colour keeps the other
    EXPECT_EQ(entry(t, a, 0), a);
    for (int b = 0; b < 256; ++b) {
      // ASSERT rather than EXPECT inside the 65536-pair loop stops the test at the first bad pair.
      ASSERT_EQ(entry(t, a, b), entry(t, b, a)) << a << "," << b;
      if (a != b && a != 0 && b != 0) {
        const int result = entry(t, a, b);
        ASSERT_NE(result, 0) << a << "," << b;
        // A blend of two distinct visible colours never gives the transparent colour or one of
        // entries 208 to 239.
        ASSERT_FALSE(result >= 208 && result <= 239) << "a cycling colour for " << a << "," << b;
      }
    }
  }
  // Black and white give the mid grey; red and its own dark shade something between.
  EXPECT_EQ(p[entry(t, demo::pal::kBlack, demo::pal::kWhite)], (demo::Rgb{128, 128, 128}));
  // Shades 0 and 10 of the red ramp; the red of the blend must lie strictly between theirs.
  const int mixed = entry(t, demo::pal::Shade(demo::pal::kRedRamp, 0), demo::pal::Shade(demo::pal::kRedRamp, 10));
  EXPECT_GT(p[mixed].r, p[demo::pal::Shade(demo::pal::kRedRamp, 0)].r);
  EXPECT_LT(p[mixed].r, p[demo::pal::Shade(demo::pal::kRedRamp, 10)].r);
  // Each table belongs to its own palette variant: in variant 12 every ramp is
  // the first one, so colours 16 and 32 are alike and blend to 16.
  EXPECT_EQ(entry(tables[12], 16, 32), 16);
  // In the base palette the two ramps differ, so the blend is another colour; the tables of
  // variants 0 and 1 also differ.
  EXPECT_NE(entry(tables[0], 16, 32), 16);
  EXPECT_NE(tables[1], tables[0]);
}

TEST(DemoImagesTest, PicturesHaveTheSizesThePlayerReadsThemIn) {
  struct Expected {
    const char* name;
    int width, height;
  };
  // Widths and heights as the player reads each picture; Character2 to Character8 are single 512 ×
  // 32 rows.
  const Expected expected[] = {
      {"bmp\\Debug.bmp", 32, 32},          {"bmp\\Block.bmp", 320, 480},         {"bmp\\Character1.bmp", 512, 480},
      {"bmp\\Shot.bmp", 128, 480},         {"bmp\\Item.bmp", 256, 480},          {"bmp\\Item_Mini.bmp", 128, 240},
      {"bmp\\Mark.bmp", 128, 480},         {"bmp\\Window.bmp", 640, 480},        {"bmp\\StatusWindow.bmp", 640, 20},
      {"bmp\\Title.bmp", 640, 480},        {"bmp\\GameMode.bmp", 192, 224},      {"bmp\\Accessory.bmp", 128, 208},
      {"bmp\\Symbol.bmp", 832, 32},        {"bmp\\Word.bmp", 320, 192},          {"bmp\\WorldMapChip.bmp", 160, 64},
      {"bmp\\WorldEvent.bmp", 64, 128},    {demo::kWorldBackImage, 1056, 480},   {demo::kCharaExcImage, 512, 32},
      {demo::kSwordImageLeft, 96, 16},     {demo::kSwordImageRight, 96, 16},     {demo::kEffectImage, 128, 32},
      {demo::kPictureImage, 160, 64},      {demo::kBackgroundImage, 320, 240},
      {"bmp\\Character2.bmp", 512, 32},    {"bmp\\Character3.bmp", 512, 32},   {"bmp\\Character4.bmp", 512, 32},
      {"bmp\\Character5.bmp", 512, 32},    {"bmp\\Character6.bmp", 512, 32},   {"bmp\\Character7.bmp", 512, 32},
      {"bmp\\Character8.bmp", 512, 32},
  };
  // Collects every .bmp name, so the count below catches a picture missing from the list or added
  // without an entry.
  std::set<std::string> pictures;
  for (const auto& [name, bytes] : DemoFiles())
    if (name.ends_with(".bmp")) pictures.insert(name);
  EXPECT_EQ(pictures.size(), std::size(expected) + 1);  // and the palette picture
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(DemoFiles().count(e.name));
    const Bitmap8 bmp = ReadBitmap8(DemoFiles().at(e.name));
    EXPECT_EQ(bmp.width, e.width);
    EXPECT_EQ(bmp.height, e.height);
    // Every picture carries the demo palette itself.
    EXPECT_EQ(bmp.palette, demo::DemoPalette());
  }
}

// Runs platform::DecodeBitmapFile on each picture and requires it to agree with ReadBitmap8 on
// size, bit depth, the colour table (as blue, green, red, 0) and each index read top-down.
TEST(DemoImagesTest, ThePlayersDecoderReadsEveryPicture) {
  for (const auto& [name, bytes] : DemoFiles()) {
    if (!name.ends_with(".bmp")) continue;
    SCOPED_TRACE(name);
    platform::DecodedBitmap decoded;
    std::string error;
    ASSERT_TRUE(platform::DecodeBitmapFile(bytes, decoded, error)) << error;
    const Bitmap8 bmp = ReadBitmap8(bytes);
    ASSERT_EQ(decoded.width, bmp.width);
    ASSERT_EQ(decoded.height, bmp.height);
    ASSERT_EQ(decoded.bitsPerPixel, 8);
    for (int i = 0; i < 256; ++i) {
      const demo::Rgb& c = bmp.palette[static_cast<std::size_t>(i)];
      EXPECT_EQ(decoded.colours[static_cast<std::size_t>(i)], (platform::RGBQUAD{c.b, c.g, c.r, 0}));
    }
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < bmp.height; ++y)
      for (int x = 0; x < bmp.width; ++x) indices.push_back(static_cast<std::uint8_t>(decoded.IndexAt(x, y)));
    EXPECT_TRUE(indices == bmp.pixels);
  }
}

TEST(DemoImagesTest, NamedCellsAreDrawnAndBoxPicturesAreOpaque) {
  struct Cell {
    const char* name;
    int x, y, w, h;
  };
  // Cell layouts: blocks stack 15 per 32-pixel column, so block 17 is at (32, 64); items take a
  // 64-pixel column of two frames per 15; shots take 16-pixel cells, 30 per column pair, so shot
  // 31 frame 1 is at (48, 16).
  const auto block = [](int n) { return Cell{"bmp\\Block.bmp", n / 15 * 32, n % 15 * 32, 32, 32}; };
  const auto figure = [](int n, int frame) { return Cell{"bmp\\Character1.bmp", frame * 32, n % 15 * 32, 32, 32}; };
  const auto item = [](int n, int frame) {
    return Cell{"bmp\\Item.bmp", n / 15 * 64 + frame * 32, n % 15 * 32, 32, 32};
  };
  const auto shot = [](int g, int frame) {
    return Cell{"bmp\\Shot.bmp", (frame + g / 30 * 2) * 16, g % 30 * 16, 16, 16};
  };
  const Cell cells[] = {
      block(demo::kBlockGround),  block(demo::kBlockSpikes),   block(demo::kBlockCloud),
      figure(demo::kHeroGraphic, demo::kStandFrame),           figure(demo::kHeroGraphic, demo::kJumpFrame),
      figure(demo::kSpikyGraphic, 4 + 3),                      figure(demo::kFlyerGraphic, 8 + 2),
      item(demo::kItemCoin, 1),   item(demo::kItemGoalFlag, 0), item(demo::kItemKey, 1),
      shot(demo::kShotBall, 0),   shot(demo::kShotStar, 1),
      {"bmp\\Item_Mini.bmp", 0, demo::kItemGoalFlag * 16, 16, 16},
      {"bmp\\Mark.bmp", 0, demo::kMarkHeart * 32, 32, 32},
      {"bmp\\Accessory.bmp", 0, 96, 32, 32},                   // the world-map figure facing right
      {"bmp\\Word.bmp", 9 * 32, 160, 32, 32},                  // the time digit 9
      {"bmp\\WorldEvent.bmp", 32, demo::kEventGate * 32, 32, 32},
      {demo::kSwordImageRight, 2 * 32, 0, 32, 16},
      {demo::kEffectImage, 3 * 32, 0, 32, 32},
  };
  for (const Cell& cell : cells) {
    const Bitmap8 bmp = ReadBitmap8(DemoFiles().at(cell.name));
    int drawn = 0;
    for (int y = cell.y; y < cell.y + cell.h; ++y)
      for (int x = cell.x; x < cell.x + cell.w; ++x) drawn += bmp.At(x, y) != 0;
    // More than an eighth of the cell must be non-zero: over 128 pixels of a 32 × 32 cell.
    EXPECT_GT(drawn, cell.w * cell.h / 8) << cell.name << " at " << cell.x << "," << cell.y;
  }
  // Pictures drawn without the transparent colour must not hold it.
  for (const char* name : {"bmp\\Window.bmp", "bmp\\StatusWindow.bmp", "bmp\\Title.bmp", demo::kBackgroundImage}) {
    const Bitmap8 bmp = ReadBitmap8(DemoFiles().at(name));
    EXPECT_EQ(std::count(bmp.pixels.begin(), bmp.pixels.end(), 0), 0) << name;
  }
}

// Every rectangle the player takes from the system pictures (cursors,
// pointers, symbols, status icons, the world-map figure, gauges, banners,
// digits, title items, map point icons) holds a picture: an eighth of it
// at least drawn, in two colours at least; the gauges' 2-pixel strips are
// drawn whole, in one colour.
TEST(DemoImagesTest, EveryRectangleThePlayerTakesFromTheSystemPicturesHoldsAPicture) {
  struct Rect {
    std::string what;
    const char* name;
    int x, y, w, h;
    // Marks a gauge strip, which must be filled completely instead of meeting the
    // eighth-and-two-colours rule.
    bool strip = false;
  };
  constexpr const char* kAccessory = "bmp\\Accessory.bmp";
  constexpr const char* kWord = "bmp\\Word.bmp";
  std::vector<Rect> rects = {
      {"large cursor", kAccessory, 0, 0, 32, 32},      {"list cursor", kAccessory, 64, 0, 16, 16},
      {"pointer", kAccessory, 80, 0, 16, 16},          {"clear symbol", kAccessory, 96, 0, 32, 32},
      {"life icon", kAccessory, 0, 48, 16, 16},        {"ranking row pointer", kAccessory, 16, 48, 16, 16},
      {"stage banner", kWord, 0, 0, 128, 32},          {"replay banner", kWord, 0, 32, 128, 32},
      {"second banner", kWord, 160, 0, 80, 32},        {"clear banner", kWord, 0, 64, 128, 32},
      {"game over banner", kWord, 0, 96, 144, 32},
  };
  // Five status icons in a row at y 32, 16 pixels apart.
  for (int k = 0; k < 5; ++k) rects.push_back({"status icon " + std::to_string(k), kAccessory, 16 * k, 32, 16, 16});
  struct Facing {
    const char* name;
    int x, y;
  };
  // Each facing has two 32-pixel frames side by side, so right uses (0, 96) and (32, 96).
  for (const Facing& facing : {Facing{"down", 0, 64}, Facing{"up", 64, 64}, Facing{"left", 64, 96},
                               Facing{"right", 0, 96}})
    for (int frame = 0; frame < 2; ++frame)
      rects.push_back({std::string("map figure ") + facing.name + " " + std::to_string(frame), kAccessory,
                       facing.x + 32 * frame, facing.y, 32, 32});
  // Two gauge columns at x 0 and 64, each with three 50 × 16 gauges and five 2-pixel strips at y
  // 128, 144, 160, 176 and 192.
  for (int x : {0, 64}) {
    for (int y : {128, 144, 160}) rects.push_back({"status gauge " + std::to_string(y), kAccessory, x, y, 50, 16});
    for (int y = 128; y <= 192; y += 16)
      rects.push_back({"gauge strip " + std::to_string(y), kAccessory, x, y, 50, 2, true});
  }
  for (int d = 0; d < 10; ++d) {
    rects.push_back({"stage digit " + std::to_string(d), kWord, 32 * d, 128, 32, 32});
    rects.push_back({"time digit " + std::to_string(d), kWord, 32 * d, 160, 32, 32});
  }
  // The symbol strip is laid out for the status font's 16-pixel cells.
  for (int k = 0; k < 26; ++k)
    rects.push_back({std::string("symbol ") + static_cast<char>('a' + k), "bmp\\Symbol.bmp", 16 * k, 0, 16, 16});
  for (int item = 0; item < 7; ++item)
    rects.push_back({"title item " + std::to_string(item), "bmp\\GameMode.bmp", 0, 32 * item, 192, 32});
  // Each event row from kEventStage to kEventGate has its icon in the first column and its cleared
  // icon in the second.
  for (int row = demo::kEventStage; row <= demo::kEventGate; ++row)
    for (int cleared = 0; cleared < 2; ++cleared)
      rects.push_back({"map point icon " + std::to_string(row) + (cleared ? " cleared" : ""), "bmp\\WorldEvent.bmp",
                       32 * cleared, 32 * row, 32, 32});

  for (const Rect& rect : rects) {
    const Bitmap8 bmp = ReadBitmap8(DemoFiles().at(rect.name));
    // Bounds are asserted first, so the reads below stay inside the rectangle's own rows and
    // columns instead of spilling into a neighbouring row or past the data.
    ASSERT_LE(rect.x + rect.w, bmp.width) << rect.what;
    ASSERT_LE(rect.y + rect.h, bmp.height) << rect.what;
    int drawn = 0;
    std::set<int> colours;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        if (bmp.At(x, y) == 0) continue;
        ++drawn;
        colours.insert(bmp.At(x, y));
      }
    // A 50 × 2 strip must have all 100 of its pixels drawn.
    if (rect.strip) {
      EXPECT_EQ(drawn, rect.w * rect.h) << rect.what << " at " << rect.x << "," << rect.y;
    } else {
      EXPECT_GE(drawn, rect.w * rect.h / 8) << rect.what << " at " << rect.x << "," << rect.y;
      EXPECT_GE(colours.size(), 2u) << rect.what << " at " << rect.x << "," << rect.y;
    }
  }
}

TEST(DemoImagesTest, TheHeroFacesLeftOnItsSheet) {
  // The eye of the standing hero lies in the left half of its cell.
  const Bitmap8 bmp = ReadBitmap8(DemoFiles().at("bmp\\Character1.bmp"));
  int leftBlack = 0;
  int rightBlack = 0;
  // Only the top 16 rows of the first cell, at (0, 0), are searched for black.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      if (bmp.At(x, y) == demo::pal::kBlack) (x < 16 ? leftBlack : rightBlack)++;
  EXPECT_GT(leftBlack, 0);
  EXPECT_EQ(rightBlack, 0);
}

// Writes the files twice into separate folders and compares them byte for byte; the expected map
// turns each backslash into '/' to match ReadTree's keys.
TEST(DemoImagesTest, WritesTheSameFilesEveryRun) {
  TempFolder first;
  TempFolder second;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoImages(first.path(), error)) << error;
  ASSERT_TRUE(demo::WriteDemoImages(second.path(), error)) << error;
  const auto written = ReadTree(first.path());
  EXPECT_EQ(written, ReadTree(second.path()));
  // On disk the Windows names are real folders.
  EXPECT_TRUE(fs::is_regular_file(first.path() / "bmp" / "plt" / "Palette.bmp"));
  EXPECT_TRUE(fs::is_regular_file(first.path() / "bmp" / "hbt" / "hbt23.dat"));
  EXPECT_TRUE(fs::is_regular_file(first.path() / "bmp" / "chara_sp" / "Knight.bmp"));
  std::map<std::string, std::vector<std::uint8_t>> expected;
  for (const auto& [name, bytes] : DemoFiles()) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    expected[relative] = bytes;
  }
  EXPECT_EQ(written, expected);
}

// A plain file named bmp stands where the folder must go: the write fails, the error names bmp,
// and the file is left as it was.
TEST(DemoImagesTest, ReportsAFolderThatCannotBeMade) {
  TempFolder folder;
  WriteTextFile(folder / "bmp", "a file where the folder belongs");
  std::string error;
  EXPECT_FALSE(demo::WriteDemoImages(folder.path(), error));
  EXPECT_NE(error.find("bmp"), std::string::npos) << error;
  EXPECT_EQ(ReadTextFile(folder / "bmp"), "a file where the folder belongs");
}
