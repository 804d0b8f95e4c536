// Of a case's plays, those that use the list entry its number belongs to:
// a database entry's field is read in every play that draws any entry, but
// only the plays that look the entry up meet its value where it is used.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The entry a number named "[K]..." (a list's K-th entry, or within it)
// belongs to: K; -1 for a number of no entry (a list's count, a file's own
// setting).
int EntryOf(const std::string& name);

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
