// Plays a whole project changed around its stages: the input
// (shared/project_input.h) names a play, a graphics mode and the data files
// it replaces in the demo project or the kinds project (the database's
// files, System.dat, the common palette, the stage files). A play goes
// where the clearing scripts lead (the challenge: its first stage cleared
// with its coins and the next one played; a new story: the map and its
// first stage cleared; a kinds stage, walked through; the kinds stage that
// runs every database entry the others do not), then on with random
// keys from the input's seed (falls, deaths), headless on a virtual clock,
// with the pause menu's closes at the end. The graphics mode is one of the
// extreme-value sweep's, DirectDraw and Direct3D at each depth.
//
// The custom mutator changes the input by what the files hold
// (shared/record_mutations.h) and otherwise their bytes, the play, the mode
// and the seed. Each input is bounded as the sweep bounds a case
// (shared/play_bounds.h), against the same play on the clean project,
// measured once a process before the first input that plays it. The
// seeds (scripts/fuzz-seeds) hold each project's files whole.
//
// Both projects are written once a process into folders of their own;
// give -artifact_prefix as an absolute path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "model/stage/common_palette.h"
#include "platform/file_names.h"
#include "shared/play_bounds.h"
#include "shared/project_input.h"
#include "shared/record_mutations.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "sweep/sweep_plays.h"
#include "sweep/swept_files.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_project.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fs = std::filesystem;

namespace {

// Frames of random keys after the play's own.
constexpr int kRandomFrames = 240;

struct Project {
  FuzzFolder folder;
  std::vector<std::string> stages;  // program paths, sorted
  // Each replaceable file's bytes as the project holds it, by number.
  std::vector<std::vector<std::uint8_t>> files;
};

struct ProjectPlay {
  const char* name;
  bool kinds;
  PlayStep step;
};

const ProjectPlay kPlays[] = {
    {"demo challenge", false, {ePlay::Challenge}},
    {"demo new story", false, {ePlay::NewStory}},
    {"kinds challenge", true, {ePlay::Challenge}},
    // Brief: a full play of a kinds stage takes 25 to 30 s.
    {"kinds stage kinds01", true, {ePlay::Stage, demo::kKindsStageFile, true}},
    {"kinds stage kinds02", true, {ePlay::Stage, demo::kKindsClearStageFile, true}},
    // Every database entry that no other stage runs, each in turn.
    {"kinds stage kinds03", true, {ePlay::Stage, demo::kKindsEntriesStageFile, true}},
};
constexpr std::size_t kPlayCount = std::size(kPlays);

Project g_Demo, g_Kinds;
PlayBounds g_Bounds("fuzz_project_play");

Project& ProjectOf(std::uint8_t play) { return kPlays[play % kPlayCount].kinds ? g_Kinds : g_Demo; }

std::size_t FileCount(const Project& project) { return kFirstStageFile + project.stages.size(); }

void Describe(Project& project) {
  const ScopedCurrentFolder folder(project.folder.Path());
  for (const fs::directory_entry& entry : fs::directory_iterator("data/stg4")) {
    if (entry.is_regular_file()) project.stages.push_back("data\\stg4\\" + entry.path().filename().string());
  }
  std::sort(project.stages.begin(), project.stages.end());
  for (std::size_t number = 0; number < FileCount(project); ++number) {
    project.files.push_back(
        ReadBytes(platform::MapPath(ProjectFilePath(static_cast<std::uint8_t>(number), project.stages))));
  }
}

// Writes the input's files over the project's (in the current folder);
// with `input` null, the project's own.
void PutFiles(const Project& project, const ProjectInput* input) {
  for (std::size_t number = 0; number < FileCount(project); ++number) {
    WriteSweptBytes(ProjectFilePath(static_cast<std::uint8_t>(number), project.stages), project.files[number]);
  }
  if (!input) return;
  for (const ProjectFile& file : input->files) WriteSweptBytes(ProjectFilePath(file.number, project.stages), file.bytes);
}

// Random keys, one change every few frames, then closes every ten polls.
std::string RandomKeys(std::uint32_t seed) {
  static const char* const kKeys[] = {"LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C", "V", "A", "S", "D", "F"};
  std::minstd_rand random(seed | 1);
  std::string script;
  for (int frame = 1; frame < kRandomFrames; frame += 1 + static_cast<int>(random() % 12)) {
    script += std::to_string(frame) + " " + kKeys[random() % std::size(kKeys)] + (random() % 2 ? " down\n" : " up\n");
  }
  for (int poll = kRandomFrames; poll <= kRandomFrames * 20; poll += 10) script += std::to_string(poll) + " close\n";
  return script;
}

// The play of the input, bounded; `clean` measures it instead.
void Play(const ProjectPlay& play, const SweepMode& mode, std::uint32_t keySeed, const std::string& name,
          std::size_t bytes, bool clean) {
  PlayProgress progress{};
  g_Bounds.BeginInput(name, bytes, clean);
  {
    StageHarness harness(mode.mode, mode.Config());
    if (!harness.Started() || !harness.LoadSounds()) {
      // A changed project that start-up refuses (a database file that does
      // not load) is the behaviour wanted; the clean one must start.
      if (!clean) return;
      std::fprintf(stderr, "fuzz_project_play: %s\n", harness.Error().c_str());
      std::abort();
    }
    harness.SetFrameWatch([&progress](bool before) {
      if (before) {
        g_Bounds.BeginFrame(progress.step, progress.frame);
      } else {
        g_Bounds.EndFrame();
      }
    });
    PlayStepInHarness(harness, play.step, mode, progress);
    std::snprintf(progress.step, sizeof progress.step, "random keys");
    progress.frame = 0;
    harness.SetInput(RandomKeys(keySeed));
    for (int i = 0; i < kRandomFrames; ++i) {
      ++progress.frame;
      harness.Frame();
    }
  }
  g_Bounds.EndInput();
}

// libFuzzer's own mutations of a file's bytes, with room to grow by half.
void MutateBytes(ProjectFile& file) {
  const std::size_t used = file.bytes.size();
  file.bytes.resize(used + used / 2 + 64);
  file.bytes.resize(LLVMFuzzerMutate(file.bytes.data(), used, file.bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!demo::WriteDemoImages(g_Demo.folder.Path(), error) || !demo::WriteDemoData(g_Demo.folder.Path(), error) ||
      !demo::WriteKindsProject(g_Kinds.folder.Path(), error)) {
    std::fprintf(stderr, "fuzz_project_play: a project was not written: %s\n", error.c_str());
    std::abort();
  }
  Describe(g_Demo);
  Describe(g_Kinds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ProjectInput input = ReadProjectInput(data, size);
  const ProjectPlay& play = kPlays[input.play % kPlayCount];
  const SweepMode& mode = kSweepModes[input.family % kSweepModes.size()];
  Project& project = ProjectOf(input.play);
  const ScopedCurrentFolder folder(project.folder.Path());
  const std::string name = PlayName(play.step, mode) + (play.kinds ? " in the kinds project" : " in the demo");
  if (!g_Bounds.Measured(name)) {
    PutFiles(project, nullptr);
    Play(play, mode, input.keySeed, name, 0, true);
  }
  PutFiles(project, &input);
  Play(play, mode, input.keySeed, name, size, false);
  PutFiles(project, nullptr);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand random(seed);
  ProjectInput input = ReadProjectInput(data, size);
  Project& project = ProjectOf(input.play);
  const auto pickFile = [&]() -> ProjectFile& {
    // One of the input's files, or one of the project's added to it.
    if (input.files.empty() || random() % 8 == 0) {
      const auto number = static_cast<std::uint8_t>(random() % FileCount(project));
      const auto held = std::find_if(input.files.begin(), input.files.end(),
                                     [number](const ProjectFile& file) { return file.number == number; });
      if (held != input.files.end()) return *held;
      input.files.push_back({number, project.files[number]});
      return input.files.back();
    }
    return input.files[random() % input.files.size()];
  };
  switch (random() % 10) {
    case 0:
      input.play = static_cast<std::uint8_t>(random());
      input.family = static_cast<std::uint8_t>(random());
      input.keySeed = static_cast<std::uint32_t>(random());
      break;
    case 1:
    case 2:
      MutateBytes(pickFile());
      break;
    default: {
      ProjectFile& file = pickFile();
      const ScopedCurrentFolder folder(project.folder.Path());
      // A stage file is read and saved against the project's palette.
      g_CommonPalette.LoadFile(ProjectFilePath(kFirstStageFile - 1, project.stages).c_str());
      if (!MutateRecords(ProjectFilePath(file.number, project.stages), file.bytes, random)) MutateBytes(file);
      break;
    }
  }
  const std::vector<std::uint8_t> out = WriteProjectInput(input);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
