#include "model/settings/paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/close_request.h"
#include "base/report.h"
#include "model/record/record.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/stop_signals.h"
#include "platform/text.h"

const char* const g_astrFilePath[PATH_COUNT] = {
    "data\\",
    "default\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
};

const char* const g_astrFileExt[EXT_COUNT] = {"cplt4", "stg4", "plt4", "rkg"};

const char* const g_aszProjectFolders[PROJECT_FOLDER_COUNT + 1] = {
    "user_data",      "user_data\\story", "user_data\\challenge", "user_data\\free",
    "user_data\\rpl4", "data",            "data\\database",       "data\\stg4",
    "data\\stg4\\old_ver", "data\\work",  "data\\plt4",           "bmp",
    "bmp\\back",      "bmp\\chara_sp",    "bmp\\effect",          "bmp\\picture",
    "bmp\\sword",     "bmp\\convert",     "bmp\\plt",             "bmp\\hbt",
    "wave",           "bgm",              nullptr,
};

namespace fs = std::filesystem;

int CheckDataFolder() {
  if (platform::IsFolder(g_astrFilePath[PATH_DATA_DIR])) return 1;
  std::error_code error;
  const fs::path source = platform::MapPath(g_astrFilePath[PATH_DEFAULT_DIR]);
  if (!fs::is_directory(source, error)) return 0;

  if (platform::MessageBoxA("データが存在しません！デフォルトデータを作成しますか？\n",
                            "デフォルトデータ作成の確認", platform::MB_YESNO) != platform::IDYES) {
    return 0;
  }
  // The copy is written as every file of the game's folder is, each file
  // bounded as the data files are read; default\ itself may be a link.
  platform::WriteProblem problem;
  const platform::FolderCopyBounds bounds{kLargestDataFile, kDataCopyDepth, kDataCopyBytes, kDataCopyEntries, [] {
                                            return platform::StopSignalReceived() || CloseRequestCount() > 0;
                                          }};
  if (platform::CopyFolder(source, platform::MapPath(g_astrFilePath[PATH_DATA_DIR]), bounds, &problem)) return 1;
  ReportF("%s : not made from %s (%s)", g_astrFilePath[PATH_DATA_DIR], g_astrFilePath[PATH_DEFAULT_DIR],
          platform::Utf8ToCp932(problem.reason).c_str());
  return 0;
}

namespace {

// True when inner names a folder inside outer.
bool IsInside(std::string_view inner, std::string_view outer) {
  return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '\\';
}

// True when inner names a folder right inside outer.
bool IsRightInside(std::string_view inner, std::string_view outer) {
  return IsInside(inner, outer) && inner.find('\\', outer.size() + 1) == std::string_view::npos;
}

// Makes a folder of the project; one that cannot be made is reported with
// the reason, and the start goes on without it.
void MakeProjectFolder(const char* folder) {
  platform::WriteProblem problem;
  if (!platform::MakeFolder(folder, &problem)) {
    ReportF("%s : not made (%s)", folder, platform::Utf8ToCp932(problem.reason).c_str());
  }
}

// Reading a folder's entries (an open, a read, a close) costs about as much
// as this many look-ups of a name.
constexpr std::ptrdiff_t kLookUpsPerListing = 3;

// Makes the folder and the subfolders from first to end (each right inside
// it) where none of them exists, from one reading of the folder's entries.
void MakeListedFolders(const char* folder, const char* const* first, const char* const* end) {
  std::vector<std::string_view> names;
  for (const char* const* inner = first; inner != end; ++inner) {
    names.push_back(std::string_view(*inner).substr(std::strlen(folder) + 1));
  }
  const std::vector<bool> found = platform::FindEntries(folder, names);
  // None found: the folder may be missing as well.
  if (std::find(found.begin(), found.end(), true) == found.end()) MakeProjectFolder(folder);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A name there in another case is found by MakeFolder.
    if (!found[i]) MakeProjectFolder(first[i]);
  }
}

}  // namespace

void CreateProjectFolders() {
  for (const char* const* folder = g_aszProjectFolders; *folder != nullptr; ++folder) {
    // A folder listed before many of its subfolders is read itself: one
    // reading of its entries tells of them all.
    const char* const* end = folder + 1;
    while (*end != nullptr && IsRightInside(*end, *folder)) ++end;
    if (end - (folder + 1) > kLookUpsPerListing) {
      MakeListedFolders(*folder, folder + 1, end);
      folder = end - 1;
      continue;
    }
    // A folder exists when the subfolder listed after it does: one look-up
    // for both, which is every look-up of a project whose folders are there.
    const char* const inner = folder[1];
    if (inner != nullptr && IsInside(inner, *folder) && platform::ExistsAsGiven(inner)) {
      ++folder;
      continue;
    }
    MakeProjectFolder(*folder);
  }
}

void RemoveLeftoverTemporaryFiles() {
  for (const char* folder :
       {"", "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4"}) {
    platform::RemoveStaleTemporaryFiles(platform::MapPath(folder));
  }
}
