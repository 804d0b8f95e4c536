// The plays of the extreme-value sweep: each step of a swept file's plays
// (swept_files.h) run in this process on the project in the current folder,
// headless on a virtual clock, with keys that move through the scene: menus
// stepped and decided, the hero walking, jumping and shooting (a stage
// file's own clearing script from tests/demo/stage_scripts/ when it has
// one), a few hundred frames each. After the keys, closes end any in-stage
// loop (a message that waits, a pause) that still runs.
//
// The step and frame are written into `progress` before every frame, so
// that a process stopped by a sanitizer leaves where it stopped.
#pragma once

#include <string>

#include "sweep/swept_files.h"

class StageHarness;

struct PlayProgress {
  char step[96];
  int frame;
};

// The step's name as reports give it ("stage data\stg4\free01.stg4_000").
std::string StepName(const PlayStep& step);

void PlayStepInHarness(StageHarness& harness, const PlayStep& step, PlayProgress& progress);
