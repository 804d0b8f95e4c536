// The sweep's roads reach the branches that follow a play's end: the story
// save its roads make holds a best for the stage that its continuing steps
// clear, so that a clear beats a stored best and a case's large best is
// kept; a stage file's own play goes on to its stage's end and the scene
// after it, counting the background images it draws over the screen.
#include "sweep/sweep_plays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/project_data.h"
#include "model/stage/stage.h"
#include "model/user/save_data.h"
#include "scenes/stage/stage_scene.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "sweep/stored_numbers.h"
#include "sweep/swept_files.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_project.h"

namespace fs = std::filesystem;

namespace {

// The demo project with the user files of the road "story" in a folder
// of its own, made once: the sweep's swept files are taken from it.
class SweepStorySaveTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Folder = new TempFolder;
    std::string error;
    const fs::path project = *s_Folder / "project";
    s_Made = demo::WriteDemoImages(project, error) && demo::WriteDemoData(project, error) &&
             PlayRoadOn(project, s_Folder->path(), "story");
  }
  static void TearDownTestSuite() {
    delete s_Folder;
    s_Folder = nullptr;
  }
  static TempFolder* s_Folder;
  static bool s_Made;
};
TempFolder* SweepStorySaveTest::s_Folder = nullptr;
bool SweepStorySaveTest::s_Made = false;

struct StoredBestCase {
  ePlay step;
  const char* value;  // the extreme value the case writes over the continued stage's best; "" clean
  bool beaten;        // the clear's score replaces the best
};

// Each step that continues the story save clears a stage the save holds a
// best for (no best is added): the clean best is beaten, a large one kept,
// a negative one beaten.
TEST_F(SweepStorySaveTest, ContinuingStepsClearAStageWithAStoredBest) {
  ASSERT_TRUE(s_Made);
  const ScopedCurrentFolder inside(*s_Folder / "project");
  const ScopedMessageBoxes boxes;
  std::string error;
  ASSERT_TRUE(LoadProjectData(error)) << error;
  std::vector<std::unique_ptr<SweptFile>> files = SweptFiles();
  const auto save = std::find_if(files.begin(), files.end(),
                                 [](const auto& file) { return file->Path().starts_with("user_data\\story\\"); });
  ASSERT_NE(save, files.end());
  SweptFile& file = **save;
  ASSERT_TRUE(file.Load());
  for (const ePlay step : {ePlay::SavedStory, ePlay::NextRound, ePlay::StoryEnd}) {
    EXPECT_NE(std::find_if(file.Plays().begin(), file.Plays().end(),
                           [&](const PlayStep& play) { return play.play == step; }),
              file.Plays().end());
  }
  const std::vector<std::uint8_t> image = file.Save();
  std::vector<StoredNumber> numbers;
  std::size_t skipped = 0;
  file.Collect(numbers, skipped);

  const StoredBestCase cases[] = {
      {ePlay::SavedStory, "", true},         {ePlay::NextRound, "", true}, {ePlay::StoryEnd, "", true},
      {ePlay::SavedStory, "INT_MAX", false}, {ePlay::SavedStory, "-1", true},
  };
  for (const StoredBestCase& c : cases) {
    SCOPED_TRACE(StepName(PlayStep(c.step)) + " " + c.value);
    file.PutClean(image);
    cSaveData stored;
    ASSERT_TRUE(stored.LoadFile(file.Path().c_str()));
    ASSERT_GE(stored.m_vStageBests.size(), 2u);
    // The continued stage's best is the last the save holds.
    const std::size_t last = stored.m_vStageBests.size() - 1;
    if (*c.value != '\0') {
      const std::string name = "m_vStageBests[" + std::to_string(last) + "].m_nBest";
      const auto number = std::find_if(numbers.begin(), numbers.end(),
                                       [&](const StoredNumber& n) { return n.name.ends_with(name); });
      ASSERT_NE(number, numbers.end()) << name;
      const std::vector<ExtremeValue> values = ExtremeValues(number->size);
      const auto value = std::find_if(values.begin(), values.end(),
                                      [&](const ExtremeValue& v) { return v.label == c.value; });
      ASSERT_NE(value, values.end());
      file.PutCase(image, LocateNumber(*number, [&] { return file.Save(); }), number->size, *value);
      ASSERT_TRUE(stored.LoadFile(file.Path().c_str()));
    }
    const cStageBest before = stored.m_vStageBests[last];

    StageHarness harness(kSweepModes[0].mode, kSweepModes[0].Config());
    ASSERT_TRUE(harness.Started()) << harness.Error();
    PlayProgress progress{};
    PlayStepInHarness(harness, PlayStep(c.step), kSweepModes[0], progress);
    // The stage cleared is one the save holds a best for: none is added.
    EXPECT_EQ(g_SaveData.m_vStageBests.size(), stored.m_vStageBests.size());
    const int best = g_SaveData.GetStageBest(before.m_strStage.str());
    if (c.beaten) {
      EXPECT_GT(best, before.m_nBest);
    } else {
      EXPECT_EQ(best, before.m_nBest);
    }
  }
  file.PutClean(image);
}

struct StagePlayCase {
  bool kinds;         // a stage of the kinds project, else of the demo
  const char* stage;  // its program path
};

// A stage file's own play runs to its stage's end (its result) and on
// into the scene after it.
TEST(SweepStagePlayTest, AStageFilesPlayReachesItsEndAndTheSceneAfter) {
  const StagePlayCase cases[] = {
      {false, "data\\stg4\\free01.stg4_000"},  // by its clearing script; the stage again after it
      {false, "data\\stg4\\c03-1.stg4_000"},   // the title after it: a series' last part
      {true, demo::kKindsClearStageFile},        // no script: walked until it clears itself
  };
  for (const StagePlayCase& c : cases) {
    SCOPED_TRACE(c.stage);
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(c.kinds ? demo::WriteKindsProject(folder.path(), error)
                        : demo::WriteDemoImages(folder.path(), error) && demo::WriteDemoData(folder.path(), error))
        << error;
    const ScopedCurrentFolder inside(folder.path());
    const ScopedMessageBoxes boxes;
    StageHarness harness(kSweepModes[0].mode, kSweepModes[0].Config());
    ASSERT_TRUE(harness.Started()) << harness.Error();
    bool result = false;
    int startsAfterResult = 0;
    harness.SetFrameWatch([&](bool before) {
      if (before || harness.Stage() == nullptr) return;
      const int state = harness.Stage()->m_nState;
      if (state == STAGE_RESULT) result = true;
      if (result && state == STAGE_START) ++startsAfterResult;
    });
    PlayProgress progress{};
    PlayStepInHarness(harness, PlayStep(ePlay::Stage, c.stage), kSweepModes[0], progress);
    EXPECT_TRUE(result) << "frame " << progress.frame;
    EXPECT_GT(startsAfterResult, 0);
    EXPECT_EQ(g_LoadedStage.m_strPath, c.stage);
  }
}

struct ScreenLayersCase {
  const char* change;
  int slots;       // the stage's background copied into this many slots (1: the stage as made)
  bool shown;      // the copies are shown
  bool fill;       // the copies are plain fills
  int layer;       // the copies' layer
  int perFrame;    // the images drawn over the whole screen a frame
};

// A stage file's play counts the background images drawn over the whole
// screen, frame by frame: each shown slot's image, behind or in front of
// the map, at most the stage's slots; not a hidden one, a plain fill or one
// on a layer the stage does not draw.
TEST(SweepStagePlayTest, CountsTheBackgroundImagesDrawnOverTheScreen) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoImages(folder.path(), error) && demo::WriteDemoData(folder.path(), error)) << error;
  const ScopedCurrentFolder inside(folder.path());
  const ScopedMessageBoxes boxes;
  ASSERT_TRUE(LoadProjectData(error)) << error;
  const std::string stage = "data\\stg4\\c01-1.stg4_000";
  std::vector<std::unique_ptr<SweptFile>> files = SweptFiles();
  const auto swept = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file->Path() == stage; });
  ASSERT_NE(swept, files.end());
  SweptFile& file = **swept;
  ASSERT_TRUE(file.Load());
  const std::vector<std::uint8_t> image = file.Save();
  auto* record = dynamic_cast<cEdStage*>(file.Records().at(0).record);
  ASSERT_NE(record, nullptr);
  const std::vector<cEdBackground> made = record->m_vBackgrounds;
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(made[0].m_bShow && !made[0].m_bFill && made[0].m_nLayer == 0);

  const ScreenLayersCase cases[] = {
      {"as made", 1, true, false, 0, 1},
      {"copied in front of the map", kBackgroundSlots, true, false, 1, kBackgroundSlots},
      {"copied past the slots", kBackgroundSlots + 4, true, false, 0, kBackgroundSlots},
      {"copies hidden", kBackgroundSlots, false, false, 0, 1},
      {"copies plain fills", kBackgroundSlots, true, true, 0, 1},
      {"copies on a layer not drawn", kBackgroundSlots, true, false, 2, 1},
  };
  long long asMade = 0;
  for (const ScreenLayersCase& c : cases) {
    SCOPED_TRACE(c.change);
    record->m_vBackgrounds = made;
    for (int slot = 1; slot < c.slots; ++slot) {
      cEdBackground copy = made[0];
      copy.m_bShow = c.shown;
      copy.m_bFill = c.fill;
      copy.m_nLayer = c.layer;
      record->m_vBackgrounds.push_back(copy);
    }
    file.PutClean(file.Save());
    StageHarness harness(kSweepModes[0].mode, kSweepModes[0].Config());
    ASSERT_TRUE(harness.Started()) << harness.Error();
    PlayProgress progress{};
    PlayStepInHarness(harness, PlayStep(ePlay::Stage, stage, true), kSweepModes[0], progress);
    // The backgrounds change nothing of the play: the frames are the same.
    if (c.slots == 1) asMade = progress.screenLayers;
    EXPECT_GE(asMade, 100);
    EXPECT_EQ(progress.screenLayers, c.perFrame * asMade);
  }
  file.PutClean(image);
}

}  // namespace
