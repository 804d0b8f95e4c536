// The demo project as the player meets it: generated into a temporary
// folder, then read with the start-up loads in their order; every file
// loads, saving what was loaded gives its bytes back, the stages are found
// by the names the player builds and can be played, and make-demo writes
// the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "base/close_request.h"
#include "base/format.h"
#include "game/data/project_data.h"
#include "model/database/database.h"
#include "model/database/database_file.h"
#include "model/definitions/definition_context.h"
#include "model/definitions/item_command.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/stage/common_palette.h"
#include "model/stage/stage.h"
#include "model/stage/stage_loader.h"
#include "model/stage/world_map.h"
#include "platform/files.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_stage_names.h"
#include "tools/make-demo/demo_stages.h"
#include "tools/make-demo/demo_story_stages.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a project file named by its Windows-style path, mapped to the host path first. A failed
// read adds a non-fatal failure naming the path and returns the bytes as the read left them, so
// the comparison that uses them fails as well.
Bytes FileBytes(const char* windowsPath) {
  Bytes bytes;
  EXPECT_TRUE(platform::ReadWholeFile(platform::MapPath(windowsPath), bytes)) << windowsPath;
  return bytes;
}

// Every file below root by its relative path.
std::map<std::string, Bytes> FilesBelow(const fs::path& root) {
  // Keys are paths relative to root in generic form, so two trees in different temporary folders
  // compare equal when they hold the same files with the same bytes. The sorted map lets one
  // operator== compare whole trees.
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Only regular files are recorded, so an empty directory makes no difference to the
    // comparison.
    if (!entry.is_regular_file()) continue;
    Bytes bytes;
    EXPECT_TRUE(platform::ReadWholeFile(entry.path(), bytes));
    files[fs::relative(entry.path(), root).generic_string()] = std::move(bytes);
  }
  return files;
}

// The demo, generated once for the whole program.
class GeneratedDemo {
 public:
  // The images are written before the data. Because of the short-circuit &&, the data is not
  // written when the images fail, and m_strError then holds the error of the step that failed.
  GeneratedDemo() {
    m_bWritten = demo::WriteDemoImages(m_Folder.path(), m_strError) && demo::WriteDemoData(m_Folder.path(), m_strError);
  }
  const fs::path& path() const { return m_Folder.path(); }
  bool written() const { return m_bWritten; }
  const std::string& error() const { return m_strError; }

 private:
  TempFolder m_Folder;
  std::string m_strError;
  bool m_bWritten = false;
};

// A function-local static: the demo is generated on the first call and shared by every test in the
// process. Tests that remove or rename files must work on a DemoCopy instead.
const GeneratedDemo& Demo() {
  static const GeneratedDemo demo;
  return demo;
}

class DemoProjectTest : public ::testing::Test {
 protected:
  // The check on the generated demo runs before the current folder is switched to it.
  // LoadProjectData then reads the start-up files through relative paths into the global project
  // state (g_SystemData, g_Database, g_WorldMap, g_CommonPalette) that the tests read.
  void SetUp() override {
    ASSERT_TRUE(Demo().written()) << Demo().error();
    m_Folder.emplace(Demo().path());
    std::string error;
    ASSERT_TRUE(LoadProjectData(error)) << error;
  }

  // The stage file as the loader found it, or "" when it did not load.
  static std::string LoadStage(const std::string& name, int bFindNewest) {
    // Loads into g_PlayStage and g_LoadedStage. It returns the path the loader settled on, which
    // with bFindNewest set may differ from `name`, so callers compare it with the file they
    // expect. Later checks read g_LoadedStage from this load.
    return LoadStageFile(name.c_str(), bFindNewest, &g_PlayStage) != 0 ? g_LoadedStage.m_strPath : std::string();
  }

  // Optional so that the folder switch is made in SetUp, only after the demo is known to be
  // written.
  std::optional<ScopedCurrentFolder> m_Folder;
};

TEST_F(DemoProjectTest, EveryFileLoadedAtStartUpSavesBackToItsBytes) {
  struct Case {
    int path;
    std::function<Bytes()> save;
  };
  // Each case pairs a start-up file's path index with a function that saves the state loaded in
  // SetUp. A round trip must give the file's bytes back exactly.
  const Case cases[] = {
      {PATH_SYSTEM, [] { return g_SystemData.SaveBytes(); }},
      {PATH_WORLD_MAP, [] { return g_WorldMap.SaveBytes(); }},
      {PATH_COMMON_PALETTE, [] { return g_CommonPalette.SaveBytes(); }},
      {PATH_DB_ANIME_SET, [] { return SaveDatabaseBytes(g_Database.m_vAnimeSet); }},
      {PATH_DB_ANIME, [] { return SaveDatabaseBytes(g_Database.m_vAnime); }},
      {PATH_DB_BMP_CHARA_EXC, [] { return SaveDatabaseBytes(g_Database.m_vBmpCharaExc); }},
      {PATH_DB_SWORD_TYPE, [] { return SaveDatabaseBytes(g_Database.m_vSwordType); }},
      {PATH_DB_EFFECT, [] { return SaveDatabaseBytes(g_Database.m_vEffect); }},
      {PATH_DB_CHARA_EFFECT, [] { return SaveDatabaseBytes(g_Database.m_vCharaEffect); }},
      {PATH_DB_SCR_EFFECT, [] { return SaveDatabaseBytes(g_Database.m_vScrEffect); }},
      {PATH_DB_PICTURE, [] { return SaveDatabaseBytes(g_Database.m_vPicture); }},
      {PATH_DB_SOUND, [] { return SaveDatabaseBytes(g_Database.m_vSound); }},
      {PATH_DB_BGM, [] { return SaveDatabaseBytes(g_Database.m_vBgm); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.save(), FileBytes(g_astrFilePath[c.path])) << g_astrFilePath[c.path];
  }
  std::vector<std::string> stages;
  for (const demo::DemoStageFile& file : demo::DemoStageFiles()) stages.push_back(file.path);
  for (const demo::StoryStageFile& file : demo::StoryStageFiles(g_Database)) stages.push_back(file.path);
  // ASSERT stops at the first stage that does not load at its own path, since the round trip after
  // it would compare another stage's state.
  for (const std::string& path : stages) {
    ASSERT_EQ(LoadStage(path, 0), path);
    EXPECT_EQ(g_LoadedStage.SaveBytes(), FileBytes(path.c_str())) << path;
  }
}

TEST_F(DemoProjectTest, StagesAreFoundByTheNamesThePlayerBuilds) {
  // The stage select: challenge stage n, then the follow-on part of its series.
  ASSERT_EQ(g_SystemData.m_nChallengeStages, demo::kChallengeStageCount);
  std::string name;
  // The stage-select name is the prefix, the two-digit challenge number and the part. Challenge 1
  // gives prefix + "01-1." + extension, and the next line builds "01-2" for part 2.
  FormatString(name, "%s%02d-1.%s", g_astrFilePath[PATH_CHALLENGE_STAGE_PREFIX], 1, g_astrFileExt[EXT_STG4]);
  EXPECT_EQ(LoadStage(name, 1), demo::kChallengeStageFile);
  FormatString(name, "%s%02d-%d.%s", g_astrFilePath[PATH_CHALLENGE_STAGE_PREFIX], 1, 2, g_astrFileExt[EXT_STG4]);
  EXPECT_EQ(LoadStage(name, 1), demo::kChallengePart2File);

  // The world map: every stage entry's file, the story stages first.
  std::vector<std::string> entered;
  for (const cEdMapPoint& point : g_WorldMap.m_vPoints) {
    for (const cEdMapEvent& event : point.m_vEvents) {
      // Only stage events count, in point order and then event order. An entry whose file does not
      // load adds "", which makes the list differ from the expected one.
      if (event.m_nKind == cEdMapEvent::KIND_STAGE) entered.push_back(LoadStage(event.m_strStageFile, 1));
    }
  }
  EXPECT_EQ(entered, (std::vector<std::string>{demo::kStoryStageFile, demo::kVillageStageFile, demo::kMansionStageFile,
                                               demo::kCorridorStageFile, demo::kFreeStageFile}));
  // The road reaches every point from the start.
  for (const cEdMapPoint& point : g_WorldMap.m_vPoints) {
    // All points share the start's row. Each cell between the point's column and the start's
    // column, both ends included, must be open; with the start at x 2 and a point at x 5, cells 2
    // to 5 are checked.
    EXPECT_EQ(point.m_nY, g_WorldMap.m_nStartY);
    for (int x = std::min(point.m_nX, g_WorldMap.m_nStartX); x <= std::max(point.m_nX, g_WorldMap.m_nStartX); ++x) {
      EXPECT_FALSE(g_WorldMap.ChipAt(x, point.m_nY)->m_bBlocked) << "cell " << x;
    }
  }
}

TEST_F(DemoProjectTest, SystemIniGivesTheSettingsKeysAndEndsWithExit) {
  std::string expected;
  for (const cEdIniKey& key : g_SystemData.m_vIniKeys) {
    // Kind 1 keys are written as their string value and all others as their number. The file must
    // hold exactly these lines in order, followed by "Exit".
    expected += key.m_strKey + "=" + (key.m_nKind == 1 ? key.m_strValue : std::to_string(key.m_nValue)) + "\n";
  }
  EXPECT_EQ(ReadTextFile(Demo().path() / "System.ini"), expected + "Exit\n");
  EXPECT_LT(g_SystemData.m_vIniKeys.at(0).m_nValue, 2) << "the launcher would be shown";
}

TEST_F(DemoProjectTest, DefinitionsAreCheckedAgainstTheLoadedProject) {
  const cDefinitionContext& context = DefinitionContext();
  EXPECT_EQ(context.DatabaseListSize(eDatabaseList::CharaImage), g_Database.m_vBmpCharaExc.size());
  EXPECT_EQ(context.PaletteListSize(ePaletteSource::Common, ePaletteList::Chara), g_CommonPalette.m_vCharas.size());
  // The stage palette's size is checked only after this load, since the expected size comes from
  // g_LoadedStage.
  ASSERT_EQ(LoadStage(demo::kFreeStageFile, 0), demo::kFreeStageFile);
  EXPECT_EQ(context.PaletteListSize(ePaletteSource::Stage, ePaletteList::Item), g_LoadedStage.m_vPaletteItems.size());
  // A sword lasts as long as its sword type's frames, one tenth each.
  for (const cEdFlow& flow : g_CommonPalette.m_vCharas.at(demo::CHARA_HERO).m_vFlow) {
    for (const cEdCommand& command : flow.m_vCommand) {
      if (command.m_nKind == CMD_SWORD) {
        EXPECT_EQ(command.m_nTime, demo::kSwordFrameCount);
      }
    }
  }
}

// What a stage needs to be played: a hero steered by the keys, enemies that
// move, a deadly cell, floor under the hero and a goal that clears it.
TEST_F(DemoProjectTest, EveryStageCanBePlayed) {
  // True when any command in any of the character's flows passes `test`. The test receives the
  // flow too, so it can look at that flow's key conditions.
  const auto hasCommand = [](const cEdChara& chara, auto test) {
    return std::any_of(chara.m_vFlow.begin(), chara.m_vFlow.end(), [&](const cEdFlow& flow) {
      return std::any_of(flow.m_vCommand.begin(), flow.m_vCommand.end(),
                         [&](const cEdCommand& command) { return test(flow, command); });
    });
  };
  const auto pressed = [](const cEdFlow& flow, int key) {
    // Only the flow's last key condition is looked at. A flow with no key condition never counts
    // as pressed.
    return !flow.m_vKeyCondition.empty() && flow.m_vKeyCondition.back().m_vKeyState.at(key) == KEY_PRESSED;
  };
  for (const demo::DemoStageFile& file : demo::DemoStageFiles()) {
    SCOPED_TRACE(file.path);
    ASSERT_EQ(LoadStage(file.path, 0), file.path);
    const cEdStage& stage = g_LoadedStage;
    // FindHero's index is cast to size_t, so a negative index becomes huge and at() throws.
    // GoogleTest then reports the exception for this stage.
    const cEdChara& hero = stage.m_vPlacedCharas.at(static_cast<std::size_t>(stage.FindHero()));
    const auto heroDoes = [&](int key, int kind) {
      return hasCommand(hero, [&](const cEdFlow& flow, const cEdCommand& c) { return pressed(flow, key) && c.m_nKind == kind; });
    };
    EXPECT_TRUE(heroDoes(demo::KEY_LEFT, CMD_MOVE_STRAIGHT));
    EXPECT_TRUE(heroDoes(demo::KEY_RIGHT, CMD_MOVE_STRAIGHT));
    EXPECT_TRUE(heroDoes(demo::KEY_BUTTON1, CMD_JUMP));
    EXPECT_TRUE(heroDoes(demo::KEY_BUTTON2, CMD_SHOT));
    EXPECT_TRUE(heroDoes(demo::KEY_BUTTON3, CMD_SWORD));

    const auto solidAt = [&](int x, int y) {
      return std::any_of(stage.m_vPlacedBlocks.begin(), stage.m_vPlacedBlocks.end(), [&](const cEdBlock& block) {
        // A floor cell needs a block at that cell with a graphic (not 0) and collision 1. The hero
        // stands on the cell one row down.
        return block.m_nCellX == x && block.m_nCellY == y && block.m_nGraphicNo != 0 && block.m_nCollision == 1;
      });
    };
    EXPECT_TRUE(solidAt(hero.m_nCellX, hero.m_nCellY + 1));
    // Collision 2 is the deadly cell from the test's comment; the graphic is not checked here.
    EXPECT_TRUE(std::any_of(stage.m_vPlacedBlocks.begin(), stage.m_vPlacedBlocks.end(),
                            [](const cEdBlock& block) { return block.m_nCollision == 2; }));

    int movingEnemies = 0;
    for (const cEdChara& chara : stage.m_vPlacedCharas) {
      // The bool adds 1 for each placed character that is controlled (control not 0), is on a team
      // other than the hero's, and has a move command in the CMD_MOVE_STRAIGHT to
      // CMD_MOVE_AVOID_OFFSCREEN range with its move data set.
      movingEnemies += chara.m_nControl != 0 && chara.m_nTeam != hero.m_nTeam &&
                       hasCommand(chara, [](const cEdFlow&, const cEdCommand& c) {
                         return c.m_nKind >= CMD_MOVE_STRAIGHT && c.m_nKind <= CMD_MOVE_AVOID_OFFSCREEN && c.m_pMove;
                       });
    }
    EXPECT_GE(movingEnemies, 2);

    // A goal is an item that has a graphic, can be picked up and carries an item-set stage-clear
    // command. The test requires exactly one per stage.
    const auto clears = [](const cEdItem& item) {
      return item.m_nGraphicNo != 0 && item.m_nPickup != PICKUP_NEVER &&
             std::any_of(item.m_vCommand.begin(), item.m_vCommand.end(), [](const cEdCommand& c) {
               return c.m_nSet == COMMAND_SET_ITEM && c.m_nKind == ICMD_STAGE_CLEAR;
             });
    };
    EXPECT_EQ(std::count_if(stage.m_vPlacedItems.begin(), stage.m_vPlacedItems.end(), clears), 1);
  }
}

TEST_F(DemoProjectTest, OnlyTheLastPartOfTheChallengeEndsItsSeries) {
  // The stage clear's first parameter: 0 goes on to the next part, 2 ends.
  const auto goalClear = [&](const char* file) {
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void and this
    // lambda returns an int.
    EXPECT_EQ(LoadStage(file, 0), file);
    for (const cEdItem& item : g_LoadedStage.m_vPlacedItems) {
      for (const cEdCommand& command : item.m_vCommand) {
        if (command.m_nKind == ICMD_STAGE_CLEAR) return command.m_vParam.at(0);
      }
    }
    // -1 when no placed item clears the stage, which matches neither expected value.
    return -1;
  };
  EXPECT_EQ(goalClear(demo::kChallengeStageFile), 0);
  EXPECT_EQ(goalClear(demo::kChallengePart2File), 2);
}

// A copy of the demo for a test that changes it.
class DemoCopy {
 public:
  // Copies the whole generated tree, so that removals and renames leave the shared Demo()
  // untouched for later tests.
  DemoCopy() { fs::copy(Demo().path(), m_Folder.path(), fs::copy_options::recursive); }
  const fs::path& path() const { return m_Folder.path(); }

 private:
  TempFolder m_Folder;
};

TEST(DemoStartUpFailures, AMissingFileStopsTheLoadWithItsMessage) {
  ASSERT_TRUE(Demo().written()) << Demo().error();
  struct Case {
    std::vector<const char*> removed;
    std::string message;
  };
  const Case cases[] = {
      {{"data"}, "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"},
      {{"data\\database\\Sound.dat"}, "データベースの読み込みに失敗…"},
      {{"data\\System.dat"}, "data\\System.dat の読み込みに失敗…"},
      {{"data\\WorldMap.dat"}, "data\\WorldMap.dat のロードに失敗！"},
      {{"data\\CommonPalette.cplt4"}, "data\\CommonPalette.cplt4 のロードに失敗！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh copy for each case, so each load fails only because of the paths this case removes.
    DemoCopy copy;
    ScopedCurrentFolder folder(copy.path());
    // remove_all takes a folder and everything in it as well as a single file; the first case
    // removes the whole data folder while no default folder exists.
    for (const char* removed : c.removed) fs::remove_all(platform::MapPath(removed));
    ScopedMessageBoxes boxes;
    std::string error;
    EXPECT_FALSE(LoadProjectData(error));
    EXPECT_EQ(error, c.message);
    const auto shown = boxes.Shown();
    ASSERT_FALSE(shown.empty());
    // The error returned and the last box shown must carry the same text.
    EXPECT_EQ(shown.back().text, c.message);
  }
}

TEST(DemoStartUpFailures, AMissingDataFolderIsMadeFromTheDefaultFolder) {
  ASSERT_TRUE(Demo().written()) << Demo().error();
  DemoCopy copy;
  ScopedCurrentFolder folder(copy.path());
  // With data renamed to default, the load has to rebuild data from default.
  fs::rename(copy.path() / "data", copy.path() / "default");
  ResetCloseRequests();  // a close asked for earlier in this process would stop the copy
  ScopedMessageBoxes boxes;
  // Answers yes to the box shown during the load, so the copy from default goes ahead.
  boxes.QueueAnswer(platform::IDYES);
  std::string error;
  EXPECT_TRUE(LoadProjectData(error)) << error;
  // The rebuilt data folder must match default file for file and byte for byte.
  EXPECT_EQ(FilesBelow(copy.path() / "data"), FilesBelow(copy.path() / "default"));
}

#ifdef MAKE_DEMO_PROGRAM
// Runs make-demo with its output in files; the exit status.
int RunMakeDemo(const fs::path& target, const fs::path& output) {
  // Each path is quoted for the shell. Standard output and standard error go to out.txt and
  // err.txt in `output`, so a failed run can report err.txt.
  const std::string command = std::string("'") + MAKE_DEMO_PROGRAM + "' '" + target.string() + "' > '" +
                              (output / "out.txt").string() + "' 2> '" + (output / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status here. The exit code is used when the program exited
  // normally, and -1 when it did not (for example, when it was killed by a signal).
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeDemo, WritesTheSameBytesOnEveryRun) {
  TempFolder first, second, output;
  // Both runs write out.txt and err.txt into the same output folder, so the listing read below is
  // the second run's.
  ASSERT_EQ(RunMakeDemo(first.path(), output.path()), 0) << ReadTextFile(output / "err.txt");
  ASSERT_EQ(RunMakeDemo(second.path(), output.path()), 0) << ReadTextFile(output / "err.txt");
  const auto files = FilesBelow(first.path());
  EXPECT_EQ(files, FilesBelow(second.path()));
  // The same as the generator's functions write, and every file listed.
  EXPECT_EQ(files, FilesBelow(Demo().path()));
  const std::string listed = ReadTextFile(output / "out.txt");
  // Each relative file name followed by a newline must appear in make-demo's standard output. The
  // names are in generic form with forward slashes.
  for (const auto& [name, bytes] : files) EXPECT_NE(listed.find(name + "\n"), std::string::npos) << name;
}

TEST(MakeDemo, NamesWhatItCannotWriteAndFails) {
  TempFolder folder, output;
  // An ordinary file stands where the target folder should be, so make-demo cannot write the
  // project there.
  const fs::path blocked = folder / "file";
  WriteTextFile(blocked, "not a folder");
  // make-demo must exit with 1 and name the blocked path on standard error.
  EXPECT_EQ(RunMakeDemo(blocked, output.path()), 1);
  EXPECT_NE(ReadTextFile(output / "err.txt").find(blocked.string()), std::string::npos)
      << ReadTextFile(output / "err.txt");
}
#endif

}  // namespace
