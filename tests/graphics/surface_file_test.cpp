// Surfaces from bitmap files, the palette from the palette picture and the
// forms of the transparent colour, over the modes of the player.
#include "graphics/surface_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/close_request.h"
#include "base/report.h"
#include "graphics/blit.h"
#include "graphics/effects/tinted_blits.h"
#include "graphics/palette_file.h"
#include "graphics/surface_effects.h"
#include "graphics/surface_lock.h"
#include "platform/files.h"
#include "support/bitmap_file_builder.h"
#include "support/graphics_device.h"
#include "support/temp_folder.h"

namespace {

using platform::FailCall;
using platform::GraphicsCall;
using platform::RGBQUAD;

// Makes a temporary folder the current folder for the object's lifetime. m_Folder is declared
// before m_Current, so the folder exists before it becomes current, and the previous current
// folder is restored before the folder is removed.
class InProjectFolder {
 public:
  InProjectFolder() : m_Current(m_Folder.path()) {}
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // A failed ASSERT here ends only this call, not the test, but the failure is still recorded.
    ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / name, bytes));
  }

 private:
  TempFolder m_Folder;
  ScopedCurrentFolder m_Current;
};

// The synthetic palette of the mode fixture as a colour table.
std::vector<RGBQUAD> FixtureColours() {
  std::vector<RGBQUAD> colours;
  // RGBQUAD is blue, green, red, reserved, so entry n is red n, green 255 - n and blue n / 2;
  // entry 7 is therefore red 7, green 248, blue 3.
  for (int n = 0; n < 256; ++n)
    colours.push_back({static_cast<std::uint8_t>(n / 2), static_cast<std::uint8_t>(255 - n), static_cast<std::uint8_t>(n), 0});
  return colours;
}

// An 8-bit picture in the palette's numbering: pixel (x, y) is 1 + x % 200.
std::vector<std::uint8_t> ColumnPicture(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(1 + x % 200));
  return BitmapFileBuilder(width, height, 8).Colours(FixtureColours()).Pixels(pixels).Build();
}

class SurfaceFiles : public testing::TestWithParam<GraphicsMode> {};

TEST_P(SurfaceFiles, CellsOfAHundredPixelSheetAreMirroredAndTheIncompleteCellIsNotWritten) {
  InProjectFolder project;
  project.Write("Sheet.bmp", ColumnPicture(100, 3));
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const std::size_t textures = g_listTexture.size();
  DDSURFACEDATA sheet, plain;
  // The sheet passes 32 where the plain surface passes 0, so the same file is read mirrored and
  // unmirrored.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, "Sheet.bmp", 1, g_nBpp, 0, 0, 0, 0, 32, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&plain, "Sheet.bmp", 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(sheet.nWidth, 100);
  EXPECT_EQ(sheet.nMirrorWidth, 32);
  // The temporary of the Direct3D mirror leaves no entry behind.
  EXPECT_EQ(std::count(g_listTexture.begin(), g_listTexture.end(), &sheet), g_lpD3DState ? 1 : 0);
  // In Direct3D both surfaces join the texture list, and the sheet joins it only once.
  EXPECT_EQ(g_listTexture.size(), textures + (g_lpD3DState ? 2u : 0u));
  {
    cSurfaceLock mirrored(&sheet), original(&plain);
    ASSERT_NE(mirrored.m_pBits, nullptr);
    ASSERT_NE(original.m_pBits, nullptr);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 96; ++x) {
        // Within each 32-pixel cell the columns are reversed: x = 33 reads original column 32 + 31
        // - 1 = 62. Only 96 columns are checked, the three whole cells of the 100.
        ASSERT_EQ(mirrored.GetPixel(x, y), original.GetPixel(x / 32 * 32 + 31 - x % 32, y)) << x << "," << y;
      }
    }
    // Not written: palette colour 0 in DirectDraw, the transparent texel in Direct3D.
    const std::uint32_t blank = g_lpD3DState ? 0 : PalNumToRGB(0);
    // The last 4 columns form no whole cell and keep the contents the new surface started with.
    for (int x = 96; x < 100; ++x) EXPECT_EQ(mirrored.GetPixel(x, 1), blank) << x;
  }
  DDReleaseSurface(&sheet);
  DDReleaseSurface(&plain);
  EXPECT_EQ(g_listTexture.size(), textures);
}

TEST_P(SurfaceFiles, MissingFilesFailWithTheLoadErrorAndEmptyNamesLoadNothing) {
  InProjectFolder project;
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  DDSURFACEDATA surface;
  EXPECT_EQ(DDCreateSurfaceFromFile(&surface, "Missing.bmp", 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0), LOADIMAGE_ERR);
  DDReleaseSurface(&surface);
  // A file with a bitmap signature and only three more bytes fails the same way as a missing one.
  project.Write("Broken.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_EQ(DDCreateSurfaceFromFile(&surface, "Broken.bmp", 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0), LOADIMAGE_ERR);
  DDReleaseSurface(&surface);
  // An empty name loads nothing and still reports success.
  EXPECT_TRUE(DDLoadBitmap(&surface, "", g_nBpp, 0, 0, 0));
  int tooLarge = 7;
  // For a missing file Direct3D answers 1 and leaves the flag as given, while DirectDraw answers 0
  // and clears the flag.
  EXPECT_EQ(DDCheckBitmapSize(&tooLarge, "Missing.bmp", 640, 480), g_lpD3DState ? 1 : 0);
  EXPECT_EQ(tooLarge, g_lpD3DState ? 7 : 0);
}

TEST_P(SurfaceFiles, TheTopLeftPixelOfThePalettePictureIsTheTransparentColour) {
  InProjectFolder project;
  std::vector<std::uint32_t> pixels(16 * 24, 5);
  // Index 7 is at the first pixel and every other pixel is 5, so each form of the key below comes
  // from index 7's colour.
  pixels[0] = 7;
  project.Write("Palette.bmp", BitmapFileBuilder(16, 24, 8).Colours(FixtureColours()).Pixels(pixels).Build());
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const std::size_t textures = g_listTexture.size();
  ASSERT_EQ(DDSetTransmitFromFile("Palette.bmp"), 1);
  const GraphicsMode& mode = GetParam();
  // Colour 7 of the table is (7, 248, 3).
  if (mode.bDirect3D && mode.nBpp == 32) {
    EXPECT_EQ(g_lpD3DState->dwBackKey, 0xFF07F803u);
    EXPECT_EQ(g_dwTransmit, 0u);
  } else if (mode.bDirect3D) {
    EXPECT_EQ(g_dwTransmit, platform::FromArgb(platform::PixelFormat::ARGB1555, 0xFF07F803u));  // the texel
    EXPECT_EQ(g_lpD3DState->cbKey16[0], 0);  // colour-table entry 0 as B, G, R: (0, 255, 0)
    EXPECT_EQ(g_lpD3DState->cbKey16[1], 255);
    EXPECT_EQ(g_lpD3DState->cbKey16[2], 0);
  } else if (mode.nBpp == 8) {
    EXPECT_EQ(g_dwTransmit, 7u);
  } else if (mode.nBpp == 32) {
    EXPECT_EQ(g_dwTransmit & 0xFFFFFFu, 0x07F803u);
    EXPECT_EQ(g_lpDDState->cbKey[2], 7);
  } else {
    // Green 248 keeps its top 5 bits (31) in 555 and its top 6 bits (62) in 565, shifted up to bit
    // 5.
    const std::uint32_t green = mode.is555 ? 248u >> 3 << 5 : 248u >> 2 << 5;
    EXPECT_EQ(g_dwTransmit, green);  // red 7 and blue 3 truncate to 0
  }
  EXPECT_EQ(DDSetTransmitFromFile("Missing.bmp"), 0);
  // For a missing file DDSetTransmitFromFile answers 0.
  EXPECT_EQ(g_listTexture.size(), textures);  // the temporaries are gone on every path
}

TEST_P(SurfaceFiles, ThePaletteComesFromTheColourTableAt8BitsAndFromTheColourBlockAbove) {
  InProjectFolder project;
  // Colour k of the block is the table's entry 255 - k; a short table of 16
  // entries leaves the rest black.
  std::vector<RGBQUAD> table(16);
  for (int i = 0; i < 16; ++i) table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(8 * i), 0, 255, 0};
  std::vector<std::uint32_t> pixels(16 * 24, 0);
  // Entry k of the block sits at row 8 + k / 16, column k % 16, and holds index 15 - k % 16, so
  // only the 16 table entries are used.
  for (int k = 0; k < 256; ++k) pixels[static_cast<std::size_t>((8 + k / 16) * 16 + k % 16)] = static_cast<std::uint32_t>(15 - k % 16);
  project.Write("Palette.bmp", BitmapFileBuilder(16, 24, 8).Colours(table).Pixels(pixels).Build());
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const std::size_t textures = g_listTexture.size();
  PaletteBuffer palette{};
  ASSERT_TRUE(DDLoadPaletteFromFile(&palette, "Palette.bmp"));
  EXPECT_FALSE(DDLoadPaletteFromFile(&palette, "Missing.bmp"));
  const GraphicsMode& mode = GetParam();
  if (mode.nBpp == 8) {
    // At 8 bits the palette is the colour table itself: entry 3 is red 255, blue 24. Entry 200
    // lies past the 16-entry table and is black.
    EXPECT_EQ(palette[3], (PaletteColour{255, 0, 24, 2}));
    EXPECT_EQ(palette[200], (PaletteColour{0, 0, 0, 1}));
    return;
  }
  // Entry k shows table colour 15 - k % 16: blue 8 * (15 - k % 16), red 255.
  const int k = 3;
  const int blue = 8 * (15 - k % 16);
  if (mode.bDirect3D || mode.nBpp == 32) {
    EXPECT_EQ(palette[k].r, 255);
    // Entry 3 shows index 12, whose blue is 96. Direct3D 16 scales the 5-bit value 12 back up, 12
    // * 255 / 31 = 98; the 32-bit modes keep 96.
    EXPECT_EQ(palette[k].b, mode.nBpp == 16 ? (blue >> 3) * 255 / 31 : blue);
  } else {
    EXPECT_EQ(palette[k].r, 31);  // channel values at 16 bits in DirectDraw
    EXPECT_EQ(palette[k].b, blue >> 3);
  }
  EXPECT_EQ(g_listTexture.size(), textures);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SurfaceFiles, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

// A palette picture of 4 x 9 gives entries 0-3 from its colour block; the
// others keep the colour table's colours, which at 16 bits in DirectDraw
// are channel values like the rest. A tint toward such an entry then stays
// in its channel and settles by the colour a fill of it draws (15 scaled to
// 0-255 and back is 14; in 0-255 units the blue 127 spilled into green).
TEST(DirectDraw16BitLoad, APalettePictureSmallerThanItsBlockKeepsEveryEntryInChannelValues) {
  // Both modes are 16-bit DirectDraw, told apart by is555.
  for (const GraphicsMode& mode : {kGraphicsModes[1], kGraphicsModes[2]}) {
    SCOPED_TRACE(mode.name);
    InProjectFolder project;
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    table[40] = {127, 0, 0, 0};  // blue 127
    table[41] = {255, 200, 100, 0};
    project.Write("Palette.bmp",
                  BitmapFileBuilder(4, 9, 8).Colours(table).Pixels(std::vector<std::uint32_t>(36, 41)).Build());
    ScopedGraphicsDevice device(mode);
    ASSERT_TRUE(device.Started());
    ASSERT_TRUE(DDLoadPaletteFromFile(&g_palCurrent, "Palette.bmp"));
    EXPECT_EQ(g_palCurrent[40], (PaletteColour{0, 0, 127 >> 3, 1}));  // cut as the block's pixels are
    const auto green = static_cast<std::uint8_t>(200 >> (mode.is555 ? 3 : 2));
    // Red 100 >> 3 = 12 and blue 255 >> 3 = 31; green keeps 6 bits in 565 (50) or 5 bits in 555
    // (25).
    EXPECT_EQ(g_palCurrent[1], (PaletteColour{100 >> 3, green, 31, 2}));

    DDSURFACEDATA source, destination;
    ASSERT_TRUE(DDCreateSurface(&source, 2, 1, 0, 0, 1, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&destination, 2, 1, 0, 0, 1, 0, 0));
    DDFillRect(&source, 0, 0, 2, 1, 0xFFFF);
    DDFillRectPal(&destination, 0, 0, 2, 1, 40);
    const std::uint32_t filled = cSurfaceLock(&destination).GetPixel(0, 0);
    // Entry 40 is blue 15 in channel values, so a fill with it draws the pixel 15.
    EXPECT_EQ(filled, 15u);
    EXPECT_TRUE(DDBltAlpha(&destination, 0, 0, 2, 1, &source, 0, 0, 0, g_palCurrent.data(), nullptr, 40, 16));
    EXPECT_EQ(cSurfaceLock(&destination).GetPixel(1, 0), filled - 1);
    DDReleaseSurface(&source);
    DDReleaseSurface(&destination);
  }
}

const GraphicsMode kDD16 = kGraphicsModes[1];

TEST(DirectDraw16BitLoad, RowsOf24BitPicturesDoNotDriftWhateverTheirPadding) {
  // Each 24-bit row is 3 * width bytes, padded to a multiple of 4 in the file: 300 needs no
  // padding, while 303 gets one byte.
  for (int width : {100, 101}) {
    SCOPED_TRACE(width);
    InProjectFolder project;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>((x * 2) << 16 | (y * 60) << 8 | 0x40));
    project.Write("Wide.bmp", BitmapFileBuilder(width, 4, 24).Pixels(pixels).Build());
    ScopedGraphicsDevice device(kDD16);
    ASSERT_TRUE(device.Started());
    DDSURFACEDATA surface;
    ASSERT_EQ(DDCreateSurfaceFromFile(&surface, "Wide.bmp", 1, 16, 0, 0, 0, 0, 0, 0, 0), 0);
    {
      cSurfaceLock lock(&surface);
      for (int y = 0; y < 4; ++y)
        for (int x : {0, width / 2, width - 1}) {
          // Each 8-bit channel scales as value * max / 255, truncated: at x = 50, y = 1, red 100
          // becomes 12, green 60 becomes 14 and blue 0x40 becomes 7.
          const std::uint32_t expected = static_cast<std::uint32_t>((x * 2 * 31 / 255) << 11 | (y * 60 * 63 / 255) << 5 | (0x40 * 31 / 255));
          EXPECT_EQ(lock.GetPixel(x, y), expected) << x << "," << y;
        }
    }
    DDReleaseSurface(&surface);
  }
}

TEST(DirectDraw16BitLoad, TheLoadKeyBecomesTransparentAndLookalikesMoveByOneInBlue) {
  InProjectFolder project;
  // Pure magenta is the load key; (255, 4, 255) converts to the same 16-bit value.
  project.Write("Keyed.bmp", BitmapFileBuilder(2, 1, 24).Pixels({0xFF00FF, 0xFF04FF}).Build());
  ScopedGraphicsDevice device(kDD16);
  ASSERT_TRUE(device.Started());
  // The key's first and third bytes are set to 255 and the transparent colour to the 16-bit
  // magenta 0xF81F; green 4 packs to 4 * 63 / 255 = 0, which is why the second pixel collides with
  // the key.
  g_lpDDState->cbLoadKey[0] = 255;
  g_lpDDState->cbLoadKey[2] = 255;
  g_dwTransmit = 0xF81F;
  DDSURFACEDATA surface;
  ASSERT_EQ(DDCreateSurfaceFromFile(&surface, "Keyed.bmp", 1, 16, 0, 0, 0, 0, 0, 0, 0), 0);
  {
    cSurfaceLock lock(&surface);
    EXPECT_EQ(lock.GetPixel(0, 0), 0xF81Fu);
    EXPECT_EQ(lock.GetPixel(1, 0), 0xF81Eu);  // blue at its maximum: minus one
  }
  DDReleaseSurface(&surface);
}

TEST(DirectDrawReload, AFileThatGrewIsCutToTheSurfaceAndKeepsItsSize) {
  InProjectFolder project;
  project.Write("Grow.bmp", ColumnPicture(8, 2));
  ScopedGraphicsDevice device(kGraphicsModes[3]);
  ASSERT_TRUE(device.Started());
  DDSURFACEDATA surface;
  ASSERT_EQ(DDCreateSurfaceFromFile(&surface, "Grow.bmp", 1, 32, 0, 0, 0, 1, 0, 0, 0), 0);
  ASSERT_NE(surface.lpDDraw->lpPalIndex, nullptr);
  project.Write("Grow.bmp", ColumnPicture(64, 64));
  // Reloading after the file grew to 64 x 64 keeps the 8 x 2 size.
  EXPECT_TRUE(DDReloadSurface(&surface, 32));
  EXPECT_EQ(surface.nWidth, 8);
  EXPECT_EQ(surface.nHeight, 2);
  EXPECT_NE(surface.lpDDraw->lpPalIndex, nullptr);  // the map is rebuilt
  // Pixel (5, 1) shows palette colour 6, which the map names.
  const int pitch = surface.lpDDraw->lpDDS->Pixels().Pitch() / 4;
  EXPECT_EQ(surface.lpDDraw->lpPalIndex[static_cast<std::size_t>(pitch + 5)], 6);
  int tooLarge = 0;
  // The 64 x 64 file is taller than 48, so the size check answers 1 and sets the flag.
  EXPECT_EQ(DDCheckBitmapSize(&tooLarge, "Grow.bmp", 640, 48), 1);
  EXPECT_EQ(tooLarge, 1);
  DDReleaseSurface(&surface);
}

TEST(TransparentColour, DDSetTransmitFillsTheFormsOfEachBackEnd) {
  {
    ScopedGraphicsDevice device(kGraphicsModes[6]);  // Direct3D 32
    ASSERT_TRUE(device.Started());
    g_dwTransmit = 5;
    // In Direct3D 32 the key goes to dwBackKey as opaque ARGB, and g_dwTransmit goes from 5 to 0.
    DDSetTransmit(255, 0, 255);
    EXPECT_EQ(g_lpD3DState->dwBackKey, 0xFFFF00FFu);
    EXPECT_EQ(g_lpD3DState->dwTexKey, 0u);
    EXPECT_EQ(g_dwTransmit, 0u);
    EXPECT_EQ(g_lpD3DState->cbKey32[0], 255);
    EXPECT_EQ(PalNumToRGB(0), 0u);  // the transparent texel
    EXPECT_EQ(PalNumToRGB(256), 0u);
  }
  {
    ScopedGraphicsDevice device(kGraphicsModes[3]);  // DirectDraw 32
    ASSERT_TRUE(device.Started());
    DDSetTransmit(0, 0, 255);
    // DirectDraw 32 packs the key as 0x00RRGGBB, and cbKey[0] takes the blue value.
    EXPECT_EQ(g_dwTransmit, 0x000000FFu);
    EXPECT_EQ(g_lpDDState->cbKey[0], 255);
  }
}

struct PixelCase {
  const char* mode;
  PaletteColour entry;  // channel values
  std::uint32_t pixel;
};

class PaletteEntryPixel16Modes : public testing::TestWithParam<PixelCase> {};

TEST_P(PaletteEntryPixel16Modes, PacksTheEntryAsTheSixteenBitSurfaceDoes) {
  const PixelCase& c = GetParam();
  ScopedGraphicsDevice device(GraphicsModeNamed(c.mode));
  ASSERT_TRUE(device.Started());
  const PaletteColour saved = g_palCurrent[7];
  g_palCurrent[7] = c.entry;
  // Channel values are shifted into place and masked: 565 {1, 2, 3} gives 1 << 11 | 2 << 5 | 3 =
  // 0x0843. Entry 7 of the shared palette is restored afterwards for later tests.
  EXPECT_EQ(PalNumToRGB(7), c.pixel);
  g_palCurrent[7] = saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteEntryPixel16Modes,
    testing::Values(PixelCase{"DD16_565", {31, 63, 31, 1}, 0xFFFF}, PixelCase{"DD16_565", {1, 2, 3, 1}, 0x0843},
                    PixelCase{"DD16_565", {255, 0, 0, 1}, 0xF800},  // each value masked to its channel
                    PixelCase{"DD16_555", {31, 31, 31, 1}, 0x7FFF}, PixelCase{"DD16_555", {1, 2, 3, 1}, 0x0443}),
    [](const auto& info) { return std::string(info.param.mode) + "_" + std::to_string(info.index); });

TEST(BlendTable, ReadsTheFileInDirectDrawAndNothingInDirect3D) {
  InProjectFolder project;
  std::vector<std::uint8_t> bytes(kBlendTableSize);
  // Because i * 7 wraps in the cast, the file holds a known, varied pattern.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  project.Write("hbt00.dat", bytes);
  project.Write("short.dat", {9, 9});
  std::vector<std::uint8_t> table(kBlendTableSize, 1);
  {
    ScopedGraphicsDevice device(kGraphicsModes[6]);
    ASSERT_TRUE(device.Started());
    EXPECT_EQ(DDLoadBlendTable(table.data(), "hbt00.dat"), 1);
    // Direct3D answers 1 but writes nothing to the table.
    EXPECT_EQ(table[3], 1);
  }
  ScopedGraphicsDevice device(kGraphicsModes[0]);
  ASSERT_TRUE(device.Started());
  EXPECT_EQ(DDLoadBlendTable(table.data(), "missing.dat"), 0);
  EXPECT_EQ(table[3], 1);
  EXPECT_EQ(DDLoadBlendTable(table.data(), "hbt00.dat"), 1);
  EXPECT_EQ(table, bytes);
  EXPECT_EQ(DDLoadBlendTable(table.data(), "short.dat"), 1);
  EXPECT_EQ(table[0], 9);
  // The two-byte file overwrites only the first two bytes; the rest keep the earlier contents.
  EXPECT_EQ(table[2], bytes[2]);
}

}  // namespace

namespace {

TEST(Direct3DSystemMemoryPictures, DrawAsTheVideoMemoryPictureDoesWhetherAskedForOrForcedByAShortage) {
  InProjectFolder project;
  project.Write("Picture.bmp", ColumnPicture(128, 128));
  ScopedGraphicsDevice device(kGraphicsModes[6]);  // Direct3D 32
  ASSERT_TRUE(device.Started());
  DDSURFACEDATA video, asked, forced;
  ASSERT_EQ(DDCreateSurfaceFromFile(&video, "Picture.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&asked, "Picture.bmp", 1, 32, 0, 1, 0, 0, 0, 0, 0), 0);
  // Video memory spent but for less than the picture needs.
  const platform::UINT available = lpDevice->GetAvailableTextureMem();
  platform::Direct3DTexture9* filler = nullptr;
  // A 4096-wide A8R8G8B8 row is 16384 bytes, so this texture takes all but about 1024 bytes of the
  // reported memory. That is less than the 65536 bytes a 128 x 128 picture needs.
  ASSERT_EQ(platform::D3DXCreateTexture(lpDevice, 4096, (available - 1024) / 16384, 1, platform::D3DUSAGE_RENDERTARGET,
                                        platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_DEFAULT, &filler),
            platform::D3D_OK);
  ASSERT_EQ(DDCreateSurfaceFromFile(&forced, "Picture.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(video.lpDT->bSystemMemory, 0);
  EXPECT_EQ(asked.lpDT->bSystemMemory, 1);
  EXPECT_EQ(forced.lpDT->bSystemMemory, 1);
  EXPECT_EQ(forced.nTexWidth, 128);  // never scaled
  DDSURFACEDATA* pictures[] = {&video, &asked, &forced};
  // The pictures land at x = -10, 140 and 290. The first is clipped by 10 columns, so frame
  // columns 0-117, 150-267 and 300-417 show the same source columns 10-127.
  for (int i = 0; i < 3; ++i) DDBlt(&g_sdBackBuffer, 150 * i - 10, 20, 128, 128, pictures[i], 0, 0, 1);
  {
    cSurfaceLock frame(&g_sdBackBuffer);
    // The picture must differ from an undrawn spot and must not be flat, so the comparison below
    // does not pass on two blanks.
    EXPECT_NE(frame.GetPixel(0, 20), frame.GetPixel(0, 300));  // drawn at all
    EXPECT_NE(frame.GetPixel(0, 20), frame.GetPixel(1, 20));
    for (int y = 20; y < 148; y += 7)
      for (int x = 0; x < 118; ++x) {
        ASSERT_EQ(frame.GetPixel(150 + x, y), frame.GetPixel(x, y)) << x << "," << y;
        ASSERT_EQ(frame.GetPixel(300 + x, y), frame.GetPixel(x, y)) << x << "," << y;
      }
  }
  filler->Release();
  for (DDSURFACEDATA* picture : pictures) DDReleaseSurface(picture);
}

// Each Direct3D call that fails while a surface is made has its report line:
// an empty surface's quad names no code, a picture's calls name the code
// and (all but the quad and the level) the file. A picture whose level or system copy
// cannot be had asks the window to close.
TEST(Direct3DSurfaceFailures, ReportTheLineOfTheFailedCall) {
  const struct {
    const char* name;
    GraphicsCall call;
    bool picture;
    const char* line;
    int closes;
  } cases[] = {
      {"an empty surface's quad", GraphicsCall::CreateVertexBuffer, false, "CreateVertexBuffer Err", 0},
      {"a picture's quad", GraphicsCall::CreateVertexBuffer, true, "CreateVertexBuffer Err 8876017c", 0},
      {"a picture's level", GraphicsCall::GetSurfaceLevel, true, "GetSurfaceLevel Err hr = 8876086c", 1},
      {"a picture's system copy", GraphicsCall::CreateOffscreenPlainSurface, true,
       "CreateOffscreenPlainSurface Err hr = 8876017c Picture.bmp", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InProjectFolder project;
    project.Write("Picture.bmp", ColumnPicture(32, 32));
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    ScopedGraphicsDevice device(kGraphicsModes[6]);  // Direct3D 32
    ASSERT_TRUE(device.Started());
    const std::string before = ReadTextFile("Report_Game.txt");
    // Close requests are cleared before and after each case, so each count covers one surface.
    ResetCloseRequests();
    FailCall(c.call);
    DDSURFACEDATA surface;
    if (c.picture) {
      EXPECT_NE(DDCreateSurfaceFromFile(&surface, "Picture.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    } else {
      EXPECT_FALSE(DDCreateSurface(&surface, 32, 32, 1, 0, 0, 0, 0));
    }
    const std::string report = ReadTextFile("Report_Game.txt");
    // The report must still begin with its earlier contents, and the new part must be exactly one
    // line.
    ASSERT_EQ(report.rfind(before, 0), 0u);
    EXPECT_EQ(report.substr(before.size()), std::string(c.line) + "\n");
    EXPECT_EQ(CloseRequestCount(), c.closes);
    ResetCloseRequests();
    DDReleaseSurface(&surface);
  }
}

}  // namespace
