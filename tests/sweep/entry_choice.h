// Of a case's plays, those that use the list entry its number belongs to:
// a database entry's or a common palette entry's field is read in every
// play that loads the file, but only the plays that look the entry up meet
// its value where it is used; and the entry that stands for its list, one
// that a play looks up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/stored_numbers.h"

// The entry a number named "LIST[K]..." (the K-th entry of the list LIST,
// or within it; LIST empty for a file that is a list) belongs to: K; -1 for
// a number of no entry of that list (a list's count, a file's own setting,
// another list's entry).
int EntryOf(const std::string& name, std::string_view list = {});

// Whether a play looked the entry up on the clean files.
enum class eLookup { Used, Unused, Unmeasured };

struct EntryChoice {
  std::vector<std::string> plays;
  bool unused = false;  // looked up in none of the plays: the first of each mode alone
};

// Of plays (a case's, a group for each of its modes, in the order they
// run), those in which the entry was looked up and those not measured (a
// program step, an entry past what was recorded); when every one was
// measured and none looked it up, the first of each group: the file's
// reader and the start-up still meet the value, and each mode's own
// set-up (one walks every entry of a list) meets it too.
EntryChoice ChooseByEntry(const std::vector<std::vector<std::string>>& playsByMode,
                          const std::function<eLookup(const std::string&)>& lookup);

// Orders a file's numbers so that the first of each shape, which stands for
// the others, is of an entry a clean play looked up (used: the lowest such
// entry after the first that has the shape), else of a later entry that
// none did, and of the first entry (a database list's "none", which
// nothing draws) only when no other has the shape.
// entryOf gives a number's entry (-1 for none), used whether a clean play
// looked up the entry of the number named so.
void PutUsedEntriesFirst(std::vector<StoredNumber>& numbers, const std::function<int(const std::string&)>& entryOf,
                         const std::function<bool(const std::string&)>& used);
