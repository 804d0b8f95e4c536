/*
 * Checks the current folder for the project's system file before anything is written, and words
 * the error boxes for a folder that cannot be written; both kinds of box name the folder through
 * CurrentFolder.
 */
#include "shell/project_folder.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/report.h"
#include "model/settings/paths.h"
#include "platform/files.h"
#include "platform/program_names.h"

namespace {

namespace fs = std::filesystem;

bool IsFile(const char* projectPath) {
  std::error_code error;
  // Any filesystem error counts as not a file.
  return fs::is_regular_file(platform::MapPath(projectPath), error);
}

// The current folder's path as the system gives it, carried in CP932 text
// whole (boxes and the report show it as it is).
std::string CurrentFolder() {
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  // When the folder cannot be read, the boxes show "." instead.
  return error ? std::string(".") : platform::ProgramName(folder.native());
}

}  // namespace

bool CheckProjectFolder() {
  if (IsFile(g_astrFilePath[PATH_SYSTEM])) return true;
  std::error_code error;
  const bool hasData = fs::exists(platform::MapPath(g_astrFilePath[PATH_DATA_DIR]), error);
  // A data folder that exists without System.dat fails even when the default folder has one.
  if (!hasData && IsFile(g_astrFilePath[PATH_SYSTEM_DEF])) return true;
  ErrorBoxF("プロジェクトのフォルダではありません！\n%s\ndata\\System.dat がありません。",
            CurrentFolder().c_str());
  return false;
}

void TellProjectFolderUnwritable(const char* file, const platform::WriteProblem& problem) {
  const std::string folder = CurrentFolder();
  const int error = problem.error;
  // An empty reason or a permission or read-only error gives the permission message; other errors
  // show the file and the reason.
  if (problem.reason.empty() || error == EACCES || error == EPERM || error == EROFS) {
    ErrorBoxF("プロジェクトのフォルダに書き込めません！\n%s\n"
              "レポート、オプション、セーブとランキングを書き込むには、このフォルダへの書き込みの許可が必要です。",
              folder.c_str());
    return;
  }
  ErrorBoxF("プロジェクトのフォルダに書き込めません！\n%s\n%s : %s", folder.c_str(), file,
            platform::ProgramName(problem.reason).c_str());
}
