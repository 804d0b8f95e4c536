/*
 * Checks cReplayLog, which keeps a replay's per-frame input as two run-length channels, one of
 * direction values and one of button values, each with its own list of run lengths. Tests record
 * frames through RecordFrame, play them back through PlayFrame until it returns nonzero, and
 * round-trip the log through SaveBytes and LoadBytes. LogFile builds raw log bytes directly, so
 * that loading can be tried on mismatched or odd runs. The last test checks ProposeReplayFileName,
 * which picks the first two-digit suffix not yet taken in the replay folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/user/replay.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace {

using Frame = std::array<std::int16_t, 2>;

// Scripted input of a play: directions held for a while, buttons tapped.
std::vector<Frame> ScriptedInput(int frames) {
  std::vector<Frame> input;
  for (int i = 0; i < frames; ++i) {
    // The direction changes every 37 frames. Block b = i / 37 holds 0 when b % 3 is 0, and 1 << (b
    // % 4) otherwise, so frame 37 holds 2, frame 74 holds 4 and frame 111 holds 0.
    const auto dir = static_cast<std::int16_t>((i / 37) % 3 == 0 ? 0 : 1 << ((i / 37) % 4));
    // The button is 1 for the first four frames of every 23. Outside those, it is 16 on frames
    // where i % 50 is 7, such as frame 7 or 57, so the two channels change at different frames.
    const auto button = static_cast<std::int16_t>(i % 23 < 4 ? 1 : (i % 50 == 7 ? 16 : 0));
    input.push_back({dir, button});
  }
  return input;
}

// Collects frames until PlayFrame reports the end with a nonzero result. The limit lets at most
// limit + 1 frames through, so a log that plays too long shows up as one extra frame instead of an
// endless loop.
std::vector<Frame> PlayAll(cReplayLog& log, std::size_t limit) {
  std::vector<Frame> played;
  Frame frame{};
  while (played.size() <= limit && log.PlayFrame(frame.data()) == 0) played.push_back(frame);
  return played;
}

cReplayLog Record(const std::vector<Frame>& input) {
  cReplayLog log;
  for (const Frame& frame : input) log.RecordFrame(frame.data());
  return log;
}

class ReplayLogTest : public testing::Test {
 protected:
  void SetUp() override { g_nDataVersion = DATA_VERSION; }
};

TEST_F(ReplayLogTest, EncodesEachChannelAsItsOwnRuns) {
  // Direction frames 0,0,1,1 give two runs of two, and button frames 0,0,0,16 give a run of three
  // then one, so each channel splits only at its own changes.
  cReplayLog log = Record({{0, 0}, {0, 0}, {1, 0}, {1, 16}});
  EXPECT_EQ(log.m_vDirValues, (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(log.m_vDirRuns, (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(log.m_vButtonValues, (std::vector<std::int16_t>{0, 16}));
  EXPECT_EQ(log.m_vButtonRuns, (std::vector<std::int32_t>{3, 1}));

  const std::vector<Frame> played = PlayAll(log, 10);
  EXPECT_EQ(played, (std::vector<Frame>{{0, 0}, {0, 0}, {1, 0}, {1, 16}}));
  // Past the end, PlayFrame returns 1 and leaves the frame buffer exactly as it was.
  Frame untouched{7, 7};
  EXPECT_EQ(log.PlayFrame(untouched.data()), 1);
  EXPECT_EQ(untouched, (Frame{7, 7}));
}

TEST_F(ReplayLogTest, SteadyInputIsOneRunAndChangingInputOneRunPerFrame) {
  std::vector<Frame> steady(10000, Frame{4, 2});
  cReplayLog log = Record(steady);
  // 10000 equal frames stay a single run in each channel.
  EXPECT_EQ(log.m_vDirRuns, std::vector<std::int32_t>{10000});
  EXPECT_EQ(log.m_vButtonRuns, std::vector<std::int32_t>{10000});

  std::vector<Frame> changing;
  // The direction alternates 0,1 on every frame while the button stays 0, giving 300 runs of one
  // beside a single run of 300.
  for (int i = 0; i < 300; ++i) changing.push_back({static_cast<std::int16_t>(i % 2), 0});
  cReplayLog alternating = Record(changing);
  EXPECT_EQ(alternating.m_vDirRuns, std::vector<std::int32_t>(300, 1));
  EXPECT_EQ(alternating.m_vButtonRuns, std::vector<std::int32_t>{300});
}

TEST_F(ReplayLogTest, PlaysBackScriptedInputFrameByFrameAlsoAfterSaveAndLoad) {
  const std::vector<Frame> input = ScriptedInput(600);
  cReplayLog log = Record(input);
  // The seed is set so the test can check that it survives SaveBytes and LoadBytes.
  log.m_nSeed = 123456;

  std::vector<Frame> played = PlayAll(log, input.size());
  ASSERT_EQ(played.size(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i) ASSERT_EQ(played[i], input[i]) << "frame " << i;

  cReplayLog loaded;
  ASSERT_TRUE(loaded.LoadBytes(log.SaveBytes()));
  EXPECT_EQ(loaded.m_nSeed, 123456);
  EXPECT_EQ(PlayAll(loaded, input.size()), input);

  // A replay repeats: after a rewind the same frames come again.
  loaded.Rewind();
  EXPECT_EQ(PlayAll(loaded, input.size()), input);
}

// A log file whose direction channel holds these values and runs, with one
// button value (0) of the given runs.
std::vector<std::uint8_t> LogFile(const std::vector<std::int16_t>& dirValues, const std::vector<std::int32_t>& dirRuns,
                                  const std::vector<std::int32_t>& buttonRuns) {
  ByteBuilder b;
  // The header is the data version, an int list holding 99 and an empty string list. After it come
  // the direction values, the single button value 0, the direction runs and the button runs, each
  // list led by its count.
  b.U32(DATA_VERSION).Ints({99}).Strings({});
  b.U32(static_cast<std::uint32_t>(dirValues.size()));
  for (std::int16_t v : dirValues) b.I16(v);
  b.U32(1).I16(0);
  b.U32(static_cast<std::uint32_t>(dirRuns.size()));
  for (std::int32_t r : dirRuns) b.I32(r);
  b.U32(static_cast<std::uint32_t>(buttonRuns.size()));
  for (std::int32_t r : buttonRuns) b.I32(r);
  return b.Get();
}

TEST_F(ReplayLogTest, StreamsWhoseValuesAndRunsDifferInNumberDoNotLoad) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> dirValues;
    std::vector<std::int32_t> dirRuns;
    std::vector<std::int32_t> buttonRuns;
  };
  const Case cases[] = {
      {"more values than runs", {1, 2, 3}, {1, 2}, {3}},
      {"more runs than values", {1}, {1, 2}, {3}},
      {"button runs missing", {1, 2}, {1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log starts with one recorded frame, so the check on m_vDirValues shows that a refused
    // load leaves the earlier contents in place.
    cReplayLog log = Record({{5, 5}});
    std::string error;
    EXPECT_FALSE(log.LoadBytes(LogFile(c.dirValues, c.dirRuns, c.buttonRuns), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.m_vDirValues, std::vector<std::int16_t>{5});
  }
}

// No recorder writes a run below one frame, but reading one does no harm:
// it plays as one frame.
TEST_F(ReplayLogTest, RunsOfNoFrameOrFewerLoadAndPlayAsOneFrame) {
  cReplayLog log;
  // Runs 0 and -5 play one frame each and run 2 plays two, giving four direction frames to match
  // the single button run of 4.
  ASSERT_TRUE(log.LoadBytes(LogFile({1, 2, 3}, {0, -5, 2}, {4})));
  EXPECT_EQ(log.m_vDirRuns, (std::vector<std::int32_t>{0, -5, 2}));
  EXPECT_EQ(PlayAll(log, 10), (std::vector<Frame>{{1, 0}, {2, 0}, {3, 0}, {3, 0}}));
}

TEST_F(ReplayLogTest, PlaybackOfAMalformedLogInMemoryEndsWithoutReadingPastIt) {
  cReplayLog log;
  log.m_vDirValues = {1, 2, 3};
  log.m_vDirRuns = {0, -4};  // shorter than the values, and no run of 1 or more
  log.m_vButtonValues = {9};
  log.m_vButtonRuns = {1000};
  // Playback ends once the direction channel has no run left: values 1 and 2 play one frame each,
  // value 3 has no run, and the button's 1000-frame run does not extend it.
  EXPECT_EQ(PlayAll(log, 100), (std::vector<Frame>{{1, 9}, {2, 9}}));
}

TEST_F(ReplayLogTest, ACutLogFailsToLoad) {
  const std::vector<std::uint8_t> whole = Record(ScriptedInput(200)).SaveBytes();
  // Every prefix shorter than the whole saved log, the empty one included, must be refused.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    cReplayLog log;
    ASSERT_FALSE(log.LoadBytes({whole.begin(), whole.begin() + static_cast<long>(size)}))
        << "cut at " << size;
  }
}

TEST(ReplayFileNameTest, TakesTheFirstFreeSuffixAfterTheStageName) {
  TempFolder folder;
  ScopedCurrentFolder enter(folder.path());
  // Runs in a fresh temporary current folder, so the replay folder holds only the files this test
  // makes.
  std::filesystem::create_directories("user_data/rpl4");
  EXPECT_EQ(ReplayExtension(), "rpl4_566");
  EXPECT_EQ(ProposeReplayFileName(""), "");
  // The proposed name is the stage file's name up to its point, then an underscore, the first free
  // two-digit number and the replay extension.
  EXPECT_EQ(ProposeReplayFileName("data\\stg4\\stage.stg4_001"), "stage_00.rpl4_566");
  // The stage key that the progress holds ends with the point.
  EXPECT_EQ(ProposeReplayFileName("data\\stg4\\w01."), "w01_00.rpl4_566");

  WriteTextFile("user_data/rpl4/stage_00.rpl4_566", "");
  WriteTextFile("user_data/rpl4/STAGE_01.RPL4_566", "");  // names match in any case
  // 00 and 01 are taken, so 02 is proposed.
  EXPECT_EQ(ProposeReplayFileName("data\\stg4\\stage.stg4_001"), "stage_02.rpl4_566");
  // A link is a name taken, also one that names nothing.
  std::filesystem::create_symlink("../../../nothing", "user_data/rpl4/stage_02.rpl4_566");
  // Seen from user_data/rpl4, the first link leads to a name that does not exist, just above the
  // temporary folder. The second leads to elsewhere in the temporary folder, which is created
  // next. Both suffixes count as taken, giving 04.
  std::filesystem::create_symlink("../../elsewhere", "user_data/rpl4/stage_03.rpl4_566");
  WriteTextFile("elsewhere", "");
  EXPECT_EQ(ProposeReplayFileName("data\\stg4\\stage.stg4_001"), "stage_04.rpl4_566");

  // Writes full_00 to full_88 for every pair of digits 0 to 8, 81 names in all; no name containing
  // a 9 is written.
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const std::string suffix = std::to_string(i) + std::to_string(j);
      WriteTextFile("user_data/rpl4/full_" + suffix + ".rpl4_566", "");
    }
  }
  EXPECT_EQ(ProposeReplayFileName("full.stg4_000"), "full_88.rpl4_566");
}

}  // namespace
