/*
 * Turns a record into indented JSON text by walking it with a visitor that appends to one string.
 * RecordToJson builds a cJsonWriter and calls Record. Record writes the record's registered
 * numeric fields and then its string fields. It then hands the writer to the record's VisitTail,
 * which calls back BeginList, Element, EndList, Value and Text. The callbacks share m_bFirst and
 * m_nDepth, which place commas and two-space indents. Each nested Record saves and restores
 * m_pRecord and m_pOuter, so code names can be asked of the enclosing record first.
 */
#include "model/record/record_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "model/record/record.h"
#include "platform/text.h"

namespace {

void AppendQuoted(std::string& out, const std::string& utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          // Six characters plus the terminator fit in eight bytes.
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// memcpy reads the value without needing address to be aligned for the type. The same byte 0xFF
// prints -1 when signed and 255 when unsigned.
template <class Signed, class Unsigned>
void FormatInteger(char (&text)[40], const void* address, bool isSigned) {
  if (isSigned) {
    Signed v;
    std::memcpy(&v, address, sizeof v);
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
  } else {
    Unsigned v;
    std::memcpy(&v, address, sizeof v);
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
  }
}

// An integer prints with the signedness of its member.
void AppendNumber(std::string& out, const void* address, int size, bool isSigned) {
  char text[40];
  switch (size) {
    case 1: FormatInteger<std::int8_t, std::uint8_t>(text, address, isSigned); break;
    case 2: FormatInteger<std::int16_t, std::uint16_t>(text, address, isSigned); break;
    case 4: FormatInteger<std::int32_t, std::uint32_t>(text, address, isSigned); break;
    // Any size other than 1, 2 or 4 is read as an 8-byte double, whatever isSigned says.
    default: {
      double v;
      std::memcpy(&v, address, 8);
      if (std::isfinite(v)) {
        // Seventeen significant digits are enough to read back the same double.
        std::snprintf(text, sizeof text, "%.17g", v);
      } else {
        // A non-finite value prints in quotes, such as "inf" or "nan", because JSON has no such
        // number.
        std::snprintf(text, sizeof text, "\"%g\"", v);
      }
    }
  }
  out += text;
}

class cJsonWriter : public cRecordVisitor {
 public:
  explicit cJsonWriter(std::string& out) : m_Out(out) {}

  void Record(cEdRecord& record) {
    // The record being written until now becomes the outer one, so a top-level record has a null
    // m_pOuter. Both pointers are restored at the end, in reverse order.
    cEdRecord* const outerOuter = std::exchange(m_pOuter, m_pRecord);
    cEdRecord* const outer = std::exchange(m_pRecord, &record);
    m_Out += '{';
    ++m_nDepth;
    // The first key of the new object gets no leading comma.
    m_bFirst = true;
    for (const cEdField& field : record.FieldTable(static_cast<int>(g_nDataVersion))) {
      if (field.address != nullptr) Value(field.name, field.address, field.size, field.count, field.isSigned);
    }
    for (const cEdStringField& entry : record.StringTable(static_cast<int>(g_nDataVersion))) {
      Text(entry.name, entry.Text());
    }
    record.VisitTail(*this);
    --m_nDepth;
    // The closing brace goes on its own line at the enclosing depth.
    Newline();
    m_Out += '}';
    // The next sibling in the enclosing object or list then gets a comma.
    m_bFirst = false;
    m_pRecord = outer;
    m_pOuter = outerOuter;
  }

  void BeginList(const char* name, std::size_t) override {
    Key(name);
    m_Out += '[';
    ++m_nDepth;
    m_bFirst = true;
  }
  void Element(cEdRecord& element) override {
    Separator();
    Record(element);
  }
  // In an empty list m_bFirst is still true, so the output is "[]" with no newline.
  void EndList() override {
    --m_nDepth;
    if (!m_bFirst) Newline();
    m_Out += ']';
    m_bFirst = false;
  }
  void Value(const char* name, const void* address, int size, int count, bool isSigned) override {
    Key(name);
    const auto* bytes = static_cast<const std::uint8_t*>(address);
    // Several values print on one line at a stride of size bytes: count 3 with size 2 reads
    // offsets 0, 2 and 4.
    if (count == 1) {
      AppendNumber(m_Out, bytes, size, isSigned);
    } else {
      m_Out += '[';
      for (int i = 0; i < count; ++i) {
        if (i != 0) m_Out += ',';
        AppendNumber(m_Out, bytes + static_cast<std::size_t>(i) * size, size, isSigned);
      }
      m_Out += ']';
    }
    CodeNames(name, count);
  }
  void Text(const char* name, const std::string& text) override {
    Key(name);
    AppendQuoted(m_Out, platform::Cp932ToUtf8(text));
  }

 private:
  void Newline() {
    m_Out += '\n';
    m_Out.append(static_cast<std::size_t>(m_nDepth) * 2, ' ');
  }
  void Separator() {
    if (!m_bFirst) m_Out += ',';
    m_bFirst = false;
    Newline();
  }
  void Key(const char* name) {
    Separator();
    AppendQuoted(m_Out, name);
    m_Out += ": ";
  }
  // "NAME_name" after a value that holds named codes: the name, or for a
  // list the names of its elements (null where an element has none).
  void CodeNames(const char* name, int count) {
    // Each element's name comes from the outer record's CodeNameIn if that gives one, and
    // otherwise from the record's own CodeName. Nothing is written when no element has a name.
    std::vector<const char*> names(static_cast<std::size_t>(count));
    bool any = false;
    for (int i = 0; i < count; ++i) {
      const char* code = m_pOuter && m_pRecord ? m_pOuter->CodeNameIn(*m_pRecord, name, i) : nullptr;
      if (!code && m_pRecord) code = m_pRecord->CodeName(name, i);
      names[static_cast<std::size_t>(i)] = code;
      any = any || names[static_cast<std::size_t>(i)] != nullptr;
    }
    if (!any) return;
    Key((std::string(name) + "_name").c_str());
    if (count == 1) {
      AppendQuoted(m_Out, platform::Cp932ToUtf8(names[0]));
      return;
    }
    m_Out += '[';
    for (int i = 0; i < count; ++i) {
      if (i != 0) m_Out += ',';
      const char* code = names[static_cast<std::size_t>(i)];
      if (code) {
        AppendQuoted(m_Out, platform::Cp932ToUtf8(code));
      } else {
        m_Out += "null";
      }
    }
    m_Out += ']';
  }

  // The writer appends to the caller's string and must not outlive it.
  std::string& m_Out;
  cEdRecord* m_pRecord = nullptr;  // the record being written
  cEdRecord* m_pOuter = nullptr;   // the record whose tail holds it
  int m_nDepth = 0;
  bool m_bFirst = true;
};

}  // namespace

std::string RecordToJson(cEdRecord& record) {
  std::string out;
  cJsonWriter writer(out);
  writer.Record(record);
  // The outermost closing brace ends without a newline, so one is added here.
  out += '\n';
  return out;
}
