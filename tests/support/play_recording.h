// Recorded plays: the player's frame log (PLAYER_FRAME_LOG, app/frame_log.h)
// kept as a readable text in tests/goldens/plays/NAME.txt, and the first
// frame where a play differs from its recording.
//
// A recording is one line a frame, "#" lines are comments:
//
//   FRAME SCENE STATE PICTURE | REQUESTS | STAGE
//
// REQUESTS are the frame's sound and music requests ("-": none). STAGE is
// what changed in the stage's state digest since the frame before, as
// "path=value" (the digest's JSON flattened: "hero.x=123", "characters[2].hp=3",
// "path~" for a value that went away), "=" when nothing changed, "-" while
// no stage runs. Frames that repeat the one before in everything and
// request nothing are one line "FIRST-LAST ...". So a recording's diff
// reads as what the player would see and hear differently.
#pragma once

#include <string>
#include <vector>

struct PlayFrame {
  std::string scene;
  std::string state;
  std::string picture;   // the frame's picture hash
  std::string requests;  // "-" for none
  std::string stage;     // digest JSON, "-" while no stage runs
};

// The frame log's lines; false with the line when one cannot be read.
bool ParseFrameLog(const std::string& text, std::vector<PlayFrame>& frames, std::string& error);

// The recording of frames, with `header` as its first comment lines.
std::string RecordingText(const std::vector<PlayFrame>& frames, const std::string& header);

struct PlayDifference {
  int frame = 0;            // the first frame that differs, from 1; 0: none
  std::string what;         // what differs there, in words
  bool picture = false;     // the picture is among what differs
  std::string recordedPicture;  // that frame's picture hash in the recording
};

// Compares two recordings (RecordingText); `what` is empty only when they
// are the same. A recording that cannot be read differs at its frame 1.
PlayDifference FirstDifference(const std::string& recorded, const std::string& actual);

// The picture hashes of a recording by frame (index 0 is frame 1).
std::vector<std::string> RecordedPictures(const std::string& recording);
