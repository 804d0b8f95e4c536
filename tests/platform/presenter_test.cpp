/*
 * Checks that PresentFrame posts a converted XRGB copy of a pixel buffer to the frame mailbox, and
 * that DumpLatestFrame writes the newest posted frame as a PNG. Each test clears the shared
 * mailbox first, because the mailbox keeps the latest frame across tests. ReadPng then reads the
 * file back to compare sizes and pixels.
 */
#include "platform/video/presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/frame_mailbox.h"
#include "platform/video/png_file.h"
#include "support/temp_folder.h"

namespace {

using namespace platform;

TEST(Presenter, SixteenBitFramesArriveAsXrgbAndDumpToAPngWithTheSamePixels) {
  TheFrameMailbox().Clear();
  PixelBuffer frame(3, 2, PixelFormat::RGB565);
  frame.WriteArgb(0, 0, 0xFFFF0000);
  frame.WriteArgb(2, 1, 0xFF00FF00);
  frame.WriteArgb(1, 0, 0xFF808080);
  const std::uint64_t sequence = PresentFrame(frame, nullptr);
  const Frame posted = TheFrameMailbox().Latest();
  EXPECT_EQ(posted.sequence, sequence);
  EXPECT_EQ(posted.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(posted.At(2, 1), 0xFF00FF00u);
  // The grey goes through RGB565 rounding and bit replication on the way, so it arrives as
  // 0xFF848284, not 0xFF808080.
  EXPECT_EQ(posted.At(1, 0), 0xFF848284u);
  // An unwritten pixel of a new buffer arrives as opaque black.
  EXPECT_EQ(posted.At(0, 1), 0xFF000000u);

  TempFolder folder;
  const std::string path = (folder.path() / "frame.png").string();
  EXPECT_TRUE(DumpLatestFrame(path));
  PngImage image;
  ASSERT_TRUE(ReadPng(path, image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, posted.pixels);
}

TEST(Presenter, DumpingFailsWithoutAFrameOrAWritableFolderAndLeavesNoFile) {
  TheFrameMailbox().Clear();
  TempFolder folder;
  // The mailbox is empty here, so there is nothing to dump.
  EXPECT_FALSE(DumpLatestFrame((folder.path() / "none.png").string()));
  PresentFrame(PixelBuffer(2, 2, PixelFormat::XRGB8888), nullptr);
  EXPECT_FALSE(DumpLatestFrame((folder.path() / "missing" / "frame.png").string()));
  // Neither failed dump left a file or a temporary file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  PngImage image;
  EXPECT_FALSE(ReadPng((folder.path() / "none.png").string(), image));
}

// A picture is written as every file is, through a fresh temporary file:
// links a game ships at names beside it (where a picture was once written
// first) lead nowhere, whether their file exists or not.
TEST(Presenter, DumpingFollowsNoLinkBesideThePicture) {
  TheFrameMailbox().Clear();
  PresentFrame(PixelBuffer(2, 2, PixelFormat::XRGB8888), nullptr);
  TempFolder folder;
  const std::filesystem::path game = folder.path() / "game", outside = folder.path() / "outside";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(outside);
  WriteTextFile(outside / "precious", "precious");
  std::filesystem::create_symlink(outside / "precious", game / "frame.png.part");
  std::filesystem::create_symlink(outside / "made", game / "title.png.part");
  for (const char* name : {"frame.png", "title.png"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(DumpLatestFrame((game / name).string()));
    PngImage image;
    EXPECT_TRUE(ReadPng((game / name).string(), image));
  }
  EXPECT_EQ(ReadTextFile(outside / "precious"), "precious");
  EXPECT_FALSE(std::filesystem::exists(outside / "made"));
  // The game folder holds exactly the two links and the two pictures: the links stay untouched and
  // no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game), std::filesystem::directory_iterator()), 4);
}

}  // namespace
