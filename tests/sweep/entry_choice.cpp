/*
 * Parses a number's entry index from its name, and uses the recorded lookups to narrow a case's
 * plays and to order a file's numbers.
 */
#include "sweep/entry_choice.h"

#include <algorithm>
#include <cstdlib>

int EntryOf(const std::string& name, std::string_view list) {
  // For "Sound[12].Volume" and the list "Sound", '[' follows the list, strtol reads 12 and stops
  // at "].", so the result is 12; "Sound[12]" alone is too short and gives -1.
  if (!name.starts_with(list) || name.size() < list.size() + 4 || name[list.size()] != '[') return -1;
  const char* const digits = name.c_str() + list.size() + 1;
  // Only a digit may come first, because strtol would also accept a sign or leading spaces.
  if (*digits < '0' || *digits > '9') return -1;
  char* end = nullptr;
  const long entry = std::strtol(digits, &end, 10);
  if (end[0] != ']' || end[1] != '.' || entry > 0x7FFFFFFF) return -1;
  return static_cast<int>(entry);
}

EntryChoice ChooseByEntry(const std::vector<std::vector<std::string>>& playsByMode,
                          const std::function<eLookup(const std::string&)>& lookup) {
  EntryChoice choice;
  for (const std::vector<std::string>& plays : playsByMode) {
    for (const std::string& play : plays) {
      if (lookup(play) != eLookup::Unused) choice.plays.push_back(play);
    }
  }
  if (!choice.plays.empty()) return choice;
  for (const std::vector<std::string>& plays : playsByMode) {
    if (!plays.empty()) choice.plays.push_back(plays.front());
  }
  choice.unused = !choice.plays.empty();
  return choice;
}

void PutUsedEntriesFirst(std::vector<StoredNumber>& numbers, const std::function<int(const std::string&)>& entryOf,
                         const std::function<bool(const std::string&)>& used) {
  const auto rank = [&](const StoredNumber& number) {
    const int entry = entryOf(number.name);
    // Rank 0 is a used entry above 0, rank 1 is an unused entry above 0 or no entry, and rank 2 is
    // entry 0; the stable sort keeps the file's order within each rank.
    return entry == 0 ? 2 : entry > 0 && used(number.name) ? 0 : 1;
  };
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&rank](const StoredNumber& a, const StoredNumber& b) { return rank(a) < rank(b); });
}
