#include "model/user/unreadable_file.h"

#include <filesystem>
#include <system_error>

#include "base/report.h"
#include "platform/files.h"
#include "platform/text.h"

void KeepUnreadableFile(const std::string& path) {
  const std::filesystem::path native = platform::MapPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(native, error)) return;
  // Renamed only in a folder inside the game's, as files are written.
  platform::WriteProblem problem;
  if (!platform::RenameInFolder(native, native.filename().string() + ".bak", &problem)) {
    ReportF("%s : unreadable, and it could not be kept as .bak (%s)", path.c_str(),
            platform::Utf8ToCp932(problem.reason).c_str());
  } else {
    ReportF("%s : unreadable, kept as %s.bak", path.c_str(), path.c_str());
  }
}
