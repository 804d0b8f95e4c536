#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <grp.h>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <functional>
#include <map>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_names.h"
#include "support/bound_by_file_modes.h"
#include "support/open_watch.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Bounds of a copy that only its bound on each file limits.
platform::FolderCopyBounds CopyBounds(std::size_t maxFileBytes) { return {maxFileBytes, 16, 1 << 20, 1000}; }

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class MapPathTest : public testing::Test {
 protected:
  void SetUp() override {
    // Names on disk are UTF-8; the program names them in CP932.
    fs::create_directories(m_Folder.path() / u8"表示" / u8"Data");
    WriteTextFile(m_Folder.path() / u8"表示" / u8"ソース.txt", "sjis");
    WriteTextFile(m_Folder.path() / u8"表示" / u8"Data" / u8"System.DAT", "case");
    WriteTextFile(m_Folder.path() / u8"ＡＢＣ.txt", "wide");
    WriteTextFile(m_Folder.path() / u8"same.txt", "lower");
    WriteTextFile(m_Folder.path() / u8"SAME.txt", "upper");
  }
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
};

TEST_F(MapPathTest, ResolvesNamesWhoseTrailByteIsABackslashAndNamesInAnotherCase) {
  struct Case {
    const char* program;  // CP932
    const char8_t* native;
    const char* content;
  };
  const Case cases[] = {
      {"表示\\ソース.txt", u8"表示/ソース.txt", "sjis"},
      {"表示\\data\\system.dat", u8"表示/Data/System.DAT", "case"},
      {"表示/DATA/SYSTEM.dat", u8"表示/Data/System.DAT", "case"},
      {".\\表示\\\\Data\\System.DAT", u8"./表示/Data/System.DAT", "case"},
      {"ａｂｃ.TXT", u8"ＡＢＣ.txt", "wide"},
      {"same.txt", u8"same.txt", "lower"},  // an exact match wins
      {"SAME.txt", u8"SAME.txt", "upper"},
      {"Same.TXT", u8"SAME.txt", "upper"},  // several match: the smallest name
  };
  for (const Case& c : cases) {
    const fs::path mapped = platform::MapPath(c.program);
    EXPECT_EQ(mapped, fs::path(c.native)) << fs::path(c.native).string();
    EXPECT_TRUE(mapped.is_relative());
    EXPECT_EQ(ReadTextFile(mapped), c.content) << fs::path(c.native).string();
  }
}

TEST_F(MapPathTest, KeepsMissingComponentsAsGiven) {
  EXPECT_EQ(platform::MapPath("DATA\\..\\表示\\new\\File.Txt"), fs::path(u8"DATA/../表示/new/File.Txt"));
  EXPECT_EQ(platform::MapPath("表示\\data\\New.dat"), fs::path(u8"表示/Data/New.dat"));
  EXPECT_EQ(platform::MapPath(""), fs::path());
  // 0x82 0x5C is no CP932 character, but its 0x5C is a trail byte all the same.
  EXPECT_EQ(platform::MapPath("a\x82\\b\\c"), fs::path(u8"a\uFFFDb/c"));
}

// Every entry is listed, under a name that maps back to it: names that
// CP932 cannot spell, or spells as another name, in their program form.
TEST_F(MapPathTest, FolderListingsGiveEveryNameInAFormThatMapsBackToItsFile) {
  const std::vector<std::string> natives = {
      reinterpret_cast<const char*>(u8"w\uFF5E.txt"),   // the program's own form of 0x8160
      reinterpret_cast<const char*>(u8"w\u301C.txt"),   // the JIS wave dash: also 0x8160
      reinterpret_cast<const char*>(u8"yen\u00A5.txt"), // 0x5C, a separator
      "a\\b.txt", reinterpret_cast<const char*>(u8"caf\u00E9.txt"), "caf\xE9.txt"};
  for (const std::string& name : natives) WriteTextFile(m_Folder.path() / u8"表示" / name, name);
  std::vector<std::string> names = platform::ListFolder("表示");
  ASSERT_EQ(names.size(), natives.size() + 2);  // and Data, ソース.txt
  std::vector<std::string> read;
  for (const std::string& name : names) {
    const fs::path mapped = platform::MapPath("表示\\" + name);
    EXPECT_EQ(mapped.parent_path(), fs::path(u8"表示")) << name;
    if (fs::is_regular_file(mapped) && mapped.filename() != u8"ソース.txt") read.push_back(ReadTextFile(mapped));
  }
  std::sort(read.begin(), read.end());
  std::vector<std::string> expected = natives;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(read, expected);
}

// Names match without regard to case, also names CP932 cannot spell.
TEST(SameFileName, MatchesNamesInAnotherCase) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"Data.DAT", "data.dat", true},
      {"ＡＢＣ.txt", "ａｂｃ.TXT", true},
      {platform::ProgramName("Caf\xC3\xA9"), platform::ProgramName("cAF\xC3\xA9"), true},
      {platform::ProgramName("Jeu\xE9"), platform::ProgramName("jeu\xE9"), true},
      {platform::ProgramName("caf\xC3\xA9"), platform::ProgramName("caf\xC3\x89"), false},  // é, É: CP932 has neither
      {"a.dat", "b.dat", false},
      // Bytes that make no well-formed character match only themselves.
      {platform::ProgramName("\x80"), platform::ProgramName("\xED\xB4\x80"), false},  // a surrogate's bytes
      {platform::ProgramName("\xC1\x81"), "a", false},                                 // an overlong 'A'
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SameFileName(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(MapPathTest, FolderListingsGiveEveryEntryOfALargeFolderUnderEitherCase) {
  // More entries than one read of the folder returns.
  std::vector<std::string> expected;
  for (int i = 0; i < 600; ++i) {
    expected.push_back("a file with a long name to fill the room " + std::to_string(i) + ".txt");
    WriteTextFile(m_Folder.path() / u8"表示" / u8"Data" / expected.back(), "");
  }
  expected.push_back("System.DAT");
  std::sort(expected.begin(), expected.end());
  for (const char* folder : {"表示\\Data", "表示\\DATA"}) {
    std::vector<std::string> names = platform::ListFolder(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << folder;
  }
  EXPECT_TRUE(platform::ListFolder("表示\\missing").empty());
}

TEST_F(MapPathTest, FindEntriesTellsWhichNamesAFolderHoldsExactly) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(platform::FindEntries("表示", Names{"Data", "data", "ソース.txt", "missing"}),
            (std::vector<bool>{true, false, true, false}));
  // The folder named in another case is found; the names inside are not.
  EXPECT_EQ(platform::FindEntries("表示\\DATA", Names{"system.dat", "System.DAT"}),
            (std::vector<bool>{false, true}));
  EXPECT_EQ(platform::FindEntries("表示\\missing", Names{"Data"}), std::vector<bool>{false});
}

TEST_F(MapPathTest, AbsolutePathsStartAtTheRoot) {
  const std::string folder = m_Folder.path().string();  // ASCII temporary folder
  std::string program = folder;
  std::replace(program.begin(), program.end(), '/', '\\');
  EXPECT_EQ(platform::MapPath(program + "\\表示\\DATA\\system.dat"),
            m_Folder.path() / u8"表示" / u8"Data" / u8"System.DAT");
}

TEST_F(MapPathTest, DriveLetterPathsNameNothing) {
  // A folder called "C:" must not be taken for the drive.
  fs::create_directory(m_Folder / "C:");
  for (const char* path : {"C:\\", "C:\\same.txt", "c:same.txt", "C:"}) {
    SCOPED_TRACE(path);
    const fs::path mapped = platform::MapPath(path);
    std::error_code error;
    EXPECT_FALSE(fs::exists(mapped, error));
    EXPECT_FALSE(fs::create_directory(mapped, error));
    EXPECT_TRUE(platform::ListFolder(path).empty());
    EXPECT_FALSE(platform::WriteFileAtomic(mapped, Bytes("x")));
  }
  EXPECT_TRUE(fs::is_empty(m_Folder / "C:"));
}

TEST_F(MapPathTest, ProgramFilesAreReadUnderTheNameGivenOrOneInAnotherCase) {
  fs::create_directory(m_Folder / "C:");
  WriteTextFile(m_Folder / "C:" / "same.txt", "drive");
  // A colon after a digit names no drive: "1:" is a folder's name.
  fs::create_directory(m_Folder / "1:");
  WriteTextFile(m_Folder / "1:" / "same.txt", "digit");
  struct Case {
    const char* program;  // CP932
    const char* content;  // nullptr: cannot be read
  };
  const Case cases[] = {
      {"表示\\ソース.txt", "sjis"},
      {"表示\\data\\system.dat", "case"},
      {"same.txt", "lower"},
      {"Same.TXT", "upper"},
      {"C:\\same.txt", nullptr},
      {"1:\\same.txt", "digit"},
      {"表示", nullptr},
      {"表示\\missing.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<std::uint8_t> bytes = Bytes("kept");
    std::string reason;
    EXPECT_EQ(platform::ReadProgramFile(c.program, platform::SizeBound{SIZE_MAX}, bytes, reason),
              c.content != nullptr);
    EXPECT_EQ(bytes, Bytes(c.content != nullptr ? c.content : "kept"));
  }
}

TEST_F(MapPathTest, FoldersAreMadeWhereNoEntryMatchesTheName) {
  const fs::path folder = m_Folder.path() / u8"表示";
  platform::MakeFolder("表示\\DATA");
  platform::MakeFolder("表示\\ソース.TXT");
  EXPECT_EQ(Entries(folder).size(), 2u);  // Data and ソース.txt alone
  platform::MakeFolder("表示\\data\\New");
  EXPECT_TRUE(fs::is_directory(folder / "Data" / "New"));
  platform::MakeFolder("C:");
  EXPECT_FALSE(fs::exists(m_Folder / "C:"));

  EXPECT_TRUE(platform::IsFolder("表示\\data"));
  EXPECT_TRUE(platform::IsFolder("表示\\Data\\new"));
  EXPECT_FALSE(platform::IsFolder("表示\\ソース.txt"));
  EXPECT_FALSE(platform::IsFolder("表示\\missing"));
}

TEST(ReadWholeFile, ReadsFilesOfEverySizeWhole) {
  TempFolder folder;
  // Files around the size of the first read (64 KiB) and across the growth
  // of the buffer, and one whose size the system does not know beforehand.
  // Each is read into the vector that holds the one before, the last into a
  // longer one.
  std::vector<std::uint8_t> bytes;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                 std::size_t{65537}, std::size_t{200000}, std::size_t{1}}) {
    SCOPED_TRACE(size);
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    WriteTextFile(folder / "file", text);
    ASSERT_TRUE(platform::ReadWholeFile(folder / "file", bytes));
    EXPECT_EQ(bytes, Bytes(text));
  }
  std::vector<std::uint8_t> status;
  ASSERT_TRUE(platform::ReadWholeFile("/proc/self/status", status));
  EXPECT_NE(std::string(status.begin(), status.end()).find("Pid:"), std::string::npos);
}

class WriteFileAtomicTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetWriteFunctionForTests(nullptr); }
  TempFolder m_Folder;
};

TEST_F(WriteFileAtomicTest, CreatesAndReplacesFilesAndReadsThemBack) {
  const fs::path target = m_Folder / "save.dat";
  ASSERT_TRUE(platform::WriteFileAtomic(target, Bytes("first")));
  ASSERT_TRUE(platform::WriteFileAtomic(target, Bytes("second, longer")));
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(platform::ReadWholeFile(target, read));
  EXPECT_EQ(read, Bytes("second, longer"));
  ASSERT_TRUE(platform::WriteFileAtomic(target, {}));
  ASSERT_TRUE(platform::ReadWholeFile(target, read));
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(Entries(m_Folder.path()), std::vector<std::string>{"save.dat"});
}

TEST_F(WriteFileAtomicTest, WritesANameOfTheLongestLengthTheFileSystemAllows) {
  const fs::path target = m_Folder / std::string(255, 'n');
  ASSERT_TRUE(platform::WriteFileAtomic(target, Bytes("long")));
  EXPECT_EQ(ReadTextFile(target), "long");
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(WriteFileAtomicTest, TemporaryFilesOfEndedProcessesAreRemovedByTheNextWrite) {
  const std::string stale = ".player-" + std::to_string(EndedProcess()) + "-3.tmp";
  const std::string live = ".player-" + std::to_string(::getppid()) + "-3.tmp";
  // Digits past any process id are no process's, even where their low 32
  // bits name one that ended.
  const std::string pastAnyPid = ".player-" + std::to_string((std::uint64_t{1} << 32) + EndedProcess()) + "-3.tmp";
  for (const std::string& name : {stale, live, pastAnyPid, std::string(".player-x-1.tmp"),
                                  std::string("notes.tmp")})
    WriteTextFile(m_Folder / name, "left over");
  ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "save.dat", Bytes("x")));
  // Only ours, and only those whose process is gone.
  std::vector<std::string> expected{live, pastAnyPid, ".player-x-1.tmp", "notes.tmp", "save.dat"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(m_Folder.path()), expected);
}

ssize_t WriteHalfThenFail(int fd, const void* data, std::size_t size) {
  if (size > 1) return ::write(fd, data, size / 2);
  errno = ENOSPC;
  return -1;
}

ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }

TEST_F(WriteFileAtomicTest, AFailedWriteKeepsTheOldFile) {
  const fs::path target = m_Folder / "options.dat";
  WriteTextFile(target, "old");
  for (platform::WriteFunction failing : {&WriteHalfThenFail, &WriteNothing}) {
    platform::SetWriteFunctionForTests(failing);
    EXPECT_FALSE(platform::WriteFileAtomic(target, Bytes("a new text that does not fit")));
    EXPECT_EQ(ReadTextFile(target), "old");
    EXPECT_EQ(Entries(m_Folder.path()), std::vector<std::string>{"options.dat"});
  }
}

TEST_F(WriteFileAtomicTest, AnUnwritableFolderFailsAndTouchesNothing) {
  // A regular file where the folder should be: unwritable even for root.
  WriteTextFile(m_Folder / "user_data", "not a folder");
  EXPECT_FALSE(platform::WriteFileAtomic(m_Folder / "user_data" / "Option.dat", Bytes("x")));
  // A folder where the file should be cannot be replaced.
  fs::create_directory(m_Folder / "Boot.dat");
  EXPECT_FALSE(platform::WriteFileAtomic(m_Folder / "Boot.dat", Bytes("x")));
  EXPECT_EQ(ReadTextFile(m_Folder / "user_data"), "not a folder");
  EXPECT_EQ(Entries(m_Folder.path()), (std::vector<std::string>{"Boot.dat", "user_data"}));
}

// A replaced file keeps its read and write bits within the umask; a game's
// file shipped set-user-ID, sticky or executable (6777: run as root, a
// set-user-ID-root program anyone may change) gives the save none of them.
TEST_F(WriteFileAtomicTest, AReplacedFileKeepsOnlyItsReadAndWriteBitsAndANewOneTakesTheUsualMode) {
  const fs::path kept = m_Folder / "Option.dat";
  WriteTextFile(kept, "old");
  const struct {
    mode_t mode, umask, written;
  } cases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0604, 022, 0604}, {06777, 022, 0644}, {04755, 022, 0644},
      {01666, 022, 0644}, {0755, 022, 0644}, {0666, 077, 0600}, {06777, 0, 0666},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << " under umask " << c.umask);
    ASSERT_EQ(::chmod(kept.c_str(), c.mode), 0);
    const mode_t mask = ::umask(c.umask);
    const bool written = platform::WriteFileAtomic(kept, Bytes("new"));
    ::umask(mask);
    ASSERT_TRUE(written);
    struct stat st;
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.written);
  }
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "new.dat", Bytes("x")));
  ::umask(mask);
  EXPECT_EQ(fs::status(m_Folder / "new.dat").permissions(), fs::perms(0644));
}

// A save kept elsewhere through a symbolic link is written where the link
// leads, atomically beside that file; the link stays a link.
TEST_F(WriteFileAtomicTest, WritesThroughSymbolicLinksBesideTheFileTheyName) {
  const fs::path user = m_Folder / "user_data", elsewhere = m_Folder / "elsewhere";
  fs::create_directories(user);
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    fs::path link;    // in user_data, Option.dat
    fs::path named;   // what it names
    fs::path lands;   // the file written
  };
  const Case cases[] = {
      {"relative", "../elsewhere/a.dat", "", elsewhere / "a.dat"},
      {"absolute", elsewhere / "b.dat", "", elsewhere / "b.dat"},
      {"a chain", "chain.dat", "../elsewhere/c.dat", elsewhere / "c.dat"},
      {"to a file not made yet", "../elsewhere/d.dat", "", elsewhere / "d.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path option = user / "Option.dat";
    fs::remove(option);
    fs::remove(user / "chain.dat");
    fs::create_symlink(c.link, option);
    if (!c.named.empty()) fs::create_symlink(c.named, user / c.link);
    if (std::string(c.name) != "to a file not made yet") WriteTextFile(c.lands, "old");
    ASSERT_TRUE(platform::WriteFileAtomic(option, Bytes("new")));
    EXPECT_TRUE(fs::is_symlink(option));
    EXPECT_EQ(ReadTextFile(c.lands), "new");
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder.path() / "elsewhere"))
      EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();
  }
  // A loop of links names no file: nothing is written.
  fs::create_symlink("loop2", user / "loop1");
  fs::create_symlink("loop1", user / "loop2");
  EXPECT_FALSE(platform::WriteFileAtomic(user / "loop1", Bytes("x")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(user / "loop1")));
}

// Writes kept inside the game's folder: a game folder and, beside it, a
// folder outside it that holds a precious file and a named pipe.
class ConfinedWriteTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Game() / "user_data");
    fs::create_directories(Outside() / "saves");
    WriteTextFile(Outside() / "a.txt", "precious");
    ASSERT_EQ(::mkfifo((Outside() / "pipe").c_str(), 0644), 0);
    WriteTextFile(Game() / "kept.dat", "inside");
    ASSERT_TRUE(platform::ConfineWritesTo(Game()));
  }
  void TearDown() override { platform::EndWriteConfinementForTests(); }
  fs::path Game() const { return m_Folder / "game"; }
  fs::path Outside() const { return m_Folder / "outside"; }

  TempFolder m_Folder;
};

TEST_F(ConfinedWriteTest, WritesOnlyRegularFilesWhoseRealPathIsInsideTheGamesFolder) {
  struct Case {
    const char* name;
    const char* target;  // in the game's folder
    std::vector<std::pair<const char*, const char*>> links;  // made first: link, what it names
    const char* refused;  // in the reason; nullptr when the write is done
    const char* lands;    // the file written, in the game's folder
  };
  const Case cases[] = {
      {"a new file", "user_data/Option.dat", {}, nullptr, "user_data/Option.dat"},
      {"a file there", "kept.dat", {}, nullptr, "kept.dat"},
      {"a link to a file inside", "user_data/Option.dat", {{"user_data/Option.dat", "../kept.dat"}}, nullptr,
       "kept.dat"},
      {"a dangling link inside", "user_data/Option.dat", {{"user_data/Option.dat", "../new.dat"}}, nullptr,
       "new.dat"},
      {"a link to a file outside", "Report_Game.txt", {{"Report_Game.txt", "../outside/a.txt"}}, "outside", nullptr},
      {"an absolute link outside", "Report_Game.txt", {{"Report_Game.txt", "@/outside/a.txt"}}, "outside", nullptr},
      {"a chain that leaves", "user_data/Option.dat",
       {{"user_data/Option.dat", "chain.dat"}, {"user_data/chain.dat", "../../outside/a.txt"}}, "outside", nullptr},
      {"a link to a pipe outside", "user_data/Option.dat", {{"user_data/Option.dat", "../../outside/pipe"}},
       "outside", nullptr},
      {"a dangling link outside", "user_data/Option.dat", {{"user_data/Option.dat", "../../outside/new.dat"}},
       "outside", nullptr},
      {"a folder linked outside", "user_data/story/Story01.dat", {{"user_data/story", "../../outside/saves"}},
       "outside", nullptr},
      {"a link out and back in", "user_data/Option.dat", {{"user_data/Option.dat", "@/game/kept.dat"}}, nullptr,
       "kept.dat"},
      {"a pipe inside", "user_data/pipe", {}, "not a regular file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, named] : c.links) {
      const std::string text = named;
      fs::create_symlink(text.starts_with("@") ? m_Folder.path().string() + text.substr(1) : text, Game() / link);
    }
    if (std::string(c.name) == "a pipe inside") {
      ASSERT_EQ(::mkfifo((Game() / c.target).c_str(), 0644), 0);
    }
    const std::map<std::string, std::string> outside = FolderSnapshot(Outside());
    const std::map<std::string, std::string> linksBefore = FolderSnapshot(Game());

    // Appending to a file that exists follows the same rules.
    platform::WriteProblem appendProblem;
    const int appended = platform::OpenForAppending(Game() / c.target, &appendProblem);
    if (appended >= 0) ::close(appended);
    platform::WriteProblem problem;
    const bool written = platform::WriteFileAtomic(Game() / c.target, Bytes("new"), &problem);

    EXPECT_EQ(FolderSnapshot(Outside()), outside);
    if (c.refused) {
      EXPECT_FALSE(written);
      EXPECT_EQ(problem.error, 0);
      EXPECT_NE(problem.reason.find(c.refused), std::string::npos) << problem.reason;
      EXPECT_LT(appended, 0);
      EXPECT_EQ(appendProblem.error, 0) << appendProblem.reason;
      EXPECT_EQ(FolderSnapshot(Game()), linksBefore) << "the game's folder was written into";
    } else {
      EXPECT_TRUE(written) << problem.reason;
      EXPECT_EQ(ReadTextFile(Game() / c.lands), "new");
      // Links written through stay links.
      for (const auto& [link, named] : c.links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Game() / link)));
    }
    for (const auto& [link, named] : c.links) fs::remove(Game() / link);
    fs::remove(Game() / "user_data" / "Option.dat");
    fs::remove(Game() / "user_data" / "pipe");
    fs::remove(Game() / "new.dat");
    WriteTextFile(Game() / "kept.dat", "inside");
  }
}

// The game's folder may itself be a link (its saves kept on another disk):
// its real path is the folder, and relative paths are taken from it.
TEST_F(ConfinedWriteTest, AGameFolderThatIsALinkIsWrittenInto) {
  fs::create_symlink(Game(), m_Folder / "linked");
  ASSERT_TRUE(platform::ConfineWritesTo(m_Folder / "linked"));
  ScopedCurrentFolder enter(m_Folder / "linked");
  EXPECT_TRUE(platform::WriteFileAtomic("user_data/Option.dat", Bytes("new")));
  EXPECT_TRUE(platform::WriteFileAtomic(m_Folder / "linked" / "kept.dat", Bytes("new")));
  EXPECT_EQ(ReadTextFile(Game() / "user_data" / "Option.dat"), "new");
  EXPECT_EQ(ReadTextFile(Game() / "kept.dat"), "new");
  EXPECT_FALSE(platform::WriteFileAtomic("../outside/a.txt", Bytes("new")));
  EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "precious");
}

// A real path is split on '/' alone: a folder named "..\victim" inside the
// game is a folder of that name, and a link to it leads every change into
// it, never into the "victim" folder beside the game.
TEST_F(ConfinedWriteTest, ABackslashInAFolderNameIsPartOfTheName) {
  const fs::path victim = m_Folder / "victim";
  fs::create_directories(victim);
  WriteTextFile(victim / "Boot.dat", "precious");
  WriteTextFile(victim / "Option.dat", "precious");
  const fs::path named = Game() / "..\\victim";
  fs::create_directories(named);
  WriteTextFile(named / "Option.dat", "unreadable");
  fs::remove(Game() / "user_data");
  fs::create_directory_symlink("..\\victim", Game() / "user_data");
  fs::create_directories(m_Folder / "default");
  WriteTextFile(m_Folder / "default" / "System.dat", "system");
  const std::map<std::string, std::string> before = FolderSnapshot(victim);

  const fs::path user = Game() / "user_data";
  platform::WriteProblem problem;
  EXPECT_TRUE(platform::WriteFileAtomic(user / "Boot.dat", Bytes("new"), &problem)) << problem.reason;
  EXPECT_TRUE(platform::MakeFolder((user / "story").string(), &problem)) << problem.reason;
  EXPECT_TRUE(platform::RenameInFolder(user / "Option.dat", "Option.dat.bak", &problem)) << problem.reason;
  EXPECT_TRUE(platform::CopyFolder(m_Folder / "default", user / "data", CopyBounds(100), &problem)) << problem.reason;
  const int appended = platform::OpenForAppending(user / "Boot.dat", &problem);
  EXPECT_GE(appended, 0) << problem.reason;
  if (appended >= 0) ::close(appended);

  EXPECT_EQ(FolderSnapshot(victim), before);
  EXPECT_EQ(ReadTextFile(named / "Boot.dat"), "new");
  EXPECT_TRUE(fs::is_directory(named / "story"));
  EXPECT_EQ(ReadTextFile(named / "Option.dat.bak"), "unreadable");
  EXPECT_EQ(ReadTextFile(named / "data" / "System.dat"), "system");
}

// A folder beside the game's whose name begins with the game folder's name
// is not inside it: every change through a link to it is refused, and
// neither that folder (a left-over temporary file of an ended process
// included) nor the game's own changes.
TEST_F(ConfinedWriteTest, AFolderWhoseNameBeginsWithTheGamesIsOutsideIt) {
  const fs::path lookAlike = m_Folder / "game-saves";
  fs::create_directories(lookAlike / "story");
  WriteTextFile(lookAlike / "Option.dat", "precious");
  const std::string stale = ".player-" + std::to_string(EndedProcess()) + "-0.tmp";
  WriteTextFile(lookAlike / stale, "theirs");
  fs::create_directories(Game() / "default");
  WriteTextFile(Game() / "default" / "System.dat", "system");
  fs::create_directory_symlink("../../game-saves", Game() / "user_data" / "saves");
  const fs::path linked = Game() / "user_data" / "saves";
  const std::map<std::string, std::string> beside = FolderSnapshot(lookAlike);
  const std::map<std::string, std::string> game = FolderSnapshot(Game());

  const struct {
    const char* name;
    std::function<bool(platform::WriteProblem*)> change;
  } cases[] = {
      {"a file written", [&](auto* p) { return platform::WriteFileAtomic(linked / "Option.dat", Bytes("new"), p); }},
      {"a file appended to",
       [&](auto* p) {
         const int fd = platform::OpenForAppending(linked / "Option.dat", p);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
       }},
      {"a folder made", [&](auto* p) { return platform::MakeFolder((linked / "story2").string(), p); }},
      {"a file renamed", [&](auto* p) { return platform::RenameInFolder(linked / "Option.dat", "Option.bak", p); }},
      {"a folder copied",
       [&](auto* p) { return platform::CopyFolder(Game() / "default", linked / "data", CopyBounds(100), p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::WriteProblem problem;
    EXPECT_FALSE(c.change(&problem));
    EXPECT_EQ(problem.error, 0);
    EXPECT_NE(problem.reason.find("outside the game's folder"), std::string::npos) << problem.reason;
    EXPECT_EQ(FolderSnapshot(lookAlike), beside);
    EXPECT_EQ(FolderSnapshot(Game()), game);
  }
  platform::RemoveStaleTemporaryFiles(linked);
  EXPECT_EQ(FolderSnapshot(lookAlike), beside);
}

// A rename takes a plain name of the same folder: each kind of bad new name
// is refused as invalid, with nothing moved inside the game's folder or
// out of it.
TEST_F(ConfinedWriteTest, ARenameToABadNameIsRefusedWithNothingMoved) {
  fs::create_directories(Game() / "user_data" / "story");
  WriteTextFile(Game() / "user_data" / "Option.dat", "options");
  const std::map<std::string, std::string> outside = FolderSnapshot(Outside());
  const std::map<std::string, std::string> game = FolderSnapshot(Game());
  for (const std::string newName : {"", "story/Option.dat", "../../outside/Option.dat", ".", ".."}) {
    SCOPED_TRACE("\"" + newName + "\"");
    platform::WriteProblem problem;
    EXPECT_FALSE(platform::RenameInFolder(Game() / "user_data" / "Option.dat", newName, &problem));
    EXPECT_EQ(problem.error, EINVAL) << problem.reason;
    EXPECT_EQ(FolderSnapshot(Outside()), outside);
    EXPECT_EQ(FolderSnapshot(Game()), game);
  }
  // A plain name is taken.
  EXPECT_TRUE(platform::RenameInFolder(Game() / "user_data" / "Option.dat", "Option.dat.bak"));
  EXPECT_EQ(ReadTextFile(Game() / "user_data" / "Option.dat.bak"), "options");
}

// Renames, folders made and copies are changes like writes: a folder that
// links out of the game's is left as it is, and the refusal named.
TEST_F(ConfinedWriteTest, RenamesFoldersAndCopiesStayInsideTheGamesFolder) {
  fs::create_directory_symlink(Outside(), Game() / "linked");
  fs::create_directories(Game() / "default");
  WriteTextFile(Game() / "default" / "System.dat", "system");
  const std::map<std::string, std::string> before = FolderSnapshot(Outside());
  platform::WriteProblem renamed, made, copied;
  EXPECT_FALSE(platform::RenameInFolder(Game() / "linked" / "a.txt", "a.txt.bak", &renamed));
  EXPECT_FALSE(platform::MakeFolder((Game() / "linked" / "story").string(), &made));
  EXPECT_FALSE(platform::CopyFolder(Game() / "default", Game() / "linked" / "data", CopyBounds(100), &copied));
  for (const platform::WriteProblem* problem : {&renamed, &made, &copied}) {
    EXPECT_EQ(problem->error, 0);
    EXPECT_NE(problem->reason.find("outside the game's folder"), std::string::npos) << problem->reason;
  }
  EXPECT_EQ(FolderSnapshot(Outside()), before);
}

// The copy of a folder takes folders, regular files up to the bound and
// links as links; anything else ends it, naming the entry, and what it made
// is removed.
TEST_F(ConfinedWriteTest, AFolderIsCopiedWholeOrNotAtAll) {
  const fs::path from = Game() / "default";
  fs::create_directories(from / "database");
  WriteTextFile(from / "System.dat", "system");
  WriteTextFile(from / "database" / "Anime.dat", "anime");
  fs::create_symlink("../../outside/a.txt", from / "database" / "out.dat");
  platform::WriteProblem problem;
  ASSERT_TRUE(platform::CopyFolder(from, Game() / "data", CopyBounds(6), &problem)) << problem.reason;
  EXPECT_EQ(FolderSnapshot(Game() / "data"), FolderSnapshot(from));

  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string reason;
  } cases[] = {
      {"a file over the bound", [&] { WriteTextFile(from / "database" / "Big.dat", "1234567"); },
       "database/Big.dat : larger than 6 bytes"},
      {"a sparse file over the bound", [&] { fs::resize_file(from / "System.dat", std::uintmax_t{4} << 30); },
       "System.dat : larger than 6 bytes"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo((from / "database" / "pipe").c_str(), 0600), 0); },
       "database/pipe : not a regular file (a pipe, socket or device)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Game() / "copy");
    c.spoil();
    EXPECT_FALSE(platform::CopyFolder(from, Game() / "copy", CopyBounds(6), &problem));
    EXPECT_EQ(problem.reason, c.reason);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Game() / "copy")));
    fs::remove(from / "database" / "Big.dat");
    fs::remove(from / "database" / "pipe");
    WriteTextFile(from / "System.dat", "system");
  }
  // A full disk is named as the system names it.
  platform::SetWriteFunctionForTests([](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(platform::CopyFolder(from, Game() / "copy", CopyBounds(6), &problem));
  platform::SetWriteFunctionForTests(nullptr);
  EXPECT_EQ(problem.error, ENOSPC);
  EXPECT_NE(problem.reason.find(std::strerror(ENOSPC)), std::string::npos) << problem.reason;
  EXPECT_FALSE(fs::exists(Game() / "copy"));
}

// A copy's depth, total and entries are held exactly at their bounds: at a
// bound it is made, one past it is refused with the entry and why, and
// nothing is left.
TEST_F(ConfinedWriteTest, ACopyIsHeldToItsDepthItsTotalAndItsEntriesExactlyAtEachBound) {
  const platform::FolderCopyBounds bounds{100, 3, 150, 6};
  const struct {
    const char* name;
    const char* folders;
    std::size_t first, second;  // the bytes of two files, one in the deepest folder
    std::string refused;        // the end of the reason; empty: made
    int more = 0;               // empty files beside the first
  } cases[] = {
      {"folders exactly at the depth", "a/b/c", 10, 10, ""},
      {"folders one past the depth", "a/b/c/d", 10, 10, "a/b/c/d : more than 3 levels of folders"},
      {"files exactly at the total", "a", 100, 50, ""},
      {"files one byte past the total", "a", 100, 51, " : more than 150 bytes in all"},
      {"entries exactly at their bound", "a/b/c", 10, 10, "", 1},
      {"entries one past their bound", "a/b/c", 10, 10, "a/b/c : more than 6 files and folders", 2},
      // The top folder alone: its entries are counted before any is copied.
      {"top entries exactly at their bound", "", 10, 10, "", 4},
      {"top entries one past their bound", "", 10, 10, ". : more than 6 files and folders", 5},
      {"top entries well past their bound", "", 10, 10, ". : more than 6 files and folders", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path from = m_Folder / "from";
    fs::remove_all(from);
    fs::remove_all(Game() / "copy");
    fs::create_directories(from / c.folders);
    WriteTextFile(from / "first.dat", std::string(c.first, 'f'));
    WriteTextFile(from / c.folders / "second.dat", std::string(c.second, 's'));
    for (int i = 0; i < c.more; ++i) WriteTextFile(from / ("more" + std::to_string(i)), "");
    const std::map<std::string, std::string> game = FolderSnapshot(Game());
    platform::WriteProblem problem;
    const bool copied = platform::CopyFolder(from, Game() / "copy", bounds, &problem);
    if (c.refused.empty()) {
      EXPECT_TRUE(copied) << problem.reason;
      EXPECT_EQ(FolderSnapshot(Game() / "copy"), FolderSnapshot(from));
      continue;
    }
    EXPECT_FALSE(copied);
    EXPECT_TRUE(problem.reason.ends_with(c.refused)) << problem.reason;
    EXPECT_EQ(FolderSnapshot(Game()), game);
  }
}

// What a copy saw each time it asked whether to stop.
struct CopyWatch {
  fs::path game;
  int asked = 0;
  int stopAt = 0;         // the question answered "stop"; 0: none
  bool namedEarly = false;  // the copy's own name was there before it was whole
  bool madeAside = false;   // a temporary folder stood in the game's folder
};
CopyWatch g_CopyWatch;

bool WatchCopy() {
  CopyWatch& watch = g_CopyWatch;
  ++watch.asked;
  watch.namedEarly = watch.namedEarly || fs::exists(fs::symlink_status(watch.game / "copy"));
  for (const fs::directory_entry& entry : fs::directory_iterator(watch.game))
    watch.madeAside = watch.madeAside || (entry.path().filename().string().starts_with(".player-") &&
                                          entry.is_directory());
  return watch.asked == watch.stopAt;
}

// The copy is made aside and takes its name only when whole; a stop asked
// for at any point of it (between entries, inside a file) ends it with
// nothing left, as if it had never begun.
TEST_F(ConfinedWriteTest, ACopyTakesItsNameOnlyWhenWholeAndAStopLeavesNothing) {
  const fs::path from = m_Folder / "from";
  fs::create_directories(from / "database" / "more");
  WriteTextFile(from / "System.dat", "system");
  WriteTextFile(from / "database" / "Anime.dat", std::string(300000, 'a'));  // several pieces
  WriteTextFile(from / "database" / "more" / "Effect.dat", "effect");
  fs::create_symlink("../System.dat", from / "database" / "linked.dat");
  platform::FolderCopyBounds bounds{1 << 20, 8, 1 << 20, 100, &WatchCopy};
  g_CopyWatch = {Game()};
  platform::WriteProblem problem;
  ASSERT_TRUE(platform::CopyFolder(from, Game() / "copy", bounds, &problem)) << problem.reason;
  EXPECT_EQ(FolderSnapshot(Game() / "copy"), FolderSnapshot(from));
  EXPECT_FALSE(g_CopyWatch.namedEarly);
  EXPECT_TRUE(g_CopyWatch.madeAside);
  const int questions = g_CopyWatch.asked;
  ASSERT_GT(questions, 8);

  fs::remove_all(Game() / "copy");
  const std::map<std::string, std::string> game = FolderSnapshot(Game());
  for (const int stopAt : {1, 2, questions / 2, questions}) {
    SCOPED_TRACE(stopAt);
    g_CopyWatch = {Game()};
    g_CopyWatch.stopAt = stopAt;
    EXPECT_FALSE(platform::CopyFolder(from, Game() / "copy", bounds, &problem));
    EXPECT_EQ(problem.error, ECANCELED);
    EXPECT_TRUE(problem.reason.ends_with(" : stopped: the player was asked to close")) << problem.reason;
    EXPECT_EQ(FolderSnapshot(Game()), game);
  }
}

// Folders nested `depth` deep below `top`, each named "d", made from one
// level to the next (their path is longer than a path may be).
void MakeNestedFolders(const fs::path& top, int depth) {
  int dir = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && dir >= 0; ++level) {
    const int next = ::mkdirat(dir, "d", 0777) == 0 ? ::openat(dir, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(dir);
    dir = next;
  }
  ASSERT_GE(dir, 0);
  ::close(dir);
}

// A copy that a killed player left under its temporary name goes at the
// next start, as its other temporary files do, however deep it is and
// without following its links; that of a player that runs stays.
TEST_F(ConfinedWriteTest, ACopyCutShortIsRemovedAtTheNextStart) {
  const fs::path stale = Game() / (".player-" + std::to_string(EndedProcess()) + "-0.tmp");
  const fs::path live = Game() / (".player-" + std::to_string(::getppid()) + "-0.tmp");
  for (const fs::path& copy : {stale, live}) {
    fs::create_directories(copy / "database");
    WriteTextFile(copy / "database" / "Anime.dat", "half");
    fs::create_directory_symlink(Outside(), copy / "database" / "out");
    fs::create_symlink(Outside() / "a.txt", copy / "System.dat");
  }
  MakeNestedFolders(stale / "database", 300);
  const std::map<std::string, std::string> outside = FolderSnapshot(Outside());
  platform::RemoveStaleTemporaryFiles(Game());
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  EXPECT_EQ(ReadTextFile(live / "database" / "Anime.dat"), "half");
  EXPECT_EQ(FolderSnapshot(Outside()), outside);
}

// A leftover copy nested deeper than the process may open descriptors is
// removed too: the removal holds two folders open, not one a level.
TEST_F(ConfinedWriteTest, ALeftoverCopyDeeperThanTheDescriptorLimitIsRemoved) {
  const fs::path stale = Game() / (".player-" + std::to_string(EndedProcess()) + "-0.tmp");
  fs::create_directories(stale);
  MakeNestedFolders(stale, 400);
  WriteTextFile(stale / "System.dat", "half");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit;
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    platform::RemoveStaleTemporaryFiles(Game());
    ::_exit(fs::exists(fs::symlink_status(stale)) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the leftover stayed";
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
}

// A leftover the player cannot empty (folders an archive kept without write
// permission, 200 of 50 files, beside a chain of 2,000 nested folders) costs
// one look at each entry: the chain goes, the stuck folders stay whole, in
// about a second of processor time (a pass over them again at each level
// took 85 s). Run as another
// user when the test is root, whom permission bits do not stop.
TEST_F(ConfinedWriteTest, ALeftoverThePlayerCannotEmptyIsLookedAtOnceAnEntry) {
  const fs::path stale = Game() / (".player-" + std::to_string(EndedProcess()) + "-0.tmp");
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  ASSERT_EQ(::chmod(m_Folder.path().c_str(), 0711), 0);
  ASSERT_EQ(::chown(Game().c_str(), user, user), 0);
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
      ::_exit(3);
    fs::create_directory(stale);
    for (int i = 0; i < 200; ++i) {
      const fs::path stuck = stale / ("stuck" + std::to_string(i));
      fs::create_directory(stuck);
      for (int file = 0; file < 50; ++file) WriteTextFile(stuck / std::to_string(file), "kept");
      ::chmod(stuck.c_str(), 0555);
    }
    MakeNestedFolders(stale, 2000);
    // The processor's time, which other work on the machine hardly changes.
    timespec start, end;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    platform::RemoveStaleTemporaryFiles(Game());
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
    (void)!::write(result[1], &seconds, sizeof seconds);
    const bool chainGone = !fs::exists(stale / "d") && !fs::exists(stale / ".up-0");
    const bool stuckKept = fs::exists(stale / "stuck0" / "49") && fs::exists(stale / "stuck199" / "0");
    ::_exit(chainGone && stuckKept ? 0 : chainGone ? 2 : 1);
  }
  ::close(result[1]);
  double seconds = -1;
  ASSERT_EQ(::read(result[0], &seconds, sizeof seconds), static_cast<ssize_t>(sizeof seconds));
  ::close(result[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the chain stayed, 2: a stuck folder went, 3: no other user";
  EXPECT_LT(seconds, 10.0);
  RecordProperty("clean_up_seconds", std::to_string(seconds));
  // The test's own clean-up can empty the stuck folders again.
  for (int i = 0; i < 200; ++i) ::chmod((stale / ("stuck" + std::to_string(i))).c_str(), 0755);
}

// Once start-up set the game's folder, no empty folder lets writes out.
TEST_F(ConfinedWriteTest, AnEmptyFolderDoesNotEndTheConfinement) {
  EXPECT_FALSE(platform::ConfineWritesTo({}));
  EXPECT_FALSE(platform::WriteFileAtomic(Outside() / "a.txt", Bytes("new")));
  EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "precious");
}

// A file the person chose at a place inside the game's folder is written as
// the game's own files are, but through no link: a link the game ships at
// the name or on the way is refused and named, wherever it leads. The place
// is where the path comes to the game's folder, also by a link of the
// person's on the way there.
TEST_F(ConfinedWriteTest, AChosenFileInsideTheGamesFolderIsWrittenThroughNoLink) {
  fs::create_directories(Game() / "user_data" / "rpl4");
  fs::create_directory_symlink(Game(), m_Folder / "mine");
  const ScopedCurrentFolder enter(Game());
  const fs::path named = "user_data/rpl4/a.rpl4_566";
  struct Case {
    const char* name;
    fs::path chosen;
    std::vector<std::pair<fs::path, const char*>> links;  // in the game's folder: link, what it names
    const char* refused;  // in the reason; nullptr when written
  };
  const Case cases[] = {
      {"a free name", named, {}, nullptr},
      {"a free name, absolute", Game() / named, {}, nullptr},
      {"by the person's link to the game", m_Folder / "mine" / named, {}, nullptr},
      {"a link that names nothing", named, {{named, "../../../outside/new.txt"}}, "a link, not written through"},
      {"a link to a file outside", named, {{named, "../../../outside/a.txt"}}, "a link, not written through"},
      {"a link to a file inside", named, {{named, "../../kept.dat"}}, "a link, not written through"},
      {"a link by the person's way", m_Folder / "mine" / named, {{named, "../../../outside/a.txt"}},
       "a link, not written through"},
      {"a folder linked outside", "user_data/saves/a.rpl4_566", {{"user_data/saves", "../../outside/saves"}},
       "a link on the way"},
      {"a folder linked inside", "user_data/same/a.rpl4_566", {{"user_data/same", "rpl4"}}, "a link on the way"},
  };
  // Written whole (a chosen save) or opened and written (a developer's file).
  const struct {
    const char* name;
    std::function<bool(const fs::path&, platform::WriteProblem*)> write;
  } writers[] = {
      {"whole", [](const fs::path& path, platform::WriteProblem* problem) {
         return platform::WriteChosenFileAtomic(path, Bytes("new"), problem);
       }},
      {"opened", [](const fs::path& path, platform::WriteProblem* problem) {
         const int fd = platform::OpenChosenFile(path, platform::ChosenFileMode::Emptied, problem);
         const bool written = fd >= 0 && platform::WriteToOpenedFile(fd, Bytes("new"));
         if (fd >= 0) ::close(fd);
         return written;
       }},
  };
  for (const auto& writer : writers)
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, Game() / link);
    const std::map<std::string, std::string> outside = FolderSnapshot(Outside());
    const std::map<std::string, std::string> game = FolderSnapshot(Game());
    platform::WriteProblem problem;
    const bool written = writer.write(c.chosen, &problem);
    EXPECT_EQ(FolderSnapshot(Outside()), outside);
    if (c.refused) {
      EXPECT_FALSE(written);
      EXPECT_EQ(problem.error, 0);
      EXPECT_NE(problem.reason.find(c.refused), std::string::npos) << problem.reason;
      EXPECT_NE(problem.reason.find(Game().string()), std::string::npos) << problem.reason;
      EXPECT_EQ(FolderSnapshot(Game()), game);
    } else {
      EXPECT_TRUE(written) << problem.reason;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Game() / named)));
      EXPECT_EQ(ReadTextFile(Game() / named), "new");
    }
    for (const auto& [link, target] : c.links) fs::remove(Game() / link);
    fs::remove(Game() / named);
  }
}

// A file the person chose is theirs: it may lie outside the game's folder,
// but it too is replaced only when it is a regular file.
TEST_F(ConfinedWriteTest, AChosenFileMayLieOutsideTheGamesFolder) {
  // Files there that look like our temporary files are the person's too.
  const std::string stale = ".player-4194305-0.tmp";  // a process id above any the system gives
  WriteTextFile(Outside() / "saves" / stale, "theirs");
  EXPECT_TRUE(platform::WriteChosenFileAtomic(Outside() / "saves" / "mine.rpl4_566", Bytes("new")));
  EXPECT_EQ(ReadTextFile(Outside() / "saves" / "mine.rpl4_566"), "new");
  EXPECT_EQ(ReadTextFile(Outside() / "saves" / stale), "theirs");
  platform::WriteProblem problem;
  EXPECT_FALSE(platform::WriteChosenFileAtomic(Outside() / "pipe", Bytes("new"), &problem));
  EXPECT_EQ(problem.reason, "not a regular file");
  EXPECT_TRUE(fs::is_fifo(Outside() / "pipe"));
  // Its links are the person's own: written through.
  fs::create_symlink("../a.txt", Outside() / "saves" / "link.rpl4_566");
  EXPECT_TRUE(platform::WriteChosenFileAtomic(Outside() / "saves" / "link.rpl4_566", Bytes("new")));
  EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "new");
}

// A report that is a second name of a file outside (a hard link) is not
// appended to; written anew it is a file of its own, appended to again.
TEST_F(ConfinedWriteTest, AFileOfMoreThanOneNameIsNotAppendedTo) {
  const fs::path report = Game() / "Report_Game.txt";
  fs::create_hard_link(Outside() / "a.txt", report);
  platform::WriteProblem problem;
  const int refused = platform::OpenForAppending(report, &problem);
  EXPECT_LT(refused, 0);
  if (refused >= 0) ::close(refused);
  EXPECT_EQ(problem.error, 0);
  EXPECT_NE(problem.reason.find("hard links"), std::string::npos) << problem.reason;
  ASSERT_TRUE(platform::WriteFileAtomic(report, Bytes("first\n")));
  const int fd = platform::OpenForAppending(report, &problem);
  ASSERT_GE(fd, 0) << problem.reason;
  EXPECT_EQ(::write(fd, "second\n", 7), 7);
  ::close(fd);
  EXPECT_EQ(ReadTextFile(report), "first\nsecond\n");
  EXPECT_EQ(ReadTextFile(Outside() / "a.txt"), "precious");
}

// A full disk is named as the system names it: not as a refusal, nor as a
// missing permission.
TEST_F(ConfinedWriteTest, AFailedWriteNamesTheSystemsError) {
  for (const int error : {ENOSPC, EDQUOT}) {
    static int s_Error;
    s_Error = error;
    platform::SetWriteFunctionForTests([](int, const void*, std::size_t) -> ssize_t {
      errno = s_Error;
      return -1;
    });
    platform::WriteProblem problem;
    EXPECT_FALSE(platform::WriteFileAtomic(Game() / "kept.dat", Bytes("new"), &problem));
    platform::SetWriteFunctionForTests(nullptr);
    EXPECT_EQ(problem.error, error);
    EXPECT_EQ(problem.reason, std::strerror(error));
    EXPECT_EQ(ReadTextFile(Game() / "kept.dat"), "inside");
  }
}

// A file the user may not write, or one in a folder they may not write, is
// refused like a failed write: false, the old file kept, nothing left over.
TEST_F(WriteFileAtomicTest, AFileOrFolderTheUserMayNotWriteIsRefused) {
  const fs::path readOnlyFile = m_Folder / "Option.dat";
  const fs::path folder = m_Folder / "ranking";
  WriteTextFile(readOnlyFile, "old");
  fs::permissions(readOnlyFile, fs::perms(0444));
  fs::create_directories(folder);
  WriteTextFile(folder / "free.rkg", "old");
  fs::permissions(folder, fs::perms(0555));
  const int status = RunBoundByFileModes([&] {
    EXPECT_FALSE(platform::WriteFileAtomic(readOnlyFile, Bytes("new")));
    EXPECT_FALSE(platform::WriteFileAtomic(folder / "free.rkg", Bytes("new")));
    EXPECT_FALSE(platform::WriteFileAtomic(folder / "new.rkg", Bytes("new")));
    return 0;
  });
  fs::permissions(folder, fs::perms(0755));
  if (status == kNotBound) GTEST_SKIP() << kNotBoundMessage;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadTextFile(readOnlyFile), "old");
  EXPECT_EQ(fs::status(readOnlyFile).permissions(), fs::perms(0444));
  EXPECT_EQ(ReadTextFile(folder / "free.rkg"), "old");
  EXPECT_EQ(Entries(m_Folder.path()), (std::vector<std::string>{"Option.dat", "ranking"}));
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"free.rkg"});
}

TEST(ReadWholeFile, FailsOnMissingFilesAndFolders) {
  TempFolder folder;
  std::vector<std::uint8_t> bytes = Bytes("kept");
  EXPECT_FALSE(platform::ReadWholeFile(folder / "missing", bytes));
  EXPECT_FALSE(platform::ReadWholeFile(folder.path(), bytes));
  EXPECT_EQ(bytes, Bytes("kept"));
}

TEST(ReadWholeFile, HoldsFilesToTheirLimit) {
  TempFolder folder;
  struct Case {
    std::size_t size, maxBytes;
    bool read;
  };
  // Limits below and above the room of the first read.
  for (const Case c : {Case{10, 10, true}, Case{11, 10, false}, Case{0, 0, true}, Case{1, 0, false},
                       Case{100000, 100000, true}, Case{100001, 100000, false}, Case{100000, 70000, false}}) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, at most " << c.maxBytes);
    WriteTextFile(folder / "file", std::string(c.size, 'x'));
    std::vector<std::uint8_t> bytes = Bytes("kept");
    std::string reason;
    EXPECT_EQ(platform::ReadWholeFile(folder / "file", c.maxBytes, bytes, reason), c.read) << reason;
    if (c.read) {
      EXPECT_EQ(bytes.size(), c.size);
    } else {
      EXPECT_EQ(reason, "larger than " + std::to_string(c.maxBytes) + " bytes");
      EXPECT_EQ(bytes, Bytes("kept"));
    }
  }
}

// A bound that the file's head gives: here its first byte, in thousands.
std::size_t ThousandsByFirstByte(std::span<const std::uint8_t> head) {
  return head.empty() ? 0 : head[0] * std::size_t{1000};
}
std::vector<std::string> g_Oversized;
void NoteOversized(std::string_view path, std::string_view reason) {
  g_Oversized.push_back(std::string(path) + " : " + std::string(reason));
}

TEST(ReadProgramFile, HoldsFilesToTheBoundTheirHeadGivesAndTellsTheSink) {
  TempFolder folder;
  ScopedCurrentFolder current(folder.path());
  struct Case {
    std::uint8_t head;
    std::size_t size;
    bool read;
  };
  // Files within the room of the first read and beyond it.
  const Case cases[] = {{1, 1000, true}, {1, 1001, false}, {200, 100000, true}, {50, 100000, false}, {0, 1, false}};
  platform::SetOversizedFileSink(NoteOversized);
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, head " << int{c.head});
    g_Oversized.clear();
    std::string content(c.size, 'x');
    content[0] = static_cast<char>(c.head);
    WriteTextFile(folder / "file.dat", content);
    std::vector<std::uint8_t> bytes = Bytes("kept");
    std::string reason;
    EXPECT_EQ(platform::ReadProgramFile("file.dat", platform::SizeBound{0, ThousandsByFirstByte}, bytes, reason),
              c.read)
        << reason;
    if (c.read) {
      EXPECT_EQ(bytes.size(), c.size);
      EXPECT_TRUE(g_Oversized.empty());
    } else {
      const std::string told = "file.dat : larger than " + std::to_string(c.head * 1000) + " bytes";
      EXPECT_EQ(g_Oversized, std::vector<std::string>{told});
      EXPECT_EQ(bytes, Bytes("kept"));
    }
  }
  // A missing file is no oversized one.
  g_Oversized.clear();
  std::vector<std::uint8_t> bytes;
  std::string reason;
  EXPECT_FALSE(platform::ReadProgramFile("missing.dat", platform::SizeBound{10}, bytes, reason));
  EXPECT_EQ(reason, platform::kNoSuchFile);
  EXPECT_TRUE(g_Oversized.empty());
  platform::SetOversizedFileSink(nullptr);
}

TEST(ReadWholeFile, RefusesDevicesWhetherTheyGiveNothingOrNoEnd) {
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(device);
    std::vector<std::uint8_t> bytes = Bytes("kept");
    std::string reason;
    EXPECT_FALSE(platform::ReadWholeFile(device, SIZE_MAX, bytes, reason));
    EXPECT_EQ(reason, "not a regular file (a pipe, socket or device)");
    EXPECT_EQ(bytes, Bytes("kept"));
  }
}

TEST(ReadWholeFile, RefusesANamedPipeWithoutWaitingForAWriter) {
  TempFolder folder;
  const fs::path pipe = folder / "System.dat";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(platform::ReadWholeFile(pipe, bytes));
}

// A game's file that is a link to a terminal, the maker of pseudo-terminals,
// a device or a pipe without a writer is refused without being opened: no
// pseudo-terminal is made, no open is seen, nothing waits, and a player in
// a session of its own does not take the terminal as its controlling one
// (and end with it).
TEST_F(MapPathTest, AGamesFileLeadingToATerminalDeviceOrPipeIsNotOpened) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const fs::path terminal = ::ptsname(master);
  ASSERT_EQ(::mkfifo((m_Folder / "pipe").c_str(), 0644), 0);
  const struct {
    const char* name;
    fs::path target;
    fs::path watched;  // where an open (or a new pseudo-terminal) shows
    unsigned mask;
  } cases[] = {
      {"a pseudo-terminal's maker", "/dev/ptmx", "/dev/pts", IN_CREATE},
      {"a terminal", terminal, terminal, IN_OPEN},
      {"a pipe without a writer", m_Folder / "pipe", m_Folder / "pipe", IN_OPEN},
      {"a device", "/dev/null", "/dev/null", IN_OPEN},
  };
  fs::create_directory(m_Folder / "user_data");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(m_Folder / "user_data" / "Option.dat");
    fs::create_symlink(c.target, m_Folder / "user_data" / "Option.dat");
    const OpenWatch watch(c.watched, c.mask);
    ASSERT_TRUE(watch.Watching());
    std::vector<std::uint8_t> bytes = Bytes("kept");
    std::string reason;
    EXPECT_FALSE(platform::ReadProgramFile("user_data\\Option.dat", platform::SizeBound{65536}, bytes, reason));
    EXPECT_EQ(reason, "not a regular file (a pipe, socket or device)");
    EXPECT_EQ(bytes, Bytes("kept"));
    EXPECT_FALSE(watch.Seen()) << "opened";
  }
  // The terminal, read in a session without one, does not become its own.
  fs::remove(m_Folder / "user_data" / "Option.dat");
  fs::create_symlink(terminal, m_Folder / "user_data" / "Option.dat");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    std::vector<std::uint8_t> bytes;
    std::string reason;
    platform::ReadProgramFile("user_data\\Option.dat", platform::SizeBound{65536}, bytes, reason);
    ::_exit(::open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the terminal became the player's own";
  ::close(master);
}

}  // namespace
