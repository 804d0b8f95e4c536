/*
 * Turns the scene manager's state into JSON: StateDumpJson builds one object, WriteStateDump
 * writes it to a chosen file, and AppendStageDigestLine adds the running stage's digest as one
 * line per call to a file it opens once.
 */
#include "app/state_dump.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "base/report.h"
#include "model/user/save_data.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/program_names.h"
#include "scenes/scene_manager.h"
#include "scenes/stage/stage_digest.h"
#include "scenes/stage/stage_scene.h"
#include "shell/run_settings.h"

namespace {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string StateDumpJson() {
  const cSceneManager& manager = g_SceneManager;
  const cScene* scene = manager.Scene(manager.m_nScene);
  std::string json = "{";
  json += "\"frame\": " + std::to_string(PresentedFrameCount());
  json += ", \"scene\": " + JsonString(SceneKindName(manager.m_nScene));
  json += ", \"state\": " + std::to_string(scene ? scene->m_nState : -1);
  json += ", \"prev_scene\": " + JsonString(SceneKindName(manager.m_nPrevScene));
  json += ", \"play_mode\": " + std::to_string(manager.m_nPlayMode);
  json += ", \"play_start\": " + std::to_string(manager.m_nPlayStart);
  char figures[96];
  // The time keeps one decimal; bytes divided by 1024 round down.
  std::snprintf(figures, sizeof figures, ", \"first_frame_ms\": %.1f, \"peak_rss_kb\": %llu", FirstFrameMilliseconds(),
                static_cast<unsigned long long>(platform::PeakResidentBytes() / 1024));
  json += figures;
  json += ", \"stage_file\": " + JsonString(platform::DisplayText(g_SaveData.m_strStagePath.str()));
  // The key is present only while a stage scene exists.
  if (const auto* stage = static_cast<const cStageScene*>(manager.Scene(SCENE_STAGE)))
    json += ", \"stage\": " + StageDigestJson(*stage);
  return json + "}\n";
}

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool WriteStateDump(const std::string& path) {
  platform::WriteProblem problem;
  if (!platform::WriteChosenFileAtomic(path, Bytes(StateDumpJson()), &problem)) {
    // The reason is converted from UTF-8 to CP932 before it goes into the report.
    ReportF("PLAYER_DUMP_STATE: cannot write %s (%s)", path.c_str(), platform::Utf8ToCp932(problem.reason).c_str());
    return false;
  }
  return true;
}

bool AppendStageDigestLine(const std::string& path) {
  // Opened and emptied on the first call only, with that call's path; paths given to later calls
  // are ignored.
  static const int file = platform::OpenChosenFile(path, platform::ChosenFileMode::Emptied);
  static bool reported = false;
  bool written = file >= 0;
  const auto* stage = static_cast<const cStageScene*>(g_SceneManager.Scene(SCENE_STAGE));
  // With no stage, written stays true and nothing is written.
  if (stage && written) written = platform::WriteToOpenedFile(file, Bytes(StageDigestJson(*stage) + '\n'));
  // A failure is reported once, but every failing call still returns false.
  if (!written && !reported) {
    ReportF("PLAYER_DUMP_DIGESTS: cannot write %s", path.c_str());
    reported = true;
  }
  return written;
}
