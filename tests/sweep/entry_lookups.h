// Which entries of the database's lists a play looks up by index (through
// CheckedAt, base/checked_access.h, and the effect runs' templates): the
// listener, installed in a play's process, marks them in memory that the
// sweep's process shares. A list's derived tables (the frame tables, the
// effect runs' templates) count as the list: their entry K is its entry K.
// The sound list is not watched: the game plays its sounds from tables
// made at start-up whose slots are not its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sweep/entry_choice.h"

// The entries looked up, a bit each, of each watched list.
class EntryLookups {
 public:
  static constexpr std::size_t kLists = 9, kEntries = 4096;
  void Mark(std::size_t list, int entry);
  // Unmeasured for an entry past those recorded (or of no list).
  eLookup Of(int list, int entry) const;

 private:
  std::uint64_t m_Bits[kLists][kEntries / 64] = {};
};

// The watched list whose entries are a swept file's (its program path):
// its number; -1 when the file's entries are not watched.
int EntryListOf(const std::string& path);

// From now on each lookup of a watched list's entry is marked in into;
// null stops listening.
void RecordLookups(EntryLookups* into);
