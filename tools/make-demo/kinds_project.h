// The kinds project: the demo project with what its files leave out
// added, for the extreme-value sweep to damage and play where the demo
// never leads it: the kinds stages (kinds_stages.h), a series of two parts
// that carries the hero's status (kinds_series.h) and the bitmaps of other
// depths and compressions that they show (kinds_bitmaps.h). The demo's own
// files are written as make-demo writes them, but System.dat and System.ini
// with the settings the series is played with (KindsSettings) and the
// challenge's second stage, which misses (kinds_series.h).
#pragma once

#include <filesystem>
#include <string>

namespace demo {

// The stage files it adds, as the player names them.
inline constexpr const char* kKindsStageFile = "data\\stg4\\kinds01.stg4_000";
inline constexpr const char* kKindsClearStageFile = "data\\stg4\\kinds02.stg4_000";
// The stage that runs every entry of the database lists a flow command
// starts (kinds_stages.h).
inline constexpr const char* kKindsEntriesStageFile = "data\\stg4\\kinds03.stg4_000";

// False, with the reason in `error`, as WriteDemoData.
bool WriteKindsProject(const std::filesystem::path& root, std::string& error);

}  // namespace demo
