// The defences of confined writes against a folder changed between the
// check and the open: the race hook changes the disk at that moment, so
// each race is met every time.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A game folder with user_data, and beside it a folder outside that holds a
// precious file.
class WriteRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Game() / "user_data");
    fs::create_directories(Outside());
    WriteTextFile(Outside() / "a.txt", "precious");
    ASSERT_TRUE(platform::ConfineWritesTo(Game()));
    s_Change = nullptr;
    platform::SetRaceHookForTests([](platform::RacePoint point, const std::string& folder, const std::string& name) {
      if (s_Change && point == s_Point) {
        const auto change = std::move(s_Change);  // once
        s_Change = nullptr;
        change(folder, name);
      }
    });
  }
  void TearDown() override {
    platform::SetRaceHookForTests(nullptr);
    platform::EndWriteConfinementForTests();
    s_Change = nullptr;
  }
  // At the next `point`, calls `change` with the folder and the name.
  static void AtNext(platform::RacePoint point, std::function<void(const fs::path&, const std::string&)> change) {
    s_Point = point;
    s_Change = std::move(change);
  }
  fs::path Game() const { return m_Folder / "game"; }
  fs::path Outside() const { return m_Folder / "outside"; }

  static inline platform::RacePoint s_Point{};
  static inline std::function<void(const fs::path&, const std::string&)> s_Change;
  TempFolder m_Folder;
};

// user_data, checked as a folder inside, is a link out of the game by the
// time it is opened: the folder is opened from the game's one component at
// a time without following links, so the write fails and nothing outside
// changes. The same holds for the removal of stale temporary files.
TEST_F(WriteRaceTest, AFolderSwappedForALinkAfterTheCheckLeadsNowhere) {
  const std::string stale = ".player-4194305-0.tmp";  // a process id above any the system gives
  WriteTextFile(Outside() / stale, "left by a killed player");
  const std::map<std::string, std::string> before = FolderSnapshot(Outside());
  const auto swapIn = [this](const fs::path&, const std::string&) {
    fs::rename(Game() / "user_data", Game() / "user_data.moved");
    fs::create_directory_symlink(Outside(), Game() / "user_data");
  };
  const auto swapBack = [this] {
    fs::remove(Game() / "user_data");
    fs::rename(Game() / "user_data.moved", Game() / "user_data");
  };

  AtNext(platform::RacePoint::FolderChecked, swapIn);
  platform::WriteProblem problem;
  EXPECT_FALSE(platform::WriteFileAtomic(Game() / "user_data" / "a.txt", Bytes("new"), &problem));
  EXPECT_EQ(problem.error, ENOTDIR) << problem.reason;  // a link met where a folder was wanted
  swapBack();

  AtNext(platform::RacePoint::FolderChecked, swapIn);
  platform::RemoveStaleTemporaryFiles(Game() / "user_data");
  swapBack();

  EXPECT_EQ(FolderSnapshot(Outside()), before);
}

// The game's folder itself, checked, is swapped for a link to a folder of
// the same layout outside by the time it is opened (another user who may
// rename entries beside it): every change walks from the folder opened
// when the confinement was set, and lands in the game's folder or nowhere.
TEST_F(WriteRaceTest, TheGamesFolderSwappedForALinkAfterTheCheckLeadsNowhere) {
  const fs::path lookalike = Outside() / "game";
  fs::create_directories(lookalike / "user_data");
  const std::string stale = ".player-4194305-0.tmp";  // a process id above any the system gives
  for (const char* file : {"Report_Game.txt", "user_data/Option.dat", "user_data/kept.dat", stale.c_str()})
    WriteTextFile(lookalike / file, "precious");
  WriteTextFile(Game() / "Report_Game.txt", "");
  WriteTextFile(Game() / "user_data" / "kept.dat", "kept");
  const std::map<std::string, std::string> before = FolderSnapshot(Outside());
  const fs::path moved = m_Folder / "game.moved";
  const auto swapIn = [&](const fs::path&, const std::string&) {
    fs::rename(Game(), moved);
    fs::create_directory_symlink(lookalike, Game());
  };
  const auto swapBack = [&] {
    fs::remove(Game());
    fs::rename(moved, Game());
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a write", [&] { platform::WriteFileAtomic(Game() / "user_data" / "Option.dat", Bytes("new")); }},
      {"an append",
       [&] {
         const int fd = platform::OpenForAppending(Game() / "Report_Game.txt");
         if (fd >= 0) {
           EXPECT_EQ(::write(fd, "line\n", 5), 5);
           ::close(fd);
         }
       }},
      {"a folder made", [&] { platform::MakeFolder((Game() / "user_data" / "story").string()); }},
      {"a rename", [&] { platform::RenameInFolder(Game() / "user_data" / "kept.dat", "kept.dat.bak"); }},
      {"the clean-up", [&] { platform::RemoveStaleTemporaryFiles(Game() / "user_data"); }},
      {"a chosen file", [&] { platform::WriteChosenFileAtomic(Game() / "user_data" / "mine.rpl4_566", Bytes("new")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AtNext(platform::RacePoint::FolderChecked, swapIn);
    c.change();
    ASSERT_FALSE(static_cast<bool>(s_Change)) << "the race was never met";
    swapBack();
    EXPECT_EQ(FolderSnapshot(Outside()), before);
  }
  // What was done was done in the game's folder.
  EXPECT_EQ(ReadTextFile(Game() / "user_data" / "Option.dat"), "new");
  EXPECT_EQ(ReadTextFile(Game() / "Report_Game.txt"), "line\n");
  EXPECT_TRUE(fs::is_directory(Game() / "user_data" / "story"));
  EXPECT_EQ(ReadTextFile(Game() / "user_data" / "kept.dat.bak"), "kept");
  EXPECT_EQ(ReadTextFile(Game() / "user_data" / "mine.rpl4_566"), "new");
}

// A chosen path is placed by its name: one below the game's folder as it
// was set (a relative one taken from the game's folder, the current one)
// names a file there also while a link to a folder outside stands at the
// folder's path.
TEST_F(WriteRaceTest, AChosenPathBelowTheGamesFolderIsPlacedThereWhateverStandsAtItsPath) {
  const fs::path lookalike = Outside() / "game";
  fs::create_directories(lookalike / "user_data");
  const std::map<std::string, std::string> before = FolderSnapshot(Outside());
  const ScopedCurrentFolder enter(Game());
  const fs::path moved = m_Folder / "game.moved";
  for (const fs::path& chosen : {Game() / "user_data" / "mine.rpl4_566", fs::path("../game/user_data/mine.rpl4_566")}) {
    SCOPED_TRACE(chosen);
    fs::rename(Game(), moved);
    fs::create_directory_symlink(lookalike, Game());
    platform::WriteProblem problem;
    EXPECT_TRUE(platform::WriteChosenFileAtomic(chosen, Bytes("new"), &problem)) << problem.reason;
    fs::remove(Game());
    fs::rename(moved, Game());
    EXPECT_EQ(FolderSnapshot(Outside()), before);
    EXPECT_EQ(ReadTextFile(Game() / "user_data" / "mine.rpl4_566"), "new");
    fs::remove(Game() / "user_data" / "mine.rpl4_566");
  }
}

// The stale-file clean-up removes nothing from a folder that links out of
// the game's, also when its files look like ours.
TEST_F(WriteRaceTest, TheCleanUpStaysInsideTheGamesFolder) {
  const std::string stale = ".player-4194305-0.tmp";
  WriteTextFile(Outside() / stale, "someone's");
  WriteTextFile(Game() / "user_data" / stale, "left by a killed player");
  fs::create_directory_symlink(Outside(), Game() / "linked");
  platform::RemoveStaleTemporaryFiles(Game() / "linked");
  platform::RemoveStaleTemporaryFiles(Game() / "user_data");
  EXPECT_TRUE(fs::exists(Outside() / stale));
  EXPECT_FALSE(fs::exists(Game() / "user_data" / stale));
}

// The two ways of leading a name in the game's folder to a file outside:
// a link, and a second name of the file itself (a hard link).
struct LinkOut {
  const char* name;
  void (*plant)(const fs::path& target, const fs::path& at);
};
constexpr LinkOut kLinksOut[] = {
    {"a link", [](const fs::path& target, const fs::path& at) { fs::create_symlink(target, at); }},
    {"a hard link", [](const fs::path& target, const fs::path& at) { fs::create_hard_link(target, at); }},
};

// The temporary file's name can be foreseen: whatever is put there first,
// a link out or a hard link to a file outside, is never written into.
TEST_F(WriteRaceTest, ATemporaryFileNameTakenFirstIsNotWrittenThrough) {
  for (const LinkOut& c : kLinksOut) {
    SCOPED_TRACE(c.name);
    AtNext(platform::RacePoint::TemporaryFileNamed, [&](const fs::path& folder, const std::string& name) {
      c.plant(Outside() / "a.txt", folder / name);
    });
    platform::WriteProblem problem;
    EXPECT_TRUE(platform::WriteFileAtomic(Game() / "user_data" / "Option.dat", Bytes("new"), &problem))
        << problem.reason;
    EXPECT_EQ(ReadTextFile(Game() / "user_data" / "Option.dat"), "new");
    EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "precious");
    for (const auto& entry : fs::directory_iterator(Game() / "user_data")) {
      if (entry.path().filename() != "Option.dat") fs::remove(entry.path());
    }
  }
}

// The report, checked as a regular file, is a link out, or a second name
// of a file outside, by the time it is opened for appending: the open does
// not follow the link, and the file opened is looked at for other names.
TEST_F(WriteRaceTest, AReportSwappedForALinkIsNotAppendedThrough) {
  for (const LinkOut& c : kLinksOut) {
    SCOPED_TRACE(c.name);
    WriteTextFile(Game() / "Report_Game.txt", "");
    AtNext(platform::RacePoint::AppendChecked, [&](const fs::path& folder, const std::string& name) {
      fs::remove(folder / name);
      c.plant(Outside() / "a.txt", folder / name);
    });
    platform::WriteProblem problem;
    const int fd = platform::OpenForAppending(Game() / "Report_Game.txt", &problem);
    if (fd >= 0) {
      (void)::write(fd, "line\n", 5);
      ::close(fd);
    }
    EXPECT_LT(fd, 0);
    EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "precious");
    fs::remove(Game() / "Report_Game.txt");
  }
}

// A named pipe swapped in for the report: without a reader the open must
// not wait for one, and with a reader the open succeeds but the file is no
// regular file and is refused.
TEST_F(WriteRaceTest, AReportSwappedForAPipeIsNeitherWaitedOnNorAppendedTo) {
  const fs::path report = Game() / "Report_Game.txt";
  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "with a reader" : "without a reader");
    WriteTextFile(report, "");
    int readerFd = -1;
    AtNext(platform::RacePoint::AppendChecked, [&](const fs::path& folder, const std::string& name) {
      fs::remove(folder / name);
      ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
      if (reader) readerFd = ::open((folder / name).c_str(), O_RDONLY | O_NONBLOCK);
    });
    auto opened = std::async(std::launch::async, [&report] { return platform::OpenForAppending(report); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // A blocked open is let go by a reader, so that the test ends.
      const int late = ::open(report.c_str(), O_RDONLY | O_NONBLOCK);
      ADD_FAILURE() << "the open waited for a reader";
      const int fd = opened.get();
      if (fd >= 0) ::close(fd);
      ::close(late);
    } else {
      const int fd = opened.get();
      EXPECT_LT(fd, 0);
      if (fd >= 0) ::close(fd);
    }
    if (readerFd >= 0) ::close(readerFd);
    fs::remove(report);
  }
}

}  // namespace
