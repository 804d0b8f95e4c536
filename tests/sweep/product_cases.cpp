#include "sweep/product_cases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "model/database/database_file.h"
#include "model/record/record.h"

namespace {

// The most numbers of a list element located one by one when they cannot
// be together (a file's own record is one a file: however many it holds).
constexpr std::size_t kLocatedAlone = 64;

// The members that scale an actor's sizes when it is made: a character's
// scale, an item's and a shot's size (multiples of the 32-pixel cell).
constexpr const char* kScaleMembers[] = {"cEdChara::m_nScale", "cEdItem::m_nSize", "cEdShot::m_nSize"};

bool IsScale(const StoredNumber& number) {
  return !number.fields.empty() && std::find(std::begin(kScaleMembers), std::end(kScaleMembers),
                                             number.fields.front()) != std::end(kScaleMembers);
}

// An actor's size, a file's own setting ("m_nPlayerSize[0]",
// "m_nCharaFlySize[1]": pairs of width and height, which place its image
// around its body). Not its boxes: boxes at the ends of int touch every
// other actor and end the stage at once.
bool IsActorSize(const std::string& name) {
  const std::size_t at = name.find('[');
  if (at == std::string::npos || name.find('.') != std::string::npos) return false;
  return std::string_view(name).substr(0, at).ends_with("Size");
}

constexpr const char* kFamilies[] = {"every-number", "grown-list", "one-entry", "own-entry", "media"};

std::uint32_t U32In(const std::vector<std::uint8_t>& image, long offset) {
  std::uint32_t value = 0xFFFFFFFFu;
  if (offset >= 0 && static_cast<std::size_t>(offset) + 4 <= image.size()) std::memcpy(&value, image.data() + offset, 4);
  return value;
}

long long ValueOf(const StoredNumber& number) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, number.address, static_cast<std::size_t>(number.size));
  const int width = 8 * number.size;
  if (!number.isSigned || width >= 64 || (bits >> (width - 1)) == 0) return static_cast<long long>(bits);
  return static_cast<long long>(bits) - (1ll << width);
}

// The record a number is a member of, by the name's prefix ("m_vCharas[2]."
// of "m_vCharas[2].m_nX", "" of a top record's own number).
std::string RecordOf(const std::string& name) { return name.substr(0, name.rfind('.') + 1); }

// The shape of that record, its kind included ("m_vCharas[].m_vFlow[].{12}").
std::string RecordShapeOf(const std::string& shape) {
  const std::size_t last = shape.rfind('.') + 1;
  const std::string member = shape.substr(last);
  return shape.substr(0, last) + (member.starts_with("{") ? member.substr(0, member.find('}') + 1) : "");
}

// The list indices a name holds ("[K]." each), outermost first, with where
// each list's name ends.
struct ListIndex {
  std::size_t at;  // of the '['
  long index;
};
std::vector<ListIndex> ListIndices(const std::string& name) {
  std::vector<ListIndex> found;
  for (std::size_t at = name.find('['); at != std::string::npos; at = name.find('[', at + 1)) {
    char* end = nullptr;
    const long index = std::strtol(name.c_str() + at + 1, &end, 10);
    if (end != name.c_str() + at + 1 && end[0] == ']' && end[1] == '.') found.push_back({at, index});
  }
  return found;
}

// A name without its list indices ("m_vCharas[].m_vFlow").
std::string WithoutIndices(const std::string& name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    text += name[i];
    if (name[i] == '[') {
      while (i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '9') ++i;
    }
  }
  return text;
}

// One extreme of a number's size: 0 the signed max, 1 the signed min, 2
// 2^26 (of a smaller number its unsigned max), 3 the value 1 (a step of one
// against the clean play's counts and scores).
std::vector<std::uint8_t> ExtremeOf(int size, int which) {
  if (which == 3) return size == 8 ? DoubleBytes(1) : LittleEndian(1, size);
  if (size == 8) return DoubleBytes(which == 0 ? 1e300 : which == 1 ? -1e300 : static_cast<double>(1 << 26));
  if (size == 4) return LittleEndian(which == 0 ? 0x7FFFFFFFu : which == 1 ? 0x80000000u : 1u << 26, 4);
  const std::uint64_t top = std::uint64_t{1} << (8 * size - 1);
  return LittleEndian(which == 0 ? top - 1 : which == 1 ? top : 2 * top - 1, size);
}
constexpr const char* kExtremeLabels[] = {"INT_MAX", "INT_MIN", "2^26", "1"};

// The places of numbers found from two saves with every number at one of
// two patterns: the bytes that differ, taken in the numbers' order, each
// number's run holding exactly its two patterns.
bool PlaceInTurn(const std::vector<const StoredNumber*>& numbers, const std::function<std::vector<std::uint8_t>()>& save,
                 const std::function<std::vector<std::uint8_t>(int size, int which)>& pattern, std::vector<long>& offsets) {
  std::vector<std::uint8_t> saves[2];
  for (int which = 0; which < 2; ++which) {
    for (const StoredNumber* number : numbers) {
      std::memcpy(number->address, pattern(number->size, which).data(), static_cast<std::size_t>(number->size));
    }
    saves[which] = save();
  }
  if (saves[0].size() != saves[1].size()) return false;
  std::size_t at = 0;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    while (at < saves[0].size() && saves[0][at] == saves[1][at]) ++at;
    const auto size = static_cast<std::size_t>(numbers[k]->size);
    if (at + size > saves[0].size() ||
        std::memcmp(saves[0].data() + at, pattern(numbers[k]->size, 0).data(), size) != 0 ||
        std::memcmp(saves[1].data() + at, pattern(numbers[k]->size, 1).data(), size) != 0) {
      return false;
    }
    offsets[k] = static_cast<long>(at);
    at += size;
  }
  for (; at < saves[0].size(); ++at) {
    if (saves[0][at] != saves[1][at]) return false;
  }
  return true;
}

// The lists of records that a record's tail holds (not those within their
// elements), each element named as CollectNumbers names it.
struct FoundList {
  std::string name;  // "m_vCharas[2].m_vFlow"; "" for a database file's entries
  std::vector<cEdRecord*> elements;
  std::vector<std::string> prefixes;  // "m_vCharas[2].m_vFlow[0]."
};

class cListFinder : public cRecordVisitor {
 public:
  cListFinder(std::string prefix, std::vector<FoundList>& out) : m_strPrefix(std::move(prefix)), m_Out(out) {}
  void BeginList(const char* name, std::size_t) override { m_Out.push_back({m_strPrefix + name, {}, {}}); }
  void Element(cEdRecord& element) override {
    FoundList& list = m_Out.back();
    list.prefixes.push_back(list.name + "[" + std::to_string(list.elements.size()) + "].");
    list.elements.push_back(&element);
  }
  void EndList() override {}
  void Value(const char*, const void*, int, int, bool) override {}
  void Text(const char*, const std::string&) override {}

 private:
  std::string m_strPrefix;
  std::vector<FoundList>& m_Out;
};

std::vector<FoundList> ListsOf(cEdRecord& record, const std::string& prefix) {
  std::vector<FoundList> lists;
  cListFinder finder(prefix, lists);
  record.VisitTail(finder);
  return lists;
}

// Where a list lies in the image and the element whose copies grow it.
struct Growth {
  long countAt = -1;
  std::uint32_t count = 0;
  long start = -1;  // of the copied element
  std::size_t length = 0;
  long insertAt = -1;  // after it
  std::size_t element = 0;
};

// The list's count word and an element with its bytes: the last, when it
// saved alone gives the bytes the image holds where it is placed, else the
// one before it, up to the last's place. None when they cannot be placed.
std::optional<Growth> PlanGrowth(const FoundList& list, const std::vector<std::uint8_t>& image,
                                 const std::function<long(const StoredNumber&)>& locate) {
  const std::size_t count = list.elements.size();
  if (count == 0) return std::nullopt;
  const auto place = [&](std::size_t k) {
    return PlaceRecord(list.elements[k]->FieldTable(static_cast<int>(g_nDataVersion)), image, locate);
  };
  Growth growth;
  growth.count = static_cast<std::uint32_t>(count);
  const long last = place(count - 1);
  if (last < 0) return std::nullopt;
  bool lastAlone = false;
  std::unique_ptr<cEdRecord> alone = list.elements[count - 1]->Clone();
  cDataWriter writer;
  alone->Save(writer);
  const std::vector<std::uint8_t>& bytes = writer.Bytes();
  if (static_cast<std::size_t>(last) + bytes.size() <= image.size() &&
      std::equal(bytes.begin(), bytes.end(), image.begin() + last)) {
    growth.element = count - 1;
    growth.start = last;
    growth.length = bytes.size();
    lastAlone = true;
  } else if (count >= 2) {
    growth.element = count - 2;
    growth.start = place(count - 2);
    if (growth.start < 0 || growth.start >= last) return std::nullopt;
    growth.length = static_cast<std::size_t>(last - growth.start);
  } else {
    return std::nullopt;
  }
  const long first = growth.element == 0 ? growth.start : place(0);
  growth.countAt = first - 4;
  if (first >= 8 && U32In(image, first - 4) == 0 && U32In(image, first - 8) == count) {
    // Each element follows a zero word of its own (a stage's placed lists):
    // a copy takes its word along.
    growth.countAt = first - 8;
    growth.start -= 4;
    if (lastAlone) growth.length += 4;
  }
  if (first < 4 || U32In(image, growth.countAt) != count || growth.length == 0) return std::nullopt;
  growth.insertAt = growth.start + static_cast<long>(growth.length);
  return growth;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& image, long start, std::size_t length) {
  return {image.begin() + start, image.begin() + start + static_cast<long>(length)};
}

// The writes that grow a list by copies of bytes (an element as found, or
// changed); offsets counted from base.
std::vector<ProductWrite> GrowthWrites(const Growth& growth, std::vector<std::uint8_t> bytes, std::size_t copies,
                                       long base = 0) {
  return {{growth.countAt - base, 4, LittleEndian(growth.count + copies, 4)},
          {growth.insertAt - base, 0, std::move(bytes), copies}};
}

// The numbers' offsets, with those of numbers that have none dropped.
std::vector<std::pair<const StoredNumber*, long>> Placed(const std::vector<const StoredNumber*>& numbers,
                                                         const std::function<std::vector<std::uint8_t>()>& save,
                                                         std::size_t mostAlone = kLocatedAlone) {
  const std::vector<long> offsets = LocateTogether(numbers, save, mostAlone);
  std::vector<std::pair<const StoredNumber*, long>> placed;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (offsets[k] >= 0) placed.emplace_back(numbers[k], offsets[k]);
  }
  return placed;
}

// The most elements a grown list may reach: the budget's, and of a database
// file's entries the most its reader takes (past it a case would only show
// the reader's refusal, which the count's own cases do).
std::size_t MostElements(const FoundList& list, const GrowthBudget& budget) {
  return list.name.empty() ? std::min<std::size_t>(budget.elements, kLargestDatabaseList) : budget.elements;
}

// A database file's records are the entries of one list ("[K]." each).
bool IsDatabaseFile(const ProductSource& source) {
  return !source.records.empty() && source.records.front().prefix.starts_with("[");
}

FoundList EntriesOf(const ProductSource& source) {
  FoundList entries{"", {}, {}};
  for (const SweptRecord& record : source.records) {
    entries.elements.push_back(record.record);
    entries.prefixes.push_back(record.prefix);
  }
  return entries;
}

// Every list of records in the file, outermost first; a database file's
// entries are one.
std::vector<FoundList> AllLists(const ProductSource& source) {
  std::vector<FoundList> lists;
  if (IsDatabaseFile(source)) {
    lists.push_back(EntriesOf(source));
  } else {
    for (const SweptRecord& record : source.records) {
      for (FoundList& list : ListsOf(*record.record, record.prefix)) lists.push_back(std::move(list));
    }
  }
  for (std::size_t l = 0; l < lists.size(); ++l) {
    for (std::size_t k = 0; k < lists[l].elements.size(); ++k) {
      for (FoundList& inner : ListsOf(*lists[l].elements[k], lists[l].prefixes[k])) lists.push_back(std::move(inner));
    }
  }
  return lists;
}

void AddMembers(ProductCase& product, const StoredNumber& number) {
  if (!number.fields.empty() &&
      std::find(product.members.begin(), product.members.end(), number.fields) == product.members.end()) {
    product.members.push_back(number.fields);
  }
}

}  // namespace

int ProductFamily(const ProductCase& product) {
  for (int family = 0; family < 5; ++family) {
    if (product.value.starts_with(std::string("product/") + kFamilies[family] + "/")) return family;
  }
  return -1;
}

std::vector<std::uint8_t> ProductImage(const std::vector<std::uint8_t>& image, const std::vector<ProductWrite>& writes,
                                       const WriteValue& written) {
  std::vector<const ProductWrite*> order;
  for (const ProductWrite& write : writes) order.push_back(&write);
  std::stable_sort(order.begin(), order.end(),
                   [](const ProductWrite* a, const ProductWrite* b) { return a->offset > b->offset; });
  std::vector<std::uint8_t> out = image;
  for (std::size_t k = 0; k < order.size(); ++k) {
    ExtremeValue value{"", {}};
    value.bytes.reserve(order[k]->bytes.size() * order[k]->copies);
    for (std::size_t c = 0; c < order[k]->copies; ++c) {
      const std::size_t copyAt = value.bytes.size();
      value.bytes.insert(value.bytes.end(), order[k]->bytes.begin(), order[k]->bytes.end());
      for (const CopyNumber& number : order[k]->numbered) {
        const std::vector<std::uint8_t> held =
            LittleEndian(static_cast<std::uint64_t>(number.first + static_cast<long long>(c)), number.size);
        std::copy(held.begin(), held.end(), value.bytes.begin() + static_cast<long>(copyAt + number.at));
      }
    }
    out = k + 1 < order.size() ? WithValue(out, order[k]->offset, order[k]->size, value)
                               : written(out, order[k]->offset, order[k]->size, value);
  }
  return out;
}

std::vector<long> LocateTogether(const std::vector<const StoredNumber*>& numbers,
                                 const std::function<std::vector<std::uint8_t>()>& save, std::size_t mostAlone) {
  std::vector<long> offsets(numbers.size(), -1);
  std::vector<std::array<std::uint8_t, 8>> kept(numbers.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    std::memcpy(kept[k].data(), numbers[k]->address, static_cast<std::size_t>(numbers[k]->size));
  }
  const auto restore = [&] {
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      std::memcpy(numbers[k]->address, kept[k].data(), static_cast<std::size_t>(numbers[k]->size));
    }
  };
  // As LocateNumber: two patterns that differ in every bit, then (integers)
  // 1 and 2, which a validating writer keeps.
  const bool together =
      PlaceInTurn(numbers, save,
                  [](int size, int which) { return std::vector<std::uint8_t>(static_cast<std::size_t>(size), which ? 0xA5 : 0x5A); },
                  offsets) ||
      (std::none_of(numbers.begin(), numbers.end(), [](const StoredNumber* number) { return number->size == 8; }) &&
       PlaceInTurn(numbers, save, [](int size, int which) { return LittleEndian(1 + which, size); }, offsets));
  restore();
  if (together) return offsets;
  // Each by itself (up to four saves a number), when they are few.
  std::fill(offsets.begin(), offsets.end(), -1);
  for (std::size_t k = 0; numbers.size() <= mostAlone && k < numbers.size(); ++k) {
    offsets[k] = LocateNumber(*numbers[k], save);
  }
  return offsets;
}

void EveryNumberCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out) {
  std::map<std::string, std::vector<const StoredNumber*>> byRecord;
  std::vector<std::string> order;  // the records by their first number's place in the numbers
  for (const StoredNumber& number : source.numbers) {
    if (number.address == nullptr) continue;
    std::vector<const StoredNumber*>& members = byRecord[RecordOf(number.name)];
    if (members.empty()) order.push_back(RecordOf(number.name));
    members.push_back(&number);
  }
  // The file's scales, located once a record of sizes needs them.
  std::optional<std::vector<std::pair<const StoredNumber*, long>>> scales;
  for (const std::string& record : order) {
    const std::vector<const StoredNumber*>& numbers = byRecord[record];
    if (!seen.insert(source.keyOf(RecordShapeOf(numbers.front()->shape)) + " every-number").second) continue;
    const auto placed = Placed(numbers, source.save, record.empty() ? numbers.size() : kLocatedAlone);
    if (placed.empty()) continue;
    for (int which = 0; which < static_cast<int>(std::size(kExtremeLabels)); ++which) {
      ProductCase product{record + "*", std::string("product/every-number/") + kExtremeLabels[which], {}, {}};
      for (const auto& [number, offset] : placed) {
        product.writes.push_back({offset, number->size, ExtremeOf(number->size, which)});
        AddMembers(product, *number);
      }
      out.push_back(std::move(product));
    }
    // A size times a scale: the actors' sizes at the far ends of
    // int with every actor of the file made at twice its size (at 1 the
    // products stay in range, at a scale's own extreme they wrap back), the
    // record's other numbers as they are (at their extremes as well, the
    // stage no longer plays as made).
    if (std::none_of(placed.begin(), placed.end(), [](const auto& p) { return IsActorSize(p.first->name); })) {
      continue;
    }
    if (!scales) {
      std::vector<const StoredNumber*> found;
      for (const StoredNumber& number : source.numbers) {
        if (number.address != nullptr && IsScale(number)) found.push_back(&number);
      }
      scales = Placed(found, source.save, found.size());
    }
    for (int which = 0; which < 2; ++which) {
      ProductCase product{
          record + "*", std::string("product/every-number/sizes-at-") + kExtremeLabels[which] + "-by-scale-2", {}, {}};
      for (const auto& [number, offset] : placed) {
        if (!IsActorSize(number->name)) continue;
        product.writes.push_back({offset, number->size, ExtremeOf(number->size, which)});
        AddMembers(product, *number);
      }
      for (const auto& [number, offset] : *scales) {
        product.writes.push_back({offset, number->size, LittleEndian(2, number->size)});
        AddMembers(product, *number);
      }
      out.push_back(std::move(product));
    }
  }
}

void GrownListCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out,
                    const GrowthBudget& budget) {
  const auto locate = [&source](const StoredNumber& number) { return LocateNumber(number, source.save); };
  std::vector<FoundList> lists = AllLists(source);
  // A shape's list is the first whose numbers come first in the numbers'
  // order (a database list's, in an entry that a clean play looks up).
  std::map<std::string, std::size_t> firstNumber;
  for (std::size_t k = 0; k < source.numbers.size(); ++k) {
    for (const ListIndex& index : ListIndices(source.numbers[k].name)) {
      firstNumber.emplace(source.numbers[k].name.substr(0, index.at), k);
    }
  }
  const auto rank = [&](const FoundList& list) {
    const auto found = firstNumber.find(list.name);
    return found != firstNumber.end() ? found->second : source.numbers.size();
  };
  std::stable_sort(lists.begin(), lists.end(), [&](const FoundList& a, const FoundList& b) { return rank(a) < rank(b); });
  for (const FoundList& list : lists) {
    if (list.elements.empty() || !seen.insert(source.keyOf(WithoutIndices(list.name) + "[].") + " grown-list").second) {
      continue;
    }
    const std::optional<Growth> growth = PlanGrowth(list, source.image, locate);
    if (!growth) continue;
    cEdRecord& element = *list.elements[growth->element];
    const std::string& prefix = list.prefixes[growth->element];
    const std::vector<std::uint8_t> bytes = Slice(source.image, growth->start, growth->length);
    const std::size_t most = MostElements(list, budget);
    const std::size_t room = most > growth->count ? most - growth->count : 0;
    const std::size_t copies = std::min(room, budget.bytes / growth->length);
    if (copies == 0) continue;
    const std::string field = list.name + "#count";
    // The element's numbers: their members choose the plays; at 2^26 in
    // the copies.
    std::vector<const StoredNumber*> inside;
    for (const StoredNumber& number : source.numbers) {
      if (number.address != nullptr && number.name.starts_with(prefix)) inside.push_back(&number);
      if (number.address == nullptr && number.name == field) inside.push_back(&number);
    }
    const auto members = [&](ProductCase& product) {
      for (const StoredNumber* number : inside) AddMembers(product, *number);
    };
    const std::size_t held = element.RecordBytes() + growth->length;
    ProductCase copied{field, "product/grown-list/copies", GrowthWrites(*growth, bytes, copies), {}, copies * held};
    members(copied);
    out.push_back(std::move(copied));

    // The copies with every number of the record that holds the list at
    // 2^26: its counts, repeats and sizes times the grown list. (A database
    // file's entries have no such record.)
    if (!list.name.empty()) {
      const std::string owner = RecordOf(list.name);
      std::vector<const StoredNumber*> own;
      for (const StoredNumber& number : source.numbers) {
        if (number.address != nullptr && RecordOf(number.name) == owner) own.push_back(&number);
      }
      const auto placedOwn = Placed(own, source.save, owner.empty() ? own.size() : kLocatedAlone);
      if (!placedOwn.empty()) {
        ProductCase counted{field, "product/grown-list/owner-at-2^26", GrowthWrites(*growth, bytes, copies), {},
                            copies * held};
        for (const auto& [number, offset] : placedOwn) {
          counted.writes.push_back({offset, number->size, ExtremeOf(number->size, 2)});
          AddMembers(counted, *number);
        }
        members(counted);
        out.push_back(std::move(counted));
      }
    }

    std::erase_if(inside, [](const StoredNumber* number) { return number->address == nullptr; });
    std::vector<std::uint8_t> large = bytes;
    bool changed = false;
    auto placed = Placed(inside, source.save);
    if (placed.empty()) {
      // Too many to place one by one when a writer keeps one of them in
      // bounds (an element with flows): the element's own numbers then.
      std::vector<const StoredNumber*> own;
      std::copy_if(inside.begin(), inside.end(), std::back_inserter(own), [&prefix](const StoredNumber* number) {
        return number->name.find('[', prefix.size()) == std::string::npos;
      });
      placed = Placed(own, source.save);
    }
    for (const auto& [number, offset] : placed) {
      const long at = offset - growth->start;
      if (at < 0 || static_cast<std::size_t>(at + number->size) > large.size()) continue;
      const std::vector<std::uint8_t> value = ExtremeOf(number->size, 2);
      std::copy(value.begin(), value.end(), large.begin() + at);
      changed = true;
    }
    if (changed) {
      ProductCase product{field, "product/grown-list/at-2^26", GrowthWrites(*growth, large, copies), {}, copies * held};
      members(product);
      out.push_back(std::move(product));
    }

    // The copies' own lists grown too: as many copies as the square root of
    // what the budget takes of the element, and what each copy has left of
    // it shared by its lists.
    std::vector<std::pair<Growth, std::size_t>> innerGrowths;  // and the inner element's held bytes
    for (const FoundList& inner : ListsOf(element, prefix)) {
      const std::optional<Growth> found = PlanGrowth(inner, source.image, locate);
      if (found && found->countAt >= growth->start && found->insertAt <= growth->insertAt) {
        innerGrowths.emplace_back(*found, inner.elements[found->element]->RecordBytes() + found->length);
      }
    }
    if (innerGrowths.empty()) continue;
    const auto outer = std::max<std::size_t>(
        1, std::min<std::size_t>(room, static_cast<std::size_t>(std::sqrt(budget.bytes / growth->length))));
    const std::size_t share =
        (budget.bytes / outer > growth->length ? budget.bytes / outer - growth->length : 0) / innerGrowths.size();
    std::vector<ProductWrite> innerWrites;
    std::size_t innerHeld = 0;
    for (const auto& [inner, innerBytes] : innerGrowths) {
      const std::size_t more = std::min(share / inner.length, budget.elements / outer);
      if (more == 0) continue;
      for (ProductWrite& write :
           GrowthWrites(inner, Slice(source.image, inner.start, inner.length), more, growth->start)) {
        innerWrites.push_back(std::move(write));
      }
      innerHeld += more * innerBytes;
    }
    if (innerWrites.empty()) continue;
    std::vector<std::uint8_t> grown = ProductImage(bytes, innerWrites);
    const std::size_t grownHeld = outer * (held + grown.size() + innerHeld);
    ProductCase nested{field, "product/grown-list/nested", GrowthWrites(*growth, std::move(grown), outer), {}, grownHeld};
    members(nested);
    out.push_back(std::move(nested));
  }
}

namespace {

// The integers of each shape inside list elements that the file holds more
// than once, by shape in the order of their first, with the list depths at
// which they look like indices: every clean value lies in -1..the count of
// its own list at that depth (it could name an entry of it, or the end)
// and one is 2 or more (not a flag); and each list's count by its name.
struct IndexShapes {
  std::vector<std::string> order;
  std::map<std::string, std::vector<const StoredNumber*>> numbers;
  std::map<std::string, std::vector<bool>> depths;  // whether each depth fits
  std::map<std::string, long> counts;  // "m_vCharas[2].m_vFlow" -> its count
};

IndexShapes FindIndexShapes(const std::vector<StoredNumber>& all) {
  IndexShapes found;
  for (const StoredNumber& number : all) {
    for (const ListIndex& index : ListIndices(number.name)) {
      long& count = found.counts[number.name.substr(0, index.at)];
      count = std::max(count, index.index + 1);
    }
  }
  std::map<std::string, long long> largest;
  for (const StoredNumber& number : all) {
    const std::vector<ListIndex> indices = ListIndices(number.name);
    if (number.address == nullptr || number.size == 8 || indices.empty()) continue;
    std::vector<const StoredNumber*>& numbers = found.numbers[number.shape];
    std::vector<bool>& fits = found.depths[number.shape];
    if (numbers.empty()) {
      found.order.push_back(number.shape);
      fits.assign(indices.size(), true);
    }
    numbers.push_back(&number);
    const long long value = ValueOf(number);
    largest[number.shape] = std::max(largest[number.shape], value);
    for (std::size_t depth = 0; depth < indices.size() && depth < fits.size(); ++depth) {
      if (value < -1 || value > found.counts[number.name.substr(0, indices[depth].at)]) fits[depth] = false;
    }
  }
  std::erase_if(found.order, [&](const std::string& shape) {
    const std::vector<bool>& fits = found.depths[shape];
    return found.numbers[shape].size() < 2 || largest[shape] < 2 || std::find(fits.begin(), fits.end(), true) == fits.end();
  });
  return found;
}

// Cases of every number of each index shape at a value of its own, by
// each depth that fits (or one value for all); a case that changes no
// number's value, or gives the values of an earlier case, is left out.
void IndexCases(const ProductSource& source, const IndexShapes& shapes, std::set<std::string>& seen,
                const std::string& family, const std::vector<std::pair<std::string, int>>& kinds,
                const std::function<long(const StoredNumber&, const std::vector<ListIndex>&, const std::string& kind,
                                         int depth, const IndexShapes&)>& valueOf,
                std::vector<ProductCase>& out) {
  for (const std::string& shape : shapes.order) {
    if (!seen.insert(source.keyOf(shape) + " " + family).second) continue;
    const std::vector<const StoredNumber*>& numbers = shapes.numbers.at(shape);
    const auto placed = Placed(numbers, source.save);
    if (placed.empty()) continue;
    const std::vector<bool>& fits = shapes.depths.at(shape);
    std::set<std::vector<std::vector<std::uint8_t>>> made;  // each case's values, once
    for (const auto& [kind, byDepth] : kinds) {
      for (std::size_t depth = 0; depth < (byDepth ? fits.size() : 1); ++depth) {
        if (byDepth && !fits[depth]) continue;
        ProductCase product{shape, "product/" + family + "/" + kind + (byDepth ? "@" + std::to_string(depth) : ""),
                            {}, {}};
        bool changes = false;
        for (const auto& [number, offset] : placed) {
          const long value = valueOf(*number, ListIndices(number->name), kind, static_cast<int>(depth), shapes);
          changes = changes || value != ValueOf(*number);
          product.writes.push_back({offset, number->size, LittleEndian(static_cast<std::uint64_t>(value), number->size)});
        }
        AddMembers(product, *numbers.front());
        std::vector<std::vector<std::uint8_t>> values;
        for (const ProductWrite& write : product.writes) values.push_back(write.bytes);
        if (changes && made.insert(std::move(values)).second) out.push_back(std::move(product));
      }
    }
  }
}

}  // namespace

void OneEntryCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out) {
  // The file's outermost lists by their counts: a reference equal to
  // another list's count is one past that list's end.
  const IndexShapes shapes = FindIndexShapes(source.numbers);
  std::vector<std::pair<std::string, int>> kinds{{"first", 0}, {"last", 1}, {"count", 1}};
  std::map<std::string, long> outerCounts;
  for (const auto& [name, count] : shapes.counts) {
    if (!name.empty() && name.find('[') == std::string::npos) {
      outerCounts.emplace(name, count);
      kinds.emplace_back("count-of/" + name, 0);
    }
  }
  IndexCases(source, shapes, seen, "one-entry", kinds,
             [&outerCounts](const StoredNumber& number, const std::vector<ListIndex>& indices, const std::string& kind,
                            int depth, const IndexShapes& shapes) -> long {
               if (kind == "first") return 0;
               if (kind.starts_with("count-of/")) return outerCounts.at(kind.substr(9));
               const long count = shapes.counts.at(number.name.substr(0, indices[depth].at));
               return kind == "last" ? count - 1 : count;
             },
             out);
}

void OwnEntryCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out,
                   const GrowthBudget& budget) {
  const IndexShapes shapes = FindIndexShapes(source.numbers);
  IndexCases(source, shapes, seen, "own-entry", {{"own", 1}, {"next", 1}},
             [](const StoredNumber&, const std::vector<ListIndex>& indices, const std::string& kind, int depth,
                const IndexShapes&) { return indices[depth].index + (kind == "next" ? 1 : 0); },
             out);
  // The chain of "next" through its list grown by copies of one of its
  // elements, each copy naming the next: a list naming itself and grown.
  const auto locate = [&source](const StoredNumber& number) { return LocateNumber(number, source.save); };
  std::map<std::string, FoundList> lists;
  for (FoundList& list : AllLists(source)) lists.emplace(list.name, std::move(list));
  for (const std::string& shape : shapes.order) {
    if (!seen.insert(source.keyOf(shape) + " own-entry grown").second) continue;
    const std::vector<const StoredNumber*>& numbers = shapes.numbers.at(shape);
    const auto placed = Placed(numbers, source.save);
    if (placed.empty()) continue;
    const std::vector<bool>& fits = shapes.depths.at(shape);
    for (std::size_t depth = 0; depth < fits.size(); ++depth) {
      if (!fits[depth]) continue;
      const auto list = lists.find(numbers.front()->name.substr(0, ListIndices(numbers.front()->name)[depth].at));
      if (list == lists.end()) continue;
      const std::optional<Growth> growth = PlanGrowth(list->second, source.image, locate);
      if (!growth) continue;
      const std::size_t room = MostElements(list->second, budget) > growth->count
                                   ? MostElements(list->second, budget) - growth->count
                                   : 0;
      const std::size_t copies = std::min(room, budget.bytes / growth->length);
      if (copies == 0) continue;
      ProductCase product{shape, "product/own-entry/next-grown@" + std::to_string(depth), {}, {}};
      std::vector<CopyNumber> numbered;
      for (const auto& [number, offset] : placed) {
        const long next = ListIndices(number->name)[depth].index + 1;
        product.writes.push_back({offset, number->size, LittleEndian(static_cast<std::uint64_t>(next), number->size)});
        if (offset >= growth->start && static_cast<std::size_t>(offset - growth->start) + number->size <= growth->length) {
          numbered.push_back({static_cast<std::size_t>(offset - growth->start), number->size,
                              static_cast<long long>(growth->count) + 1});
        }
      }
      if (numbered.empty()) continue;
      std::vector<ProductWrite> grown = GrowthWrites(*growth, Slice(source.image, growth->start, growth->length), copies);
      grown.back().numbered = std::move(numbered);
      product.writes.insert(product.writes.end(), grown.begin(), grown.end());
      product.heldBytes = copies * (list->second.elements[growth->element]->RecordBytes() + growth->length);
      AddMembers(product, *numbers.front());
      out.push_back(std::move(product));
    }
  }
}

void LargestFileCases(const ProductSource& source, const std::function<std::size_t(const std::string&)>& sizeOf,
                      std::vector<ProductCase>& out, const GrowthBudget& budget) {
  if (!IsDatabaseFile(source)) return;
  const auto locate = [&source](const StoredNumber& number) { return LocateNumber(number, source.save); };
  const FoundList entries = EntriesOf(source);
  const std::optional<Growth> growth = PlanGrowth(entries, source.image, locate);
  // Each entry's file names: where each length word lies, and its text.
  struct Name {
    long at;
    std::uint32_t length;
    std::string text;
  };
  std::map<std::string, std::vector<Name>> names;  // by the string's member
  std::vector<std::string> order;
  for (const SweptRecord& record : source.records) {
    const int version = static_cast<int>(g_nDataVersion);
    const std::vector<cEdField> fields = record.record->FieldTable(version);
    const std::vector<cEdStringField> strings = record.record->StringTable(version);
    const long start = PlaceRecord(fields, source.image, locate);
    if (start < 0) continue;
    long at = start + 4;
    for (const cEdField& field : fields) at += static_cast<long>(field.count) * field.size;
    if (U32In(source.image, at) != strings.size()) continue;
    at += 4;
    for (const cEdStringField& entry : strings) {
      const std::uint32_t length = U32In(source.image, at);
      if (length == 0 || static_cast<std::size_t>(at) + 4 + (length > 1 ? length : 0) > source.image.size()) break;
      if (std::string_view(entry.name).find("File") != std::string_view::npos) {
        if (!names.contains(entry.name)) order.push_back(entry.name);
        names[entry.name].push_back({at, length, entry.Text()});
      }
      at += 4 + (length > 1 ? static_cast<long>(length) : 0);
    }
  }
  for (const std::string& member : order) {
    const std::vector<Name>& named = names[member];
    // Renaming a name that is not the largest's: its length word and text.
    const auto renames = [](const Name& name) { return 4 + static_cast<int>(name.length > 1 ? name.length : 0); };
    const Name* largest = nullptr;
    std::size_t largestSize = 0;
    for (const Name& name : named) {
      const std::size_t size = name.text.empty() ? 0 : sizeOf(name.text);
      if (size > largestSize) {
        largest = &name;
        largestSize = size;
      }
    }
    if (largest == nullptr) continue;
    ProductCase product{"[]." + member, "product/one-entry/largest-file", {}, {}};
    std::vector<std::uint8_t> text = LittleEndian(largest->text.size() + 1, 4);
    text.insert(text.end(), largest->text.begin(), largest->text.end());
    text.push_back(0);
    for (const Name& name : named) {
      if (name.text != largest->text) product.writes.push_back({name.at, renames(name), text});
    }
    // The string's member under the classes its entry's numbers name.
    for (const StoredNumber& number : source.numbers) {
      if (number.fields.empty() || !number.name.starts_with("[")) continue;
      std::vector<std::string> fields;
      for (const std::string& field : number.fields) fields.push_back(field.substr(0, field.find("::")) + "::" + member);
      product.members.push_back(fields);
      break;
    }
    std::optional<ProductCase> grown;
    if (growth) {
      // The same, with the entries grown by copies of one that names the
      // largest file too: a cost by the entry naming it grows with them.
      std::vector<std::uint8_t> copy = Slice(source.image, growth->start, growth->length);
      for (const Name& name : named) {
        if (name.at >= growth->start && name.at < growth->insertAt && name.text != largest->text) {
          copy = ProductImage(copy, {{name.at - growth->start, renames(name), text}});
        }
      }
      const std::size_t most = MostElements(entries, budget);
      const std::size_t room = most > growth->count ? most - growth->count : 0;
      const std::size_t copies = std::min(room, budget.bytes / copy.size());
      if (copies > 0) {
        const std::size_t held = copies * (source.records[growth->element].record->RecordBytes() + copy.size());
        grown = ProductCase{product.field, "product/grown-list/largest-file", product.writes, product.members, held};
        for (ProductWrite& write : GrowthWrites(*growth, std::move(copy), copies)) grown->writes.push_back(std::move(write));
      }
    }
    if (!product.writes.empty()) out.push_back(std::move(product));
    if (grown) out.push_back(std::move(*grown));
  }
}

ProductCase MadeTogether(const ProductCase& played, const ProductCase& beside, std::size_t besideFile,
                         const std::string& besideFileName, const std::string& value) {
  ProductCase together{played.field + " with " + besideFileName + " " + beside.field, value, played.writes,
                       played.members, played.heldBytes + beside.heldBytes};
  for (const std::vector<std::string>& fields : beside.members) {
    if (std::find(together.members.begin(), together.members.end(), fields) == together.members.end()) {
      together.members.push_back(fields);
    }
  }
  together.beside = ProductCase::Beside{besideFile, beside.writes};
  return together;
}
