/*
 * Tests the image table, surface records and the Direct3D texture-size rules, then the creation,
 * linking, release and bookkeeping of surfaces in each graphics mode. Each test starts a
 * ScopedGraphicsDevice, which sets up shared globals such as g_SurfaceTable, g_ImageTable and
 * g_listTexture. DDLoadSurfaces builds table rows into g_SurfaceTable from the matching
 * g_ImageTable records. In Direct3D, g_listTexture holds the address of each surface with a
 * texture, so sizes taken before and after a step show what a call added or left behind.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/report.h"
#include "graphics/surface_lock.h"
#include "support/graphics_device.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace {

using namespace platform;

TEST(ImageTable, HoldsTheSixtyNineSlots) {
  // Fills g_ImageTable; the rows below are a sample, and the loop after them checks three fields
  // that are zero in every row.
  InitImageTable();
  const struct {
    int row;
    const char* file;
    int transmit, systemMemory, alias, optional, mirror, width, height;
  } rows[] = {
      {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0},  {1, "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0},
      {3, "bmp\\Block.bmp", 1, 1, 1, 0, 0, 0, 0},         {5, "bmp\\Character1.bmp", 1, 0, 0, 0, 32, 0, 0},
      {6, "bmp\\Character2.bmp", 1, 0, 0, 1, 0, 0, 0},    {19, "bmp\\Character8.bmp", 1, 0, 0, 1, 32, 0, 0},
      {21, "bmp\\Shot.bmp", 1, 0, 0, 0, 16, 0, 0},        {23, "bmp\\Character1.bmp", 1, 1, 1, 0, 32, 0, 0},
      {37, "bmp\\Character8.bmp", 1, 1, 1, 1, 32, 0, 0},  {39, "bmp\\Shot.bmp", 1, 1, 1, 0, 16, 0, 0},
      {41, "bmp\\Item.bmp", 1, 1, 1, 0, 0, 0, 0},         {45, "bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0},
      {48, "bmp\\GameMode.bmp", 1, 0, 0, 1, 0, 0, 0},     {53, "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0},
      {54, "bmp\\WorldBack.bmp", 0, 1, 0, 1, 0, 0, 0},    {55, "背景その1.bmp", 0, 0, 0, 1, 0, 0, 0},
      {62, "背景その8.bmp", 1, 0, 0, 1, 0, 0, 0},         {63, "E", 1, 1, 0, 0, 0, 256, 960},
      {65, "E", 1, 1, 0, 0, 0, 640, 480},                 {66, "E", 0, 1, 0, 0, 0, 640, 480},
      {67, "E", 1, 0, 0, 0, 0, 640, 480},                 {68, "E", 1, 1, 1, 0, 0, 640, 480},
  };
  // Rows named "E" have no file and carry their own width and height.
  for (const auto& r : rows) {
    const IMAGEDATA& image = g_ImageTable[r.row];
    SCOPED_TRACE(r.row);
    EXPECT_STREQ(image.szFileName, r.file);
    EXPECT_EQ(image.bTransmit, r.transmit);
    EXPECT_EQ(image.bSystemMemory, r.systemMemory);
    EXPECT_EQ(image.bAlias, r.alias);
    EXPECT_EQ(image.bOptional, r.optional);
    EXPECT_EQ(image.nMirrorWidth, r.mirror);
    EXPECT_EQ(image.nWidth, r.width);
    EXPECT_EQ(image.nHeight, r.height);
  }
  for (const IMAGEDATA& image : g_ImageTable) {
    EXPECT_EQ(image.bTexSystemMemory, 0);
    EXPECT_EQ(image.bPalIndex, 0);
    EXPECT_EQ(image.nMirrorHeight, 0);
  }
}

TEST(SurfaceRecords, StartEmptyAndNamesAreCutToFit) {
  const DDSURFACEDATA surface;
  EXPECT_EQ(surface.nWidth, 0);
  EXPECT_EQ(surface.bSystemMemory, 0);
  EXPECT_EQ(surface.nMirrorWidth, 0);
  EXPECT_STREQ(surface.szFileName, "");
  IMAGEDATA image;
  const std::string longName(400, 'a');
  image.Set(longName.c_str(), 1, 0, 0, 0, 0, 0, 0, 0, 3, 4);
  // The name is cut to kPathSize - 1 characters, leaving room for the terminator.
  EXPECT_EQ(std::string(image.szFileName), longName.substr(0, kPathSize - 1));
  EXPECT_EQ(image.nHeight, 4);
}

// The card's rules as its caps give them. A side above 2^30 has no power of
// two in int: it stays as asked, for the size check to refuse.
TEST(TextureSize, PaddingFollowsTheCardsRules) {
  constexpr int kTwoTo30 = 1 << 30;
  const struct {
    bool pow2, square;
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {{true, false, 640, 480, 1024, 512},
               {true, false, 256, 960, 256, 1024},
               {true, true, 640, 480, 1024, 1024},
               {true, false, 0, 0, 0, 0},
               {false, false, 640, 480, 640, 480},
               {true, false, 1, 3, 1, 4},
               {true, false, kTwoTo30 - 1, kTwoTo30, kTwoTo30, kTwoTo30},
               {true, false, kTwoTo30 + 1, 5, kTwoTo30 + 1, 8},
               {true, false, 3, INT_MAX, 4, INT_MAX},
               {true, true, kTwoTo30 + 1, 5, kTwoTo30 + 1, kTwoTo30 + 1}};
  for (const auto& c : cases) {
    DisplayConfig config;
    config.texturePow2 = c.pow2;
    config.textureSquareOnly = c.square;
    ScopedGraphicsDevice device({"D3D32", 1, 32, 0, false}, config);
    ASSERT_TRUE(device.Started());
    int width = c.width, height = c.height;
    DDAdjustTextureSize(&width, &height);
    EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height;
  }
  DisplayConfig config;
  config.maxTextureWidth = 512;
  ScopedGraphicsDevice device({"D3D32", 1, 32, 0, false}, config);
  ASSERT_TRUE(device.Started());
  // A maximum width of 512 accepts 512 and refuses 1024, whatever the height.
  EXPECT_EQ(DDCheckTextureSize(512, 512, 0), 1);
  EXPECT_EQ(DDCheckTextureSize(1024, 16, 0), 0);
}

// An empty surface with a side of 2^30 or 2^30 + 1 on a card that pads to
// powers of two is refused with the card's size report, as any side above
// the card's maximum, and leaves nothing behind.
TEST(TextureSize, ASideBeyondEveryCardIsRefused) {
  for (const int side : {1 << 30, (1 << 30) + 1}) {
    SCOPED_TRACE(side);
    TempFolder folder;
    ScopedCurrentFolder current(folder.path());
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    DisplayConfig config;
    config.texturePow2 = true;
    ScopedGraphicsDevice device({"D3D32", 1, 32, 0, false}, config);
    ASSERT_TRUE(device.Started());
    const std::size_t textures = g_listTexture.size();
    const std::string before = ReadTextFile("Report_Game.txt");
    DDSURFACEDATA surface;
    // Only the report's new text is compared, and the unchanged list size shows that no texture
    // was left behind.
    EXPECT_FALSE(DDCreateSurface(&surface, side, 3, 1, 0, 0, 0, 0));
    EXPECT_EQ(ReadTextFile("Report_Game.txt").substr(before.size()),
              Utf8(u8"このビデオカードでは横幅4096を超える画像はサポートされていません！\n"
                   u8"上記の理由でテクスチャの描画が失敗する可能性があります。(空)\n"));
    EXPECT_EQ(g_listTexture.size(), textures);
    DDReleaseSurface(&surface);
  }
}

// The empty rows of the image table, loaded in every mode.
class EmptyRows : public testing::TestWithParam<GraphicsMode> {};

TEST_P(EmptyRows, AreMadeWithTheSizesKeysMemoryAndFillOfTheTable) {
  const GraphicsMode& mode = GetParam();
  ScopedGraphicsDevice device(mode);
  ASSERT_TRUE(device.Started());
  // The transparent colour is index 0 at 8 bits and 0x1F otherwise, so the colour keys below have
  // a known value.
  g_dwTransmit = mode.nBpp == 8 ? 0 : 0x1F;
  if (mode.bDirect3D) g_lpD3DState->dwBackKey = 0xFF102030;
  // Links are made before loading, so the alias row is tied to its target when it is built.
  if (mode.bDirect3D) DDLinkSurfaces();
  const int rows[] = {63, 64, 65, 66, 67, 68};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceTable, rows, 6));

  for (int row : rows) {
    SCOPED_TRACE(row);
    const IMAGEDATA& image = g_ImageTable[row];
    DDSURFACEDATA& surface = g_SurfaceTable[row];
    EXPECT_EQ(surface.nWidth, image.nWidth);
    EXPECT_EQ(surface.nHeight, image.nHeight);
    if (mode.bDirect3D) {
      ASSERT_NE(surface.lpDT, nullptr);
      EXPECT_STREQ(surface.szSurfaceType, "OffScreen");
      EXPECT_STREQ(surface.szFileName, "E");
      EXPECT_EQ(surface.lpDT->bTransmit, image.bTransmit);
      // Row 68 is the only alias among these rows; it gets no texture or quad and draws through
      // row 67.
      if (image.bAlias) {
        EXPECT_EQ(surface.lpDT->lpTexture, nullptr);
        EXPECT_EQ(surface.lpDT->lpVB, nullptr);
        DDSURFACEDATA* drawn = &surface;
        DDResolveLink(&drawn);
        EXPECT_EQ(drawn, &g_SurfaceTable[67]);
        continue;
      }
      EXPECT_NE(surface.lpDT->lpVB, nullptr);
      EXPECT_EQ(surface.lpDT->descLevel.Format, g_lpD3DState->fmtTexture);
      // New textures are cleared to the transparent colour's opaque form.
      cSurfaceLock lock(&surface);
      ASSERT_TRUE(lock.m_pBits);
      const PixelFormat format = surface.lpDT->lpSurface->Pixels().Format();
      // The last pixel shows that the whole texture was cleared, to the back key 0xFF102030 in the
      // texture's format.
      EXPECT_EQ(lock.GetPixel(image.nWidth - 1, image.nHeight - 1), FromArgb(format, 0xFF102030));
    } else {
      ASSERT_NE(surface.lpDDraw, nullptr);
      DirectDrawSurface7& dds = *surface.lpDDraw->lpDDS;
      EXPECT_EQ(surface.bSystemMemory, image.bSystemMemory);
      // Memory placement follows the row's system-memory flag, and only rows with bTransmit get a
      // source colour key, with equal low and high values.
      EXPECT_EQ(dds.InSystemMemory(), image.bSystemMemory == 1);
      EXPECT_EQ(BitsPerPixel(dds.Pixels().Format()), mode.nBpp);
      if (image.bTransmit) {
        ASSERT_NE(dds.SourceColorKey(), nullptr);
        EXPECT_EQ(dds.SourceColorKey()->dwColorSpaceLowValue, g_dwTransmit);
        EXPECT_EQ(dds.SourceColorKey()->dwColorSpaceHighValue, g_dwTransmit);
      } else {
        EXPECT_EQ(dds.SourceColorKey(), nullptr);
      }
      // Filled with palette colour 0 to the last pixel.
      cSurfaceLock lock(&surface);
      ASSERT_TRUE(lock.m_pBits);
      EXPECT_EQ(lock.GetPixel(image.nWidth - 1, image.nHeight - 1), PalNumToRGB(0));
    }
  }
  if (mode.bDirect3D) {
    EXPECT_EQ(g_listTexture.size(), 2u + 5u);  // the virtual back buffer, the work surface, rows 63-67
    EXPECT_EQ(g_SurfaceTable[68].lpDT->nIndex, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EmptyRows, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

TEST(LoadSurfaces, OptionalRowsFailSilentlyAndMandatoryRowsStopWithABox) {
  ScopedGraphicsDevice device({"DD32", 0, 32, 0, false});
  ASSERT_TRUE(device.Started());
  // Rows 6-19 are optional, so a file that fails to load shows no box and loading goes on to row
  // 67.
  const int optional[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 67};
  EXPECT_TRUE(DDLoadSurfaces(g_SurfaceTable, optional, static_cast<int>(std::size(optional))));
  EXPECT_TRUE(device.Boxes().Shown().empty());
  EXPECT_NE(g_SurfaceTable[67].lpDDraw, nullptr);  // the rows after them were still made

  const int mandatory[] = {2, 67};
  // Row 2 is mandatory, so its failure shows one box naming its file and DDLoadSurfaces answers
  // false.
  EXPECT_FALSE(DDLoadSurfaces(g_SurfaceTable, mandatory, 2));
  ASSERT_EQ(device.Boxes().Shown().size(), 1u);
  EXPECT_EQ(device.Boxes().Shown()[0].text, "bmp\\Block.bmp の読み込みに失敗！");
  EXPECT_EQ(device.Boxes().Shown()[0].caption, "エラー");

  const int outside[] = {69};
  // The table holds rows 0-68, so row 69 is refused.
  EXPECT_FALSE(DDLoadSurfaces(g_SurfaceTable, outside, 1));
}

TEST(LoadSurfaces, AnEmptyRowThatCannotBeMadeShowsTheOutOfMemoryBox) {
  ScopedGraphicsDevice device({"DD32", 0, 32, 0, false});
  ASSERT_TRUE(device.Started());
  // Row 67 has no file, so the only failures are these two creations, and the box is the
  // out-of-memory one.
  FailCall(GraphicsCall::CreateSurface, 2);  // video memory and the system-memory retry
  const int row[] = {67};
  EXPECT_FALSE(DDLoadSurfaces(g_SurfaceTable, row, 1));
  ASSERT_EQ(device.Boxes().Shown().size(), 1u);
  EXPECT_EQ(device.Boxes().Shown()[0].text, "メモリが不足しています！");
}

TEST(Surfaces, ReleasingALinkedSurfaceLeavesTheLinkedOneItsTexture) {
  ScopedGraphicsDevice device({"D3D32", 1, 32, 0, false});
  ASSERT_TRUE(device.Started());
  DDLinkSurfaces();
  const int rows[] = {67, 68};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceTable, rows, 2));
  DDReleaseSurface(&g_SurfaceTable[68]);
  EXPECT_EQ(g_SurfaceTable[68].lpDT, nullptr);
  // Releasing frees the Direct3D data but keeps the record's sizes and its link.
  EXPECT_EQ(g_SurfaceTable[68].nWidth, 640);  // sizes and links stay
  EXPECT_EQ(g_SurfaceTable[68].lpLinkSD, &g_SurfaceTable[67]);
  ASSERT_NE(g_SurfaceTable[67].lpDT, nullptr);
  EXPECT_NE(g_SurfaceTable[67].lpDT->lpTexture, nullptr);
  // A null surface is passed to show that it is accepted.
  DDReleaseSurface(nullptr);
}

class ImageSets : public testing::TestWithParam<GraphicsMode> {};

TEST_P(ImageSets, KeepTheirRecordsInPlaceAndRemoveByAddress) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const std::size_t fixed = g_listTexture.size();
  DDSurfaceVector surfaces;
  ImageVector images;
  ASSERT_TRUE(DDAddSurface(surfaces, images, 16, 16, 1, 0, 0, 0));
  DDSURFACEDATA* first = &surfaces.front();
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(DDAddSurface(surfaces, images, 8, 8, 0, 1, 0, 0));
  // g_listTexture stores record addresses, so the set must not move records as it grows; 40
  // additions leave the first one in place.
  EXPECT_EQ(&surfaces.front(), first);  // growing the set moved nothing
  EXPECT_EQ(images.size(), 41u);
  EXPECT_EQ(images[0].bTransmit, 1);
  EXPECT_STREQ(images[0].szFileName, "");
  if (GetParam().bDirect3D) {
    EXPECT_EQ(g_listTexture.size(), fixed + 41);
    // The first record added sits right after the fixed entries in the list.
    EXPECT_EQ(*std::next(g_listTexture.begin(), static_cast<long>(fixed)), first);
  }
  DDReleaseSurfaceVector(surfaces);
  EXPECT_EQ(g_listTexture.size(), fixed);

  std::list<DDSURFACEDATA> listed;
  std::list<IMAGEDATA> listedImages;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DDAddSurfaceToList(listed, listedImages, 4 + i, 4, 0, 0, 0, 0));
  DDSURFACEDATA outsider;
  // A record that is not in the list is not removed and gives 0; removing by address takes both
  // the surface and its image record.
  EXPECT_EQ(DDRemoveSurfaceFromList(listed, listedImages, &outsider), 0);
  EXPECT_EQ(listed.size(), 3u);
  DDSURFACEDATA* middle = &*std::next(listed.begin());
  EXPECT_EQ(DDRemoveSurfaceFromList(listed, listedImages, middle), 1);
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(listedImages.size(), 2u);
  // Widths 4, 5 and 6 were added, so after the middle one goes the last is 6.
  EXPECT_EQ(listed.back().nWidth, 6);
  if (GetParam().bDirect3D) {
    EXPECT_EQ(g_listTexture.size(), fixed + 2);
  }
  DDReleaseSurfaceList(listed);
  EXPECT_EQ(g_listTexture.size(), fixed);
}

INSTANTIATE_TEST_SUITE_P(Modes, ImageSets, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

TEST(Surfaces, AnAliasGetsNoTextureNoQuadNoSerialNumberAndNoListEntry) {
  ScopedGraphicsDevice device({"D3D16FullScreen", 1, 16, 0, false});
  ASSERT_TRUE(device.Started());
  const std::size_t listed = g_listTexture.size();
  const int count = g_lpD3DState->nTextureCount;
  DDSURFACEDATA alias;
  ASSERT_TRUE(DDCreateSurface(&alias, 32, 32, 1, 1, 0, 1, 0));
  EXPECT_EQ(alias.lpDT->lpTexture, nullptr);
  EXPECT_EQ(alias.lpDT->lpVB, nullptr);
  // The alias keeps the asked width of 32 as its texture width, and it adds neither a list entry
  // nor a texture count.
  EXPECT_EQ(alias.nTexWidth, 32);
  EXPECT_EQ(alias.bSystemMemory, 1);
  EXPECT_EQ(g_lpD3DState->nTextureCount, count);
  EXPECT_EQ(g_listTexture.size(), listed);
  DDReleaseSurface(&alias);
}

}  // namespace
