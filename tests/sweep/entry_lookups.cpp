#include "sweep/entry_lookups.h"

#include <array>

#include "base/checked_access.h"
#include "game/data/database_tables.h"
#include "game/effects/effect_run.h"
#include "model/database/database.h"
#include "model/settings/paths.h"

namespace {

struct Watched {
  int path;  // the file whose entries the list holds
  const void* list;
};

// The lists whose lookups name a file's entries, and the tables made from
// them entry by entry.
const std::array<Watched, 17>& WatchedLists() {
  static const std::array<Watched, 17> lists = {{
      {PATH_DB_ANIME_SET, &g_Database.m_vAnimeSet},
      {PATH_DB_ANIME, &g_Database.m_vAnime},
      {PATH_DB_ANIME, &g_AnimeFrameTables},
      {PATH_DB_BMP_CHARA_EXC, &g_Database.m_vBmpCharaExc},
      {PATH_DB_SWORD_TYPE, &g_Database.m_vSwordType},
      {PATH_DB_EFFECT, &g_Database.m_vEffect},
      {PATH_DB_EFFECT, &g_EffectFrameTables},
      {PATH_DB_CHARA_EFFECT, &g_Database.m_vCharaEffect},
      {PATH_DB_CHARA_EFFECT, &g_Database.m_vCharaEffectRev},
      {PATH_DB_CHARA_EFFECT, &g_CharaEffectRuns},
      {PATH_DB_CHARA_EFFECT, &g_CharaEffectRunsRev},
      {PATH_DB_SCR_EFFECT, &g_Database.m_vScrEffect},
      {PATH_DB_SCR_EFFECT, &g_Database.m_vScrEffectRev},
      {PATH_DB_SCR_EFFECT, &g_ScrEffectRuns},
      {PATH_DB_SCR_EFFECT, &g_ScrEffectRunsRev},
      {PATH_DB_PICTURE, &g_Database.m_vPicture},
      {PATH_DB_BGM, &g_Database.m_vBgm},
  }};
  return lists;
}

// The files in the order of their numbers.
constexpr std::array<int, EntryLookups::kLists> kFiles = {PATH_DB_ANIME_SET, PATH_DB_ANIME,      PATH_DB_BMP_CHARA_EXC,
                                                          PATH_DB_SWORD_TYPE, PATH_DB_EFFECT,    PATH_DB_CHARA_EFFECT,
                                                          PATH_DB_SCR_EFFECT, PATH_DB_PICTURE,   PATH_DB_BGM};

int NumberOf(int path) {
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    if (kFiles[i] == path) return static_cast<int>(i);
  }
  return -1;
}

EntryLookups* g_pInto = nullptr;

void Listen(const void* list, int index) {
  for (const Watched& watched : WatchedLists()) {
    if (watched.list == list) g_pInto->Mark(static_cast<std::size_t>(NumberOf(watched.path)), index);
  }
}

}  // namespace

void EntryLookups::Mark(std::size_t list, int entry) {
  // A bad index uses entry 0; one past those recorded is unmeasured.
  const auto at = static_cast<std::size_t>(entry < 0 ? 0 : entry);
  if (at < kEntries) m_Bits[list][at / 64] |= std::uint64_t{1} << (at % 64);
}

eLookup EntryLookups::Of(int list, int entry) const {
  if (list < 0 || entry < 0 || static_cast<std::size_t>(entry) >= kEntries) return eLookup::Unmeasured;
  const auto at = static_cast<std::size_t>(entry);
  return (m_Bits[list][at / 64] >> (at % 64)) & 1 ? eLookup::Used : eLookup::Unused;
}

int EntryListOf(const std::string& path) {
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    if (path == g_astrFilePath[kFiles[i]]) return static_cast<int>(i);
  }
  return -1;
}

void RecordLookups(EntryLookups* into) {
  g_pInto = into;
  g_pLookupListener = into != nullptr ? Listen : nullptr;
}
