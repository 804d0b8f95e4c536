#include "sweep/stored_numbers.h"

#include <cstring>
#include <limits>

#include "model/record/record.h"

namespace {

long long IntegerAt(const void* address, int size, bool isSigned) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, address, static_cast<std::size_t>(size));
  if (!isSigned || size == 4) return isSigned ? static_cast<std::int32_t>(bits) : bits;
  const std::uint32_t sign = 1u << (8 * size - 1);
  return static_cast<long long>(bits ^ sign) - sign;
}

class cNumberCollector : public cRecordVisitor {
 public:
  cNumberCollector(std::vector<StoredNumber>& out, std::size_t& skipped) : m_Out(out), m_nSkipped(skipped) {}

  void Record(cEdRecord& record, const std::string& prefix, const std::string& shape) {
    const std::string outer = m_strPrefix, outerShape = m_strShape;
    m_strPrefix = prefix;
    m_strShape = shape;
    const std::vector<cEdField> fields = record.FieldTable(static_cast<int>(g_nDataVersion));
    // A command's or condition's parameters mean what its kind makes of them.
    for (const cEdField& field : fields) {
      if (field.address != nullptr && std::strcmp(field.name, "m_nKind") == 0 && field.count == 1) {
        m_strShape += "{" + std::to_string(IntegerAt(field.address, field.size, field.isSigned)) + "}";
      }
    }
    for (const cEdField& field : fields) {
      if (field.address != nullptr) Value(field.name, field.address, field.size, field.count, field.isSigned);
    }
    record.VisitTail(*this);
    m_strPrefix = outer;
    m_strShape = outerShape;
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
      const bool sampled = count <= kSampledArray || i < 2 || i == count / 2 || i == count - 1;
      if (!sampled) {
        ++m_nSkipped;
        continue;
      }
      std::string full = m_strPrefix + name;
      std::string shape = m_strShape + name;
      if (count > 1) {
        full += "[" + std::to_string(i) + "]";
        shape += "[" + std::to_string(i) + "]";
      }
      // The visitor hands out the record's own members, which the sweep sets.
      void* at = static_cast<std::uint8_t*>(const_cast<void*>(address)) + static_cast<std::size_t>(i) * size;
      m_Out.push_back({full, shape, at, size, isSigned});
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
  std::vector<List> m_Lists;
};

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

}  // namespace

void CollectNumbers(cEdRecord& record, const std::string& prefix, const std::string& shape,
                    std::vector<StoredNumber>& out, std::size_t& skipped) {
  cNumberCollector collector(out, skipped);
  collector.Record(record, prefix, shape);
}

long LocateNumber(const StoredNumber& number, const std::function<std::vector<std::uint8_t>()>& save) {
  const auto size = static_cast<std::size_t>(number.size);
  std::uint8_t kept[8];
  std::memcpy(kept, number.address, size);
  // Two patterns that differ in every bit; as doubles both are ordinary
  // numbers, and every byte differs from the other's.
  std::memset(number.address, 0x5A, size);
  const std::vector<std::uint8_t> first = save();
  std::memset(number.address, 0xA5, size);
  const std::vector<std::uint8_t> second = save();
  std::memcpy(number.address, kept, size);
  if (first.size() != second.size()) return -1;
  long found = -1;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] == second[i]) continue;
    // The number's bytes, stored as it holds them, and nothing else.
    if (found != -1 || i + size > first.size()) return -1;
    for (std::size_t k = 0; k < size; ++k) {
      if (first[i + k] != 0x5A || second[i + k] != 0xA5) return -1;
    }
    found = static_cast<long>(i);
    i += size - 1;
  }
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
