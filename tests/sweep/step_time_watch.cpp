#include "sweep/step_time_watch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/processor_alarm.h"
#include "support/time_bounds.h"

namespace {

constexpr double kMB = 1 << 20;

// The watched step, set before the alarm is armed and read by it.
struct WatchedStep {
  CleanStep clean;
  double layerSeconds = 0;
  std::size_t addedBytes = 0;
  const PlayProgress* progress = nullptr;
  double start = 0;
};
WatchedStep g_WatchedStep;

void OnStepAlarm(int) {
  const PlayProgress& progress = *g_WatchedStep.progress;
  const double bound = StepTimeBound(g_WatchedStep.clean, progress.frame + 1, progress.screenLayers,
                                     g_WatchedStep.layerSeconds, progress.surfaceCopyBytes, g_WatchedStep.addedBytes);
  const double took = ProcessSeconds() - g_WatchedStep.start;
  if (took <= bound) {
    SetProcessorAlarm(kStepWatchPeriod);
    return;
  }
  // snprintf of numbers takes no lock and allocates nothing.
  char line[400];
  const int n = std::snprintf(line, sizeof line,
                              "SUMMARY: step bound: %s passed its time bound while it ran: %.1f s of processor "
                              "time against %.1f s, in frame %d (%.1f s on the clean files)\n",
                              progress.step, took, bound, progress.frame + 1, g_WatchedStep.clean.seconds);
  (void)!write(2, line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
  _exit(kStepCutStatus);
}

}  // namespace

double StepTimeBound(const CleanStep& clean, int frames, long long screenLayers, double layerSeconds,
                     long long surfaceCopyBytes, std::size_t addedBytes) {
  // A value may lead a road elsewhere, through more frames or costlier ones.
  // A frame's work follows what lands on the screen: a changed stage may
  // show more of its background slots than the clean one, each drawn over
  // the whole screen every frame. Each drawn beyond the clean play's, frame
  // for frame, is allowed twice what one takes in the step's mode
  // (SweepMode::screenLayerSeconds); the whole-surface copies of the
  // system-memory modes, twice what copying them takes.
  const double frameRatio = static_cast<double>(std::max(frames, 1)) / std::max(clean.frames, 1);
  const double moreLayers = std::max(0.0, static_cast<double>(screenLayers) -
                                              static_cast<double>(clean.screenLayers) * std::max(frameRatio, 1.0));
  return kSlowerFactor * clean.seconds * std::max(frameRatio, 1.0) + kSlowerSeconds +
         kSlowerSecondsPerAddedMB * static_cast<double>(addedBytes) / kMB + kSlowerFactor * layerSeconds * moreLayers +
         CopiedSecondsAllowed(static_cast<double>(surfaceCopyBytes) / kMB,
                              static_cast<double>(clean.surfaceCopyBytes) / kMB, frameRatio);
}

void WatchStep(const CleanStep& clean, double layerSeconds, std::size_t addedBytes, const PlayProgress& progress) {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnStepAlarm;
    action.sa_flags = SA_RESTART;
    return sigaction(SIGPROF, &action, nullptr) == 0;
  }();
  (void)installed;
  g_WatchedStep = {clean, layerSeconds, addedBytes, &progress, ProcessSeconds()};
  SetProcessorAlarm(kStepWatchPeriod);
}

void StopWatchingStep() { SetProcessorAlarm(0); }
