#include "sweep/entry_lookups.h"

#include <algorithm>
#include <array>

#include "base/checked_access.h"
#include "game/data/database_tables.h"
#include "game/effects/effect_run.h"
#include "model/database/database.h"
#include "model/settings/paths.h"
#include "model/stage/common_palette.h"

namespace {

// A file's list whose entries are watched: the file itself (a database
// file is one list, its numbers named "[K]...") or one of its lists (named
// "m_vCharas[K]..." and so on).
struct EntryList {
  int path;
  const char* name;
};

// The watched lists in the order of their numbers.
constexpr std::array<EntryList, EntryLookups::kLists> kEntryLists = {{
    {PATH_DB_ANIME_SET, ""},
    {PATH_DB_ANIME, ""},
    {PATH_DB_BMP_CHARA_EXC, ""},
    {PATH_DB_SWORD_TYPE, ""},
    {PATH_DB_EFFECT, ""},
    {PATH_DB_CHARA_EFFECT, ""},
    {PATH_DB_SCR_EFFECT, ""},
    {PATH_DB_PICTURE, ""},
    {PATH_DB_BGM, ""},
    {PATH_COMMON_PALETTE, "m_vBlocks"},
    {PATH_COMMON_PALETTE, "m_vCharas"},
    {PATH_COMMON_PALETTE, "m_vItems"},
}};

struct Watched {
  std::size_t entryList;  // its number in kEntryLists
  const void* list;
};

// The lists whose lookups name a watched list's entries: the list itself and
// the tables made from it entry by entry.
const std::array<Watched, 20>& WatchedLists() {
  static const std::array<Watched, 20> lists = {{
      {0, &g_Database.m_vAnimeSet},
      {1, &g_Database.m_vAnime},
      {1, &g_AnimeFrameTables},
      {2, &g_Database.m_vBmpCharaExc},
      {3, &g_Database.m_vSwordType},
      {4, &g_Database.m_vEffect},
      {4, &g_EffectFrameTables},
      {5, &g_Database.m_vCharaEffect},
      {5, &g_Database.m_vCharaEffectRev},
      {5, &g_CharaEffectRuns},
      {5, &g_CharaEffectRunsRev},
      {6, &g_Database.m_vScrEffect},
      {6, &g_Database.m_vScrEffectRev},
      {6, &g_ScrEffectRuns},
      {6, &g_ScrEffectRunsRev},
      {7, &g_Database.m_vPicture},
      {8, &g_Database.m_vBgm},
      {9, &g_CommonPalette.m_vBlocks},
      {10, &g_CommonPalette.m_vCharas},
      {11, &g_CommonPalette.m_vItems},
  }};
  return lists;
}

EntryLookups* g_pInto = nullptr;

void Listen(const void* list, int index) {
  for (const Watched& watched : WatchedLists()) {
    if (watched.list == list) g_pInto->Mark(watched.entryList, index);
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

bool WatchesEntriesOf(const std::string& path) {
  return std::any_of(kEntryLists.begin(), kEntryLists.end(),
                     [&](const EntryList& list) { return path == g_astrFilePath[list.path]; });
}

int EntryListOf(const std::string& path, const std::string& name) {
  for (std::size_t i = 0; i < kEntryLists.size(); ++i) {
    if (path == g_astrFilePath[kEntryLists[i].path] && EntryOf(name, kEntryLists[i].name) >= 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int WatchedEntryOf(const std::string& path, const std::string& name) {
  const int list = EntryListOf(path, name);
  return list < 0 ? -1 : EntryOf(name, kEntryLists[static_cast<std::size_t>(list)].name);
}

void RecordLookups(EntryLookups* into) {
  g_pInto = into;
  g_pLookupListener = into != nullptr ? Listen : nullptr;
}
