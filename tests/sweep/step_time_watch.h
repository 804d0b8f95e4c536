// The time bound of a sweep step (support/time_bounds.h): what the step may
// take against the same step on the clean files, judged at its end and,
// while it runs, by an alarm on the process's processor time, so that a
// step stalled inside one frame is cut at its bound instead of running to
// the sweep's hang limit.
#pragma once

#include <cstddef>

#include "sweep/sweep_plays.h"

// What the clean play of a step took.
struct CleanStep {
  double seconds = 0;
  int frames = 0;
  long long screenLayers = 0;
  long long surfaceCopyBytes = 0;
};

// The processor time a step may take that played `frames` frames, drew
// `screenLayers` full-screen background images of `layerSeconds` each and
// copied `surfaceCopyBytes` whole, on files to which the case added
// `addedBytes`.
double StepTimeBound(const CleanStep& clean, int frames, long long screenLayers, double layerSeconds,
                     long long surfaceCopyBytes, std::size_t addedBytes);

// The exit status of a child whose step was cut while it ran; it writes a
// line "SUMMARY: step bound: ..." on standard error first.
constexpr int kStepCutStatus = 5;

// Watches the step that starts now in this process: from here on, `progress`
// (which the step updates) is checked against its bound every
// kStepWatchPeriod of processor time, the frame under way counted as
// played; past it, the process ends with kStepCutStatus. One step is
// watched at a time; StopWatchingStep ends the watch.
constexpr double kStepWatchPeriod = 0.25;
void WatchStep(const CleanStep& clean, double layerSeconds, std::size_t addedBytes, const PlayProgress& progress);
void StopWatchingStep();
