#include "sweep/entry_choice.h"

#include <algorithm>
#include <cstdlib>

int EntryOf(const std::string& name) {
  if (name.size() < 4 || name[0] != '[') return -1;
  char* end = nullptr;
  const long entry = std::strtol(name.c_str() + 1, &end, 10);
  if (end == name.c_str() + 1 || end[0] != ']' || end[1] != '.' || entry < 0 || entry > 0x7FFFFFFF) return -1;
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

void PutUsedEntriesFirst(std::vector<StoredNumber>& numbers, const std::function<bool(int)>& used) {
  const auto rank = [&used](const StoredNumber& number) {
    const int entry = EntryOf(number.name);
    return entry == 0 ? 2 : entry > 0 && used(entry) ? 0 : 1;
  };
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&rank](const StoredNumber& a, const StoredNumber& b) { return rank(a) < rank(b); });
}
