/*
 * Writes every data file of the demo project into a given folder and reports the first failure as
 * a text. WriteDemoData creates the folder, makes it the current folder and pins the data version.
 * WriteFiles then builds the database and settings, installs a definition context over them, and
 * saves the settings, options, world map, common palette, stages and sounds in that order. The
 * scoped guards restore the previous folder, data version and definition context on each exit, and
 * Fail turns errno into the returned message.
 */
#include "tools/make-demo/demo_data.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include "model/stage/common_palette.h"
#include "model/stage/palette_scope.h"
#include "model/settings/paths.h"
#include "model/settings/project_context.h"
#include "platform/files.h"
#include "tools/make-demo/demo_database.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_settings.h"
#include "tools/make-demo/demo_sounds.h"
#include "tools/make-demo/demo_stages.h"
#include "tools/make-demo/demo_story_media.h"
#include "tools/make-demo/demo_story_stages.h"
#include "tools/make-demo/demo_world_map.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemIniFile = "System.ini";

// The project folder is the current folder while the files are written.
class ScopedProjectFolder {
 public:
  // The previous folder is read before the change so that the destructor can return to it; the
  // relative paths used later resolve against the root.
  explicit ScopedProjectFolder(const fs::path& root) : m_Previous(fs::current_path()) { fs::current_path(root); }
  ~ScopedProjectFolder() {
    // The non-throwing overload keeps the destructor from throwing while an exception unwinds the
    // stack.
    std::error_code ignored;
    fs::current_path(m_Previous, ignored);
  }
  ScopedProjectFolder(const ScopedProjectFolder&) = delete;
  ScopedProjectFolder& operator=(const ScopedProjectFolder&) = delete;

 private:
  fs::path m_Previous;
};

// Files carry the current data version.
class ScopedDataVersion {
 public:
  ScopedDataVersion() : m_nPrevious(g_nDataVersion) { g_nDataVersion = DATA_VERSION; }
  ~ScopedDataVersion() { g_nDataVersion = m_nPrevious; }
  ScopedDataVersion(const ScopedDataVersion&) = delete;
  ScopedDataVersion& operator=(const ScopedDataVersion&) = delete;

 private:
  std::uint32_t m_nPrevious;
};

class ScopedDefinitionContext {
 public:
  // Only the context's address is kept, so the context must outlive this guard, as the declaration
  // order in WriteFiles ensures.
  explicit ScopedDefinitionContext(const cDefinitionContext& context) : m_pPrevious(&DefinitionContext()) {
    SetDefinitionContext(&context);
  }
  ~ScopedDefinitionContext() { SetDefinitionContext(m_pPrevious); }
  ScopedDefinitionContext(const ScopedDefinitionContext&) = delete;
  ScopedDefinitionContext& operator=(const ScopedDefinitionContext&) = delete;

 private:
  const cDefinitionContext* m_pPrevious;
};

// "<file>: <what>: <reason>", the file in the project's own form with '/'
// and the reason from errno, which the caller cleared before the call.
bool Fail(std::string& error, const std::string& file, const char* what) {
  // errno is read before the string work below, which could change it.
  const int code = errno;
  std::string path = file;
  std::replace(path.begin(), path.end(), '\\', '/');
  error = path + ": " + what;
  if (code != 0) error += std::string(": ") + std::strerror(code);
  return false;
}

bool Save(cEdRecord& record, const char* path, std::string& error) {
  errno = 0;
  // SaveFile reports success with a nonzero result; Fail runs only on failure and always yields
  // false, which ends the chain.
  return record.SaveFile(path) != 0 || Fail(error, path, "cannot be written");
}

bool CreateFolders(std::string& error) {
  CreateProjectFolders();
  // Walks the null-terminated folder list and stops at the first entry that is not a directory
  // after CreateProjectFolders has run.
  for (const char* const* folder = g_aszProjectFolders; *folder != nullptr; ++folder) {
    std::error_code failure;
    if (fs::is_directory(platform::MapPath(*folder), failure)) continue;
    // Creating it again tells why it failed.
    fs::create_directories(platform::MapPath(*folder), failure);
    // The error code's value becomes errno so that Fail reports the reason in the same way as it
    // does for files.
    errno = failure.value();
    return Fail(error, *folder, "cannot be created");
  }
  return true;
}

bool WriteSystemIni(const cSystemData& settings, std::string& error) {
  const std::string text = SystemIniText(settings);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  errno = 0;
  return platform::WriteFileAtomic(platform::MapPath(kSystemIniFile), bytes) ||
         Fail(error, kSystemIniFile, "cannot be written");
}

bool WriteFiles(std::string& error, MoreStages more, SettingsChange change) {
  if (!CreateFolders(error)) return false;

  cDatabase database = DemoDatabase();
  cSystemData settings = DemoSettings();
  AddDemoSounds(database, settings);
  AddStoryMedia(database);
  // The change runs after the sounds are added and before the context is built, so the checks and
  // both settings files see the changed settings.
  if (change != nullptr) change(settings);
  const cProjectContext context(database, settings);
  const ScopedDefinitionContext installed(context);

  errno = 0;
  if (database.SaveAll() == 0) return Fail(error, "data\\database\\", "the database files cannot be written");
  if (!Save(settings, g_astrFilePath[PATH_SYSTEM], error) || !WriteSystemIni(settings, error)) return false;
  cOptionData options = DemoOptions();
  if (!Save(options, g_astrFilePath[PATH_OPTION], error)) return false;

  cEdWorldMap map = DemoWorldMap();
  if (!Save(map, g_astrFilePath[PATH_WORLD_MAP], error)) return false;

  // Stages inherit from and are checked against the demo's common palette
  // (a stage scopes its own palette while it is saved).
  cEdCommonPalette palette = DemoCommonPalette();
  // The scope lasts through the stage loops below, until the function returns.
  const cPaletteScope common(&palette, nullptr);
  if (!Save(palette, g_astrFilePath[PATH_COMMON_PALETTE], error)) return false;
  for (const DemoStageFile& file : DemoStageFiles()) {
    cEdStage stage = BuildStage(file.layout);
    if (!Save(stage, file.path, error)) return false;
  }
  std::vector<StoryStageFile> stages = StoryStageFiles(database);
  if (more != nullptr) {
    std::vector<StoryStageFile> added = more(database);
    stages.insert(stages.end(), added.begin(), added.end());
  }
  // The story stages are saved after the fixed stages, and any added stages after those; the first
  // failure stops the rest.
  for (StoryStageFile& file : stages) {
    if (!Save(file.stage, file.path, error)) return false;
  }
  return WriteDemoSounds(error);
}

}  // namespace

bool WriteDemoData(const fs::path& root, std::string& error, MoreStages more, SettingsChange change) {
  try {
    fs::create_directories(root);
    const ScopedProjectFolder folder(root);
    const ScopedDataVersion version;
    return WriteFiles(error, more, change);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace demo
