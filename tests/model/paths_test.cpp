// The path table and the data-folder check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>

#include "base/close_request.h"
#include "base/report.h"
#include "model/record/record.h"
#include "model/settings/paths.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PathTableTest, DatabaseFilesHaveTheirDefaultCopyNextInTheTable) {
  for (int path = PATH_DB_ANIME_SET; path <= PATH_DB_BGM; path += 2) {
    const std::string_view data = g_astrFilePath[path];
    const std::string_view copy = g_astrFilePath[path + 1];
    ASSERT_TRUE(data.starts_with("data\\database\\")) << data;
    EXPECT_EQ(std::string("default\\") + std::string(data.substr(5)), copy);
  }
}

TEST(PathTableTest, RankingFoldersFollowThePlayModes) {
  const char* const expected[] = {"user_data\\story\\", "user_data\\challenge\\", "user_data\\free\\"};
  for (int mode = 0; mode < 3; ++mode) EXPECT_STREQ(g_astrFilePath[PATH_STORY_DIR + mode], expected[mode]);
  EXPECT_STREQ(g_astrFilePath[PATH_BOOT], "user_data\\Boot.dat");
  EXPECT_STREQ(g_astrFileExt[EXT_STG4], "stg4");
}

TEST(PathTableTest, ProjectFoldersAreCreatedParentsFirst) {
  // The folders there before: none, parents without their subfolders, some
  // subfolders without the others, some under names in another case.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"user_data", "data", "bmp"},
      {"data/stg4", "user_data/story", "bmp/back", "bmp/hbt"},
      {"BMP/BACK", "BMP/HBT", "USER_DATA/STORY"},
  };
  for (const std::vector<const char*>& present : cases) {
    TempFolder folder;
    ScopedCurrentFolder current(folder.path());
    for (const char* name : present) fs::create_directories(name);
    CreateProjectFolders();
    int count = 0;
    for (const char* const* name = g_aszProjectFolders; *name != nullptr; ++name, ++count) {
      EXPECT_TRUE(fs::is_directory(platform::MapPath(*name))) << *name << " after " << present.size();
    }
    EXPECT_EQ(count, PROJECT_FOLDER_COUNT);
    // A folder there in another case is used, not made a second time.
    for (const char* lower : {"bmp", "bmp/back", "bmp/hbt", "user_data", "user_data/story"}) {
      std::string upper = lower;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      EXPECT_FALSE(fs::exists(lower) && fs::exists(upper)) << lower;
    }
    CreateProjectFolders();  // existing folders are passed over
  }
}

class DataFolderTest : public ::testing::Test {
 protected:
  void MakeDefaultFolder() {
    fs::create_directories(m_Folder / "default" / "database");
    WriteTextFile(m_Folder / "default" / "System.dat", "system");
    WriteTextFile(m_Folder / "default" / "database" / "Anime.dat", "anime");
  }

  void SetUp() override { ResetCloseRequests(); }
  void TearDown() override {
    ResetCloseRequests();
    ReportToStandardError();
  }

  // What the copy left in the project folder besides default\: data\ and
  // any temporary folder.
  std::vector<std::string> LeftBeside() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder.path()))
      if (entry.path().filename() != "default" && entry.path().filename() != "Report_Game.txt")
        names.push_back(entry.path().filename().string());
    return names;
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

// The copy's depth as start-up bounds it: folders exactly that deep are
// copied; one more is refused with the folder and why in the report, and
// nothing is left.
TEST_F(DataFolderTest, TheCopyIsRefusedOneFolderPastItsDepth) {
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  for (const int depth : {kDataCopyDepth, kDataCopyDepth + 1}) {
    SCOPED_TRACE(depth);
    fs::remove_all(m_Folder / "data");
    fs::remove_all(m_Folder / "default");
    MakeDefaultFolder();
    std::string nested;
    for (int level = 0; level < depth; ++level) nested += level == 0 ? "d" : "/d";
    fs::create_directories(m_Folder / "default" / nested);
    WriteTextFile(m_Folder / "default" / nested / "deep.dat", "deep");
    m_Boxes.QueueAnswer(platform::IDYES);
    if (depth == kDataCopyDepth) {
      EXPECT_EQ(CheckDataFolder(), 1);
      EXPECT_EQ(ReadTextFile(m_Folder / "data" / nested / "deep.dat"), "deep");
      continue;
    }
    EXPECT_EQ(CheckDataFolder(), 0);
    EXPECT_TRUE(LeftBeside().empty()) << LeftBeside()[0];
    const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
    EXPECT_NE(report.find("data\\ : not made from default\\ (" + nested + " : more than 64 levels of folders)"),
              std::string::npos)
        << report;
  }
}

// The copy's entries as start-up bounds them: exactly that many (links
// here, which cost no flush to the disk) are copied; one more is refused
// with the bound in the report, and nothing is left.
TEST_F(DataFolderTest, TheCopyIsRefusedOneEntryPastItsBound) {
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  MakeDefaultFolder();
  const std::uint64_t made = 3;  // database, System.dat, database/Anime.dat
  for (std::uint64_t i = made; i < kDataCopyEntries; ++i)
    fs::create_symlink("System.dat", m_Folder / "default" / ("l" + std::to_string(i)));
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 1);
  EXPECT_TRUE(fs::is_symlink(m_Folder / "data" / ("l" + std::to_string(kDataCopyEntries - 1))));

  fs::remove_all(m_Folder / "data");
  fs::create_symlink("System.dat", m_Folder / "default" / "one-more");
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 0);
  EXPECT_TRUE(LeftBeside().empty()) << LeftBeside()[0];
  const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
  // The folder whose entries pass the bound is named: database\ here, listed after the top.
  EXPECT_NE(report.find("data\\ : not made from default\\ (database : more than " + std::to_string(kDataCopyEntries) +
                        " files and folders)"),
            std::string::npos)
      << report;
}

// A close request (the player's quit, a stop signal) ends the copy: no
// data\, the reason in the report, and the next start asks again.
TEST_F(DataFolderTest, ACloseRequestEndsTheCopyAndTheNextStartAsksAgain) {
  MakeDefaultFolder();
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  RequestMainWindowClose();
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 0);
  ResetCloseRequests();
  EXPECT_TRUE(LeftBeside().empty()) << LeftBeside()[0];
  const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
  EXPECT_NE(report.find("data\\ : not made from default\\ ("), std::string::npos) << report;
  EXPECT_NE(report.find(" : stopped: the player was asked to close)"), std::string::npos) << report;

  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 1);
  EXPECT_EQ(m_Boxes.Shown().size(), 2u);
  EXPECT_EQ(ReadTextFile(m_Folder / "data" / "System.dat"), "system");
}

TEST_F(DataFolderTest, PresentDataFolderIsUsedWithoutAsking) {
  fs::create_directory(m_Folder / "data");
  EXPECT_EQ(CheckDataFolder(), 1);
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

TEST_F(DataFolderTest, WithoutDefaultFolderNothingIsAsked) {
  EXPECT_EQ(CheckDataFolder(), 0);
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

TEST_F(DataFolderTest, AnsweringNoCreatesNothing) {
  MakeDefaultFolder();
  m_Boxes.QueueAnswer(platform::IDNO);
  EXPECT_EQ(CheckDataFolder(), 0);
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(m_Boxes.Shown()[0].caption, "デフォルトデータ作成の確認");
  EXPECT_EQ(m_Boxes.Shown()[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
  EXPECT_EQ(m_Boxes.Shown()[0].type & platform::MB_TYPEMASK, platform::MB_YESNO);
  EXPECT_FALSE(fs::exists(m_Folder / "data"));
}

TEST_F(DataFolderTest, AnsweringYesCopiesTheDefaultFolder) {
  MakeDefaultFolder();
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 1);
  EXPECT_EQ(ReadTextFile(m_Folder / "data" / "System.dat"), "system");
  EXPECT_EQ(ReadTextFile(m_Folder / "data" / "database" / "Anime.dat"), "anime");
  EXPECT_EQ(ReadTextFile(m_Folder / "default" / "System.dat"), "system");
}

TEST_F(DataFolderTest, ADefaultFolderThatIsALinkIsCopiedNotLinked) {
  fs::create_directories(m_Folder / "shipped" / "database");
  WriteTextFile(m_Folder / "shipped" / "System.dat", "system");
  fs::create_directory_symlink("shipped", m_Folder / "default");
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 1);
  EXPECT_FALSE(fs::is_symlink(m_Folder / "data"));
  EXPECT_EQ(ReadTextFile(m_Folder / "data" / "System.dat"), "system");
  // Writing the project's data leaves the shipped copy alone.
  WriteTextFile(m_Folder / "data" / "System.dat", "edited");
  EXPECT_EQ(ReadTextFile(m_Folder / "shipped" / "System.dat"), "system");
}

TEST_F(DataFolderTest, AFailedCopyLeavesNoPartialDataFolder) {
  MakeDefaultFolder();
  // A pipe cannot be copied: the copy fails part-way.
  ASSERT_EQ(::mkfifo((m_Folder / "default" / "database" / "pipe").c_str(), 0600), 0);
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 0);
  EXPECT_FALSE(fs::exists(m_Folder / "data"));
  EXPECT_EQ(ReadTextFile(m_Folder / "default" / "database" / "Anime.dat"), "anime");
}

TEST_F(DataFolderTest, AFileNamedDataIsNeverRemoved) {
  MakeDefaultFolder();
  WriteTextFile(m_Folder / "data", "not a folder");
  m_Boxes.QueueAnswer(platform::IDYES);
  EXPECT_EQ(CheckDataFolder(), 0);
  EXPECT_EQ(ReadTextFile(m_Folder / "data"), "not a folder");
}

// A copy that cannot be made whole is reported with the entry and why: a
// file larger than any data file (a sparse one costs no disk here), or a
// disk that has no room.
TEST_F(DataFolderTest, AFailedCopyIsReportedWithItsReason) {
  MakeDefaultFolder();
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  const struct {
    const char* name;
    bool full;
    std::string told;
  } cases[] = {
      {"a huge file", false, "database/Big.dat : larger than " + std::to_string(kLargestDataFile) + " bytes"},
      {"a full disk", true, std::string(".dat : ") + std::strerror(ENOSPC)},  // the first file copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.full) {
      fs::remove(m_Folder / "default" / "database" / "Big.dat");
      platform::SetWriteFunctionForTests([](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
      });
    } else {
      WriteTextFile(m_Folder / "default" / "database" / "Big.dat", "");
      fs::resize_file(m_Folder / "default" / "database" / "Big.dat", std::uintmax_t{4} << 30);
    }
    m_Boxes.QueueAnswer(platform::IDYES);
    EXPECT_EQ(CheckDataFolder(), 0);
    platform::SetWriteFunctionForTests(nullptr);
    EXPECT_FALSE(fs::exists(m_Folder / "data"));
    const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
    EXPECT_NE(report.find("data\\ : not made from default\\ ("), std::string::npos) << report;
    EXPECT_NE(report.find(c.told + ")"), std::string::npos) << report;
  }
  ReportToStandardError();
}

// A project folder that cannot be made is reported with the reason; the
// others are made.
TEST_F(DataFolderTest, AProjectFolderThatCannotBeMadeIsReported) {
  TempFolder outside;
  fs::create_directory_symlink(outside.path(), m_Folder / "user_data");
  ASSERT_TRUE(platform::ConfineWritesTo(m_Folder.path()));
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  CreateProjectFolders();
  platform::EndWriteConfinementForTests();
  const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
  ReportToStandardError();
  EXPECT_NE(report.find("user_data\\story : not made (outside the game's folder"), std::string::npos) << report;
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(fs::is_directory(m_Folder / "bmp" / "hbt"));
}

}  // namespace
