// The sweep's choice of a database entry's plays: which entry a number
// belongs to, which plays look it up (recorded from the player's own
// lookups), and which plays a case keeps.
#include "sweep/entry_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/checked_access.h"
#include "game/data/database_tables.h"
#include "game/effects/effect_run.h"
#include "model/database/database.h"
#include "model/settings/paths.h"
#include "sweep/entry_lookups.h"

namespace {

TEST(EntryChoiceTest, NumberBelongsToTheEntryItsNameStartsWith) {
  const std::map<std::string, int> cases = {
      {"[3].m_nX", 3},          {"[12].m_vFrames[2].m_nX", 12}, {"[0].m_nKind", 0}, {"m_nCount", -1},
      {"[].m_nX", -1},          {"[3]", -1},                    {"[3]m_nX", -1},    {"[x].m_nX", -1},
      {"[99999999999].m_nX", -1}, {"[-1].m_nX", -1},
  };
  for (const auto& [name, entry] : cases) EXPECT_EQ(EntryOf(name), entry) << name;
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
    PutUsedEntriesFirst(numbers, [&](int entry) { return c.used.contains(entry); });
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
  const int anime = EntryListOf(g_astrFilePath[PATH_DB_ANIME]);
  const int charaEffect = EntryListOf(g_astrFilePath[PATH_DB_CHARA_EFFECT]);
  ASSERT_GE(anime, 0);
  ASSERT_GE(charaEffect, 0);
  EXPECT_EQ(EntryListOf(g_astrFilePath[PATH_DB_SOUND]), -1);
  EXPECT_EQ(EntryListOf(g_astrFilePath[PATH_SYSTEM]), -1);

  EntryLookups heard;
  CheckedAt(g_Database.m_vAnime, 1);  // before it listens: not heard
  RecordLookups(&heard);
  CheckedAt(g_Database.m_vAnime, 2);
  CheckedAt(g_AnimeFrameTables, 4);
  cCharaEffectRun run;
  run.Start(3, EFFECT_RUN_REVERSED, 0);
  RecordLookups(nullptr);
  CheckedAt(g_Database.m_vAnime, 5);  // after: not heard

  struct Case {
    int list, entry;
    eLookup lookup;
  };
  const Case cases[] = {{anime, 1, eLookup::Unused},        {anime, 2, eLookup::Used},
                        {anime, 4, eLookup::Used},          {anime, 5, eLookup::Unused},
                        {charaEffect, 3, eLookup::Used},    {charaEffect, 2, eLookup::Unused},
                        {anime, static_cast<int>(EntryLookups::kEntries) - 1, eLookup::Unused},
                        {anime, static_cast<int>(EntryLookups::kEntries), eLookup::Unmeasured},
                        {-1, 2, eLookup::Unmeasured}};
  for (const Case& c : cases) EXPECT_EQ(heard.Of(c.list, c.entry), c.lookup) << c.list << " " << c.entry;
  g_Database = saved;
  g_Database.MakeReversedCopies();
  BuildDatabaseTables();
}

}  // namespace
