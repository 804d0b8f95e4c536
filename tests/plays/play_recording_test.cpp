// The recorded plays' text: a frame log turned into a recording, and the
// first frame where two recordings differ, named in words. A fault here
// would let every recorded play pass on a changed game, or fail without
// saying what changed.
#include "support/play_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kStage1 = R"({"hero":{"x":10,"hp":3},"characters":[{"id":1,"x":50}],"name":"a b"})";
constexpr const char* kStage2 = R"({"hero":{"x":13,"hp":3},"characters":[{"id":1,"x":50}],"name":"a b"})";
constexpr const char* kStage3 = R"({"hero":{"x":13,"hp":2},"characters":[],"name":"a b"})";

// Title frames, four alike, then a stage of three frames.
std::vector<PlayFrame> SomePlay() {
  return {
      {"title", "0", "p1", "music 1 bgm\\Title.mid loop", "-"},
      {"title", "0", "p2", "-", "-"},
      {"title", "0", "p2", "-", "-"},
      {"title", "0", "p2", "-", "-"},
      {"title", "0", "p2", "-", "-"},
      {"stage", "2", "p3", "sound 3 -300", kStage1},
      {"stage", "2", "p4", "-", kStage2},
      {"stage", "2", "p4", "-", kStage3},
  };
}

std::string Recording(const std::vector<PlayFrame>& frames) { return RecordingText(frames, "a play"); }

TEST(PlayRecording, RepeatedFramesAreOneLineAndADigestIsWrittenAsItsChanges) {
  EXPECT_EQ(Recording(SomePlay()),
            "# a play\n"
            "# FRAME SCENE STATE PICTURE | REQUESTS | STAGE (changes of the digest)\n"
            "1 title 0 p1 | music 1 bgm\\Title.mid loop | -\n"
            "2-5 title 0 p2 | - | -\n"
            "6 stage 2 p3 | sound 3 -300 | hero.x=10 hero.hp=3 characters[0].id=1 characters[0].x=50 "
            "name=\"a\\u0020b\"\n"
            "7 stage 2 p4 | - | hero.x=13\n"
            "8 stage 2 p4 | - | hero.hp=2 characters[0].id~ characters[0].x~\n");
  EXPECT_EQ(RecordedPictures(Recording(SomePlay())),
            (std::vector<std::string>{"p1", "p2", "p2", "p2", "p2", "p3", "p4", "p4"}));
}

// A run is one line only while it asks for nothing: each frame that asks
// for a sound keeps its line, even as the same as the frame before.
TEST(PlayRecording, FramesThatAskForASoundKeepTheirOwnLines) {
  std::vector<PlayFrame> frames = SomePlay();
  frames[2].requests = frames[3].requests = "sound 0 0";
  const std::string text = Recording(frames);
  EXPECT_NE(text.find("2 title 0 p2 | - | -\n3 title 0 p2 | sound 0 0 | -\n4 title 0 p2 | sound 0 0 | -\n"
                      "5 title 0 p2 | - | -\n"),
            std::string::npos)
      << text;
}

TEST(PlayRecording, TheFirstDifferenceNamesItsFrameAndWhatDiffers) {
  struct Case {
    const char* name;
    void (*change)(std::vector<PlayFrame>&);
    int frame;
    bool picture;
    const char* what;  // a part of the description
  };
  const Case cases[] = {
      {"picture inside a run", [](auto& f) { f[3].picture = "px"; }, 4, true, "the picture px, recorded p2"},
      {"request", [](auto& f) { f[5].requests = "sound 3 0"; }, 6, false,
       "the requests \"sound 3 0\", recorded \"sound 3 -300\""},
      {"request missing", [](auto& f) { f[0].requests = "-"; }, 1, false, "recorded \"music 1 bgm\\Title.mid loop\""},
      {"scene state", [](auto& f) { f[6].state = "3"; }, 7, false, "scene stage in state 3, recorded stage in state 2"},
      {"digest field", [](auto& f) { f[6].stage = kStage1; }, 7, false, "hero.x same, recorded 13"},
      {"digest field later", [](auto& f) { f[7].stage = kStage2; }, 8, false, "hero.hp same, recorded 2"},
      {"stage only recorded", [](auto& f) { f[7].stage = "-"; }, 8, false, "a stage runs in the recording only"},
      {"play ends early", [](auto& f) { f.pop_back(); }, 8, false, "the play has 7 frames, the recording 8"},
      {"play runs on", [](auto& f) { f.push_back(f.back()); }, 9, false, "the play has 9 frames, the recording 8"},
  };
  const std::string recorded = Recording(SomePlay());
  for (const Case& c : cases) {
    std::vector<PlayFrame> frames = SomePlay();
    c.change(frames);
    const PlayDifference difference = FirstDifference(recorded, Recording(frames));
    EXPECT_EQ(difference.frame, c.frame) << c.name;
    EXPECT_EQ(difference.picture, c.picture) << c.name;
    EXPECT_NE(difference.what.find(c.what), std::string::npos) << c.name << ":" << difference.what;
  }
  const PlayDifference none = FirstDifference(recorded, recorded);
  EXPECT_EQ(none.frame, 0);
  EXPECT_TRUE(none.what.empty());
}

// A recording whose frame numbers skip, run backward or are missing cannot
// be compared frame by frame: it differs at once, whatever the play.
TEST(PlayRecording, ARecordingWhoseFramesDoNotFollowOnIsADifferenceAtFrameOne) {
  const std::string recorded = Recording(SomePlay());
  const auto replaced = [&recorded](const std::string& from, const std::string& to) {
    std::string text = recorded;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& broken : {replaced("2-5 title 0 p2 | - | -\n", ""), replaced("2-5 ", "2-1 "),
                                    replaced("8 stage", "8-7 stage"), replaced("7 stage", "seven stage")}) {
    const PlayDifference difference = FirstDifference(broken, recorded);
    EXPECT_EQ(difference.frame, 1) << broken;
    EXPECT_NE(difference.what.find("cannot be read"), std::string::npos) << broken;
  }
}

TEST(PlayRecording, AFrameLogLineOutOfOrderOrShortIsRefusedWithItsNumber) {
  std::vector<PlayFrame> frames;
  std::string error;
  ASSERT_TRUE(ParseFrameLog("1\ttitle\t0\tp1\t-\t-\n2\tstage\t2\tp3\tsound 3 -300\t{}\n", frames, error)) << error;
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].requests, "sound 3 -300");
  EXPECT_EQ(frames[1].stage, "{}");
  for (const std::string& bad : {std::string("2\ttitle\t0\tp1\t-\t-\n"), std::string("1\ttitle\t0\tp1\t-\n")}) {
    frames.clear();
    error.clear();
    EXPECT_FALSE(ParseFrameLog(bad, frames, error)) << bad;
    EXPECT_NE(error.find("frame log line 1"), std::string::npos) << error;
  }
}

}  // namespace
