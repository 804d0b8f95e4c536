// The files the player writes for the user are held to the bound their
// readers take: a save past it fails before anything is written, with its
// report line (and the box of a failed save), and the old file stays; a
// progress as large as a project's hero can make it is saved and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "base/oversized_files.h"
#include "base/report.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/user/options.h"
#include "model/user/ranking.h"
#include "model/user/replay.h"
#include "model/user/save_data.h"
#include "platform/files.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class UserFileBounds : public testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    m_Slots = g_SaveSlots;
    g_SaveSlots.assign(STORY_SLOT_COUNT, cSaveSlot());
    for (const char* folder : {"user_data/story", "user_data/challenge", "user_data/free"})
      fs::create_directories(folder);
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  }
  void TearDown() override { g_SaveSlots = m_Slots; }

  std::vector<cSaveSlot> m_Slots;
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

// A record whose reader and writer take a bound of 64 KiB instead of the
// data-file bound, which a test would need 256 MiB to pass.
template <class Record>
class SmallBound : public Record {
 public:
  static constexpr std::size_t kBound = 64 << 10;
  std::size_t LargestFile() const override { return kBound; }
};

// The report line of a refused write: "<path> : N bytes, larger than
// <bound> bytes", N past the bound.
bool ReportsRefusal(const std::string& report, const std::string& path, std::size_t bound) {
  const std::string head = path + " : ";
  const std::string tail = " bytes, larger than " + std::to_string(bound) + " bytes";
  const std::size_t at = report.find(head);
  const std::size_t end = report.find(tail, at);
  if (at == std::string::npos || end == std::string::npos) return false;
  const std::string size = report.substr(at + head.size(), end - at - head.size());
  return size.find_first_not_of("0123456789") == std::string::npos && std::stoull(size) > bound;
}

TEST_F(UserFileBounds, ASavePastTheBoundIsRefusedAndTheOldFileKept) {
  // A progress whose variables alone pass the bound, and a new one.
  SmallBound<cSaveData> huge;
  huge.m_vVariables.resize(SmallBound<cSaveData>::kBound / sizeof(std::int32_t) + 1, 7);
  SmallBound<cSaveData> small;
  cEdStage stage;
  cEdStage start;
  SmallBound<cReplayLog> log;

  const std::string story = std::string(g_astrFilePath[PATH_STORY_FILE]) + "03.dat";
  std::string ranking;
  ASSERT_EQ(MakeRankingPath(ranking, PLAY_FREESTAGE, "big."), 1);
  const struct {
    const char* kind;
    std::string path;
    std::size_t bound;
    int boxes;  // the failed save's box, where the writer has one
    std::function<int(bool past)> save;
  } files[] = {
      {"story save", story, SmallBound<cSaveData>::kBound, 1,
       [&](bool past) { return (past ? huge : small).SaveStory(2); }},
      {"challenge progress", g_astrFilePath[PATH_CHALLENGE_FILE], SmallBound<cSaveData>::kBound, 1,
       [&](bool past) { return (past ? huge : small).SaveChallenge(); }},
      {"replay", "Replay.rep", SmallBound<cReplayLog>::kBound, 1,
       [&](bool past) { return log.SaveReplay("Replay.rep", stage, start, past ? huge : small); }},
      {"ranking", ranking, cRankingSet().LargestFile(), 1,
       [&](bool past) {
         cRankingSet set;
         // Five tables of 20 names of 16 KiB: 1.6 MiB.
         for (cRankingList& list : set.m_vLists)
           for (cRankingEntry& entry : list.m_vEntries) entry.m_strName.assign(past ? 16 << 10 : 3, 'a');
         return SaveStageRanking(set, PLAY_FREESTAGE, "big.");
       }},
      {"options", g_astrFilePath[PATH_OPTION], kLargestSettingsFile, 0,
       [&](bool past) {
         cOptionData options;
         if (past) options.m_strName.assign(kLargestSettingsFile, 'a');
         return options.SaveFile(g_astrFilePath[PATH_OPTION]);
       }},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.kind);
    const fs::path written = fs::absolute(platform::MapPath(file.path.c_str()));
    ASSERT_EQ(file.save(false), 1);
    const std::string old = ReadTextFile(written);
    const std::size_t boxes = m_Boxes.Shown().size();
    const auto entries = [&] {
      return std::distance(fs::directory_iterator(written.parent_path()), fs::directory_iterator());
    };
    const auto entriesBefore = entries();
    EXPECT_EQ(file.save(true), 0);
    EXPECT_EQ(ReadTextFile(written), old);
    EXPECT_TRUE(ReportsRefusal(ReadTextFile("Report_Game.txt"), file.path, file.bound))
        << ReadTextFile("Report_Game.txt");
    EXPECT_EQ(m_Boxes.Shown().size(), boxes + static_cast<std::size_t>(file.boxes));
    EXPECT_EQ(entries(), entriesBefore);  // no temporary left beside it
  }
  // The slot still shows its old save.
  EXPECT_EQ(g_SaveSlots[2].m_bUsed, 1);
  SmallBound<cSaveData> loaded;
  EXPECT_EQ(loaded.LoadStory(2), 1);
  EXPECT_EQ(loaded.m_stSaved, small.m_stSaved);
  EXPECT_EQ(loaded.m_vVariables.size(), small.m_vVariables.size());
}

// Each user file is written and read back at its bound, and refused one
// byte past it with its line: a save one byte larger is not written, a file
// one byte larger is not read. Saves and replays are tested through the
// small bound that stands in for the data-file bound; options and rankings
// at their own.
TEST_F(UserFileBounds, EachFileIsWrittenAndReadAtItsBoundAndRefusedOneBytePast) {
  ReportOversizedFiles();
  const std::string story = std::string(g_astrFilePath[PATH_STORY_FILE]) + "03.dat";
  std::string ranking;
  ASSERT_EQ(MakeRankingPath(ranking, PLAY_FREESTAGE, "big."), 1);
  cEdStage stage = MakeTestStage(), start = stage;  // a replay plays a stage with its hero
  const struct {
    const char* kind;
    std::string path;
    std::size_t bound;
    std::function<int(std::size_t name)> save;  // with a name of that many bytes
    std::function<int()> load;
  } files[] = {
      {"story save", story, SmallBound<cSaveData>::kBound,
       [](std::size_t name) {
         SmallBound<cSaveData> save;
         save.m_strName = std::string(name, 'a');
         return save.SaveStory(2);
       },
       [] { return SmallBound<cSaveData>().LoadStory(2); }},
      {"challenge progress", g_astrFilePath[PATH_CHALLENGE_FILE], SmallBound<cSaveData>::kBound,
       [](std::size_t name) {
         SmallBound<cSaveData> save;
         save.m_strName = std::string(name, 'a');
         return save.SaveChallenge();
       },
       [] { return SmallBound<cSaveData>().LoadChallenge(); }},
      {"replay", "Replay.rep", SmallBound<cReplayLog>::kBound,
       [&](std::size_t name) {
         cSaveData progress;
         progress.m_strName = std::string(name, 'a');
         return SmallBound<cReplayLog>().SaveReplay("Replay.rep", stage, start, progress);
       },
       [&] {
         cSaveData progress;
         cEdStage played, playedStart;
         return SmallBound<cReplayLog>().LoadReplay("Replay.rep", played, playedStart, progress);
       }},
      {"ranking", ranking, cRankingSet().LargestFile(),
       [](std::size_t name) {
         cRankingSet set;
         set.m_vLists.at(0).m_vEntries.at(0).m_strName.assign(name, 'a');
         return SaveStageRanking(set, PLAY_FREESTAGE, "big.");
       },
       [] {
         cRankingSet set;
         return LoadStageRanking(set, PLAY_FREESTAGE, "big.");
       }},
      {"options", g_astrFilePath[PATH_OPTION], kLargestSettingsFile,
       [](std::size_t name) {
         cOptionData options;
         options.m_strName.assign(name, 'a');
         return options.SaveFile(g_astrFilePath[PATH_OPTION]);
       },
       [] { return cOptionData().LoadFile(g_astrFilePath[PATH_OPTION]); }},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.kind);
    const fs::path written = fs::absolute(platform::MapPath(file.path.c_str()));
    // The name that makes the file as large as the bound (from a name of
    // one byte on, each byte of it is one of the file).
    std::size_t name = 1;
    for (int tries = 0; tries < 3; ++tries) {
      ASSERT_EQ(file.save(name), 1) << name << ReadTextFile("Report_Game.txt");
      const std::size_t size = fs::file_size(written);
      ASSERT_LE(size - name, file.bound);
      if (size == file.bound) break;
      name += file.bound - size;
    }
    ASSERT_EQ(fs::file_size(written), file.bound);
    fs::resize_file("Report_Game.txt", 0);
    EXPECT_EQ(file.load(), 1);

    EXPECT_EQ(file.save(name + 1), 0);
    EXPECT_EQ(fs::file_size(written), file.bound);
    const std::string refused =
        " : " + std::to_string(file.bound + 1) + " bytes, larger than " + std::to_string(file.bound) + " bytes";
    EXPECT_NE(ReadTextFile("Report_Game.txt").find(file.path + refused), std::string::npos)
        << ReadTextFile("Report_Game.txt");

    fs::resize_file("Report_Game.txt", 0);
    fs::resize_file(written, file.bound + 1);
    EXPECT_EQ(file.load(), 0);
    const std::string tooLarge = file.path + " : larger than " + std::to_string(file.bound) + " bytes";
    EXPECT_NE(ReadTextFile("Report_Game.txt").find(tooLarge), std::string::npos) << ReadTextFile("Report_Game.txt");
    fs::remove(written);
  }
  platform::SetOversizedFileSink(nullptr);
}

// A hero carrying 5,000 flows: a progress of more than 2 MiB, written and
// read back.
TEST_F(UserFileBounds, AProgressAsLargeAsTheProjectsHeroIsSavedAndReadBack) {
  cSaveData save;
  save.m_bCarried = 1;
  save.m_vCarryStored[CARRY_FLOWS] = 1;
  cEdChara& hero = save.m_vPlayers[0].m_Chara;
  hero.m_vFlow.resize(5000);
  for (cEdFlow& flow : hero.m_vFlow) flow.m_vCommand.resize(12);
  ASSERT_EQ(save.SaveStory(0), 1);
  ASSERT_GT(fs::file_size(platform::MapPath((std::string(g_astrFilePath[PATH_STORY_FILE]) + "01.dat").c_str())),
            std::uintmax_t{2} << 20);
  std::vector<cSaveSlot> slots(STORY_SLOT_COUNT);
  ScanStorySlots(slots);
  EXPECT_EQ(slots[0].m_bUsed, 1);
  cSaveData loaded;
  ASSERT_EQ(loaded.LoadStory(0), 1);
  EXPECT_EQ(loaded.m_vPlayers[0].m_Chara.m_vFlow.size(), 5000u);
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

}  // namespace
