// The player's options and launcher choice: file layouts, values out of
// range, and files written and kept safely.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "model/user/options.h"
#include "platform/files.h"
#include "base/report.h"
#include "support/byte_builder.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_nDataVersion = DATA_VERSION; }
};

// Builds the option file layout: the version word, four ints (palette, music switch, volume step,
// ranking mode), then one string, the name. FileLayouts checks this against SaveBytes.
Bytes OptionFile(std::int32_t palette, std::int32_t bgm, std::int32_t volume, std::int32_t mode,
                 const char* name) {
  ByteBuilder b;
  b.U32(DATA_VERSION).Ints({palette, bgm, volume, mode}).Strings({name});
  return b.Get();
}

TEST_F(OptionsTest, FirstStartDefaults) {
  const cOptionData options;
  EXPECT_EQ(options.m_nPalette, 0);
  EXPECT_FALSE(options.MusicOn());
  // Volume is stored as a step, and step 0 maps to the table's silent value.
  EXPECT_EQ(options.SoundVolume(), -10000);  // step 0 is silent
  EXPECT_EQ(options.RankingMode(), RANKING_MANUAL_ENTER_NAME);
  EXPECT_EQ(options.m_strName, "aaa");

  const cBootData boot;
  EXPECT_EQ(boot.m_nRenderer, 1);
  EXPECT_EQ(boot.m_bNoLauncher, 0);
  EXPECT_TRUE(boot.UsesDirect3D());
}

TEST_F(OptionsTest, FileLayouts) {
  cOptionData options;
  options.m_nPalette = 7;
  options.m_bBgm = 1;
  options.m_nVolume = 9;
  options.m_nRankingMode = 3;
  options.m_strName = "名前";
  const Bytes optionFile = OptionFile(7, 1, 9, 3, "名前");
  EXPECT_EQ(options.SaveBytes(), optionFile);
  cOptionData loaded;
  ASSERT_TRUE(loaded.LoadBytes(optionFile));
  EXPECT_EQ(loaded.SaveBytes(), optionFile);

  // Renderer 0 and no launcher: DirectDraw without asking.
  ByteBuilder bootFile;
  // A boot file is the version word, renderer and no-launcher ints, and no strings. Renderer 0
  // means UsesDirect3D is false.
  bootFile.U32(DATA_VERSION).Ints({0, 1}).Strings({});
  cBootData boot;
  ASSERT_TRUE(boot.LoadBytes(bootFile.Get()));
  EXPECT_FALSE(boot.UsesDirect3D());
  EXPECT_EQ(boot.m_bNoLauncher, 1);
  EXPECT_EQ(boot.SaveBytes(), bootFile.Get());
}

TEST_F(OptionsTest, ValuesOutOfRangeAreKeptButUsedWithinTheirTables) {
  struct cCase {
    std::int32_t palette, bgm, volume, mode;
    int palette_used;
    bool music;
    int volume_used, mode_used;
  };
  // The first row holds the largest in-range values. The second is one past each: palette 24 is
  // used as 23, volume 11 as 10, mode 4 as 3, and music switch 2 still counts as on. Negative
  // values are used as 0, while -1 still turns music on. Only a 0 turns it off.
  const cCase cases[] = {
      {23, 1, 10, 3, 23, true, 10, 3},
      {24, 2, 11, 4, 23, true, 10, 3},
      {-1, -1, -3, -7, 0, true, 0, 0},
      {1000000, 0, 1 << 30, 1 << 30, 23, false, 10, 3},
  };
  for (const cCase& c : cases) {
    cOptionData options;
    ASSERT_TRUE(options.LoadBytes(OptionFile(c.palette, c.bgm, c.volume, c.mode, "x")));
    // The stored fields keep the value read; only the accessors clamp.
    EXPECT_EQ(options.m_nVolume, c.volume);  // as read
    EXPECT_EQ(options.PaletteNumber(), c.palette_used);
    EXPECT_EQ(options.MusicOn(), c.music);
    EXPECT_EQ(options.VolumeStep(), c.volume_used);
    // The clamped step indexes the volume table, and the clamped mode indexes the label table.
    EXPECT_EQ(options.SoundVolume(), g_anSoundVolume[static_cast<std::size_t>(c.volume_used)]);
    EXPECT_EQ(options.RankingMode(), c.mode_used);
    EXPECT_STREQ(options.RankingModeLabel(), g_astrRankingMode[static_cast<std::size_t>(c.mode_used)]);
  }
  // These pin two table values each, so a clamped index is checked against known entries.
  EXPECT_EQ(g_anSoundVolume[5], -500);
  EXPECT_EQ(g_anSoundVolume[10], 0);
  EXPECT_STREQ(g_astrRankingMode[0], "手動登録（登録名入力）");
  EXPECT_STREQ(g_astrRankingMode[3], "自動登録（登録名固定）");
}

// Replaces the low-level write and fails every call as a full disk would: errno set to ENOSPC,
// result -1.
ssize_t FailingWrite(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(OptionsTest, FilesAreWrittenWholeOrNotAtAll) {
  TempFolder folder;
  ScopedCurrentFolder enter(folder.path());
  std::filesystem::create_directory(folder / "user_data");
  // The backslash paths are read and written as folder/user_data/Option.dat and Boot.dat, as the
  // later ReadWholeFile checks show.
  const char* optionPath = "user_data\\Option.dat";
  const char* bootPath = "user_data\\Boot.dat";

  // Missing files leave the defaults.
  cOptionData options;
  cBootData boot;
  // A missing file makes LoadFile return 0, and the defaults stay.
  EXPECT_EQ(options.LoadFile(optionPath), 0);
  EXPECT_EQ(boot.LoadFile(bootPath), 0);
  EXPECT_EQ(options.m_strName, "aaa");
  EXPECT_EQ(boot.m_nRenderer, 1);

  options.m_nVolume = 6;
  options.m_strName = "abc";
  boot.m_nRenderer = 0;
  boot.m_bNoLauncher = 1;
  ASSERT_EQ(options.SaveFile(optionPath), 1);
  ASSERT_EQ(boot.SaveFile(bootPath), 1);
  cOptionData optionsBack;
  cBootData bootBack;
  ASSERT_EQ(optionsBack.LoadFile(optionPath), 1);
  ASSERT_EQ(bootBack.LoadFile(bootPath), 1);
  EXPECT_EQ(optionsBack.SaveBytes(), options.SaveBytes());
  EXPECT_EQ(bootBack.SaveBytes(), boot.SaveBytes());

  // A write that fails reports failure and leaves the old files.
  std::vector<std::uint8_t> optionBefore, bootBefore, after;
  ASSERT_TRUE(platform::ReadWholeFile(folder / "user_data" / "Option.dat", optionBefore));
  ASSERT_TRUE(platform::ReadWholeFile(folder / "user_data" / "Boot.dat", bootBefore));
  options.m_nVolume = 1;
  boot.m_nRenderer = 1;
  // The hook returns the write function it replaces, and that function is put back right after the
  // two saves, so later reads and writes use real writes. In between, both saves return 0.
  const platform::WriteFunction previous = platform::SetWriteFunctionForTests(FailingWrite);
  EXPECT_EQ(options.SaveFile(optionPath), 0);
  EXPECT_EQ(boot.SaveFile(bootPath), 0);
  platform::SetWriteFunctionForTests(previous);
  ASSERT_TRUE(platform::ReadWholeFile(folder / "user_data" / "Option.dat", after));
  EXPECT_EQ(after, optionBefore);
  ASSERT_TRUE(platform::ReadWholeFile(folder / "user_data" / "Boot.dat", after));
  EXPECT_EQ(after, bootBefore);
  // Exactly two entries remain in user_data, so the failed saves left no extra file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "user_data"),
                          std::filesystem::directory_iterator()),
            2);

  // A damaged file is refused and the options stay as they were.
  WriteTextFile(folder / "user_data" / "Option.dat", std::string_view("\x36\x02\0\0\x04\0\0\0\x01", 9));
  EXPECT_EQ(optionsBack.LoadFile(optionPath), 0);
  // optionsBack keeps volume 6 from its earlier successful load.
  EXPECT_EQ(optionsBack.m_nVolume, 6);
}

// On a disk with no free block a save fails, the old file stays, and the
// report line names the lack of space.
TEST_F(OptionsTest, ASaveOnAFullDiskSaysSoInItsReportLine) {
  SmallDisk disk;
  // The test is skipped where the small disk cannot be mounted.
  if (!disk.Mounted()) GTEST_SKIP() << kNoSmallDiskMessage;
  ScopedCurrentFolder enter(disk.path());
  std::filesystem::create_directory(disk.path() / "user_data");
  ASSERT_EQ(OpenReport("Report_Game.txt", nullptr, "App"), 1);
  cOptionData options;
  ASSERT_EQ(options.SaveFile("user_data\\Option.dat"), 1);
  const std::string before = ReadTextFile(disk.path() / "user_data" / "Option.dat");
  // After Fill the disk has no free block left, so the next save cannot complete.
  disk.Fill();
  options.m_nVolume = 1;
  EXPECT_EQ(options.SaveFile("user_data\\Option.dat"), 0);
  const std::string report = ReadTextFile(disk.path() / "Report_Game.txt");
  ReportToStandardError();
  // The report line is the path as given, " : ", and the system text for ENOSPC. The old file must
  // keep its earlier content.
  EXPECT_NE(report.find(std::string("user_data\\Option.dat : ") + std::strerror(ENOSPC)), std::string::npos) << report;
  EXPECT_EQ(ReadTextFile(disk.path() / "user_data" / "Option.dat"), before);
}

}  // namespace
