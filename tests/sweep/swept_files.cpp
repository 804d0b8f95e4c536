#include "sweep/swept_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "model/database/anime.h"
#include "model/database/chara_image.h"
#include "model/database/chara_scr_effect.h"
#include "model/database/database_file.h"
#include "model/database/effect.h"
#include "model/database/media.h"
#include "model/database/sword.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/stage/common_palette.h"
#include "model/stage/palette_scope.h"
#include "model/stage/stage.h"
#include "model/stage/world_map.h"
#include "model/user/options.h"
#include "model/user/ranking.h"
#include "model/user/replay.h"
#include "model/user/save_data.h"
#include "platform/file_reads.h"
#include "platform/files.h"
#include "sweep/entry_lookups.h"
#include "sweep/picture_stages.h"

namespace fs = std::filesystem;

namespace {

// A file of one record.
template <class T>
class RecordFile : public SweptFile {
 public:
  RecordFile(std::string path, std::vector<PlayStep> plays) {
    m_strPath = std::move(path);
    m_vPlays = std::move(plays);
  }
  bool Load() override { return m_Record.LoadFile(m_strPath.c_str()) != 0; }
  void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) override {
    CollectNumbers(m_Record, "", "", out, skipped);
  }
  std::vector<SweptRecord> Records() override { return {{&m_Record, "", ""}}; }
  std::vector<std::uint8_t> Save() override {
    T copy = m_Record;
    return copy.SaveBytes();
  }
  void CollectSizeWords(const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                        std::set<std::string>& seen, std::vector<StoredNumber>& out) override {
    ::CollectSizeWords(m_Record, "", "", image, save, seen, out);
  }

 private:
  T m_Record;
};

// A database file: a list of records.
template <class T>
class DatabaseFile : public SweptFile {
 public:
  DatabaseFile(int nPath, std::vector<PlayStep> plays) {
    m_strPath = g_astrFilePath[nPath];
    m_vPlays = std::move(plays);
  }
  bool Load() override { return LoadDatabaseFile(m_vList, m_strPath.c_str()) != 0; }
  void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) override {
    for (std::size_t i = 0; i < m_vList.size(); ++i) {
      CollectNumbers(m_vList[i], "[" + std::to_string(i) + "].", "[].", out, skipped);
    }
  }
  std::vector<SweptRecord> Records() override {
    std::vector<SweptRecord> records;
    for (std::size_t i = 0; i < m_vList.size(); ++i) records.push_back({&m_vList[i], "[" + std::to_string(i) + "].", "[]."});
    return records;
  }
  std::vector<std::uint8_t> Save() override {
    std::vector<T> copy = m_vList;
    return SaveDatabaseBytes(copy);
  }
  // The list's count follows the version word. Entry 0 is the "none"
  // entry, which nothing draws: the entries after it come first.
  void CollectSizeWords(const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                        std::set<std::string>& seen, std::vector<StoredNumber>& out) override {
    if (seen.insert("#count").second) {
      StoredNumber count{"#count", "#count", nullptr, 4, false, eValues::Count};
      count.offset = 4;
      out.push_back(count);
    }
    for (std::size_t k = 1; k <= m_vList.size(); ++k) {
      const std::size_t i = k % m_vList.size();
      ::CollectSizeWords(m_vList[i], "[" + std::to_string(i) + "].", "[].", image, save, seen, out);
    }
  }

 private:
  std::vector<T> m_vList;
};

// A stage file, read and saved against the project's common palette as the
// editor saves it.
class StageFile : public SweptFile {
 public:
  StageFile(std::string path, std::vector<PlayStep> plays) {
    m_strPath = std::move(path);
    m_vPlays = std::move(plays);
  }
  bool Load() override { return m_Stage.LoadFile(m_strPath.c_str()) != 0; }
  void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) override {
    CollectNumbers(m_Stage, "", "", out, skipped);
  }
  std::vector<SweptRecord> Records() override { return {{&m_Stage, "", ""}}; }
  std::vector<std::uint8_t> Save() override {
    const cPaletteScope common(&g_CommonPalette, nullptr);
    cEdStage copy = m_Stage;
    return copy.SaveBytes();
  }
  void CollectSizeWords(const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                        std::set<std::string>& seen, std::vector<StoredNumber>& out) override {
    ::CollectSizeWords(m_Stage, "", "", image, save, seen, out);
  }

 private:
  cEdStage m_Stage;
};

// A replay: its stage part, its log and the progress at its start, saved
// through a file beside it (the writer writes files only).
class ReplayFile : public SweptFile {
 public:
  ReplayFile(std::string path, std::vector<PlayStep> plays) {
    m_strPath = std::move(path);
    m_vPlays = std::move(plays);
  }
  bool Load() override { return m_Log.LoadReplay(m_strPath.c_str(), m_Stage, m_Start, m_Progress) != 0; }
  void Collect(std::vector<StoredNumber>& out, std::size_t& skipped) override {
    CollectNumbers(m_Stage, "stage.", "stage.", out, skipped);
    CollectNumbers(m_Start, "start.", "start.", out, skipped);
    CollectNumbers(m_Log, "log.", "log.", out, skipped);
    CollectNumbers(m_Progress, "progress.", "progress.", out, skipped);
  }
  std::vector<SweptRecord> Records() override {
    return {{&m_Stage, "stage.", "stage."}, {&m_Start, "start.", "start."}, {&m_Log, "log.", "log."},
            {&m_Progress, "progress.", "progress."}};
  }
  void CollectSizeWords(const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                        std::set<std::string>& seen, std::vector<StoredNumber>& out) override {
    ::CollectSizeWords(m_Stage, "stage.", "stage.", image, save, seen, out);
    ::CollectSizeWords(m_Start, "start.", "start.", image, save, seen, out);
    ::CollectSizeWords(m_Log, "log.", "log.", image, save, seen, out);
    ::CollectSizeWords(m_Progress, "progress.", "progress.", image, save, seen, out);
  }
  std::vector<std::uint8_t> Save() override {
    const std::string scratch = m_strPath + ".sweep";
    const fs::path file = platform::MapPath(scratch);
    cReplayLog log = m_Log;
    cEdStage stage = m_Stage, start = m_Start;
    cSaveData progress = m_Progress;
    if (!log.SaveReplay(scratch.c_str(), stage, start, progress)) return {};
    std::vector<std::uint8_t> bytes = ReadBytes(file);
    fs::remove(file);
    return bytes;
  }

 private:
  cReplayLog m_Log;
  cEdStage m_Stage, m_Start;
  cSaveData m_Progress;
};

// The program paths of the files in a project folder, sorted.
std::vector<std::string> FilesIn(const char* folder, const std::string& extension) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(platform::MapPath(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.find(extension) != std::string::npos) {
      paths.push_back(std::string(folder) + "\\" + name);
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The stage key of the stage that the point under the saved hero starts,
// as the world map takes it; empty when the point starts none.
std::string ContinuedStageKey(const cSaveData& save) {
  const cEdMapEvent* event = FindMapEvent(g_WorldMap.PointAt(g_WorldMap.FindPointAt(save.m_nMapX, save.m_nMapY)), save);
  if (event == nullptr || event->m_nKind != cEdMapEvent::KIND_STAGE) return "";
  cSaveData key;
  key.SetStageFile(PathRoomName(event->m_strStageFile).c_str());
  return key.m_strStagePath;
}

template <class T>
void AddDatabaseFile(std::vector<std::unique_ptr<SweptFile>>& files, int nPath, const std::vector<PlayStep>& plays) {
  files.push_back(std::make_unique<DatabaseFile<T>>(nPath, plays));
}

}  // namespace

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) bytes.clear();
  return bytes;
}

void WriteSweptBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(platform::MapPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SweptFile::PutClean(const std::vector<std::uint8_t>& image) { WriteSweptBytes(m_strPath, image); }

std::size_t SweptFile::PutCase(const std::vector<std::uint8_t>& image, long offset, int size,
                               const ExtremeValue& value) {
  const std::vector<std::uint8_t> bytes = Written(image, offset, size, value);
  WriteSweptBytes(m_strPath, bytes);
  return bytes.size();
}

std::unique_ptr<SweptFile> ProjectDataFile(const std::string& path) {
  std::vector<std::unique_ptr<SweptFile>> files;
  const auto database = [&]<class T>(int nPath) {
    if (path == g_astrFilePath[nPath]) AddDatabaseFile<T>(files, nPath, {});
  };
  database.operator()<cEdAnimeSet>(PATH_DB_ANIME_SET);
  database.operator()<cEdAnime>(PATH_DB_ANIME);
  database.operator()<cEdBmpCharaExc>(PATH_DB_BMP_CHARA_EXC);
  database.operator()<cEdSwordType>(PATH_DB_SWORD_TYPE);
  database.operator()<cEdEffect>(PATH_DB_EFFECT);
  database.operator()<cEdCharaEffect>(PATH_DB_CHARA_EFFECT);
  database.operator()<cEdScrEffect>(PATH_DB_SCR_EFFECT);
  database.operator()<cEdPicture>(PATH_DB_PICTURE);
  database.operator()<cEdSound>(PATH_DB_SOUND);
  database.operator()<cEdBgm>(PATH_DB_BGM);
  if (!files.empty()) return std::move(files.front());
  if (path == g_astrFilePath[PATH_SYSTEM]) return std::make_unique<RecordFile<cSystemData>>(path, std::vector<PlayStep>{});
  if (path == g_astrFilePath[PATH_WORLD_MAP]) return std::make_unique<RecordFile<cEdWorldMap>>(path, std::vector<PlayStep>{});
  if (path == g_astrFilePath[PATH_COMMON_PALETTE]) {
    return std::make_unique<RecordFile<cEdCommonPalette>>(path, std::vector<PlayStep>{});
  }
  if (path.starts_with("data\\stg4\\")) return std::make_unique<StageFile>(path, std::vector<PlayStep>{});
  return nullptr;
}

std::vector<std::unique_ptr<SweptFile>> SweptFiles() {
  const std::vector<std::string> stages = FilesIn("data\\stg4", ".stg4_");
  std::vector<PlayStep> everyStage;
  for (const std::string& stage : stages) everyStage.push_back({ePlay::Stage, stage, true});
  std::vector<PlayStep> frontEnd = {{ePlay::Title, ""},     {ePlay::NewStory, ""}, {ePlay::SavedStory, ""},
                                    {ePlay::Challenge, ""}, {ePlay::Options, ""}};
  const std::vector<std::string> replays = FilesIn("user_data\\rpl4", ".rpl4_");
  for (const std::string& replay : replays) frontEnd.push_back({ePlay::Replay, replay});
  std::vector<PlayStep> everything = frontEnd;
  everything.insert(everything.end(), everyStage.begin(), everyStage.end());
  // The recorded plays' roads in the player program: a story's clear, its
  // ranking and name entry, the story menu's saves; a challenge's clear,
  // its replay saved and its ranking; a stage missed, retried and lost.
  const PlayStep story{ePlay::Road, "story"}, challenge{ePlay::Road, "challenge"}, lost{ePlay::Road, "continue"};
  std::vector<PlayStep> settings = everything;
  settings.insert(settings.end(), {story, challenge, lost});

  std::vector<std::unique_ptr<SweptFile>> files;
  AddDatabaseFile<cEdAnimeSet>(files, PATH_DB_ANIME_SET, everyStage);
  AddDatabaseFile<cEdAnime>(files, PATH_DB_ANIME, everyStage);
  AddDatabaseFile<cEdBmpCharaExc>(files, PATH_DB_BMP_CHARA_EXC, everyStage);
  AddDatabaseFile<cEdSwordType>(files, PATH_DB_SWORD_TYPE, everyStage);
  AddDatabaseFile<cEdEffect>(files, PATH_DB_EFFECT, everyStage);
  AddDatabaseFile<cEdCharaEffect>(files, PATH_DB_CHARA_EFFECT, everyStage);
  AddDatabaseFile<cEdScrEffect>(files, PATH_DB_SCR_EFFECT, everyStage);
  AddDatabaseFile<cEdPicture>(files, PATH_DB_PICTURE, everyStage);
  AddDatabaseFile<cEdSound>(files, PATH_DB_SOUND, everything);
  AddDatabaseFile<cEdBgm>(files, PATH_DB_BGM, everything);
  files.push_back(std::make_unique<RecordFile<cSystemData>>(g_astrFilePath[PATH_SYSTEM], settings));
  files.push_back(std::make_unique<RecordFile<cEdWorldMap>>(
      g_astrFilePath[PATH_WORLD_MAP],
      std::vector<PlayStep>{{ePlay::NewStory, ""}, {ePlay::SavedStory, ""}, {ePlay::NextRound, ""}}));
  files.push_back(std::make_unique<RecordFile<cEdCommonPalette>>(g_astrFilePath[PATH_COMMON_PALETTE], everyStage));
  for (const std::string& stage : stages) {
    files.push_back(std::make_unique<StageFile>(stage, std::vector<PlayStep>{{ePlay::Stage, stage}}));
  }
  for (const std::string& save : FilesIn("user_data\\story", ".dat")) {
    // Its auto-save on: the world map saves into its slot after a clear.
    // A best of 0 for the stage that the steps continuing it clear (the
    // point's under the saved hero; the roads clear only the stage before
    // it): their clean clear beats it and takes the sum of bests anew, a
    // case's large best is kept.
    cSaveData progress;
    if (progress.LoadFile(save.c_str())) {
      const std::string continued = ContinuedStageKey(progress);
      const bool best = std::any_of(progress.m_vStageBests.begin(), progress.m_vStageBests.end(),
                                    [&](const cStageBest& stage) { return stage.m_strStage == continued; });
      if (progress.m_bAutoSave == 0 || (!continued.empty() && !best)) {
        progress.m_bAutoSave = 1;
        if (!continued.empty() && !best) progress.RecordStageBest(continued, 0);
        progress.SaveFile(save.c_str());
      }
    }
    // The story's end reads the save, not the map's events (the step sets
    // their kind), so only the save's cases play it.
    files.push_back(std::make_unique<RecordFile<cSaveData>>(
        save, std::vector<PlayStep>{{ePlay::SavedStory, ""}, {ePlay::NextRound, ""}, {ePlay::StoryEnd, ""}}));
  }
  if (fs::is_regular_file(platform::MapPath(g_astrFilePath[PATH_CHALLENGE_FILE]))) {
    // As before a first clear: the first stage's best below the challenge
    // step's clear (the clear beats it, and the sum of bests is taken anew)
    // and that stage the only one open (the clear opens the next).
    cSaveData progress;
    if (progress.LoadFile(g_astrFilePath[PATH_CHALLENGE_FILE]) && !progress.m_vChallenge.empty() &&
        (progress.m_vChallenge[0].m_nBest > 0 || progress.m_nOpenStages != 1)) {
      progress.m_nBestTotal -= progress.m_vChallenge[0].m_nBest;
      progress.m_vChallenge[0].m_nBest = 0;
      progress.m_nOpenStages = 1;
      progress.SaveFile(g_astrFilePath[PATH_CHALLENGE_FILE]);
    }
    files.push_back(std::make_unique<RecordFile<cSaveData>>(g_astrFilePath[PATH_CHALLENGE_FILE],
                                                            std::vector<PlayStep>{{ePlay::Challenge}, challenge}));
  }
  // The options with the music on and the ranking's name typed, as the
  // roads start (the options road changes both): the music files are
  // played, and a road's clear asks the name its answers give.
  cOptionData options;
  if (options.LoadFile(g_astrFilePath[PATH_OPTION]) &&
      (options.m_bBgm == 0 || options.m_nRankingMode != RANKING_MANUAL_ENTER_NAME)) {
    options.m_bBgm = 1;
    options.m_nRankingMode = RANKING_MANUAL_ENTER_NAME;
    options.SaveFile(g_astrFilePath[PATH_OPTION]);
  }
  files.push_back(std::make_unique<RecordFile<cOptionData>>(
      g_astrFilePath[PATH_OPTION],
      std::vector<PlayStep>{{ePlay::Title}, {ePlay::Options}, {ePlay::Stage, "data\\stg4\\free01.stg4_000"},
                            {ePlay::Road, "options-kept"}}));
  for (const char* folder : {"user_data\\story", "user_data\\challenge", "user_data\\free"}) {
    for (const std::string& ranking : FilesIn(folder, ".rkg")) {
      files.push_back(std::make_unique<RecordFile<cRankingSet>>(
          ranking, std::vector<PlayStep>{{ePlay::SavedStory}, {ePlay::Challenge}, story, challenge}));
    }
  }
  for (const std::string& replay : replays) {
    files.push_back(std::make_unique<ReplayFile>(replay, std::vector<PlayStep>{{ePlay::Replay, replay}}));
  }
  // The launcher's choice, read when System.ini leaves the renderer to it:
  // Direct3D, the launcher not shown again.
  if (!fs::exists(platform::MapPath(g_astrFilePath[PATH_BOOT]))) {
    cBootData boot;
    boot.m_nRenderer = 1;
    boot.m_bNoLauncher = 1;
    boot.SaveFile(g_astrFilePath[PATH_BOOT]);
  }
  PlayStep launched{ePlay::Road, "title"};
  launched.ini = "Direct3D=2";
  files.push_back(std::make_unique<RecordFile<cBootData>>(g_astrFilePath[PATH_BOOT], std::vector<PlayStep>{launched}));
  AddFilesNotRecords(files);
  return files;
}

std::vector<std::unique_ptr<SweptFile>> KindsSweptFiles(const std::vector<std::string>& stages,
                                                        const std::string& entriesStage,
                                                        const std::vector<std::string>& pictures) {
  std::vector<PlayStep> plays;
  for (const std::string& stage : stages) plays.push_back({ePlay::Stage, stage});
  std::vector<PlayStep> entryPlays = plays;
  entryPlays.push_back({ePlay::Stage, entriesStage});
  std::vector<std::unique_ptr<SweptFile>> kept;
  for (std::unique_ptr<SweptFile>& file : SweptFiles()) {
    const bool playsOne = std::any_of(file->Plays().begin(), file->Plays().end(), [&](const PlayStep& step) {
      return step.play == ePlay::Stage && std::find(stages.begin(), stages.end(), step.file) != stages.end();
    });
    const bool picture = std::find(pictures.begin(), pictures.end(), file->Path()) != pictures.end();
    const bool options = file->Path() == g_astrFilePath[PATH_OPTION];
    const bool entries = file->Path() == entriesStage;
    if (!playsOne && !picture && !options && !entries) continue;
    const bool own = entries || std::find(stages.begin(), stages.end(), file->Path()) != stages.end();
    if (options) {
      // The ranking's fixed name, registered as the result ends: the
      // challenge's first clear is a new record.
      cOptionData fixed;
      if (fixed.LoadFile(g_astrFilePath[PATH_OPTION]) && fixed.m_nRankingMode != RANKING_AUTO_FIXED_NAME) {
        fixed.m_nRankingMode = RANKING_AUTO_FIXED_NAME;
        fixed.SaveFile(g_astrFilePath[PATH_OPTION]);
      }
      file->SetPlays({{ePlay::Challenge, ""}});
    } else if (file->Path() == g_astrFilePath[PATH_SYSTEM]) {
      std::vector<PlayStep> settings = plays;
      settings.push_back({ePlay::Title, ""});
      settings.push_back({ePlay::NewStory, ""});
      settings.push_back({ePlay::Challenge, ""});
      // The challenge's second stage, which misses; that stage from the
      // command line, where a miss restores the variables as a direct
      // start's setting says.
      settings.push_back({ePlay::ChallengeSecond, ""});
      settings.push_back({ePlay::StageScript, "c02-1"});
      file->SetPlays(settings);
    } else if (picture) {
      std::vector<PlayStep> drawing;
      for (const std::string& stage : StagesNamingPicture(file->Path(), stages)) drawing.push_back({ePlay::Stage, stage});
      file->SetPlays(drawing);
    } else if (!own) {
      file->SetPlays(WatchesEntriesOf(file->Path()) ? entryPlays : plays);
    }
    kept.push_back(std::move(file));
  }
  return kept;
}
