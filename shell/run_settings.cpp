/*
 * Reads the run's environment variables into RunSettings, installs the clock and input script they
 * ask for, and counts presented frames in two atomic counters that trigger the PLAYER_FRAMES
 * close. The first shown frame's time is kept once, and ResetPresentedFrames puts all three values
 * back.
 */
#include "shell/run_settings.h"

#include <cstdint>
#include <cstdlib>
#include "base/close_request.h"
#include "base/input_script.h"
#include "base/play_contracts.h"
#include "base/report.h"
#include "platform/clock.h"
#include "platform/process_start.h"

namespace {
std::atomic<int> g_nPresented{0};
std::atomic<long long> g_nPresentedInAll{0};
std::atomic<double> g_FirstFrameMs{-1.0};
}  // namespace

int ShowWindowValue(const std::function<const char*(const char*)>& lookup) {
  const char* value = lookup ? lookup("PLAYER_SHOW_WINDOW") : std::getenv("PLAYER_SHOW_WINDOW");
  if (!value || *value == '\0') return 1;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  // Only a whole number from 0 to 11 is taken (strtol skips leading spaces): "5" gives 5, while
  // "5x" or "12" give 1.
  return *end == '\0' && n >= 0 && n <= 11 ? static_cast<int>(n) : 1;
}

bool ReadRunSettings(RunSettings& settings, const std::function<const char*(const char*)>& lookup) {
  const auto get = [&](const char* name) -> std::string {
    const char* value = lookup ? lookup(name) : std::getenv(name);
    return value ? value : "";
  };
  // Reset first, so a false return leaves only the fields read before the bad value.
  settings = {};
  const std::string headless = get("PLAYER_HEADLESS");
  // Any non-empty value other than "0", such as "yes", turns headless on.
  settings.bHeadless = !headless.empty() && headless != "0";
  const std::string clock = get("PLAYER_CLOCK");
  if (!clock.empty() && clock != "virtual" && clock != "real") {
    ReportF("PLAYER_CLOCK=%s: use virtual or real", clock.c_str());
    return false;
  }
  settings.bVirtualClock = clock == "virtual";
  settings.inputScript = get("PLAYER_INPUT_SCRIPT");
  settings.dumpFrame = get("PLAYER_DUMP_FRAME");
  settings.dumpState = get("PLAYER_DUMP_STATE");
  settings.dumpDigests = get("PLAYER_DUMP_DIGESTS");
  const std::string frames = get("PLAYER_FRAMES");
  if (!frames.empty()) {
    char* end = nullptr;
    const long n = std::strtol(frames.c_str(), &end, 10);
    // The upper limit keeps N within an int.
    if (*end != '\0' || n < 1 || n > 1000000000L) {
      ReportF("PLAYER_FRAMES=%s: use a number of frames from 1", frames.c_str());
      return false;
    }
    settings.nCloseAfterFrames = static_cast<int>(n);
  }
  return true;
}

bool ApplyRunSettings(const RunSettings& settings) {
  if (settings.bVirtualClock) {
    static platform::VirtualClock clock;  // lives as long as the process
    platform::SetClock(&clock);
  }
  // On the virtual clock a close ends the run on the frame that asked for
  // it, with a window too: there the game would otherwise run on unpaced
  // until the main thread takes the close, hundreds of frames on a busy
  // machine, and a PLAYER_FRAMES bound could end the run first.
  HoldFramesOnClose(settings.bVirtualClock);
  // An empty script name means no script and succeeds.
  return settings.inputScript.empty() || LoadInputScript(settings.inputScript);
}

void CountPresentedFrame(const RunSettings& settings) {
  const int count = ++g_nPresented;
  if (settings.bHeadless) NoteFrameShown();
  // Equality asks for the close only once: with N 3 the third frame asks and later frames do not.
  if (settings.nCloseAfterFrames > 0 && count == settings.nCloseAfterFrames) RequestMainWindowClose();
}

int PresentedFrameCount() { return g_nPresented.load(); }

void CountAnyPresentedFrame(const RunSettings& settings) {
  const long long count = ++g_nPresentedInAll;
  NoteContractFrame(count);
  // With N 3 the sixth frame in all asks; the product is formed in long long.
  if (settings.nCloseAfterFrames > 0 && count == 2LL * settings.nCloseAfterFrames) RequestMainWindowClose();
}

void NoteFrameShown() {
  if (g_FirstFrameMs.load() >= 0) return;
  double unset = -1.0;
  // The compare-exchange lets only the first caller set the time, even when two threads pass the
  // check together.
  g_FirstFrameMs.compare_exchange_strong(unset, platform::MillisecondsSinceProcessStart());
}

double FirstFrameMilliseconds() { return g_FirstFrameMs.load(); }

void ResetPresentedFrames() {
  g_nPresented = 0;
  g_nPresentedInAll = 0;
  g_FirstFrameMs = -1.0;
}
