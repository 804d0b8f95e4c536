// Which entries of the database's lists and of the common palette's a play
// looks up by index (through CheckedAt, base/checked_access.h, the effect
// runs' templates and the palette's lookups, palette_lookup.h, the
// summons'): the listener, installed in a play's process, marks them in
// memory that the sweep's process shares. A list's derived tables (the
// frame tables, the effect runs' templates) count as the list: their entry
// K is its entry K. The sound list is not watched: the game plays its
// sounds from tables made at start-up whose slots are not its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sweep/entry_choice.h"

// The entries looked up, a bit each, of each watched list.
class EntryLookups {
 public:
  static constexpr std::size_t kLists = 12, kEntries = 4096;
  void Mark(std::size_t list, int entry);
  // Unmeasured for an entry past those recorded (or of no list).
  eLookup Of(int list, int entry) const;

 private:
  std::uint64_t m_Bits[kLists][kEntries / 64] = {};
};

// Whether some of a swept file's (its program path) entries are watched.
bool WatchesEntriesOf(const std::string& path);

// The watched list that the number named name of a swept file belongs to:
// its number; -1 when the number is of no watched list's entry.
int EntryListOf(const std::string& path, const std::string& name);

// The entry of its watched list that the number named name belongs to; -1
// for none.
int WatchedEntryOf(const std::string& path, const std::string& name);

// From now on each lookup of a watched list's entry is marked in into;
// null stops listening.
void RecordLookups(EntryLookups* into);
