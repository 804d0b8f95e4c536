#include "platform/transcript.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

std::mutex g_TranscriptMutex;
bool g_bChosen = false;
std::string g_Path;

}  // namespace

void SetTranscriptFile(std::string_view path) {
  std::lock_guard lock(g_TranscriptMutex);
  g_bChosen = true;
  g_Path = path;
}

void TranscriptLine(std::string_view utf8) {
  std::lock_guard lock(g_TranscriptMutex);
  if (!g_bChosen) {
    const char* path = std::getenv("PLAYER_TRANSCRIPT");
    g_Path = path ? path : "";
    g_bChosen = true;
  }
  if (g_Path.empty()) return;
  // Opened for each line, so that a run that ends abruptly loses nothing;
  // the line goes in one write.
  const int fd = OpenChosenFile(g_Path, ChosenFileMode::Appended);
  if (fd < 0) return;
  std::string line(utf8);
  line += '\n';
  WriteToOpenedFile(fd, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  ::close(fd);
}

}  // namespace platform
