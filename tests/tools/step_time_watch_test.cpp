// A sweep step is cut when it passes its time bound while it runs, also
// inside one frame that never ends, and not before.
#include "sweep/step_time_watch.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/time_bounds.h"

namespace {

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Burns processor time, `frames` frames of `seconds` each, as a step would.
void PlayFrames(PlayProgress& progress, int frames, double seconds) {
  for (int frame = 0; frame < frames; ++frame) {
    const double until = ProcessorSeconds() + seconds;
    volatile unsigned spin = 0;
    while (ProcessorSeconds() < until) spin = spin + 1;
    ++progress.frame;
  }
}

PlayProgress StepProgress() {
  PlayProgress progress{};
  std::snprintf(progress.step, sizeof progress.step, "stage play (DD16)");
  return progress;
}

// A clean play of 10 frames in 0.1 s: the step's bound is 5.2 s for up to
// 10 frames.
constexpr CleanStep kClean{0.1, 10, 0, 0};

TEST(StepTimeWatchDeathTest, AStepStalledInOneFrameIsCutAtItsBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PlayProgress progress = StepProgress();
        PlayFrames(progress, 3, 0.01);
        WatchStep(kClean, 0, 0, progress);
        const double start = ProcessorSeconds();
        // A frame that never ends; the hang limit would take ten minutes.
        PlayFrames(progress, 1, 60);
        std::fprintf(stderr, "not cut after %.1f s\n", ProcessorSeconds() - start);
        std::exit(0);
      },
      testing::ExitedWithCode(kStepCutStatus),
      "SUMMARY: step bound: stage play \\(DD16\\) passed its time bound while it ran: 5\\.[2-9] s of processor "
      "time against 5\\.2 s, in frame 4");
}

TEST(StepTimeWatchDeathTest, AStepWithinItsBoundIsNotCut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PlayProgress progress = StepProgress();
        WatchStep(kClean, 0, 0, progress);
        PlayFrames(progress, 10, 0.1);  // 1 s, five times the clean play's
        StopWatchingStep();
        PlayFrames(progress, 1, 0.5);  // past the watch's end
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

struct BoundCase {
  const char* what;
  int frames;
  long long screenLayers, surfaceCopyBytes;
  std::size_t addedBytes;
  double bound;
};

TEST(StepTimeWatchTest, TheBoundGrowsWithTheWorkAStepDoesBeyondTheCleanPlays) {
  constexpr CleanStep clean{2, 100, 100, 0};
  constexpr double layer = 0.001;
  const BoundCase cases[] = {
      {"the clean play's frames", 100, 100, 0, 0, 2 * 2 + 5},
      {"fewer frames", 10, 0, 0, 0, 2 * 2 + 5},
      {"three times the frames", 300, 300, 0, 0, 2 * 2 * 3 + 5},
      {"a MB added to the files", 100, 100, 0, 1 << 20, 2 * 2 + 5 + 0.1},
      {"50 background images beyond the clean play's", 100, 150, 0, 0, 2 * 2 + 5 + 2 * layer * 50},
      {"1,000 MB copied whole", 100, 100, 1000LL << 20, 0, 2 * 2 + 5 + CopiedSecondsAllowed(1000, 0, 1)},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(StepTimeBound(clean, c.frames, c.screenLayers, layer, c.surfaceCopyBytes, c.addedBytes), c.bound, 1e-9);
  }
}

}  // namespace
