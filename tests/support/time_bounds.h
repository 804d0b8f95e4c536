// The time a play of a changed game may take against the same play of the
// clean game, which the extreme-value sweep checks on each step and the
// fuzz targets that play on each input (docs/decisions.md, "The sweep's
// bounds beside the sanitizers").
#pragma once

#include <algorithm>

// Twice the clean time for as many frames, five seconds more and a tenth
// of a second a MB the change added. A play loads the added bytes, copies
// them and may save them back (an auto-save) a handful of times under the
// sanitizer: about 0.08 s a MB on a loaded core for a save's name of
// 128 MB; a copy a frame would take minutes.
constexpr double kSlowerFactor = 2, kSlowerSeconds = 5, kSlowerSecondsPerAddedMB = 0.1;

// Where textures live in system memory, each drawing operation into a
// render target other than the back buffer copies it whole to lock it and
// back (a screen effect running draws the whole frame into one; so do the
// shots and map cells drawn on a stage's result screen): the bytes copied
// beyond the clean play's, frame for frame, are allowed twice what copying
// them takes in the sanitizer's build: 0.063 ms a MB, measured on a screen
// effect that ran the whole of the entries stage in Direct3D 32 bits with
// textures in system memory (17.9 s more than clean for 283,525 MB more).
constexpr double kSecondsPerCopiedMB = 0.00007;

// The time allowed for `copiedMB` of whole-surface copies in a play of
// `frameRatio` times the clean play's frames, which copied `cleanCopiedMB`.
inline double CopiedSecondsAllowed(double copiedMB, double cleanCopiedMB, double frameRatio) {
  return kSlowerFactor * kSecondsPerCopiedMB * std::max(0.0, copiedMB - cleanCopiedMB * std::max(frameRatio, 1.0));
}
