#include "sweep/stored_numbers.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "model/record/record.h"

namespace {

long long IntegerAt(const void* address, int size, bool isSigned) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, address, static_cast<std::size_t>(size));
  if (!isSigned || size == 4) return isSigned ? static_cast<std::int32_t>(bits) : bits;
  const std::uint32_t sign = 1u << (8 * size - 1);
  return static_cast<long long>(bits ^ sign) - sign;
}

std::uint32_t U32At(const std::vector<std::uint8_t>& image, long offset) {
  std::uint32_t value = 0;
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > image.size()) return 0xFFFFFFFFu;
  std::memcpy(&value, image.data() + offset, 4);
  return value;
}

// The record's class and the classes it derives from, each by its own name
// without namespaces or template arguments ("cEdScrEffect", "cEdEffectDef"),
// up to the record base.
std::vector<std::string> RecordClasses(const cEdRecord& record) {
  std::vector<std::string> names;
  for (const std::type_info* type = &typeid(record); type != nullptr && *type != typeid(cEdRecord);) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    if (status != 0) break;
    std::string name = demangled;
    std::free(demangled);
    name.resize(std::min(name.size(), name.find('<')));
    names.push_back(name.substr(name.rfind(':') + 1));
    const auto* derived = dynamic_cast<const abi::__si_class_type_info*>(type);
    type = derived != nullptr ? derived->__base_type : nullptr;
  }
  return names;
}

// The member named (an element's, "m_vTexts[2]", is its list's) under each
// of the classes: "class::member".
std::vector<std::string> MemberOf(const std::vector<std::string>& classes, const char* name) {
  const std::string member(name, std::strcspn(name, "["));
  std::vector<std::string> fields;
  for (const std::string& owner : classes) fields.push_back(owner + "::" + member);
  return fields;
}

// The kind of a record that has one (a command, a condition, an effect):
// "{12}", else "".
std::string KindOf(const std::vector<cEdField>& fields) {
  for (const cEdField& field : fields) {
    if (field.address != nullptr && std::strcmp(field.name, "m_nKind") == 0 && field.count == 1) {
      return "{" + std::to_string(IntegerAt(field.address, field.size, field.isSigned)) + "}";
    }
  }
  return "";
}

// A selecting value: an operation, a target, an item, a flag.
bool Selecting(long long value) { return value >= 0 && value < 16; }

// A selecting field of a record without a kind: one value whose name ends
// in "Kind", "Pattern" or "Mode" (a shot's pattern and movement, a move's
// position mode and coordinate kind, a character's graphic kind).
bool SelectingField(const cEdField& field) {
  const std::string_view name = field.name;
  return field.address != nullptr && field.count == 1 && field.size != 8 &&
         (name.ends_with("Kind") || name.ends_with("Pattern") || name.ends_with("Mode"));
}

// The values of a record's selecting fields, by name: "{Pattern=3,MoveKind=*}"
// (a value too large to select is "*"); "" for a record with a kind, whose
// kind shapes it, or with no such field.
std::string OwnSelectors(const std::vector<cEdField>& fields) {
  if (!KindOf(fields).empty()) return "";
  std::string text;
  for (const cEdField& field : fields) {
    if (!SelectingField(field)) continue;
    const long long value = IntegerAt(field.address, field.size, field.isSigned);
    const std::string_view name = field.name;
    text += (text.empty() ? "{" : ",") + std::string(name.substr(name.starts_with("m_n") ? 3 : 0)) + "=" +
            (Selecting(value) ? std::to_string(value) : "*");
  }
  return text.empty() ? "" : text + "}";
}

// The record's small integer values other than the one at `self`: in a
// record with a kind, what selects what its other numbers mean ("(0,3,*,1)").
std::string Selectors(const std::vector<cEdField>& fields, const void* self) {
  std::string text = "(";
  for (const cEdField& field : fields) {
    if (field.address == nullptr || field.size == 8 || std::strcmp(field.name, "m_nKind") == 0) continue;
    for (int i = 0; i < field.count; ++i) {
      const auto* at = static_cast<const std::uint8_t*>(field.address) + static_cast<std::size_t>(i) * field.size;
      const long long value = IntegerAt(at, field.size, field.isSigned);
      text += at == self || !Selecting(value) ? "*" : std::to_string(value);
      text += ",";
    }
  }
  return text + ")";
}

// The other elements of a kind record's parameter list at selecting
// values: "m_vParam[2]=3".
std::vector<std::string> SelectedBy(const char* name, const void* address, int size, int count, bool isSigned,
                                    int self) {
  std::vector<std::string> selected;
  for (int j = 0; j < count; ++j) {
    if (j == self) continue;
    const long long value =
        IntegerAt(static_cast<const std::uint8_t*>(address) + static_cast<std::size_t>(j) * size, size, isSigned);
    if (Selecting(value)) selected.push_back(std::string(name) + "[" + std::to_string(j) + "]=" + std::to_string(value));
  }
  return selected;
}

class cNumberCollector : public cRecordVisitor {
 public:
  cNumberCollector(std::vector<StoredNumber>& out, std::size_t& skipped) : m_Out(out), m_nSkipped(skipped) {}

  void Record(cEdRecord& record, const std::string& prefix, const std::string& shape) {
    const std::string outer = m_strPrefix, outerShape = m_strShape, outerOwn = m_strOwnShape;
    const std::vector<cEdField>* outerFields = m_pKindFields;
    const std::vector<std::string> outerClasses = m_vClasses;
    m_vClasses = RecordClasses(record);
    m_strPrefix = prefix;
    m_strShape = shape;
    const std::vector<cEdField> fields = record.FieldTable(static_cast<int>(g_nDataVersion));
    // A command's or condition's parameters mean what its kind and its
    // selecting parameters make of them, those kept in its tail (a
    // command's parameter list) as well as its fields; the kind shapes the
    // records of its tail too. A record without a kind is shaped by its own
    // selecting fields, which shape its own numbers alone: the records it
    // holds do not multiply by them.
    const std::string kind = KindOf(fields);
    m_strShape += kind;
    m_strOwnShape = OwnSelectors(fields);
    m_pKindFields = kind.empty() ? nullptr : &fields;
    for (const cEdField& field : fields) {
      if (field.address != nullptr) Value(field.name, field.address, field.size, field.count, field.isSigned);
    }
    const bool outerTail = m_bKindTail;
    m_bKindTail = !kind.empty();
    record.VisitTail(*this);
    m_bKindTail = outerTail;
    m_strPrefix = outer;
    m_strShape = outerShape;
    m_strOwnShape = outerOwn;
    m_pKindFields = outerFields;
    m_vClasses = outerClasses;
  }

  void BeginList(const char* name, std::size_t) override {
    m_Lists.push_back({m_strPrefix + name, m_strShape + name + "[].", 0});
  }
  void Element(cEdRecord& element) override {
    List& list = m_Lists.back();
    Record(element, list.name + "[" + std::to_string(list.next++) + "].", list.shape);
  }
  void EndList() override { m_Lists.pop_back(); }
  void Value(const char* name, const void* address, int size, int count, bool isSigned) override {
    for (int i = 0; i < count; ++i) {
      const bool sampled = m_pKindFields != nullptr || count <= kSampledArray || i < 2 || i == count / 2 || i == count - 1;
      if (!sampled) {
        ++m_nSkipped;
        continue;
      }
      std::string full = m_strPrefix + name;
      std::string shape = m_strShape + m_strOwnShape + name;
      if (count > 1) {
        full += "[" + std::to_string(i) + "]";
        shape += "[" + std::to_string(i) + "]";
      }
      // The visitor hands out the record's own members, which the sweep sets.
      void* at = static_cast<std::uint8_t*>(const_cast<void*>(address)) + static_cast<std::size_t>(i) * size;
      if (m_pKindFields != nullptr) shape += Selectors(*m_pKindFields, at);
      StoredNumber number{full, shape, at, size, isSigned};
      if (m_bKindTail && count > 1) number.selectedBy = SelectedBy(name, address, size, count, isSigned, i);
      number.fields = MemberOf(m_vClasses, name);
      if (count == 2) {
        // A width and a height stored as one field of two (AddFieldPair)
        // are members of their own.
        const std::vector<std::string> pair = MemberOf(m_vClasses, (std::string(name) + (i == 0 ? "W" : "H")).c_str());
        number.fields.insert(number.fields.end(), pair.begin(), pair.end());
      }
      m_Out.push_back(number);
    }
  }
  void Text(const char*, const std::string&) override {}

 private:
  struct List {
    std::string name, shape;
    int next;
  };
  std::vector<StoredNumber>& m_Out;
  std::size_t& m_nSkipped;
  std::string m_strPrefix, m_strShape;
  std::string m_strOwnShape;  // the record's own selectors (OwnSelectors)
  const std::vector<cEdField>* m_pKindFields = nullptr;
  bool m_bKindTail = false;  // visiting the tail of a record with a kind
  std::vector<std::string> m_vClasses;
  std::vector<List> m_Lists;
};

}  // namespace

bool MeetsUnmetShape(std::set<std::string>& met, const std::string& key, const StoredNumber& number) {
  bool unmet = met.insert(key).second;
  for (const std::string& selector : number.selectedBy) unmet = met.insert(key + " with " + selector).second || unmet;
  return unmet;
}

long PlaceRecord(const std::vector<cEdField>& fields, const std::vector<std::uint8_t>& image,
                 const std::function<long(const StoredNumber&)>& locate) {
  long before = 0;
  for (const cEdField& field : fields) {
    if (field.address != nullptr) {
      const long at = locate({field.name, "", field.address, field.size, field.isSigned});
      if (at >= 0) {
        const long start = at - before - 4;
        return start >= 0 && U32At(image, start) == fields.size() ? start : -1;
      }
    }
    before += static_cast<long>(field.count) * field.size;
  }
  return -1;
}

namespace {

// The size words of records whose shape was not met before, each record
// placed by one of its located fields.
class cSizeWordCollector : public cRecordVisitor {
 public:
  cSizeWordCollector(const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                     std::set<std::string>& seen, std::vector<StoredNumber>& out)
      : m_Image(image),
        m_Save(save),
        m_Locate([&save](const StoredNumber& number) { return LocateNumber(number, save); }),
        m_Seen(seen),
        m_Out(out) {}

  // The record's words; its offset in the image, or -1 when not found.
  long Record(cEdRecord& record, const std::string& prefix, const std::string& shape) {
    const std::vector<cEdField> fields = record.FieldTable(static_cast<int>(g_nDataVersion));
    const std::vector<cEdStringField> strings = record.StringTable(static_cast<int>(g_nDataVersion));
    const std::string ownShape = shape + KindOf(fields);
    long start = -1;
    const bool wanted = m_Seen.insert(ownShape).second;
    if (wanted) {
      start = Place(fields);
      if (start >= 0) Words(fields, strings, start, prefix, ownShape, RecordClasses(record));
    }
    m_Lists.push_back({prefix, ownShape, "", RecordClasses(record)});
    record.VisitTail(*this);
    m_Lists.pop_back();
    return start;
  }

  void BeginList(const char* name, std::size_t count) override {
    Frame& frame = m_Lists.back();
    frame.list = name;
    frame.count = count;
    frame.next = 0;
  }
  void Element(cEdRecord& element) override {
    Frame& frame = m_Lists.back();
    const std::string name = frame.prefix + frame.list;
    const std::vector<std::string> list = MemberOf(frame.classes, frame.list.c_str());
    const std::string shape = frame.shape + frame.list + "[].";
    const std::size_t index = frame.next++;
    const std::string countShape = frame.shape + frame.list + "#count";
    const bool countWanted = index == 0 && !m_Seen.contains(countShape);
    const std::size_t count = frame.count;
    const long start = Record(element, name + "[" + std::to_string(index) + "].", shape);
    if (!countWanted) return;
    long at = start >= 0 ? start : -1;
    if (at < 0) {
      // The element's shape was placed before: place this one now.
      at = Place(element.FieldTable(static_cast<int>(g_nDataVersion)));
    }
    if (at >= 4 && U32At(m_Image, at - 4) == count) {
      m_Seen.insert(countShape);
      Add(name + "#count", countShape, at - 4, eValues::Count, list, element.RecordBytes());
    }
  }
  void EndList() override {}
  void Value(const char* name, const void* address, int size, int count, bool isSigned) override {
    // A value list's count word lies before its first element.
    Frame& frame = m_Lists.back();
    const std::string countShape = frame.shape + name + "#count";
    if (count == 0 || m_Seen.contains(countShape)) return;
    m_Seen.insert(countShape);
    const long at = m_Locate({name, countShape, const_cast<void*>(address), size, isSigned});
    if (at >= 4 && U32At(m_Image, at - 4) == static_cast<std::uint32_t>(count)) {
      Add(frame.prefix + name + "#count", countShape, at - 4, eValues::Count, MemberOf(frame.classes, name));
    }
  }
  // A text of a list: its length word lies where the saves of the text
  // empty and of one character first differ.
  void Text(const char* name, const std::string& text) override {
    Frame& frame = m_Lists.back();
    const std::string shape = frame.shape + name + "#length";
    if (!m_Seen.insert(shape).second) return;
    auto& member = const_cast<std::string&>(text);  // the record's own, which the sweep sets
    const std::string kept = member;
    member.clear();
    const std::vector<std::uint8_t> empty = m_Save();
    member = "x";
    const std::vector<std::uint8_t> one = m_Save();
    member = kept;
    std::size_t at = 0;
    while (at < empty.size() && at < one.size() && empty[at] == one[at]) ++at;
    if (at + 4 > empty.size() || U32At(empty, static_cast<long>(at)) != 1 || U32At(one, static_cast<long>(at)) != 2) return;
    const std::size_t length = std::strlen(kept.c_str());
    if (U32At(m_Image, static_cast<long>(at)) != (length == 0 ? 1u : length + 1)) return;
    Add(frame.prefix + name + "#length", shape, static_cast<long>(at), eValues::Length, MemberOf(frame.classes, name));
  }

 private:
  struct Frame {
    std::string prefix, shape, list;
    std::vector<std::string> classes;
    std::size_t count = 0, next = 0;
  };

  long Place(const std::vector<cEdField>& fields) { return PlaceRecord(fields, m_Image, m_Locate); }

  // The field count, the string count and each string's length word.
  void Words(const std::vector<cEdField>& fields, const std::vector<cEdStringField>& strings, long start,
             const std::string& prefix, const std::string& shape, const std::vector<std::string>& classes) {
    Add(prefix + "#fields", shape + "#fields", start, eValues::Extremes);
    long at = start + 4;
    for (const cEdField& field : fields) at += static_cast<long>(field.count) * field.size;
    if (U32At(m_Image, at) != strings.size()) return;
    Add(prefix + "#strings", shape + "#strings", at, eValues::Extremes);
    at += 4;
    for (const cEdStringField& entry : strings) {
      const std::uint32_t length = U32At(m_Image, at);
      const std::size_t text = std::strlen(entry.Text().c_str());
      if (length != (text == 0 ? 1u : text + 1)) return;
      Add(prefix + entry.name + "#length", shape + entry.name + "#length", at, eValues::Length,
          MemberOf(classes, entry.name));
      at += 4 + (length > 1 ? static_cast<long>(length) : 0);
    }
  }

  void Add(const std::string& name, const std::string& shape, long offset, eValues values,
           std::vector<std::string> fields = {}, std::size_t elementBytes = 0) {
    StoredNumber number{name, shape, nullptr, 4, false, values};
    number.offset = offset;
    number.fields = std::move(fields);
    number.elementBytes = elementBytes;
    m_Out.push_back(number);
  }

  const std::vector<std::uint8_t>& m_Image;
  const std::function<std::vector<std::uint8_t>()>& m_Save;
  const std::function<long(const StoredNumber&)> m_Locate;
  std::set<std::string>& m_Seen;
  std::vector<StoredNumber>& m_Out;
  std::vector<Frame> m_Lists;
};

// The two saves with the number at each of two values; the offset of the
// one run of bytes in which they differ when it holds exactly the number's
// two values, else -1.
long PlaceBetween(const StoredNumber& number, const std::function<std::vector<std::uint8_t>()>& save,
                  const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& two) {
  const std::size_t size = one.size();
  std::memcpy(number.address, one.data(), size);
  const std::vector<std::uint8_t> first = save();
  std::memcpy(number.address, two.data(), size);
  const std::vector<std::uint8_t> second = save();
  if (first.size() != second.size()) return -1;
  std::size_t begin = first.size(), end = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] == second[i]) continue;
    if (begin == first.size()) begin = i;
    end = i + 1;
  }
  if (begin == first.size()) return -1;
  // The run lies inside the number's bytes; the bytes around it that both
  // values share are the number's too.
  long found = -1;
  for (std::size_t at = end >= size ? end - size : 0; at <= begin && at + size <= first.size(); ++at) {
    if (std::memcmp(first.data() + at, one.data(), size) == 0 && std::memcmp(second.data() + at, two.data(), size) == 0) {
      if (found != -1) return -1;
      found = static_cast<long>(at);
    }
  }
  return found;
}

}  // namespace

std::vector<std::uint8_t> LittleEndian(std::uint64_t value, int size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

std::vector<std::uint8_t> DoubleBytes(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return LittleEndian(bits, 8);
}

void CollectNumbers(cEdRecord& record, const std::string& prefix, const std::string& shape,
                    std::vector<StoredNumber>& out, std::size_t& skipped) {
  cNumberCollector collector(out, skipped);
  collector.Record(record, prefix, shape);
}

void CollectSizeWords(cEdRecord& record, const std::string& prefix, const std::string& shape,
                      const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                      std::set<std::string>& seen, std::vector<StoredNumber>& out) {
  cSizeWordCollector collector(image, save, seen, out);
  collector.Record(record, prefix, shape);
}

long LocateNumber(const StoredNumber& number, const std::function<std::vector<std::uint8_t>()>& save) {
  const auto size = static_cast<std::size_t>(number.size);
  std::uint8_t kept[8];
  std::memcpy(kept, number.address, size);
  // Two patterns that differ in every bit (as doubles both are ordinary
  // numbers); then 1 and 2, which a validating writer keeps.
  long found = PlaceBetween(number, save, std::vector<std::uint8_t>(size, 0x5A), std::vector<std::uint8_t>(size, 0xA5));
  if (found < 0) {
    found = size == 8 ? PlaceBetween(number, save, DoubleBytes(1), DoubleBytes(2))
                      : PlaceBetween(number, save, LittleEndian(1, number.size), LittleEndian(2, number.size));
  }
  std::memcpy(number.address, kept, size);
  return found;
}

std::vector<ExtremeValue> ExtremeValues(int size) {
  switch (size) {
    case 1:
      return {{"0x7F", {0x7F}}, {"0x80", {0x80}}, {"0xFF", {0xFF}}};
    case 2:
      return {{"0x7FFF", LittleEndian(0x7FFF, 2)},
              {"0x8000", LittleEndian(0x8000, 2)},
              {"0x8001", LittleEndian(0x8001, 2)},
              {"0xFFFF", LittleEndian(0xFFFF, 2)}};
    case 3:
      return {{"0x7FFFFF", LittleEndian(0x7FFFFF, 3)}, {"0x800000", LittleEndian(0x800000, 3)},
              {"0xFFFFFF", LittleEndian(0xFFFFFF, 3)}};
    case 4:
      return {{"INT_MIN", LittleEndian(0x80000000u, 4)}, {"INT_MIN+1", LittleEndian(0x80000001u, 4)},
              {"-1", LittleEndian(0xFFFFFFFFu, 4)},      {"2^26", LittleEndian(1u << 26, 4)},
              {"2^27", LittleEndian(1u << 27, 4)},       {"INT_MAX", LittleEndian(0x7FFFFFFFu, 4)}};
    default:
      return {{"1e300", DoubleBytes(1e300)},
              {"-1e300", DoubleBytes(-1e300)},
              {"NaN", DoubleBytes(std::numeric_limits<double>::quiet_NaN())},
              {"+inf", DoubleBytes(std::numeric_limits<double>::infinity())},
              {"-inf", DoubleBytes(-std::numeric_limits<double>::infinity())}};
  }
}

std::vector<ExtremeValue> ValuesOf(const StoredNumber& number, const std::vector<std::uint8_t>& image) {
  const std::size_t after = number.offset >= 0 ? image.size() - static_cast<std::size_t>(number.offset) - 4 : 0;
  std::vector<ExtremeValue> values;
  switch (number.values) {
    case eValues::Extremes:
      values = ExtremeValues(number.size);
      break;
    case eValues::Header:
      if (number.size == 8) {
        // A media header's 64-bit number (a granule position).
        values = {{"INT64_MIN", LittleEndian(1ull << 63, 8)},
                  {"-1", LittleEndian(~0ull, 8)},
                  {"2^32", LittleEndian(1ull << 32, 8)},
                  {"INT64_MAX", LittleEndian(~0ull >> 1, 8)}};
      } else {
        values = ExtremeValues(number.size);
      }
      values.insert(values.begin(), {{"0", LittleEndian(0, number.size)}, {"1", LittleEndian(1, number.size)}});
      break;
    case eValues::Count: {
      // The claims: every byte left an element, every 8 bytes (a record of no
      // fields and no strings) one, and 2^20 elements with the zero bytes of
      // as many empty records after the word.
      values = {{"rest", LittleEndian(after, 4)}, {"rest/8", LittleEndian(after / 8, 4)}};
      ExtremeValue million{"2^20 records", LittleEndian(1u << 20, 4)};
      million.padCount = std::size_t{8} << 20;
      million.heldBytes = number.elementBytes << 20;
      values.push_back(million);
      values.push_back({"2^31-1", LittleEndian(0x7FFFFFFFu, 4)});
      values.push_back({"2^32-1", LittleEndian(0xFFFFFFFFu, 4)});
      break;
    }
    case eValues::Length: {
      values = {{"rest", LittleEndian(after, 4)},
                {"2^31-1", LittleEndian(0x7FFFFFFFu, 4)},
                {"2^32-1", LittleEndian(0xFFFFFFFFu, 4)}};
      // The text replaced by one of 2^27 characters.
      const std::uint32_t old = U32At(image, number.offset);
      ExtremeValue text{"2^27 characters", LittleEndian((1u << 27) + 1, 4)};
      text.padCount = std::size_t{1} << 27;
      text.padByte = 'A';
      text.tail = {0};
      text.replaced = 4 + (old > 1 ? old : 0);
      values.push_back(text);
      break;
    }
    case eValues::Decimal:
      for (const char* text : {"-2147483648", "-1", "0", "1", "2147483647", "2147483648", "4294967295",
                               "99999999999999999999"}) {
        values.push_back({text, std::vector<std::uint8_t>(text, text + std::strlen(text))});
      }
      break;
  }
  if (number.bigEndian) {
    for (ExtremeValue& value : values) std::reverse(value.bytes.begin(), value.bytes.end());
  }
  return values;
}

std::vector<std::uint8_t> WithValue(const std::vector<std::uint8_t>& image, long offset, int size,
                                    const ExtremeValue& value) {
  const auto at = static_cast<std::size_t>(offset);
  const std::size_t replaced = value.replaced != 0 ? value.replaced : static_cast<std::size_t>(size);
  std::vector<std::uint8_t> out;
  out.reserve(image.size() + value.bytes.size() + value.padCount + value.tail.size());
  out.insert(out.end(), image.begin(), image.begin() + static_cast<long>(at));
  out.insert(out.end(), value.bytes.begin(), value.bytes.end());
  out.insert(out.end(), value.padCount, value.padByte);
  out.insert(out.end(), value.tail.begin(), value.tail.end());
  out.insert(out.end(), image.begin() + static_cast<long>(std::min(at + replaced, image.size())), image.end());
  return out;
}
