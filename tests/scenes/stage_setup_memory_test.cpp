// A stage whose play map does not fit in memory: every set-up (the entry's,
// a retry's, a replay restart's) says so in its box, asks the program to
// close and stops there; the scene plays no frame on the missing map.
// Once with the allocation made to fail, once with a real oversized map
// in a child process whose address space is limited.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <new>

#include "game/stage/stage_play.h"
#include "platform/system_info.h"

#include "platform/main_thread.h"
#include "support/play_stage.h"

namespace {

constexpr char kOutOfMemoryText[] = "メモリ不足により、ステージの初期設定に失敗しました！";

// A stage scene whose play map runs out of memory while m_bFail is set.
class FailingMapScene : public cStageScene {
 public:
  void BuildPlayMap() override {
    if (m_bFail) throw std::bad_alloc();
    cStageScene::BuildPlayMap();
  }
  bool m_bFail = false;
};

struct SetUpCase {
  const char* name;
  int bRestore, bFirst;
};

class StageSetUpMemoryTest : public PlayStageTest, public testing::WithParamInterface<SetUpCase> {};

TEST_P(StageSetUpMemoryTest, TheSetUpStopsWithItsBoxAndTheProgramCloses) {
  const SetUpCase& c = GetParam();
  FailingMapScene scene;
  scene.SetStage(0, 1);
  ASSERT_TRUE(m_Window.Device().Boxes().Shown().empty());
  const int closes = m_Window.programCloses;

  scene.m_bFail = true;
  scene.SetStage(c.bRestore, c.bFirst);
  platform::RunMainThreadTasks();
  ASSERT_EQ(m_Window.Device().Boxes().Shown().size(), 1u);
  EXPECT_NE(m_Window.Device().Boxes().Shown()[0].text.find(kOutOfMemoryText), std::string::npos);
  EXPECT_EQ(m_Window.programCloses, closes + 1);
  // Set-up stopped before the hero and the characters: nothing to play.
  EXPECT_TRUE(scene.m_vPlayMap.empty());
  EXPECT_TRUE(scene.m_CharacterList.empty());
  const int state = scene.m_nState;
  for (int frame = 0; frame < 3; ++frame) scene.Frame();
  EXPECT_EQ(scene.m_nState, state);
  EXPECT_EQ(scene.m_nFrameCount, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySetUp, StageSetUpMemoryTest,
                         testing::Values(SetUpCase{"Entry", 0, 1}, SetUpCase{"Retry", 1, 0},
                                         SetUpCase{"ReplayRestart", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The play map is measured before it is made: a map past the limit takes
// the same way out, without taking the memory. The largest map the loader
// admits (about 11.5 GB) is past the ceiling on any machine; a small map is
// past a limit the test sets, and within it once the limit is the machine's.
class StagePlayMapLimit : public PlayStageTest {
 protected:
  void TearDown() override {
    SetPlayMapMemoryLimit(0);
    PlayStageTest::TearDown();
  }
  // Sets up a stage of the given cells; true when it came to its hero.
  bool SetUpStageOf(int width, int height) {
    g_LoadedStage.m_nWidth = width;
    g_LoadedStage.m_nHeight = height;
    m_Window.Device().Boxes().Clear();
    cStageScene scene;
    scene.SetStage(0, 1);
    platform::RunMainThreadTasks();
    const auto& shown = m_Window.Device().Boxes().Shown();
    const bool refused = shown.size() == 1 && shown[0].text.find(kOutOfMemoryText) != std::string::npos;
    EXPECT_EQ(refused, scene.m_vPlayMap.empty());
    return !refused && scene.m_pHero != nullptr;
  }
};

TEST_F(StagePlayMapLimit, AMapPastTheLimitIsRefusedBeforeItIsMade) {
  const std::uint64_t before = platform::PeakResidentBytes();
  const std::clock_t started = std::clock();
  EXPECT_FALSE(SetUpStageOf(8000, 8000));
  EXPECT_LT(static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC, 1.0);
  EXPECT_LT(platform::PeakResidentBytes() - before, std::uint64_t{64} << 20);

  // 100 x 100 cells: 128 x 120 cells of play map, some megabytes.
  SetPlayMapMemoryLimit(std::size_t{1} << 20);
  EXPECT_FALSE(SetUpStageOf(100, 100));
  SetPlayMapMemoryLimit(0);
  EXPECT_TRUE(SetUpStageOf(100, 100));
  EXPECT_GE(PlayMapMemoryLimit(), std::size_t{1} << 20);
  EXPECT_LE(PlayMapMemoryLimit(), kLargestPlayMapBytes);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The largest map the loader admits (8,000 cells a side, about 9.5 GB of
// play map) in a child limited to 2 GB of address space: the box, no crash.
TEST_F(PlayStageTest, AnOversizedStageInALimitedChildFailsInAnOrderlyWay) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation instead of throwing";
  g_LoadedStage.m_nWidth = g_LoadedStage.m_nHeight = 8000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlim_t limit = rlim_t{2} << 30;
    const rlimit address{limit, limit};
    if (setrlimit(RLIMIT_AS, &address) != 0) _exit(10);
    cStageScene scene;
    scene.SetStage(0, 1);
    const bool boxed = m_Window.Device().Boxes().Shown().size() == 1 &&
                       m_Window.Device().Boxes().Shown()[0].text.find(kOutOfMemoryText) != std::string::npos;
    _exit(boxed && scene.m_vPlayMap.empty() ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child did not end by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
