// The files of a project that the extreme-value sweep changes, each read
// with the reader the player uses for it and saved with its writer, and
// the plays that read and use each one.
//
// Swept: the database's ten files, data\System.dat, data\WorldMap.dat,
// data\CommonPalette.cplt4, every stage file of data\stg4\, and of
// user_data\ the story saves, Challenge.dat, Option.dat, the ranking files
// and the replays.
//
// Not swept, and why:
// - System.ini and the palette pictures: text and pictures, not records;
//   their readers have tests and fuzz targets of their own.
// - user_data\KeyConfig.dat: a fixed layout of key codes, no record (the
//   fuzz target key_config reads it with extreme values); the sweep's plays
//   use the default keys.
// - user_data\Boot.dat: read only by the launcher dialog, which a headless
//   play does not show.
// - The demo's sound and music files: not records (fuzz targets of their own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sweep/stored_numbers.h"

// What a play does with the project; see sweep_plays.h.
enum class ePlay {
  Stage,          // one stage file from the title's stage-file item
  Title,          // the title menu, its cursor moved
  NewStory,       // a new story: the world map, a point's stage
  SavedStory,     // the title's continue: a story save, the world map, a stage
  Challenge,      // the stage list on Challenge.dat and the rankings, a stage
  Options,        // the options screen, every setting stepped
  Replay,         // a replay file played
};

struct PlayStep {
  ePlay play;
  std::string file;  // the stage file or replay of a Stage or Replay step
  bool brief = false;  // a stage's play shortened, where every stage is played
};

class SweptFile {
 public:
  virtual ~SweptFile() = default;
  // The program path of the file ("data\\System.dat").
  const std::string& Path() const { return m_strPath; }
  // The plays that read it and use its values.
  const std::vector<PlayStep>& Plays() const { return m_vPlays; }

  // Reads the file from the project in the current folder.
  virtual bool Load() = 0;
  // Its numbers, named under the file's records.
  virtual void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) = 0;
  // The file's bytes as its writer saves what was loaded (and changed
  // since), written from a copy: a writer's validation may change what it
  // saves, and the numbers' addresses stay those of the loaded records.
  virtual std::vector<std::uint8_t> Save() = 0;

 protected:
  std::string m_strPath;
  std::vector<PlayStep> m_vPlays;
};

// The swept files of the project in the current folder, loaded, in a fixed
// order. The project's data must be loaded (LoadProjectData): stage files
// are checked against it as they are read and saved.
std::vector<std::unique_ptr<SweptFile>> SweptFiles();
