// The allowance the sweep's steps and the fuzz targets' plays give the
// whole-surface copies of the system-memory modes: twice their cost for the
// bytes beyond the clean play's, frame for frame.
#include "support/time_bounds.h"

#include <gtest/gtest.h>

namespace {

struct CopyCase {
  const char* what;
  double copiedMB, cleanCopiedMB, frameRatio;
  double allowed;
};

TEST(TimeBoundsTest, CopiesAreAllowedBeyondTheCleanPlaysFrameForFrame) {
  const double perMB = 2 * kSecondsPerCopiedMB;
  const CopyCase cases[] = {
      {"no copies", 0, 0, 1, 0},
      {"copies where the clean play made none", 1000, 0, 1, 1000 * perMB},
      {"the clean play's copies", 100, 100, 1, 0},
      {"fewer than the clean play's", 50, 100, 1, 0},
      {"the clean play's, frame for frame, in twice its frames", 200, 100, 2, 0},
      {"beyond the clean play's, frame for frame", 1200, 100, 2, 1000 * perMB},
      // A shorter play is held to the clean play's copies, not to fewer.
      {"in fewer frames than the clean play's", 150, 100, 0.5, 50 * perMB},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(CopiedSecondsAllowed(c.copiedMB, c.cleanCopiedMB, c.frameRatio), c.allowed, 1e-9);
  }
}

// A new story in Direct3D 32 bits with textures in system memory whose
// result screen drew many shots: 251,966 MB copied whole in 2,184 frames
// and 108 held, none in the clean play. On a loaded machine it took 38.26 s
// against a bound of 33.28 s without the allowance; copying took 41% of it.
TEST(TimeBoundsTest, AllowsAResultScreenOfManyShotsInSystemMemory) {
  EXPECT_GT(CopiedSecondsAllowed(251966, 0, (2184.0 + 108) / 2184), 38.26 - 33.28);
  // Twice the copies' own cost there: 41% of the play's time (perf).
  EXPECT_GT(CopiedSecondsAllowed(251966, 0, 1), 2 * 0.41 * 38.26);
}

}  // namespace
