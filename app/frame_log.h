// PLAYER_FRAME_LOG=file: a line for every frame presented, written as it is
// presented (in-stage loops included), for the recorded plays of the tests:
//
//   FRAME \t SCENE \t STATE \t PICTURE \t REQUESTS \t STAGE
//
// FRAME counts presented frames from 1; SCENE is the running scene kind's
// name and STATE its state (as in the state dump, app/state_dump.h);
// PICTURE the 64-bit hash of the frame shown (FramePictureHash, in hex);
// REQUESTS the sound and music requests made since the frame before
// (shell/frame_requests.h), "-" for none; STAGE the running stage's state
// digest (scenes/stage/stage_digest.h), "-" while no stage runs. The log
// ends with the frame in which the game asked the window to close (a quit,
// the last frame of PLAYER_FRAMES, the input script's close or Escape): the
// frames after it depend on when the main thread takes the close. (The
// Escape key of a real window is the main window's and is not seen.)
//
// PLAYER_FRAME_PICTURES=folder: the frames a recording keeps are also
// written as folder/PICTURE.png, once each picture: every 60th frame and
// the first frame of each scene and state. With PLAYER_FRAME_PICTURE_AT=N
// only frame N is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// FNV-1a over the frame's pixels taken eight bytes at a time: each step is
// a bijection of the running hash, so frames that differ in one place
// always differ in hash.
std::uint64_t FramePictureHash(const std::vector<std::uint32_t>& pixels);

// Reads the variables and starts the log; false (reported) when a value
// cannot be used or the file cannot be written. Nothing without them.
bool StartFrameLog();
// Writes the line of the frame just presented; nothing while no log runs.
void LogPresentedFrame();
