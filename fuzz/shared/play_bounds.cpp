#include "shared/play_bounds.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "base/report.h"
#include "platform/frame_mailbox.h"
#include "platform/video/d3d9.h"

#include "support/memory_bound.h"
#include "support/processor_alarm.h"
#include "support/time_bounds.h"

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;
// The sweep's bounds: a heap allowance of 64 MB and the largest allocation
// of 64 MB, or of twice the input. The sweep counts a count's empty records
// as they are held apart (an element of up to 120 bytes for 8 stored, in the
// list and half of it again while the list grows); an input's bytes are
// counted as such records at most: 40 bytes of heap a byte of input, an
// allocation of 16 (a list of such elements) a byte.
constexpr std::size_t kHeapAllowance = 64 * kMB;
constexpr std::size_t kHeapPerInputByte = 40;
constexpr std::size_t kLargestAllocation = 64 * kMB;
constexpr std::size_t kLargestPerInputByte = 16;
// The whole play has the sweep's time bound of a step
// (support/time_bounds.h). A changed game may draw more on the screen each
// frame than the clean play (a hero's sight mask over the whole screen):
// the whole play allows each frame two full-screen keyed copies more, which
// took 3.9 ms a frame in the fuzz build on a loaded machine.
constexpr double kScreenSecondsPerFrame = 0.008;
// A frame may take four times the clean play's slowest and a second more.
constexpr double kFrameFactor = 4, kFrameSeconds = 1;

// Frames presented, counted as the back ends post them. One frame of the
// scene manager may present many: a stored wait or pop-up holds the game in
// an in-stage loop that draws and presents each frame it waits (an effect
// played with its wait holds it for the effect's whole length).
std::atomic<std::uint64_t> g_nPresented{0};

// The frame being played, for the processor-time alarm, which stops a frame
// that is still running at its bound (a frame may never end): its note, its
// start, its bound and what each frame it holds adds to it. Set before the
// alarm is armed, read by the alarm.
char g_acFrameNote[200];
double g_dFrameStart = 0, g_dFrameBound = 0, g_dHeldFrameSeconds = 0;
std::uint64_t g_nFramePresentedStart = 0;

// What the frame may take so far: its bound, and the allowance of a frame
// played for each frame it presented past its first.
double FrameAllowance() {
  const std::uint64_t presented = g_nPresented.load(std::memory_order_relaxed) - g_nFramePresentedStart;
  return g_dFrameBound + g_dHeldFrameSeconds * static_cast<double>(presented > 1 ? presented - 1 : 0);
}

void OnFrameAlarm(int) {
  // A frame that held the game for frames it presented has their time too.
  const double left = FrameAllowance() - (ProcessSeconds() - g_dFrameStart);
  if (left > 0) {
    SetProcessorAlarm(std::max(left, 0.01));
    return;
  }
  (void)!write(2, g_acFrameNote, strnlen(g_acFrameNote, sizeof g_acFrameNote));
  abort();
}

// Arms the alarm for `seconds` of the process's processor time; 0 disarms it.
void ArmFrameAlarm(double seconds) {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnFrameAlarm;
    return sigaction(SIGPROF, &action, nullptr) == 0;
  }();
  (void)installed;
  SetProcessorAlarm(seconds);
}

constexpr const char* kReportFile = "Report_Game.txt";

// The line the report wrote most often, and how often.
int MostRepeatedLine(std::string& line) {
  std::unordered_map<std::string, int> counts;
  std::ifstream in(kReportFile, std::ios::binary);
  int most = 0;
  for (std::string text; std::getline(in, text);) {
    const int count = ++counts[text];
    if (count > most) {
      most = count;
      line = text;
    }
  }
  return most;
}

}  // namespace

void BoundInputMemory(std::size_t bytes, std::size_t cleanGrowth) {
  BoundMemory(std::max(kLargestAllocation, kLargestPerInputByte * bytes),
              cleanGrowth + kHeapAllowance + kHeapPerInputByte * bytes, eMemoryBoundStop::Abort);
}

void PlayBounds::BeginInput(const std::string& play, std::size_t bytes, bool clean) {
  m_strPlay = play;
  m_nBytes = bytes;
  m_bClean = clean;
  m_Input = {};
  m_strStep.clear();
  m_strSlowest.clear();
  m_nFrame = 0;
  if (clean) {
    BoundMemory(static_cast<std::size_t>(-1), static_cast<std::size_t>(-1) / 2, eMemoryBoundStop::Abort);
  } else {
    BoundInputMemory(bytes, m_Clean[play].heapGrowth);
  }
  SetMemoryBoundNote((m_strTarget + ": " + play + ", before its first frame").c_str());
  if (OpenReport(kReportFile) == 0) {
    std::fprintf(stderr, "%s: the report could not be written in the project's folder\n", m_strTarget.c_str());
    std::abort();
  }
  m_nCopiedAtStart = platform::WholeSurfaceBytesCopied();
  m_dInputStart = ProcessSeconds();
}

void PlayBounds::BeginFrame(const char* step, int frame) {
  if (m_strStep != step) m_strStep = step;
  m_nFrame = frame;
  char note[160];
  std::snprintf(note, sizeof note, "%s: %s, %s, frame %d", m_strTarget.c_str(), m_strPlay.c_str(), step, frame);
  SetMemoryBoundNote(note);
  // Set each frame: a scene's start may clear the mailbox and its callback.
  platform::TheFrameMailbox().SetFrameReadyCallback([] { g_nPresented.fetch_add(1, std::memory_order_relaxed); });
  g_nFramePresentedStart = g_nPresented.load(std::memory_order_relaxed);
  m_dFrameStart = ProcessSeconds();
  if (!m_bClean) {
    const double bound = FrameBound();
    std::snprintf(g_acFrameNote, sizeof g_acFrameNote,
                  "%s: the play's bound: the frame took more than %.2f s of processor time and the frames it held; "
                  "%s\nSUMMARY: play bound: a frame\n",
                  m_strTarget.c_str(), bound, note);
    g_dFrameStart = m_dFrameStart;
    g_dFrameBound = bound;
    const auto clean = m_Clean.find(m_strPlay);
    g_dHeldFrameSeconds = FrameSeconds(clean != m_Clean.end() ? clean->second : Measure{});
    ArmFrameAlarm(bound);
  }
}

double PlayBounds::FrameSeconds(const Measure& clean) {
  return kSlowerFactor * clean.seconds / std::max(clean.frames, 1) + kScreenSecondsPerFrame;
}

double PlayBounds::WholePlayBound(const Measure& clean, const Measure& input, std::size_t bytes) {
  // The frames held in a frame count as frames played.
  const double played = static_cast<double>(input.frames) + static_cast<double>(input.heldFrames);
  const double frames = std::max(played, 1.0 * clean.frames);
  return FrameSeconds(clean) * frames + kSlowerSeconds + kSlowerSecondsPerAddedMB * static_cast<double>(bytes) / kMB +
         CopiedSecondsAllowed(static_cast<double>(input.copiedBytes) / kMB, static_cast<double>(clean.copiedBytes) / kMB,
                              played / std::max(clean.frames, 1));
}

double PlayBounds::FrameBound() const {
  const auto clean = m_Clean.find(m_strPlay);
  return kFrameFactor * (clean != m_Clean.end() ? clean->second.slowestFrame : 0) + kFrameSeconds +
         kSlowerSecondsPerAddedMB * static_cast<double>(m_nBytes) / kMB;
}

void PlayBounds::EndFrame() {
  if (!m_bClean) ArmFrameAlarm(0);
  const double seconds = ProcessSeconds() - m_dFrameStart;
  ++m_Input.frames;
  const std::uint64_t presented = g_nPresented.load(std::memory_order_relaxed) - g_nFramePresentedStart;
  if (presented > 1) m_Input.heldFrames += static_cast<long long>(presented - 1);
  if (seconds > m_Input.slowestFrame) {
    m_Input.slowestFrame = seconds;
    m_strSlowest = m_strStep + ", frame " + std::to_string(m_nFrame);
  }
}

void PlayBounds::EndInput() {
  const double seconds = ProcessSeconds() - m_dInputStart;
  m_Input.copiedBytes = platform::WholeSurfaceBytesCopied() - m_nCopiedAtStart;
  std::string repeated;
  m_Input.repeatedLine = MostRepeatedLine(repeated);
  if (m_bClean) {
    // A play measured again keeps the most of each measure.
    Measure& measure = m_Clean[m_strPlay];
    measure.seconds = std::max(measure.seconds, seconds);
    measure.frames = std::max(measure.frames, m_Input.frames);
    measure.slowestFrame = std::max(measure.slowestFrame, m_Input.slowestFrame);
    measure.heapGrowth = std::max(measure.heapGrowth, PeakHeapGrowth());
    measure.repeatedLine = std::max(measure.repeatedLine, m_Input.repeatedLine);
    measure.copiedBytes = std::max(measure.copiedBytes, m_Input.copiedBytes);
    std::fprintf(stderr,
                 "%s: %s clean: %.2f s of processor time in %d frames (at most %.3f s a frame), heap growth %zu MB, "
                 "%llu MB copied whole\n",
                 m_strTarget.c_str(), m_strPlay.c_str(), seconds, m_Input.frames, m_Input.slowestFrame,
                 PeakHeapGrowth() / kMB, static_cast<unsigned long long>(m_Input.copiedBytes / kMB));
    return;
  }
  const Measure& clean = m_Clean[m_strPlay];
  const double bound = WholePlayBound(clean, m_Input, m_nBytes);
  if (seconds > bound) {
    char line[480];
    std::snprintf(line, sizeof line,
                  "the play took %.2f s of processor time in %d frames and %lld held, copying %llu MB whole (bound "
                  "%.2f s; clean %.2f s in %d, %llu MB), its slowest frame %.2f s: %s",
                  seconds, m_Input.frames, m_Input.heldFrames,
                  static_cast<unsigned long long>(m_Input.copiedBytes / kMB), bound, clean.seconds, clean.frames,
                  static_cast<unsigned long long>(clean.copiedBytes / kMB), m_Input.slowestFrame, m_strSlowest.c_str());
    Stop(line);
  }
  if (m_Input.repeatedLine > clean.repeatedLine + kLinesPerCause) {
    Stop("the report wrote one line " + std::to_string(m_Input.repeatedLine) + " times (clean: " +
         std::to_string(clean.repeatedLine) + "): " + repeated.substr(0, 200));
  }
}

void PlayBounds::Stop(const std::string& what) const {
  std::fprintf(stderr, "%s: the play's bound: %s; %s, %s, frame %d\nSUMMARY: play bound: %s\n", m_strTarget.c_str(),
               what.c_str(), m_strPlay.c_str(), m_strStep.c_str(), m_nFrame, what.c_str());
  std::abort();
}
