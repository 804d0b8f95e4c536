// Every stage file the demo project holds, played from its input script as a
// player would play it: the play clears the stage, takes every item that is
// taken once (coins, hearts, what the characters drop), and writes no line
// into the report (a picture, sound or stage that does not load).
//
// The scripts live in stage_scripts/, one per stage file, named after the
// file without its extensions (c01-1.stg4_000: c01-1.txt). Their lines are
// those of PLAYER_INPUT_SCRIPT ("FRAME KEY down|up", "#" comments), FRAME
// counting input polls (base/input_script.h) from the stage's first frame of
// play (after the start banner) as 1. A stage file without a script fails the test. The stages are started
// as the title's stage-file entry starts them (unlimited lives), one after
// the other in one project, each from a fresh start of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/input_script.h"
#include "base/report.h"
#include "game/objects/item.h"
#include "model/definitions/item.h"
#include "model/settings/system_data.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/demo_harness_test.h"
#include "support/graphics_device.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kReportFile = "Report_Game.txt";
// Frames the play may run on after the script's last event: the hero walking
// on into the goal.
constexpr int kFramesAfterScript = 600;

// The stage files of the written project, sorted by name.
std::vector<std::string> StageFiles() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(platform::MapPath("data\\stg4"))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "c01-1.stg4_000" -> "c01-1".
std::string BaseName(const std::string& file) { return file.substr(0, file.find('.')); }

class StageScriptsTest : public DemoHarnessTest {
 protected:
  // The project written; each stage gets a player of its own (Play).
  void SetUp() override {
    DemoHarnessTest::SetUp();
    m_Harness.reset();
  }

  // The report's lines since it was last emptied; then it is emptied.
  std::string TakeReport() {
    const std::string text = ReadTextFile(kReportFile);
    EXPECT_EQ(OpenReport(kReportFile), 1);
    return text;
  }

  // The items left on the stage that the hero could have taken once, one a
  // line: name and cell.
  std::string ItemsLeft() {
    std::string left;
    for (const cItem& item : Stage().m_ItemList) {
      if (item.m_bCarried || item.m_Item.m_nPickup != PICKUP_ONCE) continue;
      left += platform::Cp932ToUtf8(item.m_Item.m_strName.str()) + " at cell (" + std::to_string(item.m_nCellLeft) + ", " +
              std::to_string(item.m_nCellTop) + ")\n";
    }
    return left;
  }

  // Plays the stage file with the script; the checks fail with the stage's name.
  void Play(const std::string& file, const std::string& script) {
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, events, error)) << error;
    int lastFrame = 0;
    for (const ScriptedInputEvent& event : events) lastFrame = std::max(lastFrame, event.nFrame);

    // A player of its own, so that no stage's play depends on the ones
    // played before it (their order changes as stages are added), on the
    // demo's own display (Direct3D, which reports the pictures that do not
    // load). What starting the display reports is not the stage's.
    m_Harness.reset();
    ASSERT_EQ(OpenReport(kReportFile), 1);
    m_Harness = std::make_unique<StageHarness>(GraphicsModeNamed("D3D32"));
    ASSERT_TRUE(m_Harness->Started()) << m_Harness->Error();
    g_SystemData.m_bRecordReplay = 0;
    TakeReport();
    ASSERT_TRUE(Harness().StartStageFile("data\\stg4\\" + file));
    ASSERT_TRUE(Harness().RunUntilState(STAGE_PLAY, 600)) << "the play does not begin";
    ASSERT_TRUE(Harness().SetInput(script));
    int frame = 0;
    int firstFall = 0, fallState = 0;
    while (Stage().m_nState != STAGE_RESULT && frame < lastFrame + kFramesAfterScript) {
      Harness().Frame();
      ++frame;
      if (firstFall == 0 && Stage().m_nState != STAGE_PLAY && Stage().m_nState != STAGE_RESULT) {
        firstFall = frame;
        fallState = Stage().m_nState;
      }
    }
    EXPECT_EQ(firstFall, 0) << "the play left the stage at frame " << firstFall << " for state " << fallState
                            << " (the hero fell, or the pause menu opened)";
    EXPECT_EQ(Stage().m_nState, STAGE_RESULT) << "not cleared after " << frame << " frames";
    EXPECT_EQ(ItemsLeft(), "") << "items not taken";
  }
};

TEST_F(StageScriptsTest, EveryStageIsClearedWithEveryItemTakenAndNothingReported) {
  const std::vector<std::string> files = StageFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const fs::path script = fs::path(STAGE_SCRIPTS_DIR) / (BaseName(file) + ".txt");
    if (!fs::exists(script)) {
      ADD_FAILURE() << "no input script " << script;
      continue;
    }
    Play(file, ReadTextFile(script));
    EXPECT_EQ(TakeReport(), "") << "reported while the stage was played";
  }
}

}  // namespace
