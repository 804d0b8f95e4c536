// The sweep's choice of a database entry's plays: which entry a number
// belongs to, which plays look it up (recorded from the player's own
// lookups), and which plays a case keeps.
#include "sweep/entry_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/checked_access.h"
#include "game/data/database_tables.h"
#include "game/effects/effect_run.h"
#include "model/database/database.h"
#include "game/objects/character.h"
#include "game/objects/shot_launch.h"
#include "model/definitions/chara.h"
#include "model/definitions/item.h"
#include "model/settings/paths.h"
#include "model/stage/common_palette.h"
#include "model/stage/palette_scope.h"
#include "model/stage/stage.h"
#include "sweep/entry_lookups.h"

namespace {

TEST(EntryChoiceTest, NumberBelongsToTheEntryItsNameStartsWith) {
  struct Case {
    std::string name, list;
    int entry;
  };
  const Case cases[] = {
      {"[3].m_nX", "", 3},
      {"[12].m_vFrames[2].m_nX", "", 12},
      {"[0].m_nKind", "", 0},
      {"m_nCount", "", -1},
      {"[].m_nX", "", -1},
      {"[3]", "", -1},
      {"[3]m_nX", "", -1},
      {"[x].m_nX", "", -1},
      {"[99999999999].m_nX", "", -1},
      {"[-1].m_nX", "", -1},
      {"[+1].m_nX", "", -1},
      // An entry of a list of a file that holds several.
      {"m_vCharas[3].m_vFlow[1].m_nX", "m_vCharas", 3},
      {"m_vCharas[3].m_nX", "", -1},
      {"m_vCharas[3].m_nX", "m_vItems", -1},
      {"m_vCharasX[3].m_nX", "m_vCharas", -1},
      {"m_vCharas#count", "m_vCharas", -1},
      {"[3].m_nX", "m_vCharas", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryOf(c.name, c.list), c.entry) << c.name << " of " << c.list;
}

TEST(EntryChoiceTest, KeepsThePlaysThatLookTheEntryUpOrWereNotMeasured) {
  using L = eLookup;
  struct Case {
    std::vector<std::vector<L>> lookups;  // of plays a, b, c... in turn, a group for each mode
    std::vector<std::string> kept;
    bool unused;
  };
  const Case cases[] = {
      {{{L::Used, L::Used}}, {"a", "b"}, false},
      {{{L::Unused, L::Used, L::Unused}}, {"b"}, false},
      {{{L::Unused, L::Unmeasured}}, {"b"}, false},  // a program step, say
      {{{L::Unused, L::Unused, L::Unused}}, {"a"}, true},
      {{{L::Unused}}, {"a"}, true},
      {{}, {}, false},
      {{{}, {}}, {}, false},
      // Two modes: one that looks the entry up is enough; none, the
      // first of each mode (a mode's own set-up may walk every entry).
      {{{L::Unused, L::Unused}, {L::Unused, L::Used}}, {"d"}, false},
      {{{L::Unused, L::Unused}, {L::Unused, L::Unused}}, {"a", "c"}, true},
      {{{L::Unused}, {}, {L::Unused, L::Unused}}, {"a", "b"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> plays;
    std::map<std::string, L> of;
    char name = 'a';
    for (const std::vector<L>& mode : c.lookups) {
      plays.emplace_back();
      for (const L lookup : mode) {
        plays.back().push_back(std::string(1, name++));
        of[plays.back().back()] = lookup;
      }
    }
    const EntryChoice choice = ChooseByEntry(plays, [&](const std::string& play) { return of.at(play); });
    EXPECT_EQ(choice.plays, c.kept) << c.kept.size();
    EXPECT_EQ(choice.unused, c.unused) << c.kept.size();
  }
}

// The first number of each shape stands for the others: a used entry's,
// else a later entry's, the first entry's only when no other has it.
TEST(EntryChoiceTest, ListIsRepresentedByAnEntryThatIsLookedUp) {
  struct Case {
    std::vector<std::string> names;  // of shape "[].m_nX", in the file's order
    std::set<int> used;
    std::string first;
  };
  const Case cases[] = {
      {{"[0].m_nX", "[1].m_nX", "[2].m_nX", "[3].m_nX"}, {3}, "[3].m_nX"},
      {{"[0].m_nX", "[1].m_nX", "[2].m_nX", "[3].m_nX"}, {0, 2, 3}, "[2].m_nX"},
      {{"[0].m_nX", "[1].m_nX", "[2].m_nX"}, {}, "[1].m_nX"},
      {{"[0].m_nX", "[1].m_nX"}, {0}, "[1].m_nX"},  // the "none" entry is never chosen before another
      {{"[0].m_nX"}, {}, "[0].m_nX"},
      {{"[0].m_nX", "[12].m_nX"}, {12}, "[12].m_nX"},
  };
  for (const Case& c : cases) {
    std::vector<StoredNumber> numbers;
    for (const std::string& name : c.names) numbers.push_back({name, "[].m_nX"});
    numbers.push_back({"m_nCount", "m_nCount"});
    PutUsedEntriesFirst(
        numbers, [](const std::string& name) { return EntryOf(name); },
        [&](const std::string& name) { return c.used.contains(EntryOf(name)); });
    const auto first = std::find_if(numbers.begin(), numbers.end(),
                                    [](const StoredNumber& number) { return number.shape == "[].m_nX"; });
    ASSERT_NE(first, numbers.end());
    EXPECT_EQ(first->name, c.first) << c.first;
    // A number of no entry is kept, before the first entry's.
    EXPECT_EQ(numbers.size(), c.names.size() + 1);
    EXPECT_EQ(numbers.back().name, "[0].m_nX") << c.first;
  }
}

// The lookups the player makes while the recording listens: an entry of
// the list itself, of a table made from it, of an effect run's template.
TEST(EntryChoiceTest, RecordsTheEntriesThePlayerLooksUp) {
  const cDatabase saved = g_Database;
  g_Database.m_vAnime.resize(6);
  g_Database.m_vCharaEffect.resize(5);
  g_Database.MakeReversedCopies();
  BuildDatabaseTables();
  const std::string& animePath = g_astrFilePath[PATH_DB_ANIME];
  const std::string& palettePath = g_astrFilePath[PATH_COMMON_PALETTE];
  const int anime = EntryListOf(animePath, "[1].m_nX");
  const int charaEffect = EntryListOf(g_astrFilePath[PATH_DB_CHARA_EFFECT], "[1].m_nX");
  const int blocks = EntryListOf(palettePath, "m_vBlocks[1].m_nX");
  const int charas = EntryListOf(palettePath, "m_vCharas[1].m_vFlow[0].m_nX");
  const int items = EntryListOf(palettePath, "m_vItems[1].m_nX");
  const std::set<int> lists = {anime, charaEffect, blocks, charas, items};
  ASSERT_EQ(lists.size(), 5u);
  ASSERT_GE(*lists.begin(), 0);
  EXPECT_EQ(WatchedEntryOf(palettePath, "m_vCharas[7].m_nX"), 7);
  for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
           {animePath, "m_nCount"},
           {animePath, "m_vCharas[1].m_nX"},
           {palettePath, "[1].m_nX"},
           {palettePath, "m_vCharas#count"},
           {g_astrFilePath[PATH_DB_SOUND], "[1].m_nX"},
           {g_astrFilePath[PATH_SYSTEM], "[1].m_nX"}}) {
    EXPECT_EQ(EntryListOf(path, name), -1) << name;
    EXPECT_EQ(WatchedEntryOf(path, name), -1) << name;
  }
  EXPECT_TRUE(WatchesEntriesOf(palettePath));
  EXPECT_FALSE(WatchesEntriesOf(g_astrFilePath[PATH_DB_SOUND]));

  const cEdCommonPalette savedPalette = g_CommonPalette;
  g_CommonPalette.m_vCharas.resize(4);
  g_CommonPalette.m_vItems.resize(3);
  const cPaletteScope scope(nullptr, nullptr);
  EntryLookups heard;
  CheckedAt(g_Database.m_vAnime, 1);  // before it listens: not heard
  RecordLookups(&heard);
  CheckedAt(g_Database.m_vAnime, 2);
  CheckedAt(g_AnimeFrameTables, 4);
  cCharaEffectRun run;
  run.Start(3, EFFECT_RUN_REVERSED, 0);
  // A palette entry found by its reference (an item's, an inheritance's)
  // and a summon's, also one that lies past the list.
  FindPaletteItem(PALETTE_COMMON, 2);
  cEdChara child;
  child.m_nInheritKind = PALETTE_COMMON;
  child.m_nInheritIndex = 3;
  child.ApplyInheritance();
  cCharacter shooter;
  cEdShot summon;
  summon.m_nSummonPalette = 0;
  summon.m_nSummonIndex = 6;
  FireBlockSummon(shooter, summon);
  // The stage's own palette is not the common one.
  g_LoadedStage.m_vPaletteCharas.resize(3);
  FindPaletteEntry<cEdChara>(PALETTE_STAGE, 2);
  RecordLookups(nullptr);
  CheckedAt(g_Database.m_vAnime, 5);  // after: not heard
  FindPaletteItem(PALETTE_COMMON, 1);

  struct Case {
    int list, entry;
    eLookup lookup;
  };
  const Case cases[] = {{anime, 1, eLookup::Unused},        {anime, 2, eLookup::Used},
                        {anime, 4, eLookup::Used},          {anime, 5, eLookup::Unused},
                        {charaEffect, 3, eLookup::Used},    {charaEffect, 2, eLookup::Unused},
                        {items, 2, eLookup::Used},          {items, 1, eLookup::Unused},
                        {charas, 3, eLookup::Used},         {charas, 2, eLookup::Unused},
                        {blocks, 6, eLookup::Used},         {blocks, 1, eLookup::Unused},
                        {anime, static_cast<int>(EntryLookups::kEntries) - 1, eLookup::Unused},
                        {anime, static_cast<int>(EntryLookups::kEntries), eLookup::Unmeasured},
                        {-1, 2, eLookup::Unmeasured}};
  for (const Case& c : cases) EXPECT_EQ(heard.Of(c.list, c.entry), c.lookup) << c.list << " " << c.entry;
  g_LoadedStage.m_vPaletteCharas.resize(1);
  g_CommonPalette = savedPalette;
  g_Database = saved;
  g_Database.MakeReversedCopies();
  BuildDatabaseTables();
}

}  // namespace
