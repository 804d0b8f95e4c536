/*
 * Picks the stages that may draw a picture by searching every regular file under the current
 * folder for the picture's file name. Each file that holds the name must match a stage by file
 * identity, and is marked if it does. A naming file that is no stage makes every stage the answer.
 */
#include "sweep/picture_stages.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file_names.h"
#include "platform/file_reads.h"
#include "platform/program_names.h"

namespace fs = std::filesystem;

namespace {

// Whether bytes hold name, ASCII letters of either case alike: program
// paths are not case-sensitive.
bool Names(const std::vector<std::uint8_t>& bytes, std::string_view name) {
  const auto same = [](std::uint8_t a, char b) {
    // The char is cast to unsigned char first, since tolower is undefined for negative values.
    return std::tolower(a) == std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(bytes.begin(), bytes.end(), name.begin(), name.end(), same) != bytes.end();
}

}  // namespace

std::vector<std::string> StagesNamingPicture(const std::string& picture, const std::vector<std::string>& stages) {
  const std::vector<std::string_view> components = platform::SplitProgramPath(picture);
  if (components.empty()) return stages;
  const std::string_view fileName = components.back();
  std::vector<bool> names(stages.size(), false);
  std::error_code error;
  // The error_code form stops the walk instead of throwing; an unreadable folder then marks
  // nothing, and every stage comes back.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::current_path(), error)) {
    std::vector<std::uint8_t> bytes;
    if (!entry.is_regular_file() || !platform::ReadWholeFile(entry.path(), bytes) || !Names(bytes, fileName)) continue;
    const auto stage = std::find_if(stages.begin(), stages.end(), [&](const std::string& file) {
      // The files are compared by identity rather than by name, so another spelling of a stage's
      // path still finds it.
      return fs::equivalent(platform::MapPath(file), entry.path(), error);
    });
    if (stage == stages.end()) return stages;
    names[static_cast<std::size_t>(stage - stages.begin())] = true;
  }
  std::vector<std::string> naming;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    if (names[i]) naming.push_back(stages[i]);
  }
  // When no stage names the picture, every stage is kept rather than none.
  return naming.empty() ? stages : naming;
}
