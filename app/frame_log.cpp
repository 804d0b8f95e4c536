/*
 * Writes the frame log: StartFrameLog reads the environment and opens the file once, then each
 * presented frame's LogPresentedFrame has WriteLine append one tab-separated line and, when
 * wanted, save the shown picture as a PNG. All state lives in g_Log, which carries the last
 * picture, scene state and mailbox sequence from one frame to the next. LogPresentedFrame does
 * nothing until StartFrameLog has succeeded.
 */
#include "app/frame_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "base/close_request.h"
#include "base/report.h"
#include "platform/files.h"
#include "platform/frame_mailbox.h"
#include "platform/video/png_file.h"
#include "scenes/scene_manager.h"
#include "scenes/stage/stage_digest.h"
#include "scenes/stage/stage_scene.h"
#include "shell/frame_requests.h"

namespace {

// With no PLAYER_FRAME_PICTURE_AT, frames 60, 120, 180 and so on are kept as pictures.
constexpr int kPictureEvery = 60;

struct FrameLog {
  bool started = false;
  int file = -1;
  std::string pictureFolder;
  long pictureAt = 0;
  long frame = 0;
  std::string lastSceneState;
  std::uint64_t lastSequence = 0;
  platform::Frame picture;
  // Hashes already saved as PNGs, so a picture that comes back is not written again.
  std::set<std::uint64_t> written;
  bool ended = false;
};

FrameLog g_Log;  // lives as long as the process

void WriteLine(FrameLog& log) {
  // A close asked for by the game ends the log with the frame that asked:
  // how many frames follow until the window closes is the threads' timing.
  if (log.ended) return;
  // Set after the check, so the frame in which the first close request appears still gets its line
  // and only later calls return early.
  log.ended = CloseRequestCount() > 0;
  ++log.frame;
  // A frame that did not reach the mailbox shows the one before again.
  platform::TheFrameMailbox().TakeNewer(log.lastSequence, log.picture);
  // Remembered so the next call asks only for a frame newer than this one.
  log.lastSequence = log.picture.sequence;
  const std::uint64_t hash = FramePictureHash(log.picture.pixels);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));

  const cSceneManager& manager = g_SceneManager;
  const cScene* scene = manager.Scene(manager.m_nScene);
  const std::string sceneState =
      std::string(SceneKindName(manager.m_nScene)) + "\t" + std::to_string(scene ? scene->m_nState : -1);
  std::string requests = TakeFrameRequests();
  const auto* stage = static_cast<const cStageScene*>(manager.Scene(SCENE_STAGE));
  const std::string line = std::to_string(log.frame) + '\t' + sceneState + '\t' + hex + '\t' +
                           (requests.empty() ? "-" : requests) + '\t' + (stage ? StageDigestJson(*stage) : "-") + '\n';
  platform::WriteToOpenedFile(log.file, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});

  // lastSceneState starts empty, so frame 1 is always kept; a state change on frame 37 also keeps
  // frame 37.
  const bool kept = log.pictureAt > 0 ? log.frame == log.pictureAt
                                      : log.frame % kPictureEvery == 0 || sceneState != log.lastSceneState;
  log.lastSceneState = sceneState;
  // An empty folder turns pictures off; insert fails for a hash already in written.
  if (!log.pictureFolder.empty() && kept && !log.picture.pixels.empty() && log.written.insert(hash).second) {
    const std::string path = log.pictureFolder + "/" + hex + ".png";
    if (!platform::WritePng(path, log.picture.width, log.picture.height, log.picture.pixels))
      ReportF("PLAYER_FRAME_PICTURES: cannot write %s", path.c_str());
  }
}

}  // namespace

std::uint64_t FramePictureHash(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t hash = 14695981039346656037ull;
  // Two 32-bit pixels are read as one 64-bit word in native byte order; memcpy avoids any
  // alignment demand.
  const std::size_t pairs = pixels.size() / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    std::uint64_t word;
    std::memcpy(&word, &pixels[2 * i], sizeof word);
    hash = (hash ^ word) * 1099511628211ull;
  }
  // An odd last pixel is mixed in alone, widened to 64 bits.
  if (pixels.size() % 2) hash = (hash ^ pixels.back()) * 1099511628211ull;
  return hash;
}

bool StartFrameLog() {
  const char* path = std::getenv("PLAYER_FRAME_LOG");
  // No log variable (or an empty one) is not an error: the run goes on without a log.
  if (!path || !*path) return true;
  FrameLog& log = g_Log;
  // The values first: a run refused for them leaves an older log whole.
  if (const char* at = std::getenv("PLAYER_FRAME_PICTURE_AT"); at && *at) {
    char* end = nullptr;
    log.pictureAt = std::strtol(at, &end, 10);
    // Rejects trailing text ("12x"), non-numbers, zero and negatives.
    if (*end != '\0' || log.pictureAt < 1) {
      ReportF("PLAYER_FRAME_PICTURE_AT=%s: use a frame number from 1", at);
      return false;
    }
  }
  if (const char* folder = std::getenv("PLAYER_FRAME_PICTURES"); folder && *folder) {
    if (!platform::MakeChosenFolders(folder)) {
      ReportF("PLAYER_FRAME_PICTURES: cannot make %s", folder);
      return false;
    }
    log.pictureFolder = folder;
  }
  log.file = platform::OpenChosenFile(path, platform::ChosenFileMode::Emptied);
  if (log.file < 0) {
    ReportF("PLAYER_FRAME_LOG: cannot write %s", path);
    return false;
  }
  SetFrameRequestsNoted(true);
  // Set last, so any refusal above leaves LogPresentedFrame doing nothing.
  log.started = true;
  return true;
}

void LogPresentedFrame() {
  if (g_Log.started) WriteLine(g_Log);
}
