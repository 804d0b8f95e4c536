// The demo project's sounds and music: the 17 system sounds and two item
// sounds as short 16-bit waves in wave\, made from tones in code; the title
// and stage music as looping Ogg Vorbis pieces encoded here; the world-map
// music as a two-track MIDI file. The challenge and options slots have no
// file: the player plays no music there.
#pragma once

#include <string>

#include "model/database/database.h"
#include "model/settings/system_data.h"

namespace demo {

// The Bgm.dat entry of the stage music, which every demo stage plays (in a
// loop): entry 0 would stop the music when a stage starts.
constexpr int kStageMusicEntry = 2;

// The names of the item sounds in Sound.dat.
inline constexpr char kCoinSoundName[] = "コイン";
inline constexpr char kPowerSoundName[] = "パワーアップ";
// The files of the title, stage and world-map music, entries 1 to 3 of
// Bgm.dat (each named by its file without "bgm\\").
inline constexpr char kTitleMusicFile[] = "bgm\\Title.ogg";
inline constexpr char kStageMusicFile[] = "bgm\\Stage.ogg";
inline constexpr char kWorldMapMusicFile[] = "bgm\\WorldMap.mid";

// Registers the files: system sounds in the settings, item sounds in
// Sound.dat and music in Bgm.dat; the settings' scene music slots play the
// title music (title, stage select, options) and the world-map music (world
// map and story menu).
void AddDemoSounds(cDatabase& database, cSystemData& settings);

// Writes the files into the current (project) folder. False, with
// "<file> : <reason>" in error, at the first that cannot be written.
bool WriteDemoSounds(std::string& error);

}  // namespace demo
