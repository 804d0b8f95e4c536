// The stage files of the demo project, as the player names them: relative
// to the project folder, '\' separators, the stage extension with the
// number of the file's version.
//
// The challenge stages and the follow-on part carry the names the stage
// select and the next-part lookup build ("c" + two digits + "-" + part);
// the story stage is named by the world map; the free stages are opened as
// files.
#pragma once

namespace demo {

inline constexpr const char* kStoryStageFile = "data\\stg4\\story01.stg4_000";
// The story stages after the first, in the order of the world map.
inline constexpr const char* kVillageStageFile = "data\\stg4\\story02.stg4_000";
inline constexpr const char* kMansionStageFile = "data\\stg4\\story03.stg4_000";
inline constexpr const char* kCorridorStageFile = "data\\stg4\\story04.stg4_000";
inline constexpr const char* kChallengeStageFile = "data\\stg4\\c01-1.stg4_000";
inline constexpr const char* kChallengePart2File = "data\\stg4\\c01-2.stg4_000";
inline constexpr const char* kFreeStageFile = "data\\stg4\\free01.stg4_000";
// The stages of machinery, creatures and fights (demo_stages_combat.h).
inline constexpr const char* kFortStageFile = "data\\stg4\\c02-1.stg4_000";
inline constexpr const char* kForestStageFile = "data\\stg4\\c03-1.stg4_000";
inline constexpr const char* kTowerStageFile = "data\\stg4\\c04-1.stg4_000";
inline constexpr const char* kBossStageFile = "data\\stg4\\free02.stg4_000";

// Challenge stages of the project.
inline constexpr int kChallengeStageCount = 4;

}  // namespace demo
