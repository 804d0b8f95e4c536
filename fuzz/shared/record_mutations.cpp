#include "shared/record_mutations.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/file_names.h"
#include "sweep/stored_numbers.h"
#include "sweep/swept_files.h"

namespace {

// The list indices a number's name holds, outermost first
// ("m_vChara[2].m_vFlow[0].m_nParam[1]": 2, 0, 1).
std::vector<std::uint64_t> IndicesIn(const std::string& name) {
  std::vector<std::uint64_t> indices;
  for (std::size_t at = name.find('['); at != std::string::npos; at = name.find('[', at + 1)) {
    indices.push_back(std::strtoull(name.c_str() + at + 1, nullptr, 10));
  }
  return indices;
}

std::size_t Pick(std::size_t count, std::minstd_rand& random) { return count ? random() % count : 0; }

// A value for a number: the sweep's extremes for its size, a small one, a
// random one, or (an index) one its name holds or the one after it.
std::vector<std::uint8_t> ValueFor(const StoredNumber& number, std::minstd_rand& random) {
  const std::vector<std::uint64_t> indices = IndicesIn(number.name);
  switch (random() % 4) {
    case 0: {
      const std::vector<ExtremeValue> extremes = ExtremeValues(number.size);
      return extremes[Pick(extremes.size(), random)].bytes;
    }
    case 1:
      if (!indices.empty()) return LittleEndian(indices[Pick(indices.size(), random)] + random() % 2, number.size);
      [[fallthrough]];
    case 2:
      return number.size == 8 ? DoubleBytes(static_cast<double>(random() % 33) - 16)
                              : LittleEndian(random() % 17 - (random() % 4 == 0 ? 17 : 0), number.size);
    default:
      return number.size == 8 ? DoubleBytes(static_cast<double>(random()) / 256)
                              : LittleEndian(static_cast<std::uint64_t>(random()) << 16 ^ random(), number.size);
  }
}

void Put(const StoredNumber& number, const std::vector<std::uint8_t>& value) {
  std::memcpy(number.address, value.data(), std::min<std::size_t>(value.size(), static_cast<std::size_t>(number.size)));
}

// The record mutations: of the file's numbers (true when one was changed,
// the file to be saved).
bool ChangeNumbers(std::vector<StoredNumber>& numbers, std::minstd_rand& random) {
  std::erase_if(numbers, [](const StoredNumber& number) { return !number.address || number.size == 3; });
  if (numbers.empty()) return false;
  const StoredNumber& chosen = numbers[Pick(numbers.size(), random)];
  switch (random() % 4) {
    case 0:
    case 1:
      Put(chosen, ValueFor(chosen, random));
      return true;
    case 2: {
      // The same value in every entry.
      const std::vector<std::uint8_t> value = ValueFor(chosen, random);
      for (const StoredNumber& number : numbers)
        if (number.shape == chosen.shape) Put(number, value);
      return true;
    }
    default: {
      // Every entry naming itself: each at the index of the entry it lies in.
      const std::size_t depth = Pick(IndicesIn(chosen.name).size(), random);
      for (const StoredNumber& number : numbers) {
        const std::vector<std::uint64_t> indices = IndicesIn(number.name);
        if (number.shape == chosen.shape && depth < indices.size()) Put(number, LittleEndian(indices[depth], number.size));
      }
      return true;
    }
  }
}

// Of its size words (a list's count, a text's length): the sweep's claims,
// or a count grown by empty records (8 zero bytes each) before its first.
bool ChangeSizeWord(SweptFile& file, std::vector<std::uint8_t>& image, std::minstd_rand& random) {
  std::set<std::string> seen;
  std::vector<StoredNumber> words;
  file.CollectSizeWords(image, [&file] { return file.Save(); }, seen, words);
  if (words.empty()) return false;
  const StoredNumber& word = words[Pick(words.size(), random)];
  std::vector<ExtremeValue> values = ValuesOf(word, image);
  if (word.values == eValues::Count) {
    std::uint32_t count = 0;
    std::memcpy(&count, image.data() + word.offset, 4);
    const std::uint32_t more = 1 + random() % 16;
    ExtremeValue longer{"longer", LittleEndian(count + more, 4)};
    longer.padCount = 8 * std::size_t{more};
    values.push_back(longer);
    values.push_back(longer);
  }
  const ExtremeValue& value = values[Pick(values.size(), random)];
  if (value.padCount > (std::size_t{1} << 20)) return false;
  image = file.Written(image, word.offset, word.size, value);
  return true;
}

}  // namespace

bool MutateRecords(const std::string& path, std::vector<std::uint8_t>& bytes, std::minstd_rand& random) {
  std::unique_ptr<SweptFile> file = ProjectDataFile(path);
  if (!file) return false;
  const std::vector<std::uint8_t> kept = ReadBytes(platform::MapPath(path));
  WriteSweptBytes(path, bytes);
  bool changed = file->Load();
  if (changed) {
    if (random() % 4 == 0) {
      std::vector<std::uint8_t> image = file->Save();
      changed = ChangeSizeWord(*file, image, random);
      if (changed) bytes = std::move(image);
    } else {
      std::vector<StoredNumber> numbers;
      std::size_t skipped = 0;
      file->Collect(numbers, skipped);
      changed = ChangeNumbers(numbers, random);
      if (changed) bytes = file->Save();
    }
  }
  WriteSweptBytes(path, kept);
  return changed;
}
