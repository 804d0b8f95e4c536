// extreme_value_sweep: every stored number of the demo project and of user
// files made by playing it, set in turn to the extremes of its size, read
// by the player's own readers and played headless under the sanitizers of
// the build, in every graphics mode and under a memory and time bound.
//
//   extreme_value_sweep [--sample | --shard I/N | --case N] [--project demo|kinds] [--file TEXT] [--match TEXT]
//                       [--done FILE] [--every-mode]
//                       [--table FILE] [--list] [--progress] [--clean-plays]
//
// The demo project is written into a temporary folder, and beside it the
// kinds project (tools/make-demo/kinds_project.h: the demo with stages of
// every command, condition and status kind, warps, swords, summons, shot
// patterns, floor effects, a kept and taken-over status, a series of two
// parts that carries every status group, and bitmaps of the other depths
// and compressions), whose files its stages read are swept
// after the demo's, played along those stages (their lines start with
// "kinds:"; the numbers of the stage files' list elements already swept in
// the demo's stages are not swept again); its database and common palette
// also along its entries stage, which runs every entry of the lists a
// flow command starts (that stage's own file is not swept). The story save, the
// story's and the challenge's ranking files, Challenge.dat, a replay and
// Option.dat are made in the demo's folder by the player program, playing the
// recorded plays' roads "story", "challenge" and "options" of
// tests/plays/roads/ with their dialog answers (swept_files.h: what the
// sweep sets in them, a stored best for each stage their continuing steps
// clear). Then each number of each
// swept file (swept_files.h says which files) is found in its file's saved
// image (stored_numbers.h: the records' numbers, their lists' counts and
// their strings' lengths; media_headers.h: the media files' headers), and
// each case (a number at one extreme value) runs in a process of its own:
// the file is written with the value, the project is loaded as the player
// loads it, and the file's plays run (sweep_plays.h) in the case's graphics
// modes: one of DirectDraw and one of Direct3D, the depth and the place of
// the textures (video or system memory) turning with the value, so that
// every number meets every mode (--every-mode: each case in all seven).
// Program steps (the player program along a recorded road or a stage's
// clearing script) run once, in the DirectDraw mode for the even values and
// the Direct3D one for the odd. Of these plays (a step in a mode) a case
// plays those in which a line that reads its number's field ran on the
// clean files (step_choice.h; the table, tests/sweep/field_steps.txt, is
// made by scripts/sweep-reach from each play's line coverage); every one
// when the table does not know the field or no play reads it, the first
// alone when only other plays read it (--table FILE reads another table).
// A number of a database entry or of a common palette entry (a block, a
// character, an item) plays, of those, the in-process plays that looked
// the entry up on the clean files (entry_lookups.h: recorded from
// the player's lookups as each process plays them clean, before the first
// case that needs them) and the program steps; the first in each of the
// case's modes when none of them looked it up. Such a list is swept
// through every entry that a clean play looks up (learnt before the cases
// are numbered, in the modes of a case's first value), and through one
// entry of those none looks up, the one after the first.
//
// After each file's own cases come its product cases (product_cases.h),
// values together, in the same order of files: every number of one record
// at INT_MAX, INT_MIN or 2^26 at once (one record per record shape, its
// kind included, as the cases above take one number per shape); a list
// grown by copies of one of its elements to 16 MB or 2^20 elements (the
// copies alone, with every number of theirs at 2^26, with their own lists
// grown too, or with every number of the record holding the list at 2^26);
// every number of one shape naming the first entry or the last of its
// list, or at its list's count or another outer list's, and every file
// name of a database list naming the largest file any of them names; every
// number of one shape naming its own entry or the next, at each list depth
// its name holds, and that chain through its list grown. Families 3 and 4
// take, as their rule, only the integers of a shape inside list elements
// that a file holds more than once and whose clean values all lie in -1..
// the entries of their own lists (each could name an entry), and leave out
// a case that changes no value. Their lines read "FILE FIELD
// product/FAMILY/VALUE" (--match product/ selects them all,
// product/every-number/, product/grown-list/, product/one-entry/,
// product/own-entry/ and product/media/ a family: media made valid and
// variant, media_variants.h); each plays the plays of every member its
// numbers are stored in, a database entry's as the entry's own cases do,
// under the same bounds (the bytes a grown list adds and the records it
// holds count as a count's do).
//
// In each mode the first start-up of the in-process plays loads the sound
// table and releases it as a step of its own ("sound table (MODE)"),
// timed against the clean files' like a play.
//
// A sanitizer stops the process at the first fault; so does the memory
// bound (memory_bound.h: an allocation of more than 64 MB or of twice the
// case's file, or a heap grown 64 MB past the clean play's plus four times
// what the value added to the file; the player program's allocations and
// resident memory likewise), and a step that takes more than twice the
// processor time a frame of the same step on the clean file, five seconds
// more, a tenth of a second for each MB the value added to the file and
// twice what a background image drawn over the whole screen takes for each
// such image drawn beyond the clean play's. Each play of the clean file runs
// once in each process, before the first case that plays it, as that
// measure. The case is then reported with the file, the
// field, the value, the mode, the play step and its frame, and the
// sanitizer's line. A play step that does not end within ten minutes is
// reported as a hang. A file that the reader refuses with the value is no
// stop (the reader's bounds are the behaviour wanted).
//
// Build it with clang: GCC folds comparisons such as x + 1 > y into x >= y
// even at -O0 under UndefinedBehaviorSanitizer, so an overflow inside such
// a comparison is never seen there; clang's sanitizer sees it.
//
// --sample runs a fixed share of the cases, cheap enough for CI: without
// the user files that the roads make, of the files whose plays are short
// (no file that every stage plays; of the stage files only the first, the
// others not even looked into) every kSampleStride-th case of each kind of
// number (a record's, a size word, a media header's, a setting's in
// System.ini) and of each family of product cases, so that each has its
// case; each in one mode, along the file's first program step only, and
// unmeasured (no time bound; the heap's bound counted from its size at the
// start); --shard I/N the I-th of N shares (scripts/sweep runs the shares
// side by side); --case N one case, with the process's whole output.
// --project keeps the cases of the demo's files or of the kinds project's;
// --file TEXT those of the files whose program path holds TEXT,
// --match TEXT those whose line in the list ("FILE FIELD VALUE") holds it.
// --done FILE lets a sweep go on where an earlier one stopped: the cases
// whose lines in the list ("FILE FIELD VALUE") FILE holds, one a line, are
// not run again, and each case that ends without a stop is added to it (a
// stopped case runs again, after its mend); a change that renumbers the
// cases keeps them.
// --list prints the cases, each with the plays it plays, the numbers that
// have no place in their file and the fields the table does not know (the
// sample stops on such a field: the table is stale); it plays the clean
// plays that database entries' cases choose from first, in each mode, to
// learn which entries each looks up (some minutes).
// --clean-plays plays every step of the swept files' plays once on the
// files as the project holds them (each step once, however many files it
// plays), in every mode the sweep plays, and no case: what the sweep's
// roads run, for a build with line coverage (scripts/sweep-reach); with
// --shard, the I-th of N shares of the steps and modes. With
// SWEEP_PLAY_COUNTS=FOLDER each play's counts go to FOLDER/play-N, and
// "play-N<TAB>PLAY" is printed for each.
// Exit 0 when no case stopped, 1 when one did, 2 on a usage or set-up error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// <chrono> cannot be compiled for CP932 literals; <thread> brings the clocks.
#include <thread>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/project_data.h"
#include "game/stage/stage_play.h"
#include "model/settings/paths.h"
#include "platform/files.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "support/demo_roads.h"
#include "support/memory_bound.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "sweep/entry_choice.h"
#include "sweep/entry_lookups.h"
#include "sweep/media_variants.h"
#include "sweep/product_cases.h"
#include "sweep/step_choice.h"
#include "sweep/step_time_watch.h"
#include "sweep/stored_numbers.h"
#include "sweep/sweep_plays.h"
#include "sweep/swept_files.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_project.h"
#include "tools/make-demo/kinds_series.h"

namespace fs = std::filesystem;

namespace {

// One case in this many of each kind of the short ones is in the sample.
constexpr std::size_t kSampleStride = 2500;
constexpr std::size_t kShortPlaySteps = 3;
// A play step still running after this is a hang (a step takes a few
// seconds on a quiet machine, a road through two stages' clears a minute,
// ten times that on a loaded one).
constexpr int kStepSeconds = 600;
// The bounds: a step's processor time against the clean play's
// (sweep/step_time_watch.h, while it runs and at its end); memory against
// the clean play's and the bytes the value added.
constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kLargestAllocation = 64 * kMB;
constexpr std::size_t kHeapAllowance = 64 * kMB;
constexpr std::size_t kGrowthPerAddedByte = 4;
// The player's own bound on a stage's play map in the plays of a case, under
// the heap allowance: a stored size that asks for a larger map (a replay's
// stage part holds sizes up to the reader's 8,000 cells a side) meets the
// player's refusal, as it would on a machine with only that much memory free,
// rather than the bound above. A clean map takes about 1 MB.
constexpr std::size_t kPlayMapLimit = kHeapAllowance / 2;
// What a play's heap is taken to grow by when it is not measured.
constexpr std::size_t kUnmeasuredHeap = 512 * kMB;
constexpr std::size_t kMaxSteps = 64;

struct Case {
  std::size_t file;
  std::string field;
  long offset;
  int size;
  ExtremeValue value;
  std::size_t valueIndex;
  eValues kind;
  std::vector<std::string> fields;  // its member, by class (StoredNumber::fields)
  long product = -1;  // a product case's place in the sweep's list of them
};

struct Options {
  bool sample = false;
  bool list = false;
  bool progress = false;
  bool everyMode = false;
  bool cleanPlays = false;
  std::size_t shard = 0, shards = 1;
  long only = -1;
  std::string project;  // only the cases of this project ("demo" or "kinds")
  std::string file;  // only the cases of files whose path holds this
  std::string match;  // only the cases whose line in the list holds this
  std::string done;  // the cases already run clean, each by its line in the list
  std::string table = SWEEP_TABLE;  // where each field is read (step_choice.h)
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sample") {
      options.sample = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--progress") {
      options.progress = true;
    } else if (arg == "--every-mode") {
      options.everyMode = true;
    } else if (arg == "--clean-plays") {
      options.cleanPlays = true;
    } else if (arg == "--shard" && i + 1 < argc) {
      unsigned shard = 0, shards = 0;
      if (std::sscanf(argv[++i], "%u/%u", &shard, &shards) != 2 || shard < 1 || shard > shards) return false;
      options.shard = shard - 1;
      options.shards = shards;
    } else if (arg == "--project" && i + 1 < argc) {
      options.project = argv[++i];
      if (options.project != "demo" && options.project != "kinds") return false;
    } else if (arg == "--file" && i + 1 < argc) {
      options.file = argv[++i];
    } else if (arg == "--match" && i + 1 < argc) {
      options.match = argv[++i];
    } else if (arg == "--done" && i + 1 < argc) {
      // Absolute: the plays change the current folder before a case's line is added.
      options.done = std::filesystem::absolute(argv[++i]).string();
    } else if (arg == "--table" && i + 1 < argc) {
      options.table = argv[++i];
    } else if (arg == "--case" && i + 1 < argc) {
      options.only = std::atol(argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}


// The user files: the roads of the recorded plays that save them, played by
// the player program in the project.
bool MakeUserFiles(const fs::path& project, const fs::path& scratch) {
  for (const char* name : {"story", "challenge", "options"}) {
    if (!PlayRoadOn(project, scratch, name)) return false;
  }
  return true;
}

// The files of user_data\, by path, as the plays found them.
std::map<fs::path, std::vector<std::uint8_t>> UserFiles(const fs::path& project) {
  std::map<fs::path, std::vector<std::uint8_t>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project / "user_data")) {
    if (entry.is_regular_file()) files[entry.path()] = ReadBytes(entry.path());
  }
  return files;
}

// Whether the file holds these bytes, read a piece at a time: the check
// runs inside a case's memory bound, and a user file the case wrote can be
// hundreds of megabytes.
bool HoldsBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (fs::file_size(path, error) != bytes.size() || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::array<char, 1 << 16> piece;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t size = std::min(piece.size(), bytes.size() - at);
    if (!in.read(piece.data(), static_cast<std::streamsize>(size)) ||
        std::memcmp(piece.data(), bytes.data() + at, size) != 0) {
      return false;
    }
    at += size;
  }
  return true;
}

// Puts user_data\ back as it was: a play writes options, progress, rankings.
void RestoreUserFiles(const fs::path& project, const std::map<fs::path, std::vector<std::uint8_t>>& files) {
  std::vector<fs::path> added;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project / "user_data")) {
    if (entry.is_regular_file() && !files.contains(entry.path())) added.push_back(entry.path());
  }
  for (const fs::path& path : added) fs::remove(path);
  for (const auto& [path, bytes] : files) {
    if (!HoldsBytes(path, bytes)) std::ofstream(path, std::ios::binary | std::ios::trunc).write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

// The first line of a sanitizer's report in a process's output, shortened
// to the source's path in the tree; empty when there is none.
std::string SanitizerLine(const std::string& output) {
  std::string found;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.find("runtime error:") != std::string::npos || line.rfind("SUMMARY:", 0) == 0) {
      found = line;
      break;
    }
  }
  // The sanitizers name sources from the build's folder, or absolutely.
  const std::string root = std::string(SOURCE_ROOT) + "/";
  for (std::size_t at; (at = found.find(root)) != std::string::npos;) found.erase(at, root.size());
  for (std::size_t at; (at = found.find(" ../")) != std::string::npos;) found.erase(at + 1, 3);
  while (found.starts_with("../")) found.erase(0, 3);
  return found;
}

// What a child process leaves for the sweep: where it is, and what each
// step took.
struct Shared {
  PlayProgress progress;
  std::size_t steps;
  double seconds[kMaxSteps];       // processor time of each step
  int frames[kMaxSteps];           // the frames it played
  long long layers[kMaxSteps];     // the full-screen background images it drew
  double layerSeconds[kMaxSteps];  // and what one takes in its mode
  long long copyBytes[kMaxSteps];  // the render targets' bytes copied whole to lock them
  std::size_t heaps[kMaxSteps];    // the most the heap grew by its end
  long programRss[kMaxSteps];      // the player program's largest resident memory by its end
  char names[kMaxSteps][sizeof(PlayProgress::step)];
  std::size_t heapGrowth;          // the most the heap grew, in the sweep's process
  bool recorded[kMaxSteps];        // whether the step's lookups were recorded (in-process steps)
  EntryLookups lookups[kMaxSteps]; // the database entries each looked up
  long programRssKB;               // the player program's largest resident memory
};

// The bounds of one run of a file's plays: memory, and the time of each
// in-process step against its clean play's (none where `cleanSteps` is
// empty: the sample's plays and the clean plays themselves).
struct Bounds {
  std::size_t largestAllocation = 0, heapGrowth = 0;
  int programRssMB = 0;
  std::map<std::string, CleanStep> cleanSteps;
  std::size_t addedBytes = 0;
};

struct Outcome {
  enum Kind { Clean, Refused, Stopped, Hung } kind = Clean;
  std::string line;  // the sanitizer's or the reason
  std::string step;
  int frame = 0;
  std::string output;
  std::vector<double> seconds;  // each step's processor time
  std::vector<std::string> names;  // and its name
  std::vector<int> frames;  // and the frames it played
  std::vector<long long> layers;  // and the full-screen background images it drew
  std::vector<double> layerSeconds;  // and what one takes in its mode
  std::vector<long long> copyBytes;  // and the render targets' bytes copied whole to lock them
  std::vector<std::size_t> heaps;  // and the heap's growth by its end
  std::vector<long> programRss;  // and the player program's memory by its end
  std::vector<std::optional<EntryLookups>> lookups;  // and the entries it looked up, when recorded
  std::size_t heapGrowth = 0;
  long programRssKB = 0;
};

// A build with line coverage writes what a child process ran (_exit skips
// it), apart from what the sweep's process ran before. The runtime's calls
// are named only there: a weak name alone does not bring them in.
#ifdef SWEEP_LINE_COVERAGE
extern "C" void __gcov_dump();
extern "C" void __gcov_reset();
void ResetCoverage() { __gcov_reset(); }
void DumpCoverage() { __gcov_dump(); }
#else
void ResetCoverage() {}
void DumpCoverage() {}
#endif

double ProcessorSeconds() {
  timespec own{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  return static_cast<double>(own.tv_sec) + own.tv_nsec * 1e-9 + static_cast<double>(children.ru_utime.tv_sec) +
         children.ru_utime.tv_usec * 1e-6 + static_cast<double>(children.ru_stime.tv_sec) +
         children.ru_stime.tv_usec * 1e-6;
}

// The mode of a case's program steps: the first of its modes for even
// values, the second for odd ones.
const SweepMode& ProgramMode(const std::vector<const SweepMode*>& modes, std::size_t valueIndex) {
  return *modes[valueIndex % 2 == 0 || modes.size() < 2 ? 0 : 1];
}

// Plays the steps in a child process: the in-process steps in each mode,
// the program steps once, in the program mode; of them the plays chosen.
// Each step but a stage after a stage starts from the case's user files: a
// step before may have saved over them (an auto-save, a challenge's clear).
// Returns the child's exit status.
int PlayInChild(const std::vector<PlayStep>& plays, const std::vector<const SweepMode*>& modes,
                std::size_t valueIndex, const PlayChoice& choice, const Bounds& bounds, const fs::path& scratch,
                bool lookups, Shared& shared) {
  const fs::path project = fs::current_path();
  const std::map<fs::path, std::vector<std::uint8_t>> caseFiles = UserFiles(project);
  BoundMemory(bounds.largestAllocation, bounds.heapGrowth);
  SetPlayMapMemoryLimit(kPlayMapLimit);
  const auto begin = [] { return ProcessorSeconds(); };
  const auto end = [&shared](double since, const SweepMode& mode) {
    shared.heapGrowth = PeakHeapGrowth();
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    shared.programRssKB = children.ru_maxrss;
    if (shared.steps < kMaxSteps) {
      std::memcpy(shared.names[shared.steps], shared.progress.step, sizeof shared.progress.step);
      shared.frames[shared.steps] = shared.progress.frame;
      shared.layers[shared.steps] = shared.progress.screenLayers;
      shared.layerSeconds[shared.steps] = mode.screenLayerSeconds;
      shared.copyBytes[shared.steps] = shared.progress.surfaceCopyBytes;
      shared.heaps[shared.steps] = shared.heapGrowth;
      shared.programRss[shared.steps] = shared.programRssKB;
      shared.seconds[shared.steps++] = ProcessorSeconds() - since;
    }
  };
  // The sound table loaded and released, a step of its own at the first
  // start-up of each mode's plays, bounded as a play is against the clean
  // files' (the plays' own start-ups load it untimed).
  const auto soundTable = [&](StageHarness& harness, const SweepMode& mode) {
    std::snprintf(shared.progress.step, sizeof shared.progress.step, "sound table (%s)", mode.name);
    shared.progress.frame = 0;
    shared.progress.screenLayers = 0;
    shared.progress.surfaceCopyBytes = 0;
    const double since = begin();
    const auto clean = bounds.cleanSteps.find(shared.progress.step);
    if (clean != bounds.cleanSteps.end()) WatchStep(clean->second, 0, bounds.addedBytes, shared.progress);
    harness.LoadSounds();
    harness.ReleaseSounds();
    StopWatchingStep();
    end(since, mode);
  };
  for (const SweepMode* mode : modes) {
    std::unique_ptr<StageHarness> harness;
    bool soundTableTimed = false;
    for (const PlayStep& step : plays) {
      if (RunsProgram(step) || !choice.Plays(step, *mode)) continue;
      // A front-end step starts from a fresh start-up: what the step before
      // left (a menu's cursor, the progress) would lead its keys elsewhere.
      if (step.play != ePlay::Stage) harness.reset();
      if (!harness) {
        RestoreUserFiles(project, caseFiles);
        harness = std::make_unique<StageHarness>(mode->mode, mode->Config());
        if (harness->Started() && !soundTableTimed) {
          alarm(kStepSeconds);
          soundTable(*harness, *mode);
          soundTableTimed = true;
        }
        if (!harness->Started() || !harness->LoadSounds()) {
          std::fprintf(stderr, "the project did not load: %s\n", harness->Error().c_str());
          return 3;
        }
      }
      alarm(kStepSeconds);
      const double since = begin();
      if (lookups && shared.steps < kMaxSteps) {
        shared.recorded[shared.steps] = true;
        RecordLookups(&shared.lookups[shared.steps]);
      }
      const auto clean = bounds.cleanSteps.find(PlayName(step, *mode));
      if (clean != bounds.cleanSteps.end()) {
        WatchStep(clean->second, mode->screenLayerSeconds, bounds.addedBytes, shared.progress);
      }
      PlayStepInHarness(*harness, step, *mode, shared.progress);
      StopWatchingStep();
      RecordLookups(nullptr);
      end(since, *mode);
      // Where the step went, for the output of --case and --match.
      const cScene* scene = g_SceneManager.Scene(g_SceneManager.m_nScene);
      std::fprintf(stderr, "%s ended at frame %d in scene %d, state %d\n", shared.progress.step, shared.progress.frame,
                   g_SceneManager.m_nScene, scene ? scene->m_nState : -1);
    }
  }
  const SweepMode& programMode = ProgramMode(modes, valueIndex);
  for (const PlayStep& step : plays) {
    if (!RunsProgram(step) || !choice.Plays(step, programMode)) continue;
    RestoreUserFiles(project, caseFiles);
    alarm(kStepSeconds);
    const double since = begin();
    const bool clean = PlayProgramStep(
        step, {scratch, &programMode, static_cast<int>(bounds.largestAllocation / kMB), bounds.programRssMB},
        shared.progress);
    end(since, programMode);
    if (!clean) return 4;
  }
  return 0;
}

// Runs the chosen plays of a file in a child process on the project as it is;
// with lookups, the database entries each in-process step looks up are
// recorded.
Outcome RunPlays(const std::vector<PlayStep>& plays, const std::vector<const SweepMode*>& modes,
                 std::size_t valueIndex, const PlayChoice& choice, const Bounds& bounds, const fs::path& scratch,
                 bool lookups = false) {
  auto* shared = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  *shared = Shared{};
  std::snprintf(shared->progress.step, sizeof shared->progress.step, "start-up");
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], 2);
    dup2(pipeEnds[1], 1);
    alarm(kStepSeconds);
    ResetCoverage();
    const int status = PlayInChild(plays, modes, valueIndex, choice, bounds, scratch, lookups, *shared);
    std::fflush(nullptr);
    DumpCoverage();
    _exit(status);
  }
  close(pipeEnds[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.step = shared->progress.step;
  outcome.frame = shared->progress.frame;
  outcome.seconds.assign(shared->seconds, shared->seconds + shared->steps);
  outcome.names.assign(shared->names, shared->names + shared->steps);
  outcome.frames.assign(shared->frames, shared->frames + shared->steps);
  outcome.layers.assign(shared->layers, shared->layers + shared->steps);
  outcome.layerSeconds.assign(shared->layerSeconds, shared->layerSeconds + shared->steps);
  outcome.copyBytes.assign(shared->copyBytes, shared->copyBytes + shared->steps);
  outcome.heaps.assign(shared->heaps, shared->heaps + shared->steps);
  outcome.programRss.assign(shared->programRss, shared->programRss + shared->steps);
  for (std::size_t k = 0; k < shared->steps; ++k) {
    outcome.lookups.push_back(shared->recorded[k] ? std::optional(shared->lookups[k]) : std::nullopt);
  }
  outcome.heapGrowth = shared->heapGrowth;
  outcome.programRssKB = shared->programRssKB;
  munmap(shared, sizeof(Shared));
  outcome.line = SanitizerLine(outcome.output);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    outcome.kind = Outcome::Hung;
    outcome.line = "the step did not end within " + std::to_string(kStepSeconds) + " s";
  } else if (!outcome.line.empty() || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3)) {
    outcome.kind = Outcome::Stopped;
    if (outcome.line.empty()) {
      outcome.line = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                         : "exit " + std::to_string(WEXITSTATUS(status));
    }
  } else if (WEXITSTATUS(status) == 3) {
    outcome.kind = Outcome::Refused;
  }
  return outcome;
}

// The plays of a file in the sample: its first program step only (the
// player program reads every file as it starts).
std::vector<PlayStep> SamplePlays(const std::vector<PlayStep>& plays) {
  std::vector<PlayStep> kept;
  bool program = false;
  for (const PlayStep& step : plays) {
    if (RunsProgram(step) && std::exchange(program, true)) continue;
    kept.push_back(step);
  }
  return kept;
}

// Plays cheap enough for the sample: a few steps, one of them the program's.
bool Short(const std::vector<PlayStep>& plays) { return SamplePlays(plays).size() <= kShortPlaySteps; }

// The kinds of case the sample takes a share of each: a number's kind, a
// product case's family.
constexpr std::size_t kSampleKinds = 9;
std::size_t SampleKind(eValues values, int productFamily) {
  if (productFamily >= 0) return 4 + static_cast<std::size_t>(productFamily);
  switch (values) {
    case eValues::Extremes: return 0;
    case eValues::Count:
    case eValues::Length: return 1;
    case eValues::Header: return 2;
    case eValues::Decimal: return 3;
  }
  return 0;
}

// The files whose entries a stage's actors use: the database's and the
// common palette.
bool UsedByActors(const std::string& path) {
  return path.starts_with("data\\database\\") || path == g_astrFilePath[PATH_COMMON_PALETTE];
}

// The stage files and the replays (whose stage part is a stage) count a
// list element's shape once among them all; every other file's shapes are
// its own.
bool SharesStageShapes(const std::string& path) {
  return path.starts_with("data\\stg4\\") || path.starts_with("user_data\\rpl4\\");
}

std::string Label(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f s", seconds);
  return text;
}

// The measure of a play of a file on the clean file.
struct Measure {
  double seconds = 0;
  int frames = 0;
  long long screenLayers = 0;
  std::size_t heapGrowth = 0;  // by the play's end, from its process's start
  long programRssKB = 0;
  long long surfaceCopyBytes = 0;
};
// A file's, by the plays' names.
using Measures = std::map<std::string, Measure>;

// The names of the plays a case plays, what PlayInChild plays in turn: the
// in-process steps a group for each mode, then the program steps.
std::vector<std::vector<std::string>> PlayNamesByMode(const std::vector<PlayStep>& plays,
                                                      const std::vector<const SweepMode*>& modes,
                                                      std::size_t valueIndex, const PlayChoice& choice) {
  std::vector<std::vector<std::string>> names;
  for (const SweepMode* mode : modes) {
    names.emplace_back();
    for (const PlayStep& step : plays) {
      if (!RunsProgram(step) && choice.Plays(step, *mode)) names.back().push_back(PlayName(step, *mode));
    }
  }
  names.emplace_back();
  const SweepMode& programMode = ProgramMode(modes, valueIndex);
  for (const PlayStep& step : plays) {
    if (RunsProgram(step) && choice.Plays(step, programMode)) names.back().push_back(PlayName(step, programMode));
  }
  return names;
}

std::vector<std::string> PlayNames(const std::vector<PlayStep>& plays, const std::vector<const SweepMode*>& modes,
                                   std::size_t valueIndex, const PlayChoice& choice) {
  std::vector<std::string> names;
  for (const std::vector<std::string>& group : PlayNamesByMode(plays, modes, valueIndex, choice)) {
    names.insert(names.end(), group.begin(), group.end());
  }
  return names;
}

// The plays of names joined for the list: "title (DD8), options (DD8)".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A project the sweep damages: the demo, then the kinds project, whose
// cases' lines start with its label.
struct Project {
  fs::path folder;
  std::string label;
  std::map<fs::path, std::vector<std::uint8_t>> userFiles;  // user_data\ as its cases start from

  // The size of the largest file in the project whose name is the text's
  // last part ("se\\hit.wav": hit.wav), in any letters' case; 0 for none.
  std::size_t SizeOfNamed(const std::string& text) const {
    const auto lower = [](std::string name) {
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      return name;
    };
    const std::string wanted = lower(text.substr(text.find_last_of("\\/") + 1));
    std::size_t largest = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
      if (entry.is_regular_file() && lower(entry.path().filename().string()) == wanted) {
        largest = std::max<std::size_t>(largest, entry.file_size());
      }
    }
    return largest;
  }

  // Makes it the current folder, its data loaded (once while it stays).
  bool Enter() const {
    static const Project* entered = nullptr;
    if (entered == this) return true;
    fs::current_path(folder);
    std::string error;
    if (!LoadProjectData(error)) {
      std::fprintf(stderr, "extreme_value_sweep: the project %s did not load: %s\n", folder.c_str(), error.c_str());
      return false;
    }
    entered = this;
    return true;
  }
};

// The clean plays: each step of the files' plays (the first of its kind,
// a stage's whole play where one file plays it whole) in each mode, alone
// in a child process; a step that keeps System.ini's own mode in the first
// mode only.
int PlayClean(const std::vector<std::unique_ptr<SweptFile>>& files, const std::vector<std::size_t>& projectOf,
              const Options& options, const std::vector<Project>& projects, const fs::path& scratch) {
  std::vector<std::pair<std::size_t, PlayStep>> steps;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (const PlayStep& step : files[f]->Plays()) {
      const auto same = std::find_if(steps.begin(), steps.end(), [&](const std::pair<std::size_t, PlayStep>& other) {
        return other.first == projectOf[f] && other.second.play == step.play && other.second.file == step.file &&
               other.second.ini == step.ini;
      });
      if (same == steps.end()) {
        steps.emplace_back(projectOf[f], step);
      } else {
        same->second.brief = same->second.brief && step.brief;
      }
    }
  }
  const Bounds loose{kLargestDataFile, std::size_t{1} << 40, 0, {}, 0};
  // A build with line coverage, given SWEEP_PLAY_COUNTS, keeps each play's
  // counts apart (FOLDER/play-N), for the table of where each field is read:
  // the play's process and the player program write them under GCOV_PREFIX,
  // this process's own folder, whence they are moved after the play.
  const char* playCounts = std::getenv("SWEEP_PLAY_COUNTS");
  const char* prefix = std::getenv("GCOV_PREFIX");
  if (playCounts != nullptr && (prefix == nullptr || *prefix == '\0')) {
    std::fprintf(stderr, "extreme_value_sweep: SWEEP_PLAY_COUNTS needs GCOV_PREFIX, a folder of this process's own\n");
    return 2;
  }
  // What the player program wrote there making the user files is no play's.
  if (playCounts != nullptr) fs::remove_all(prefix);
  std::size_t unit = 0, stops = 0;
  for (const SweepMode& mode : kSweepModes) {
    for (const auto& [project, step] : steps) {
      if (step.ini == "keep" && &mode != &kSweepModes.front()) continue;
      const std::size_t number = unit++;
      if (number % options.shards != options.shard) continue;
      if (!projects[project].Enter()) return 2;
      const double since = ProcessorSeconds();
      const Outcome outcome = RunPlays({step}, {&mode}, 0, PlayChoice{}, loose, scratch);
      if (playCounts != nullptr) {
        const fs::path play = fs::path(playCounts) / ("play-" + std::to_string(number));
        fs::create_directories(prefix);
        fs::rename(prefix, play);
        fs::create_directories(prefix);
        std::printf("play-%zu\t%s\n", number, PlayName(step, mode).c_str());
        std::fflush(stdout);
      }
      RestoreUserFiles(projects[project].folder, projects[project].userFiles);
      const bool stopped = outcome.kind == Outcome::Stopped || outcome.kind == Outcome::Hung;
      stops += stopped;
      std::fprintf(stderr, "%s: %s at frame %d, %.1f s%s%s\n", outcome.step.c_str(), stopped ? "STOP" : "ended",
                   outcome.frame, ProcessorSeconds() - since, stopped ? ": " : "", outcome.line.c_str());
    }
  }
  return stops == 0 ? 0 : 1;
}

}  // namespace

// The sweep's own process under the AddressSanitizer (ASAN_OPTIONS still
// overrides): each case plays in a child forked from it, which copies every
// page of the parent's heap that it writes, and the allocator walks its
// allocations through the quarantine's pages before it reuses any (256 MB
// by default). A quarantine of 4 MB and allocation stacks of 10 frames keep
// the child's writes on few pages: a stage file's case took 7.8 s of
// processor time with the defaults and 4.4 s with these, on one core each.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4:malloc_context_size=10"; }

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: extreme_value_sweep [--sample | --shard I/N | --case N] [--project demo|kinds] [--file TEXT] "
                 "[--match TEXT] [--done FILE] "
                 "[--every-mode] [--table FILE] [--list] [--progress] [--clean-plays]\n");
    return 2;
  }
  FieldSteps table;
  if (!table.Load(options.table, error)) {
    std::fprintf(stderr, "extreme_value_sweep: the table of where fields are read: %s\n", error.c_str());
    return 2;
  }
  TempFolder folder;
  const fs::path project = folder / "project";
  if (!demo::WriteDemoImages(project, error) || !demo::WriteDemoData(project, error)) {
    std::fprintf(stderr, "extreme_value_sweep: the demo project was not written: %s\n", error.c_str());
    return 2;
  }
  if (!options.sample && !MakeUserFiles(project, folder.path())) return 2;
  // The kinds project after the demo (not in the sample, whose cases stay
  // those of the demo's files).
  std::vector<Project> projects = {{project, "", {}}};
  if (!options.sample) {
    if (!demo::WriteKindsProject(folder / "kinds", error)) {
      std::fprintf(stderr, "extreme_value_sweep: the kinds project was not written: %s\n", error.c_str());
      return 2;
    }
    projects.push_back({folder / "kinds", "kinds:", {}});
  }
  const ScopedCurrentFolder current(project);
  const ScopedMessageBoxes boxes;

  // The cases, in a fixed order: project by project, file by file, number
  // by number.
  std::vector<std::unique_ptr<SweptFile>> files;
  std::vector<std::size_t> projectOf;
  for (std::size_t p = 0; p < projects.size(); ++p) {
    if (!projects[p].Enter()) return 2;
    std::vector<std::string> pictures;
    for (const demo::DemoFile& picture : demo::KindsBitmaps()) pictures.push_back(picture.name);
    std::vector<std::unique_ptr<SweptFile>> more =
        p == 0 ? SweptFiles()
               : KindsSweptFiles({demo::kKindsStageFile, demo::kKindsClearStageFile, demo::kKindsSeriesFirstFile,
                                  demo::kKindsSeriesSecondFile},
                                 demo::kKindsEntriesStageFile, pictures);
    projects[p].userFiles = UserFiles(projects[p].folder);
    for (std::unique_ptr<SweptFile>& file : more) {
      files.push_back(std::move(file));
      projectOf.push_back(p);
    }
  }
  if (options.cleanPlays) return PlayClean(files, projectOf, options, projects, folder / "scratch");
  // The case's modes, and of its plays those that read its field.
  const auto modesOf = [&](const Case& one) {
    std::vector<const SweepMode*> modes = CaseModes(one.valueIndex, options.everyMode);
    // The sample plays each case in one mode.
    if (options.sample) modes = {modes[one.valueIndex % 2]};
    return modes;
  };
  const auto playsOf = [&](std::size_t f) {
    const std::vector<PlayStep>& plays = files[f]->Plays();
    return options.sample ? SamplePlays(plays) : plays;
  };
  // Whether --project and --file keep file f's cases.
  const auto chosenFile = [&](std::size_t f) {
    const std::string& label = projects[projectOf[f]].label;
    return (options.project.empty() || (options.project == "kinds") != label.empty()) &&
           (label + files[f]->Name()).find(options.file) != std::string::npos;
  };
  std::vector<ProductCase> products;
  // A product case plays the plays of each of its numbers' members.
  const auto choiceOf = [&](const Case& one) {
    if (options.everyMode || options.sample) return PlayChoice{};
    const std::vector<const SweepMode*> modes = modesOf(one);
    const auto choose = [&](const std::vector<std::string>& fields) {
      return ChoosePlays(table, fields, playsOf(one.file), modes, ProgramMode(modes, one.valueIndex));
    };
    if (one.product < 0) return choose(one.fields);
    PlayChoice all{false, {}};
    for (const std::vector<std::string>& fields : products[one.product].members) {
      const PlayChoice choice = choose(fields);
      if (choice.every) return choice;
      all.plays.insert(choice.plays.begin(), choice.plays.end());
    }
    return all.plays.empty() ? PlayChoice{} : all;
  };
  // Each file's clean plays' measures, and the database entries that each
  // in-process play (by project and name) looked up on the clean files:
  // learnt from the clean plays, once a process, as cases need them.
  std::map<std::string, Measures> measures;
  std::map<std::string, EntryLookups> lookedUp;
  std::vector<std::vector<std::uint8_t>> images;  // each file's clean image
  std::map<std::string, double> cleanSeconds;  // each play's processor time, by project and name
  const fs::path scratch = folder / "scratch";
  // Plays file f clean in the modes, the plays of which; false when one
  // stopped.
  const auto playClean = [&](std::size_t f, const std::vector<const SweepMode*>& modes, std::size_t valueIndex,
                             const PlayChoice& which) {
    SweptFile& file = *files[f];
    const Project& home = projects[projectOf[f]];
    if (!home.Enter()) return false;
    const Bounds loose{kLargestDataFile, std::size_t{1} << 40, 0, {}, 0};
    file.PutClean(images[f]);
    const Outcome clean = RunPlays(playsOf(f), modes, valueIndex, which, loose, scratch, true);
    file.PutBack(images[f]);
    RestoreUserFiles(home.folder, home.userFiles);
    if (clean.kind == Outcome::Stopped || clean.kind == Outcome::Hung) {
      std::fprintf(stderr, "extreme_value_sweep: the clean plays of %s%s stopped: %s, %s\n%s\n", home.label.c_str(),
                   file.Name().c_str(), clean.step.c_str(), clean.line.c_str(), clean.output.c_str());
      return false;
    }
    Measures& measured = measures[home.label + file.Name()];
    for (std::size_t k = 0; k < clean.names.size(); ++k) {
      measured[clean.names[k]] = {clean.seconds[k], clean.frames[k], clean.layers[k], clean.heaps[k],
                                  clean.programRss[k], clean.copyBytes[k]};
      if (clean.lookups[k]) lookedUp[home.label + clean.names[k]] = *clean.lookups[k];
      cleanSeconds[home.label + clean.names[k]] = clean.seconds[k];
    }
    return true;
  };
  // Learns which entries file f's in-process plays look up in the modes,
  // where not yet known; false when a clean play stopped.
  const auto learnLookups = [&](std::size_t f, const std::vector<const SweepMode*>& modes, std::size_t valueIndex,
                                const PlayChoice& choice) {
    const std::string& label = projects[projectOf[f]].label;
    PlayChoice learn{false, {}};
    for (const SweepMode* mode : modes) {
      for (const PlayStep& step : playsOf(f)) {
        const std::string name = PlayName(step, *mode);
        if (!RunsProgram(step) && choice.Plays(step, *mode) && !lookedUp.contains(label + name)) learn.plays.insert(name);
      }
    }
    return learn.plays.empty() || playClean(f, modes, valueIndex, learn);
  };
  std::vector<Case> cases;
  std::size_t skipped = 0, numbers = 0, alike = 0;
  std::vector<std::string> unplaced;
  // One number of each shape in a file, or of a list element in the stage
  // files together: the others are read and played by the same code. A
  // stage's own settings are swept in every stage file, since what they do
  // depends on its other settings (a time limit counts where one is set).
  std::set<std::string> shapes, stageRecords, productShapes;
  std::vector<std::pair<std::size_t, ProductCase>> usedLists;  // by file
  std::map<std::size_t, std::pair<std::size_t, ProductCase>> placements;  // by project: the stage file's
  std::vector<std::pair<std::size_t, ProductCase>> scores;  // a stage file's scores at 2^26
  // By project: System.dat and its extra-life numbers at 1 (no members: the
  // case plays where the score is read).
  std::map<std::size_t, std::pair<std::size_t, ProductCase>> stepsOfOne;
  std::vector<std::pair<std::size_t, ProductCase>> namingOne, refusedWaves;  // by file
  bool stageSharerChosen = false;
  std::size_t lastChosen = 0;  // files after it cannot change a kept case
  std::map<std::size_t, bool> stageChosen, settingsChosen, soundsChosen;  // by project
  std::map<std::size_t, std::size_t> firstStage;  // by project
  const auto isFirstStage = [&](std::size_t f) {
    const auto first = firstStage.find(projectOf[f]);
    return first != firstStage.end() && first->second == f;
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (files[f]->Path().starts_with("data\\stg4\\")) firstStage.emplace(projectOf[f], f);
    stageSharerChosen = stageSharerChosen || (SharesStageShapes(files[f]->Path()) && chosenFile(f));
    if (files[f]->Path().starts_with("data\\stg4\\") && chosenFile(f)) stageChosen[projectOf[f]] = true;
    if (files[f]->Path() == g_astrFilePath[PATH_SYSTEM] && chosenFile(f)) settingsChosen[projectOf[f]] = true;
    if (files[f]->Path() == g_astrFilePath[PATH_DB_SOUND] && chosenFile(f)) soundsChosen[projectOf[f]] = true;
    if (chosenFile(f)) lastChosen = f;
  }
  const auto setUp = std::chrono::steady_clock::now();
  bool stageSampled = false;
  for (std::size_t f = 0; f < files.size(); ++f) {
    SweptFile& file = *files[f];
    const Project& home = projects[projectOf[f]];
    const bool stage = file.Path().starts_with("data\\stg4\\");
    // A file whose cases --project and --file leave out is not looked into
    // (learning its entries or placing its numbers takes minutes), unless
    // it shares its list elements' shapes with a file they keep and comes
    // before it, or it makes cases together with a kept file (a database
    // or palette list grown with a kept stage file's placements; the
    // first stage file's scores with kept settings' steps of one; the
    // waves in a refused format with kept sound entries naming them).
    const bool leftOut = !chosenFile(f) &&
                         (!SharesStageShapes(file.Path()) || !stageSharerChosen || f > lastChosen) &&
                         ((!UsedByActors(file.Path()) && file.Path() != g_astrFilePath[PATH_SYSTEM]) ||
                          !stageChosen[projectOf[f]]) &&
                         (!isFirstStage(f) || !settingsChosen[projectOf[f]]) &&
                         (!file.Name().ends_with(".wav") || !soundsChosen[projectOf[f]]);
    if (leftOut || (options.sample && (!Short(file.Plays()) || (stage && stageSampled)))) {
      images.emplace_back();  // not sampled or left out: not even looked into
      continue;
    }
    stageSampled = stageSampled || stage;
    if (!home.Enter()) return 2;
    if (!file.Load()) {
      std::fprintf(stderr, "extreme_value_sweep: %s did not load\n", file.Name().c_str());
      return 2;
    }
    std::vector<StoredNumber> found;
    file.Collect(found, skipped);
    images.push_back(file.Save());
    const std::vector<std::uint8_t>& image = images.back();
    // A list is represented by an entry that a clean play looks up (learnt
    // here, in the modes of a case's first value, from the plays its cases
    // would learn them from anyway), else by one after the first (the
    // "none" entry of a database or palette list, which nothing draws),
    // its first only when no other entry has the shape. The sample keeps
    // the order it finds (no clean plays).
    const bool learn = WatchesEntriesOf(file.Path()) && !options.sample;
    const std::vector<const SweepMode*> learnModes = CaseModes(0, options.everyMode);
    if (learn && !learnLookups(f, learnModes, 0, PlayChoice{})) return 2;
    const auto entryOf = [&](const std::string& name) { return WatchedEntryOf(file.Path(), name); };
    // Whether one of the plays looked up the entry of the number named so.
    const auto usedIn = [&](const std::vector<PlayStep>& plays, const std::string& name) {
      const int list = EntryListOf(file.Path(), name);
      for (const SweepMode* mode : learn ? learnModes : std::vector<const SweepMode*>{}) {
        for (const PlayStep& step : plays) {
          const auto heard = lookedUp.find(home.label + PlayName(step, *mode));
          if (heard != lookedUp.end() && heard->second.Of(list, entryOf(name)) == eLookup::Used) return true;
        }
      }
      return false;
    };
    PutUsedEntriesFirst(found, entryOf, [&](const std::string& name) { return usedIn(playsOf(f), name); });
    const std::function<std::vector<std::uint8_t>()> save = [&file] { return file.Save(); };
    std::set<std::string> fileRecords;
    file.CollectSizeWords(image, save, stage ? stageRecords : fileRecords, found);
    numbers += found.size();
    for (const StoredNumber& number : found) {
      const bool listElement = number.shape.find("[].") != std::string::npos;
      // Each entry a clean play looks up is swept, its numbers their own
      // shape: a play may use one entry of a list in a way it uses no other.
      // Of the entries none looks up, the first of a shape stands for them.
      const int entry = learn ? entryOf(number.name) : -1;
      const std::string ownEntry =
          entry >= 0 && usedIn(playsOf(f), number.name) ? " entry " + std::to_string(entry) : "";
      // A parameter is swept again with each selecting value of another
      // parameter that its shape has not met yet (StoredNumber::selectedBy).
      if (!MeetsUnmetShape(shapes, (stage && listElement ? "stage" : home.label + file.Name()) + " " + number.shape + ownEntry,
                           number)) {
        ++alike;
        continue;
      }
      const long offset = number.offset >= 0 ? number.offset : LocateNumber(number, save);
      if (offset < 0) {
        unplaced.push_back(home.label + file.Name() + " " + number.name);
        continue;
      }
      const std::vector<ExtremeValue> values = ValuesOf(number, image);
      for (std::size_t v = 0; v < values.size(); ++v) {
        cases.push_back({f, number.name, offset, number.size, values[v], v, number.values, number.fields});
        // A score a stage gives at once, with the settings' steps of one.
        if (!options.sample && isFirstStage(f) && values[v].label == "2^26" &&
            number.name.find("Score") != std::string::npos) {
          scores.emplace_back(f, ProductCase{number.name, "", {{offset, number.size, values[v].bytes}}, {number.fields}});
        }
      }
      // The settings' numbers of extra lives by score (the switch and the
      // step) at 1: a life a point. Not every number at 1: that makes the
      // lives unlimited, and unlimited lives get no extra life.
      if (!options.sample && file.Path() == g_astrFilePath[PATH_SYSTEM] && number.size <= 4 &&
          number.name.find("Score") != std::string::npos && number.name.find('[') == std::string::npos) {
        auto& [settingsFile, steps] = stepsOfOne[projectOf[f]];
        settingsFile = f;
        steps.field = steps.field.empty() ? number.name : steps.field + "," + number.name;
        steps.writes.push_back({offset, number.size, LittleEndian(1, number.size)});
      }
    }
    // Then its product cases, each shape's once as above.
    // A replay's stage part is a stage: its list elements' shapes are the
    // stage files'.
    const ProductSource source{found, file.Records(), image, save, [&](const std::string& shape) {
                                 const bool element = shape.find("[].") != std::string::npos;
                                 if (element && shape.starts_with("stage.")) return "stage " + shape.substr(6);
                                 return (stage && element ? "stage" : home.label + file.Name()) + " " + shape;
                               }};
    std::vector<ProductCase> made;
    if (!source.records.empty()) {
      EveryNumberCases(source, productShapes, made);
      GrownListCases(source, productShapes, made);
      OneEntryCases(source, productShapes, made);
      LargestFileCases(source, [&](const std::string& text) { return home.SizeOfNamed(text); }, made);
      OwnEntryCases(source, productShapes, made);
    } else {
      made = MediaCases(file.Name(), image);
    }
    // Two lists grown together: of each project the first stage file's
    // placed characters, and every list of the files whose entries the
    // stages' actors use; paired once every file is looked into.
    if (!source.records.empty() && !options.sample && (stage || UsedByActors(file.Path())) &&
        firstStage.contains(projectOf[f])) {
      // Of each shape of list, one of an entry the first stage's plays look
      // up (its actors use it; the first entry too, which a database list's
      // actors may use by default).
      std::vector<StoredNumber> byStage = found;
      const std::vector<PlayStep>& stagePlays = files[firstStage[projectOf[f]]]->Plays();
      std::stable_partition(byStage.begin(), byStage.end(),
                            [&](const StoredNumber& number) { return stage || usedIn(stagePlays, number.name); });
      const ProductSource together{byStage, file.Records(), image, save, source.keyOf};
      std::set<std::string> everyList;
      std::vector<ProductCase> grown;
      GrownListCases(together, everyList, grown, stage ? kTogetherPlacementsBudget : kTogetherListBudget);
      for (ProductCase& product : grown) {
        if (product.value != "product/grown-list/copies") continue;
        if (!stage) {
          usedLists.emplace_back(f, std::move(product));
        } else if (product.field == "m_vPlacedCharas#count" && !placements.contains(projectOf[f])) {
          placements.emplace(projectOf[f], std::pair{f, std::move(product)});
        }
      }
    }
    // Sound.dat's entries naming one wave, and the waves in each format the
    // mixer refuses: paired once every file is looked into.
    for (const ProductCase& product : made) {
      if (file.Path() == g_astrFilePath[PATH_DB_SOUND] && product.value.ends_with("/largest-file")) {
        namingOne.emplace_back(f, product);
      } else if (product.value.starts_with("product/media/wave-")) {
        refusedWaves.emplace_back(f, product);
      }
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
      ExtremeValue value{made[k].value, {}};
      value.heldBytes = made[k].heldBytes;
      const std::vector<std::string> fields = made[k].members.empty() ? std::vector<std::string>{} : made[k].members.front();
      cases.push_back({f, made[k].field, -1, 0, value, k, eValues::Extremes, fields, static_cast<long>(products.size())});
      products.push_back(std::move(made[k]));
    }
    if (options.progress) {
      std::fprintf(stderr, "%s: %zu numbers, %s\n", file.Name().c_str(), found.size(),
                   Label(std::chrono::duration<double>(std::chrono::steady_clock::now() - setUp).count()).c_str());
    }
  }
  // The cases made together, each played as its first file's.
  const auto addTogether = [&](std::size_t playedFile, const ProductCase& played, std::size_t besideFile,
                               const ProductCase& beside, const std::string& value) {
    ProductCase together = MadeTogether(played, beside, besideFile, files[besideFile]->Name(), value);
    ExtremeValue extreme{together.value, {}};
    extreme.heldBytes = together.heldBytes;
    cases.push_back({playedFile, together.field, -1, 0, extreme, cases.size(), eValues::Extremes,
                     together.members.front(), static_cast<long>(products.size())});
    products.push_back(std::move(together));
  };
  for (const auto& [f, list] : usedLists) {
    const auto stage = placements.find(projectOf[f]);
    if (stage != placements.end()) {
      addTogether(stage->second.first, stage->second.second, f, list, "product/grown-list/together");
    }
  }
  // Played as System.dat's case, in the plays that read the score (its
  // stage ends count the extra lives where lives are counted: a stage
  // file's own play has them unlimited).
  for (const auto& [f, score] : scores) {
    const auto steps = stepsOfOne.find(projectOf[f]);
    if (steps == stepsOfOne.end()) continue;
    addTogether(steps->second.first, steps->second.second, f, score, "product/every-number/1-with-2^26");
  }
  // Played as Sound.dat's case: each entry names the refused wave, and
  // each of the entries grown by copies.
  for (const auto& [f, naming] : namingOne) {
    const bool grown = naming.value.starts_with("product/grown-list/");
    for (const auto& [waves, refused] : refusedWaves) {
      if (projectOf[f] != projectOf[waves]) continue;
      addTogether(f, naming, waves, refused, refused.value + (grown ? "-named-by-grown-entries" : "-named-by-every-entry"));
    }
  }
  std::fprintf(stderr,
               "extreme_value_sweep: %zu files, %zu numbers (%zu more array elements left out), %zu of them alike "
               "others, %zu without a place; %zu cases\n",
               files.size(), numbers, skipped, alike, unplaced.size(), cases.size());
  // The product cases by project and family.
  std::map<std::string, std::array<std::size_t, 5>> families;
  for (const Case& one : cases) {
    if (one.product >= 0) ++families[projects[projectOf[one.file]].label][ProductFamily(products[one.product])];
  }
  for (const auto& [label, counts] : families) {
    std::fprintf(stderr, "extreme_value_sweep: %s product cases: %zu every-number, %zu grown-list, %zu one-entry, %zu own-entry, %zu media\n",
                 label.empty() ? "the demo's" : label.c_str(), counts[0], counts[1], counts[2], counts[3], counts[4]);
  }
  const auto line = [&](std::size_t i) {
    return projects[projectOf[cases[i].file]].label + files[cases[i].file]->Name() + " " + cases[i].field + " " +
           cases[i].value.label;
  };
  // The plays a case plays: the table's choice, and of a watched entry's
  // number those of them that look the entry up (learnt first where not yet
  // known); `unused` when none does and the first of each mode plays. Nothing
  // when a clean play stopped.
  const auto chosenOf = [&](const Case& one, bool& unused) -> std::optional<PlayChoice> {
    unused = false;
    const PlayChoice choice = choiceOf(one);
    const int list = EntryListOf(files[one.file]->Path(), one.field);
    const int entry = WatchedEntryOf(files[one.file]->Path(), one.field);
    if (options.everyMode || options.sample || list < 0 || entry < 0) return choice;
    const std::string& label = projects[projectOf[one.file]].label;
    const std::vector<const SweepMode*> modes = modesOf(one);
    const std::vector<PlayStep> plays = playsOf(one.file);
    if (!learnLookups(one.file, modes, one.valueIndex, choice)) return std::nullopt;
    const EntryChoice narrowed =
        ChooseByEntry(PlayNamesByMode(plays, modes, one.valueIndex, choice), [&](const std::string& play) {
          const auto found = lookedUp.find(label + play);
          return found != lookedUp.end() ? found->second.Of(list, entry) : eLookup::Unmeasured;
        });
    unused = narrowed.unused;
    return PlayChoice{false, {narrowed.plays.begin(), narrowed.plays.end()}};
  };
  // The fields the table does not know: played in every play, and stale
  // (a field added or renamed since the table was made).
  std::set<std::string> unknown;
  for (const Case& one : cases) {
    if (!one.fields.empty() && table.Reads(one.fields) == nullptr) unknown.insert(one.fields.front());
    for (const std::vector<std::string>& fields : one.product >= 0 ? products[one.product].members
                                                                   : std::vector<std::vector<std::string>>{}) {
      if (table.Reads(fields) == nullptr) unknown.insert(fields.front());
    }
  }
  if (options.sample && !unknown.empty()) {
    std::fprintf(stderr,
                 "extreme_value_sweep: %s is not in %s: make it again (scripts/sweep-reach --steps build,sweep,table)\n",
                 unknown.begin()->c_str(), options.table.c_str());
    return 2;
  }
  if (options.list) {
    for (const std::string& name : unplaced) std::printf("no place: %s\n", name.c_str());
    for (const std::string& field : unknown) std::printf("not in the table: %s\n", field.c_str());
    // What the cases whose plays were all played clean take, by file: the
    // sum of their plays' processor time on the clean files.
    std::map<std::string, std::pair<std::size_t, double>> timed;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& one = cases[i];
      bool unused = false;
      const std::optional<PlayChoice> choice = chosenOf(one, unused);
      if (!choice) return 2;
      const std::vector<std::string> names = PlayNames(playsOf(one.file), modesOf(one), one.valueIndex, *choice);
      std::printf("%zu %s: %s%s\n", i, line(i).c_str(),
                  choice->every ? "every play: " : unused ? "its entry looked up in none: " : "",
                  Joined(names).c_str());
      std::fflush(stdout);
      const std::string& label = projects[projectOf[one.file]].label;
      if (std::all_of(names.begin(), names.end(),
                      [&](const std::string& name) { return cleanSeconds.contains(label + name); })) {
        std::pair<std::size_t, double>& file = timed[label + files[one.file]->Name()];
        ++file.first;
        for (const std::string& name : names) file.second += cleanSeconds[label + name];
      }
    }
    for (const auto& [name, file] : timed) {
      std::fprintf(stderr, "%s: %zu cases whose plays were played clean, %.2f hours of processor time\n", name.c_str(),
                   file.first, file.second / 3600);
    }
    return 0;
  }

  // The cases run clean before, by their lines: a change that renumbers
  // the cases keeps them. A line of a number alone (as the file once held)
  // no longer names its case, and is left out.
  std::set<std::string> doneBefore;
  std::size_t numbered = 0;
  if (!options.done.empty()) {
    std::ifstream in(options.done);
    for (std::string text; std::getline(in, text);) {
      if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        ++numbered;
      } else if (!text.empty()) {
        doneBefore.insert(text);
      }
    }
  }
  if (numbered > 0) {
    std::fprintf(stderr, "extreme_value_sweep: %zu cases of %s named by their numbers alone are run again\n", numbered,
                 options.done.c_str());
  }
  std::vector<std::size_t> chosen;
  std::size_t shortCases[kSampleKinds] = {}, runBefore = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SweptFile& file = *files[cases[i].file];
    bool in = false;
    if (!chosenFile(cases[i].file) || line(i).find(options.match) == std::string::npos) {
      in = false;
    } else if (options.only >= 0) {
      in = static_cast<long>(i) == options.only;
    } else if (options.sample) {
      const int family = cases[i].product >= 0 ? ProductFamily(products[cases[i].product]) : -1;
      in = Short(file.Plays()) && shortCases[SampleKind(cases[i].kind, family)]++ % kSampleStride == 0;
    } else {
      in = i % options.shards == options.shard;
    }
    if (in && doneBefore.contains(line(i))) {
      ++runBefore;
    } else if (in) {
      chosen.push_back(i);
    }
  }
  // A sample that lost a kind (a file renamed, its plays grown) would pass
  // without reading it.
  if (options.sample && options.file.empty() && options.match.empty() &&
      std::count(std::begin(shortCases), std::end(shortCases), 0) > 0) {
    std::fprintf(stderr, "extreme_value_sweep: the sample has no case of a kind of number or product\n");
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  std::size_t stops = 0, refused = 0, done = 0;
  for (const std::size_t index : chosen) {
    const Case& one = cases[index];
    SweptFile& file = *files[one.file];
    const Project& home = projects[projectOf[one.file]];
    if (!home.Enter()) return 2;
    const std::vector<const SweepMode*> modes = modesOf(one);
    const std::vector<PlayStep> plays = playsOf(one.file);
    bool unused = false;
    const std::optional<PlayChoice> picked = chosenOf(one, unused);
    if (!picked) return 2;
    const PlayChoice& choice = *picked;
    const std::size_t cleanBytes = images[one.file].size();

    // The clean file's plays that the case plays, each measured once (the
    // sample's are not measured).
    Measures& measured = measures[home.label + file.Name()];
    PlayChoice unmeasured{false, {}};
    std::size_t heapGrowth = options.sample ? kUnmeasuredHeap : 0;
    long programRssKB = 0;
    for (const std::string& name : PlayNames(plays, modes, one.valueIndex, choice)) {
      if (!options.sample && !measured.contains(name)) unmeasured.plays.insert(name);
    }
    if (!unmeasured.plays.empty() && !playClean(one.file, modes, one.valueIndex, unmeasured)) return 2;
    for (const std::string& name : PlayNames(plays, modes, one.valueIndex, choice)) {
      if (!measured.contains(name)) continue;
      heapGrowth = std::max(heapGrowth, measured[name].heapGrowth);
      programRssKB = std::max(programRssKB, measured[name].programRssKB);
    }

    std::size_t written = 0, besideWritten = 0, besideAdded = 0;
    // A product case's writes made over file f's clean image, put in its place; what they add.
    const auto putProduct = [&](std::size_t f, const std::vector<ProductWrite>& writes) {
      SweptFile& into = *files[f];
      const std::vector<std::uint8_t> bytes =
          ProductImage(images[f], writes,
                       [&into](const std::vector<std::uint8_t>& image, long offset, int size, const ExtremeValue& value) {
                         return into.Written(image, offset, size, value);
                       });
      into.PutClean(bytes);
      return bytes.size();
    };
    const std::optional<ProductCase::Beside>& beside =
        one.product >= 0 ? products[one.product].beside : std::optional<ProductCase::Beside>{};
    if (one.product >= 0) {
      written = putProduct(one.file, products[one.product].writes);
      if (beside) {
        besideWritten = putProduct(beside->file, beside->writes);
        besideAdded = besideWritten - std::min(besideWritten, images[beside->file].size());
      }
    } else {
      written = file.PutCase(images[one.file], one.offset, one.size, one.value);
    }
    const std::size_t added = (written > cleanBytes ? written - cleanBytes : 0) + besideAdded;
    // Records the value adds are held as elements of their list: the list
    // is one allocation of them, and while it grows the elements are in
    // the old allocation and the new one at once. Each step of a process
    // loads the project again while the last step's list is still held.
    const std::size_t held = one.value.heldBytes;
    const std::size_t allowance = kHeapAllowance + kGrowthPerAddedByte * added + 2 * held + held / 2;
    Bounds bounds;
    bounds.largestAllocation = std::max({kLargestAllocation, 2 * written, 2 * besideWritten, held});
    bounds.heapGrowth = heapGrowth + allowance;
    if (programRssKB > 0) {
      bounds.programRssMB = static_cast<int>((static_cast<std::size_t>(programRssKB) * 1024 + allowance) / kMB);
    }
    // A step's time is bounded while it runs and judged at its end.
    const auto cleanStep = [](const Measure& m) {
      return CleanStep{m.seconds, m.frames, m.screenLayers, m.surfaceCopyBytes};
    };
    if (!options.sample) {
      for (const auto& [name, measure] : measured) bounds.cleanSteps[name] = cleanStep(measure);
      bounds.addedBytes = added;
    }
    Outcome outcome = RunPlays(plays, modes, one.valueIndex, choice, bounds, scratch);
    file.PutBack(images[one.file]);
    if (beside) files[beside->file]->PutBack(images[beside->file]);
    RestoreUserFiles(home.folder, home.userFiles);
    // A step far slower a frame than on the clean file (a value may lead
    // a road elsewhere, through more frames or costlier ones).
    const auto clean = [&measured](const std::string& name) {
      const auto found = measured.find(name);
      return found != measured.end() ? found->second : Measure{};
    };
    for (std::size_t k = 0; outcome.kind == Outcome::Clean && !options.sample && k < outcome.seconds.size(); ++k) {
      const Measure before = clean(outcome.names[k]);
      const double bound = StepTimeBound(cleanStep(before), outcome.frames[k], outcome.layers[k],
                                         outcome.layerSeconds[k], outcome.copyBytes[k], added);
      if (outcome.seconds[k] > bound) {
        outcome.kind = Outcome::Stopped;
        outcome.step = outcome.names[k];
        outcome.line = "the step took " + Label(outcome.seconds[k]) + " of processor time, " +
                       Label(before.seconds) + " on the clean file";
      }
    }
    ++done;
    if (outcome.kind == Outcome::Refused) ++refused;
    if (outcome.kind != Outcome::Stopped && outcome.kind != Outcome::Hung && !options.done.empty()) {
      // One short line in append mode: shares side by side add whole lines.
      std::ofstream(options.done, std::ios::app) << line(index) << '\n';
    }
    if (outcome.kind == Outcome::Stopped || outcome.kind == Outcome::Hung) {
      ++stops;
      std::printf("STOP case %zu: %s%s %s = %s, %s, frame %d: %s\n", index, home.label.c_str(), file.Name().c_str(),
                  one.field.c_str(),
                  one.value.label.c_str(), outcome.step.c_str(), outcome.frame, outcome.line.c_str());
      std::fflush(stdout);
    }
    if (options.only >= 0 || !options.match.empty()) {
      std::fprintf(stderr, "case %zu: %s\n", index, line(index).c_str());
      std::fputs(outcome.output.c_str(), stderr);
      // What the case took against the clean plays.
      for (std::size_t k = 0; k < outcome.seconds.size(); ++k) {
        const Measure before = clean(outcome.names[k]);
        std::fprintf(stderr,
                     "%s: %.1f s of processor time in %d frames, %lld full-screen background images, "
                     "%lld MB of render targets copied whole (clean: %.1f s in %d, %lld, %lld MB)\n",
                     outcome.names[k].c_str(), outcome.seconds[k], outcome.frames[k], outcome.layers[k],
                     outcome.copyBytes[k] / static_cast<long long>(kMB), before.seconds, before.frames,
                     before.screenLayers, before.surfaceCopyBytes / static_cast<long long>(kMB));
      }
      std::fprintf(stderr, "heap growth %zu MB (clean: %zu MB), the player program's memory %ld MB (clean: %ld MB)\n",
                   outcome.heapGrowth / kMB, heapGrowth / kMB, outcome.programRssKB / 1024, programRssKB / 1024);
    }
    if (options.progress) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      std::fprintf(stderr, "\r%zu/%zu cases, %zu stops, %zu refused, %s, %s    ", done, chosen.size(), stops, refused,
                   Label(seconds).c_str(), file.Name().c_str());
    }
  }
  if (options.progress) std::fputc('\n', stderr);
  std::fprintf(stderr, "extreme_value_sweep: %zu cases run, %zu stops, %zu refused by their reader, %zu run before\n",
               done, stops, refused, runBefore);
  return stops == 0 ? 0 : 1;
}
