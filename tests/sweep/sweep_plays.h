// The plays of the extreme-value sweep: each step of a swept file's plays
// (swept_files.h).
//
// The steps up to Replay run in this process on the project in the current
// folder, headless on a virtual clock, in one graphics mode, with keys that
// move through the scene: menus stepped and decided, the hero walking,
// jumping and shooting (a stage file's own clearing script from
// tests/demo/stage_scripts/ when it has one), a few hundred frames each.
// The story and challenge steps play the stages they enter by their
// clearing scripts to their ends, through the result to the scene after it
// (the world map and its auto-save, the next part of a series from the
// start of its play, the stage list after a challenge's clear), the pause
// menu opened and left as each starts; the next round's step clears the
// saved story's stage as the world's last, the story's end's as the
// ending. A stage file's own play goes on to the stage's end (its clear,
// a miss, its time run out: by its clearing script and the walk into the
// goal, or walked through again and again for its time limit, at most a
// minute), its result and the scene after it (the next part of its
// series, played to its end too; the stage played again; the title after
// a series' last part); then the stage file, started anew, plays 300
// frames and takes the pause menu's retry. After
// the keys, closes end any in-stage loop (a message that waits, a pause)
// that still runs.
//
// Road and StageScript steps run the player program on the project (which
// must be the current folder), headless on the virtual clock, along a
// recorded play's road or a stage's clearing script to its end and the walk
// into the goal, its sounds and music mixed into a capture file, in the
// graphics mode that System.ini is given for it. The program runs under the
// sanitizers of its build with the memory bounds given.
//
// The step and frame are written into `progress` before every frame (for
// the program, once it ended), so that a process stopped by a sanitizer
// leaves where it stopped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/display_config.h"
#include "sweep/swept_files.h"
#include "support/graphics_device.h"

class StageHarness;

struct PlayProgress {
  char step[128];
  int frame;
  // The stage's background images drawn over the whole screen, summed over
  // the frames presented: each is a full-screen copy a frame (a changed
  // stage may show all of its slots where the clean one shows one).
  long long screenLayers;
  // The bytes of render targets copied whole to lock them and back, summed
  // over the frames: where textures live in system memory, each drawing
  // operation into a render target other than the back buffer copies it
  // twice (a running screen effect draws the whole frame into one).
  long long surfaceCopyBytes;
};

// A graphics mode the sweep plays in: one of the player's, with Direct3D's
// textures in video memory or in system memory (where the device has no
// video memory left for them, and every copy from or into them is made on
// locked surfaces).
struct SweepMode {
  const char* name;
  const GraphicsMode& mode;
  bool systemMemory;
  // The processor time of a background image drawn over the whole screen,
  // measured in the sweep's build (a stage's background copied into its
  // slots against the stage as made).
  double screenLayerSeconds;
  platform::DisplayConfig Config() const;
};
extern const std::vector<SweepMode> kSweepModes;

// The modes a case plays in: one of DirectDraw (8, 16, 32 bits in turn by
// the value's index among its number's values) and one of Direct3D (32 and
// 16 bits, textures in video and in system memory in turn), so that each
// number meets every mode across its values; all of them with `every`.
std::vector<const SweepMode*> CaseModes(std::size_t valueIndex, bool every);

// The step's name as reports give it ("stage data\stg4\free01.stg4_000").
std::string StepName(const PlayStep& step);
// A play's name: the step's and its mode's ("title (DD8)"); a program step
// that sets System.ini's keys itself plays in "System.ini's mode".
std::string PlayName(const PlayStep& step, const SweepMode& mode);

// Plays an in-process step in the harness, made in the mode.
void PlayStepInHarness(StageHarness& harness, const PlayStep& step, const SweepMode& mode, PlayProgress& progress);

// What a program step is given: a folder of its own for its scratch files,
// the graphics mode, and its memory bounds (megabytes; 0 none).
struct ProgramStepSetting {
  std::filesystem::path scratch;
  const SweepMode* mode;
  int largestAllocationMB = 0;
  int rssLimitMB = 0;
};

// Runs the player program; false when it stopped (a sanitizer, a signal,
// a bound), with its output written to this process's standard error.
bool PlayProgramStep(const PlayStep& step, const ProgramStepSetting& setting, PlayProgress& progress);

// Plays the recorded plays' road `name` (support/demo_roads.h) in the
// player program on the project folder, headless on the virtual clock with
// its dialog answers: the user files it saves are kept (the sweep's user
// files are made so). False, with the program's output on standard error,
// when it did not end well.
bool PlayRoadOn(const std::filesystem::path& project, const std::filesystem::path& scratch, const std::string& name);
