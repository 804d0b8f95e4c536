// The files of a project that the extreme-value sweep changes, each read
// with the reader the player uses for it and saved with its writer, and
// the plays that read and use each one.
//
// Swept: the database's ten files, data\System.dat, data\WorldMap.dat,
// data\CommonPalette.cplt4, every stage file of data\stg4\, and of
// user_data\ the story saves, Challenge.dat, Option.dat, the ranking files
// and the replays (records: their numbers, their lists' counts and their
// strings' lengths); and the files that are not records
// (media_files.h): System.ini's numbers, user_data\KeyConfig.dat,
// user_data\Boot.dat, and the headers of the demo's waves, Ogg and MIDI
// music and bitmaps.
//
// Of the user files the roads make, the story save gets its auto-save on
// and a best of 0 for the stage its continuing steps clear (the roads
// clear only the stage before it), and Challenge.dat the first stage's
// best lowered to 0: each clear of their steps meets a stored best, which
// the clean clear beats and a case's large best keeps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sweep/stored_numbers.h"

class cEdRecord;

// What a play does with the project; see sweep_plays.h. The steps up to
// Replay run in the sweep's process on each graphics mode of the case; the
// others run the player program, which reads every file of the project as
// it starts, plays sounds and music into its mixer, and reads System.ini's
// graphics mode (set to one of the case's).
enum class ePlay {
  Stage,            // one stage file from the title's stage-file item, to its end
  Title,            // the title menu, its cursor moved
  NewStory,         // a new story: the world map, a point's stage
  SavedStory,       // the title's continue: a story save, the world map, a stage
  NextRound,        // as SavedStory, the stage's clear clearing the world: the next round, the map
  StoryEnd,         // as SavedStory, the stage's clear ending the story: the title
  Challenge,        // the stage list on Challenge.dat and the rankings, a stage
  ChallengeSecond,  // the stage list's second stage
  Options,          // the options screen, every setting stepped
  Replay,           // a replay file played
  Road,             // the player program along a recorded play's road (support/demo_roads.h)
  StageScript,      // the player program on a stage started from the command line, played by its clearing script
};

struct PlayStep {
  PlayStep(ePlay p, std::string f = "", bool b = false, std::string keys = "")
      : play(p), file(std::move(f)), brief(b), ini(std::move(keys)) {}
  ePlay play;
  // The stage file or replay of a Stage or Replay step, the road's name, the
  // stage script's base name ("story01").
  std::string file;
  bool brief;  // a stage's play shortened, where every stage is played
  // System.ini keys a Road step sets ("KEY=VALUE" lines) instead of the
  // graphics mode's: the file's own choice, the launcher's.
  std::string ini;
};

// A program step: one that runs the player program.
inline bool RunsProgram(const PlayStep& step) { return step.play == ePlay::Road || step.play == ePlay::StageScript; }

// A record of a swept file, with the names and shapes its numbers have
// under it (CollectNumbers' prefix and shape).
struct SweptRecord {
  cEdRecord* record;
  std::string prefix, shape;
};

class SweptFile {
 public:
  virtual ~SweptFile() = default;
  // The program path of the file ("data\\System.dat").
  const std::string& Path() const { return m_strPath; }
  // The plays that read it and use its values.
  const std::vector<PlayStep>& Plays() const { return m_vPlays; }
  void SetPlays(std::vector<PlayStep> plays) { m_vPlays = std::move(plays); }

  // Reads the file from the project in the current folder.
  virtual bool Load() = 0;
  // Its numbers, named under the file's records.
  virtual void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) = 0;
  // The file's bytes as its writer saves what was loaded (and changed
  // since), written from a copy: a writer's validation may change what it
  // saves, and the numbers' addresses stay those of the loaded records.
  virtual std::vector<std::uint8_t> Save() = 0;
  // Its records as Collect names them (the entries of a database file in
  // turn); none for a file that is not records.
  virtual std::vector<SweptRecord> Records() { return {}; }
  // The size words of its records (their places in image, the saved image,
  // which save() saves again); records whose shape is in seen are left out,
  // and the shapes met are added to it.
  virtual void CollectSizeWords(const std::vector<std::uint8_t>& /*image*/,
                                const std::function<std::vector<std::uint8_t>()>& /*save*/,
                                std::set<std::string>& /*seen*/, std::vector<StoredNumber>& /*out*/) {}
  // The image with the value written over the number at offset (a format
  // with checksums gets them anew).
  virtual std::vector<std::uint8_t> Written(const std::vector<std::uint8_t>& image, long offset, int size,
                                            const ExtremeValue& value) {
    return WithValue(image, offset, size, value);
  }
  // The name in reports: the path, and what the sweep made of the file.
  virtual std::string Name() const { return m_strPath; }
  // Writes the file as its cases start from, image being its saved image.
  virtual void PutClean(const std::vector<std::uint8_t>& image);
  // Writes a case: the value at the number; the size of the largest file
  // written.
  virtual std::size_t PutCase(const std::vector<std::uint8_t>& image, long offset, int size, const ExtremeValue& value);
  // Puts back what the project holds between cases.
  virtual void PutBack(const std::vector<std::uint8_t>& image) { PutClean(image); }

 protected:
  std::string m_strPath;
  std::vector<PlayStep> m_vPlays;
};

// A file's bytes; none when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// Writes a file of the project (a program path) as it stands.
void WriteSweptBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The swept files of the project in the current folder, loaded, in a fixed
// order. The project's data must be loaded (LoadProjectData): stage files
// are checked against it as they are read and saved.
std::vector<std::unique_ptr<SweptFile>> SweptFiles();

// The swept file of one data file of the project in the current folder,
// by its program path (a database file, System.dat, WorldMap.dat, the
// common palette, a stage file), with no plays and not yet loaded; none
// for another path. The fuzz target of whole projects changes the file's
// records through it.
std::unique_ptr<SweptFile> ProjectDataFile(const std::string& path);

// The swept files of the kinds project (tools/make-demo/kinds_project.h)
// in the current folder, loaded as SweptFiles' are: those that its stages
// (program paths) read, each played along those stages only (its stages,
// its bitmaps `pictures`, the database, the common palette, System.dat);
// a bitmap along the stages that name it (sweep/picture_stages.h);
// the files it shares with the demo that no stage reads are the demo's.
// Its System.dat is played along the title, the story's first stage and
// the challenge too: they show the settings it holds the other way from
// the demo's, and the challenge begins with no progress stored (the kinds
// project holds no user files); and along the challenge's second stage,
// picked from the list and from the command line: it misses at once.
// Its Option.dat is played along the challenge. The files whose entries
// the sweep watches (entry_lookups.h: the database's, the common
// palette's) are played along entriesStage too, the stage that runs every
// entry a flow command starts, so that a case of such an entry finds a
// play that looks it up. That stage's own file is swept along its own play
// only: its lists' records are of shapes the other stages hold, but its
// own record (the hero's sizes and boxes among it) is its own, and the
// screen effects drawn around the hero run there.
std::vector<std::unique_ptr<SweptFile>> KindsSweptFiles(const std::vector<std::string>& stages,
                                                        const std::string& entriesStage,
                                                        const std::vector<std::string>& pictures);

// The files that are not records, added to files (media_files.cpp); the
// key map and the launcher's choice, which the demo has not, are written
// into the project first.
void AddFilesNotRecords(std::vector<std::unique_ptr<SweptFile>>& files);
