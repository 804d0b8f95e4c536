#include "platform/program_names.h"

#include <optional>

#include "platform/text.h"

namespace platform {

namespace {

constexpr unsigned char kLowLead = 0x85;   // escapes bytes 0x80-0xBF and the backslash
constexpr unsigned char kHighLead = 0x86;  // escapes bytes 0xC0-0xFF
constexpr unsigned char kBackslashTrail = 0x40;

void AppendEscaped(std::string& program, unsigned char byte) {
  if (byte == '\\') {
    program += static_cast<char>(kLowLead);
    program += static_cast<char>(kBackslashTrail);
  } else if (byte < 0xC0) {
    program += static_cast<char>(kLowLead);
    program += static_cast<char>(byte);
  } else {
    program += static_cast<char>(kHighLead);
    program += static_cast<char>(byte - 0x40);
  }
}

// The byte that the character at the start of `text` (of `length` bytes)
// stands for, when it is an escape code.
std::optional<char> EscapedByte(std::string_view text, std::size_t length) {
  if (length != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const auto trail = static_cast<unsigned char>(text[1]);
  if (lead == kLowLead && trail == kBackslashTrail) return '\\';
  if (trail < 0x80 || trail > 0xBF) return std::nullopt;
  if (lead == kLowLead) return static_cast<char>(trail);
  if (lead == kHighLead) return static_cast<char>(trail + 0x40);
  return std::nullopt;
}

// Length of the CP932 character at text[i]: 2 for a lead and a trail byte.
std::size_t Cp932CharLength(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[i])) &&
                 IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}

// Length of the well-formed UTF-8 character at text[i]; 0 when the bytes
// there make none (a stray byte, a cut sequence, an overlong form, a
// surrogate, a code beyond U+10FFFF).
std::size_t Utf8CharLength(std::string_view text, std::size_t i) {
  const auto first = static_cast<unsigned char>(text[i]);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  char32_t smallest = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    smallest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  char32_t code = first & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Each name of `path` between the separators by ProgramName; each separator
// as `joint`, or as it is when joint is 0.
std::string NamesByProgramName(std::string_view path, std::string_view separators, char joint) {
  std::string program;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = path.find_first_of(separators, begin);
    program += ProgramName(path.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return program;
    program += joint != 0 ? joint : path[end];
    begin = end + 1;
  }
}

}  // namespace

std::string ProgramName(std::string_view native) {
  bool exact = false;
  std::string program = Utf8ToCp932(native, &exact);
  // Most names: every character has its CP932 form, and no backslash.
  if (exact && native.find('\\') == std::string_view::npos) return program;
  program.clear();
  for (std::size_t i = 0; i < native.size();) {
    const std::size_t length = Utf8CharLength(native, i);
    if (length > 0 && native[i] != '\\') {
      const std::string code = Utf8ToCp932(native.substr(i, length), &exact);
      if (exact) {
        program += code;
        i += length;
        continue;
      }
    }
    // A byte that makes no character is escaped alone.
    const std::size_t end = i + (length > 0 ? length : 1);
    for (; i < end; ++i) AppendEscaped(program, static_cast<unsigned char>(native[i]));
  }
  return program;
}

std::string NativeName(std::string_view program) {
  std::string native;
  std::size_t converted = 0;  // the text before it is in `native`
  for (std::size_t i = 0; i < program.size();) {
    const std::size_t length = Cp932CharLength(program, i);
    if (const std::optional<char> byte = EscapedByte(program.substr(i), length)) {
      native += Cp932ToUtf8(program.substr(converted, i - converted));
      native += *byte;
      converted = i + length;
    }
    i += length;
  }
  if (converted == 0) return Cp932ToUtf8(program);  // no escape: the text at once
  native += Cp932ToUtf8(program.substr(converted));
  return native;
}

std::string ProgramPath(std::string_view nativePath) { return NamesByProgramName(nativePath, "/", '\\'); }

std::string ProgramPathAsTyped(std::string_view typed) { return NamesByProgramName(typed, "/\\", 0); }

std::vector<std::string_view> SplitProgramPath(std::string_view programPath) {
  std::vector<std::string_view> components;
  std::size_t begin = 0;
  const auto endComponent = [&](std::size_t end) {
    if (end > begin) components.push_back(programPath.substr(begin, end - begin));
  };
  // A lead byte is no separator; its trail byte (possibly 0x5C) is skipped.
  for (std::size_t i = 0; i < programPath.size(); i += Cp932CharLength(programPath, i)) {
    if (IsSeparator(programPath[i])) {
      endComponent(i);
      begin = i + 1;
    }
  }
  endComponent(programPath.size());
  return components;
}

std::string DisplayText(std::string_view cp932) {
  const std::string bytes = NativeName(cp932);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8CharLength(bytes, i);
    if (length == 0) {
      text += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    text.append(bytes, i, length);
    i += length;
  }
  return text;
}

}  // namespace platform
