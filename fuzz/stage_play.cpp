// Plays a stage file made of the input bytes in the demo project: its
// settings, databases, common palette and pictures around it, a few seconds
// of frames with scripted keys, headless on a virtual clock, in the 8-bit
// DirectDraw mode (the cheapest to draw; the rules played are the same in
// every mode). The seeds are the demo's own stage files.
//
// The project is written once per process into a folder of its own, which is
// the current folder while an input plays (give -artifact_prefix as an
// absolute path). Every input gets a fresh harness (device, project data,
// clock from 0, the stage's random seed from that clock), so that an input
// plays the same whatever ran before it.
//
// Each input is bounded as the extreme-value sweep bounds a case
// (shared/play_bounds.h), against the demo's own stage files played alike,
// measured as the process starts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "platform/file_reads.h"
#include "shared/play_bounds.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"

namespace {

constexpr const char* kStageFile = "data/stg4/Fuzz.stg4_000";
constexpr const char* kStagePath = "data\\stg4\\Fuzz.stg4_000";

// Three seconds of play, counted from the first frame of the stage scene.
constexpr int kFrames = 180;

// A larger play map only measures the memory of its cells, not the play.
constexpr std::int64_t kMaxPlayMapCells = std::int64_t{1} << 17;

// The cells of the play map the stage's set-up makes: its rows are padded
// to a power of two, with a margin of ten cells on each side.
std::int64_t PlayMapCells(const cEdStage& stage) {
  std::int64_t pitch = 1;
  while (pitch < std::int64_t{stage.m_nWidth} + 20) pitch <<= 1;
  return pitch * (std::int64_t{stage.m_nHeight} + 20);
}

// Walking right and left, jumps, shots and the four other buttons; then a
// close every ten input polls, which ends any in-stage loop (a message that
// waits for a key, a pause) that is still running after the keys.
std::string PlayScript() {
  std::string script =
      "1 RIGHT down\n20 Z down\n32 Z up\n40 X down\n42 X up\n50 C down\n52 C up\n60 V down\n62 V up\n"
      "70 UP down\n80 UP up\n90 RIGHT up\n90 LEFT down\n100 DOWN down\n110 DOWN up\n115 A down\n117 A up\n"
      "120 S down\n122 S up\n125 D down\n127 D up\n130 F down\n132 F up\n140 Z down\n150 X down\n152 X up\n"
      "160 Z up\n170 LEFT up\n";
  for (int poll = kFrames + 10; poll <= kFrames * 20; poll += 10) script += std::to_string(poll) + " close\n";
  return script;
}

const FuzzFolder& Project() {
  static const FuzzFolder folder;
  return folder;
}

PlayBounds g_Bounds("fuzz_stage_play");
constexpr const char* kPlay = "stage (DD8)";

// Plays the stage file's bytes (in the project's folder); with `clean`,
// measures the play.
void Play(const std::uint8_t* data, std::size_t size, bool clean) {
  {
    std::ofstream file(kStageFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.flush()) std::abort();
  }
  g_Bounds.BeginInput(kPlay, size, clean);
  {
    StageHarness harness(kGraphicsModes[0]);
    if (!harness.Started()) {
      std::fprintf(stderr, "fuzz_stage_play: %s\n", harness.Error().c_str());
      std::abort();
    }
    if (!harness.StartStageFile(kStagePath) || PlayMapCells(g_LoadedStage) > kMaxPlayMapCells) return;
    if (!harness.SetInput(PlayScript())) std::abort();
    for (int frame = 1; frame <= kFrames; ++frame) {
      g_Bounds.BeginFrame("the stage", frame);
      harness.Frame();
      g_Bounds.EndFrame();
    }
  }
  g_Bounds.EndInput();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!demo::WriteDemoImages(Project().Path(), error) || !demo::WriteDemoData(Project().Path(), error)) {
    std::fprintf(stderr, "fuzz_stage_play: the demo project was not written: %s\n", error.c_str());
    std::abort();
  }
  // The bounds' measure: the most each of the demo's stage files takes.
  const ScopedCurrentFolder project(Project().Path());
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("data/stg4")) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with("Fuzz.")) continue;
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(entry.path(), bytes)) std::abort();
    Play(bytes.data(), bytes.size(), true);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScopedCurrentFolder project(Project().Path());
  Play(data, size, false);
  return 0;
}
