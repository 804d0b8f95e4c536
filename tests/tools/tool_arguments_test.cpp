// make-demo and datadump as a user meets them: arguments, folders and files
// they are given, with the exit status and what each prints.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/record/record.h"
#include "model/settings/system_data.h"
#include "platform/files.h"
#include "support/run_program.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Prepare = std::function<void(const fs::path& folder)>;
using Check = std::function<void(const fs::path& folder, const ProgramResult& result)>;

// One row of the parameterized test. The program runs with these arguments in a fresh temporary
// folder that prepare has filled. The exit status must match exactly, while out and err need only
// occur somewhere in their streams, so an empty text always matches. check, when set, runs last on
// the same folder.
struct ToolCase {
  std::string name;
  const char* program;
  std::vector<std::string> args;  // run in the case's own folder
  Prepare prepare;                 // the files the folder starts with
  int status;
  std::string out;  // a text that standard output holds
  std::string err;  // a text that standard error holds
  Check check;      // further checks, when any
};

// Creates any missing parent folders first, so a case can name a file deep in a project. A failed
// write is a fatal failure, but it returns only from this helper.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
}

// Lists regular files only, as paths relative to root with forward slashes, sorted so counts and
// comparisons do not depend on directory order. Folders are left out, unlike in Unchanged, which
// lists every entry.
std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Settings of the current version, or claiming another version.
std::vector<std::uint8_t> SettingsBytes(std::uint32_t claimedVersion = DATA_VERSION) {
  // The global data version is reset first so the settings are saved in the current format,
  // whatever an earlier test left in it.
  g_nDataVersion = DATA_VERSION;
  cSystemData settings;
  // The value the UnsignedBytes case looks for in the dump, as "m_nTransG": 177.
  settings.m_nTransG = 177;
  std::vector<std::uint8_t> bytes = settings.SaveBytes();
  // Overwrites the leading version word with claimedVersion in host byte order. The NewerVersion
  // case can then claim 9999 while the rest of the file stays in the current layout.
  std::memcpy(bytes.data(), &claimedVersion, 4);
  return bytes;
}

std::vector<std::uint8_t> StageBytes() {
  // Same version reset as in SettingsBytes, so the stage image matches what the current player
  // writes.
  g_nDataVersion = DATA_VERSION;
  cEdStage stage = MakeTestStage();
  return stage.SaveBytes();
}

Prepare Nothing() {
  return [](const fs::path&) {};
}

// The path and version are captured by value because the returned lambda runs after this call has
// returned.
Prepare Settings(std::string path, std::uint32_t version = DATA_VERSION) {
  return [=](const fs::path& folder) { WriteBytes(folder / path, SettingsBytes(version)); };
}

// Parent folders are made first. A path such as "demo/data/System.dat/inside" therefore leaves a
// folder standing where make-demo wants to write a file.
Prepare TextFile(std::string path, std::string text) {
  return [=](const fs::path& folder) {
    fs::create_directories((folder / path).parent_path());
    WriteTextFile(folder / path, text);
  };
}

// Puts a folder where the tool expects a file, for the datadump case that reports "a folder".
Prepare Folder(std::string path) {
  return [=](const fs::path& folder) { fs::create_directories(folder / path); };
}

// Runs a and then b on the same folder, so b may rely on what a made.
Prepare Both(Prepare a, Prepare b) {
  return [=](const fs::path& folder) {
    a(folder);
    b(folder);
  };
}

// The folder holds what it held before the run, and nothing else.
Check Unchanged(std::vector<std::string> files) {
  // Lists every entry, folders included, so the expected list must name "demo" and "demo/data" as
  // well as files. An empty list means the folder must stay empty.
  return [=](const fs::path& folder, const ProgramResult&) {
    std::vector<std::string> present;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      present.push_back(fs::relative(entry.path(), folder).generic_string());
    }
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, files);
  };
}

// A whole demo project stands in `project` (relative to the case's folder),
// beside `others` files that were there before, and make-demo listed every
// file it wrote and counted them truly.
Check DemoWritten(std::string project, std::size_t others) {
  // Checks make-demo's own report against the disk. Each listed line must exist below project. The
  // final summary must count those lines. The files below project must number the lines plus
  // others, for example plus 1 for notes.txt in FolderWithOtherFilesKeepsThem.
  return [=](const fs::path& folder, const ProgramResult& result) {
    EXPECT_TRUE(fs::exists(folder / project / "data/System.dat"));
    std::vector<std::string> lines;
    // Splits standard output at each '\n'. end is assigned in the condition, and begin moves past
    // each newline. Text after the last newline is dropped, so the summary must end in a newline
    // to be seen.
    for (std::size_t begin = 0, end; (end = result.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
      lines.push_back(result.out.substr(begin, end - begin));
    }
    ASSERT_FALSE(lines.empty());
    const std::string summary = lines.back();
    lines.pop_back();
    // The summary must give the same project text as the argument, for example "new/demo" or "-h".
    EXPECT_EQ(summary, "make-demo: " + std::to_string(lines.size()) + " files written to " + project);
    EXPECT_EQ(FilesBelow(folder / project).size(), lines.size() + others);
    for (const std::string& file : lines) EXPECT_TRUE(fs::exists(folder / project / file)) << file;
  };
}

// Fills in the make-demo program so rows read as data. check defaults to empty, and the test then
// skips it.
ToolCase MakeDemo(std::string name, std::vector<std::string> args, Prepare prepare, int status, std::string out,
                  std::string err, Check check = {}) {
  return {std::move(name), MAKE_DEMO_PROGRAM, std::move(args), std::move(prepare), status, std::move(out),
          std::move(err), std::move(check)};
}

ToolCase Datadump(std::string name, std::vector<std::string> args, Prepare prepare, int status, std::string out,
                  std::string err, Check check = {}) {
  return {std::move(name), DATADUMP_PROGRAM, std::move(args), std::move(prepare), status, std::move(out),
          std::move(err), std::move(check)};
}

class ToolArgumentsTest : public testing::TestWithParam<ToolCase> {};

// Each case gets its own TempFolder, so no case sees another's files.
TEST_P(ToolArgumentsTest, ExitsAndPrintsAsExpected) {
  const ToolCase& c = GetParam();
  TempFolder folder;
  c.prepare(folder.path());
  const ProgramResult result = RunProgram(c.program, c.args, folder.path());
  EXPECT_EQ(result.status, c.status) << result.err;
  // The shown output is cut to 2000 characters because a full make-demo listing is long.
  EXPECT_NE(result.out.find(c.out), std::string::npos) << "stdout: " << result.out.substr(0, 2000);
  EXPECT_NE(result.err.find(c.err), std::string::npos) << "stderr: " << result.err;
  if (c.check) c.check(folder.path(), result);
}

const std::string kDemoUsage = "usage: make-demo [--force] [--kinds] FOLDER";
const std::string kDumpUsage = "usage: datadump FILE";

// Each case's name becomes the test name, so names must be unique and usable as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    MakeDemo, ToolArgumentsTest,
    testing::Values(
        MakeDemo("NoArgument", {}, Nothing(), 2, "", kDemoUsage, Unchanged({})),
        MakeDemo("ShortHelp", {"-h"}, Nothing(), 0, kDemoUsage, "", Unchanged({})),
        MakeDemo("LongHelp", {"--help"}, Nothing(), 0, kDemoUsage, "", Unchanged({})),
        MakeDemo("EmptyFolderName", {""}, Nothing(), 2, "", "the folder name is empty", Unchanged({})),
        MakeDemo("UnknownOption", {"--bogus", "demo"}, Nothing(), 2, "", "unknown option --bogus", Unchanged({})),
        MakeDemo("TwoFolders", {"a", "b"}, Nothing(), 2, "", kDemoUsage, Unchanged({})),
        MakeDemo("NewFolder", {"new/demo"}, Nothing(), 0, "files written to new/demo", "", DemoWritten("new/demo", 0)),
        MakeDemo("FolderNamedLikeAnOptionAfterDashes", {"--", "-h"}, Nothing(), 0, "files written to -h", "",
                 DemoWritten("-h", 0)),
        MakeDemo("FolderWithOtherFilesKeepsThem", {"demo"}, TextFile("demo/notes.txt", "mine"), 0, "files written",
                 "",
                 [](const fs::path& folder, const ProgramResult& result) {
                   // Runs before DemoWritten so the user's file is checked even if the listing
                   // checks fail.
                   EXPECT_EQ(ReadTextFile(folder / "demo/notes.txt"), "mine");
                   DemoWritten("demo", 1)(folder, result);
                 }),
        MakeDemo("WritesOverItsOwnFiles", {"demo"},
                 [](const fs::path& folder) {
                   // A first make-demo run fills the folder, so the run under test meets only
                   // files it wrote itself and needs no --force.
                   ASSERT_EQ(RunProgram(MAKE_DEMO_PROGRAM, {"demo"}, folder).status, 0);
                 },
                 0, "files written", "", DemoWritten("demo", 0)),
        MakeDemo("RefusesToReplaceADifferentFile", {"demo"}, TextFile("demo/data/System.dat", "mine"), 1, "",
                 "data/System.dat", Unchanged({"demo", "demo/data", "demo/data/System.dat"})),
        MakeDemo("RefusesToReplaceAFileOfAnotherLetterCase", {"demo"}, TextFile("demo/system.INI", "mine"), 1, "",
                 "system.INI", Unchanged({"demo", "demo/system.INI"})),
        MakeDemo("ForceReplacesThem", {"--force", "demo"},
                 Both(TextFile("demo/data/System.dat", "mine"), TextFile("demo/BMP/title.bmp", "mine")), 0,
                 "files written", "",
                 [](const fs::path& folder, const ProgramResult& result) {
                   // The case-differing title.bmp is replaced, not kept beside the new Title.bmp.
                   EXPECT_FALSE(fs::exists(folder / "demo/BMP/title.bmp"));
                   EXPECT_TRUE(fs::exists(folder / "demo/BMP/Title.bmp"));  // into the folder the player reads
                   // The file lands in the existing BMP folder; no second, lowercase folder is
                   // made beside it.
                   EXPECT_FALSE(fs::exists(folder / "demo/bmp"));
                   EXPECT_NE(ReadTextFile(folder / "demo/data/System.dat"), "mine");
                   // The listing still names the lowercase folder, even though the file went into
                   // BMP.
                   EXPECT_NE(result.out.find("bmp/Title.bmp"), std::string::npos);
                 }),
        MakeDemo("KindsWritesTheKindsProject", {"--kinds", "demo"}, Nothing(), 0, "files written to demo", "",
                 [](const fs::path& folder, const ProgramResult&) {
                   // --kinds writes a project holding both the kinds stage and a story stage, plus
                   // its own bitmap.
                   EXPECT_TRUE(fs::exists(folder / "demo/data/stg4/kinds01.stg4_000"));
                   EXPECT_TRUE(fs::exists(folder / "demo/bmp/Kinds8Rle.bmp"));
                   EXPECT_TRUE(fs::exists(folder / "demo/data/stg4/story01.stg4_000"));
                 }),
        MakeDemo("TargetIsAFile", {"demo"}, TextFile("demo", "mine"), 1, "", "demo: not a folder",
                 Unchanged({"demo"})),
        // A failure while moving the files into place takes back what was
        // moved: a folder standing where a file goes cannot be replaced.
        MakeDemo("FailurePartWayLeavesNothing", {"--force", "demo"}, TextFile("demo/data/System.dat/inside", "mine"),
                 1, "", "System.dat: cannot be written",
                 Unchanged({"demo", "demo/data", "demo/data/System.dat", "demo/data/System.dat/inside"}))),
    [](const testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

// Only the last datadump row sets a check; the others are judged by status and printed text alone.
INSTANTIATE_TEST_SUITE_P(
    Datadump, ToolArgumentsTest,
    testing::Values(
        Datadump("NoArgument", {}, Nothing(), 2, "", kDumpUsage),
        Datadump("HelpListsTheFileNames", {"--help"}, Nothing(), 0, "Challenge.dat", ""),
        Datadump("ShortHelp", {"-h"}, Nothing(), 0, kDumpUsage, ""),
        Datadump("UnknownOption", {"-x"}, Nothing(), 2, "", "unknown option -x"),
        Datadump("TwoFiles", {"System.dat", "Option.dat"}, Nothing(), 2, "", kDumpUsage),
        Datadump("UnknownName", {"notes.txt"}, TextFile("notes.txt", "x"), 2, "", "not a data file this tool knows"),
        Datadump("MissingFile", {"System.dat"}, Nothing(), 1, "", "System.dat: cannot be read: no such file"),
        Datadump("Folder", {"System.dat"}, Folder("System.dat"), 1, "", "cannot be read: a folder"),
        Datadump("NamedPipe", {"System.dat"},
                 [](const fs::path& folder) { ASSERT_EQ(::mkfifo((folder / "System.dat").c_str(), 0644), 0); }, 1,
                 "", "cannot be read: not a regular file"),
        Datadump("HugeFile", {"System.dat"},
                 [](const fs::path& folder) {
                   // Writes an empty file first, then grows it to 2^30 bytes, a size the tool must
                   // refuse before reading.
                   WriteTextFile(folder / "System.dat", "");
                   fs::resize_file(folder / "System.dat", std::uintmax_t{1} << 30);  // sparse: no disk used
                 },
                 1, "", "cannot be read: larger than"),
        Datadump("UnsignedBytes", {"System.dat"}, Settings("System.dat"), 0, "\"m_nTransG\": 177",
                 "data version 566"),
        Datadump("NewerVersion", {"System.dat"}, Settings("System.dat", 9999), 0, "\"m_nTransG\"",
                 "data version 9999 is newer than this player's 566"),
        Datadump("FileOutsideAProject", {"Stage.stg4_001"},
                 [](const fs::path& folder) { WriteBytes(folder / "Stage.stg4_001", StageBytes()); }, 0,
                 "m_vPlacedBlocks", "lies in no project folder"),
        Datadump("ProjectWithoutItsDatabase", {"data/stg4/Stage.stg4_001"},
                 [](const fs::path& folder) {
                   // System.dat is present but Anime.dat is not, so the stage is dumped with that
                   // database's defaults and a warning.
                   WriteBytes(folder / "data/stg4/Stage.stg4_001", StageBytes());
                   WriteBytes(folder / "data/System.dat", SettingsBytes());
                 },
                 0, "m_vPlacedBlocks", "Anime.dat is missing: its defaults stand in"),
        Datadump("DamagedProjectSettings", {"data/stg4/Stage.stg4_001"},
                 [](const fs::path& folder) {
                   WriteBytes(folder / "data/stg4/Stage.stg4_001", StageBytes());
                   // Text where a saved image belongs makes System.dat damaged; the stage is still
                   // dumped with default settings.
                   WriteTextFile(folder / "data/System.dat", "cut");
                 },
                 0, "m_vPlacedBlocks", "System.dat is damaged: its defaults stand in"),
        Datadump("DamagedReplaySaysWhyOnStandardError", {"x.rpl4_1"}, TextFile("x.rpl4_1", "cut"), 1, "",
                 "damaged replay file",
                 [](const fs::path& folder, const ProgramResult& result) {
                   // The replay's damage must be reported on standard error only, with no
                   // Report_Game.txt named or left in the folder.
                   EXPECT_EQ(result.err.find("Report_Game.txt"), std::string::npos);
                   EXPECT_FALSE(fs::exists(folder / "Report_Game.txt"));
                 })),
    [](const testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

}  // namespace
