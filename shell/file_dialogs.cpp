#include "shell/file_dialogs.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/format.h"
#include "base/paths.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/program_names.h"
#include "platform/text.h"
#include "platform/transcript.h"

namespace fs = std::filesystem;

namespace {

platform::FileRequest MakeRequest(bool save, const char* folder, const char* title, const char* filter) {
  platform::FileRequest request;
  request.save = save;
  request.title = title;
  request.filterName = filter;
  request.patterns = filter + std::strlen(filter) + 1;
  request.folder = platform::MapPath(folder);
  return request;
}

// The chooser's answer made absolute, as a program path.
std::string ChosenPath(const fs::path& chosen) {
  std::error_code error;
  const fs::path absolute = fs::absolute(chosen, error);
  return platform::ProgramPath((error ? chosen : absolute).native());
}

void NoteChoice(const platform::FileRequest& request, const std::string& path) {
  platform::TranscriptLine(std::string(request.save ? "save" : "open") + " [" +
                           platform::Cp932ToUtf8(request.title) + "] -> " +
                           (path.empty() ? "cancel" : platform::DisplayText(path)));
}

// What stands at a name, for the question before it is replaced: nothing
// for a file, what a link names, or that it is no file. Empty when nothing
// is there: the name itself is looked at, so a link that names nothing is
// there too.
std::optional<std::string> WhatIsAt(const fs::path& native) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(native, error);
  if (!fs::exists(status)) return std::nullopt;
  if (fs::is_symlink(status)) {
    const fs::path named = fs::read_symlink(native, error);
    return "（" + platform::ProgramName(named.native()) + " へのリンク）";
  }
  if (!fs::is_regular_file(status)) return std::string("（ファイルではありません）");
  return std::string();
}

bool HasExtension(const std::string& path) {
  std::string name = path;
  StripDirectory(name);
  return name.find('.') != std::string::npos;
}

}  // namespace

int OpenFileDialog(std::string& path, const char* folder, const char* title, const char* filter,
                   const char* /*defaultExtension: a chosen file exists, so it has its name*/) {
  path.clear();
  const platform::FileRequest request = MakeRequest(false, folder, title, filter);
  for (;;) {
    const auto chosen = platform::Dialogs().ChooseFile(request);
    if (!chosen) break;
    std::string candidate = ChosenPath(*chosen);
    std::error_code error;
    if (!fs::is_regular_file(platform::MapPath(candidate), error)) {
      std::string text;
      FormatString(text, "%s\nファイルが見つかりません。", candidate.c_str());
      platform::MessageBoxA(text.c_str(), title, platform::MB_OK | platform::MB_ICONEXCLAMATION);
      continue;
    }
    path = std::move(candidate);
    break;
  }
  NoteChoice(request, path);
  return path.empty() ? 0 : 1;
}

int SaveFileDialog(std::string& path, const char* folder, const char* title, const char* filter,
                   const char* defaultExtension, int keepName) {
  if (!keepName) path.clear();
  platform::FileRequest request = MakeRequest(true, folder, title, filter);
  // The place proposed lies inside the game's folder: a folder there that
  // links out of it is not offered (the person may still go anywhere).
  if (!platform::LiesInsideGameFolder(request.folder)) request.folder = ".";
  request.proposedName = path;
  StripDirectory(request.proposedName);
  std::string chosenPath;
  for (;;) {
    const auto chosen = platform::Dialogs().ChooseFile(request);
    if (!chosen) break;
    std::string candidate = ChosenPath(*chosen);
    if (!HasExtension(candidate) && defaultExtension != nullptr && *defaultExtension != '\0')
      candidate += std::string(".") + defaultExtension;
    if (MakeRelativePath(candidate) == 0) continue;
    if (const std::optional<std::string> there = WhatIsAt(platform::MapPath(candidate))) {
      std::string name = candidate;
      StripDirectory(name);
      std::string question;
      FormatString(question, "%s は既に存在します%s。\n上書きしますか？", name.c_str(), there->c_str());
      if (platform::MessageBoxA(question.c_str(), title, platform::MB_YESNO | platform::MB_ICONEXCLAMATION) !=
          platform::IDYES) {
        request.proposedName = name;
        continue;
      }
    }
    chosenPath = std::move(candidate);
    break;
  }
  NoteChoice(request, chosenPath);
  if (chosenPath.empty()) return 0;
  path = std::move(chosenPath);
  return 1;
}
