#include "platform/program_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

using platform::DisplayText;
using platform::NativeName;
using platform::ProgramName;

std::string Native(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// Native names of every kind, their program names, and how a person reads
// them: each maps to its program name and back to the same bytes.
TEST(ProgramNames, EveryNativeNameRoundTrips) {
  struct Case {
    std::string native;
    std::string program;  // CP932 (this file's plain literals are CP932)
    std::string shown;    // DisplayText of the program name
  };
  const std::string replacement = Native(u8"\uFFFD");
  const Case cases[] = {
      {"game", "game", "game"},
      {"Game [v1.2]", "Game [v1.2]", "Game [v1.2]"},
      {Native(u8"表示"), "表示", Native(u8"表示")},
      {Native(u8"w\uFF5E"), "w\x81\x60", Native(u8"w\uFF5E")},  // the code's own character
      // é (C3 A9): no CP932 form
      {Native(u8"T\u00E9l\u00E9chargements"), "T\x86\x83\x85\xA9l\x86\x83\x85\xA9" "chargements",
       Native(u8"T\u00E9l\u00E9chargements")},
      // an emoji (F0 9F 8E AE) beside a character that has a form
      {Native(u8"\U0001F3AE 表"), "\x86\xB0\x85\x9F\x85\x8E\x85\xAE 表", Native(u8"\U0001F3AE 表")},
      // the JIS wave dash and the yen sign read back as other characters
      {Native(u8"w\u301C"), "w\x86\xA3\x85\x80\x85\x9C", Native(u8"w\u301C")},
      {Native(u8"yen\u00A5"), "yen\x86\x82\x85\xA5", Native(u8"yen\u00A5")},
      {"a\\b", "a\x85\x40" "b", "a\\b"},                            // a backslash is part of the name
      {"..\\victim", "..\x85\x40victim", "..\\victim"},
      {"caf\xE9", "caf\x86\xA9", "caf" + replacement},              // Latin-1, not UTF-8
      {"\xFF\xFE\x80\xC0", "\x86\xBF\x86\xBE\x85\x80\x86\x80", replacement + replacement + replacement + replacement},
      {"cut\xE3\x81", "cut\x86\xA3\x85\x81", "cut" + replacement + replacement},  // a character cut short
      {"\xED\xA0\x80", "\x86\xAD\x85\xA0\x85\x80", replacement + replacement + replacement},  // a surrogate
      {"\xC0\xAF", "\x86\x80\x85\xAF", replacement + replacement},  // an overlong '/'
      {Native(u8"\uFFFD"), "\x86\xAF\x85\xBF\x85\xBD", replacement},  // the replacement character itself
      {Native(u8"\uE000"), "\xF0\x40", Native(u8"\uE000")},         // user-defined: CP932 has it
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.native));
    EXPECT_EQ(ProgramName(c.native), c.program);
    EXPECT_EQ(NativeName(c.program), c.native);
    EXPECT_EQ(DisplayText(c.program), c.shown);
  }
}

// Every byte, alone and after a letter, comes back as itself: no two bytes
// share an escape.
TEST(ProgramNames, EveryByteRoundTrips) {
  for (int byte = 1; byte <= 0xFF; ++byte) {
    if (byte == '/') continue;  // never in a name
    const std::string native = "a" + std::string(1, static_cast<char>(byte)) + "b";
    EXPECT_EQ(NativeName(ProgramName(native)), native) << byte;
  }
}

// The names a project stores map as they always did: every code but the
// escapes of the two undefined lead bytes converts as Cp932ToUtf8 gives it.
TEST(ProgramNames, StoredNamesMapAsTheirText) {
  for (unsigned code = 0x20; code <= 0xFCFC; ++code) {
    const auto lead = static_cast<unsigned char>(code >> 8);
    const auto trail = static_cast<unsigned char>(code & 0xFF);
    std::string text;
    if (code <= 0xFF) {
      if (platform::IsCp932LeadByte(static_cast<unsigned char>(code))) continue;
      text = std::string(1, static_cast<char>(code));
    } else {
      if (!platform::IsCp932LeadByte(lead) || !platform::IsCp932TrailByte(trail)) continue;
      if (lead == 0x85 || lead == 0x86) continue;  // the escapes
      text = {static_cast<char>(lead), static_cast<char>(trail)};
    }
    ASSERT_EQ(NativeName("x" + text + "y"), platform::Cp932ToUtf8("x" + text + "y")) << std::hex << code;
  }
  // A cut or undefined pair next to an escape converts as before.
  EXPECT_EQ(NativeName("\x85\x41\x85\x80" "a\x81"), Native(u8"\uFFFD") + "\x80" + "a" + Native(u8"\uFFFD"));
}

TEST(ProgramNames, PathsSplitBetweenCharacters) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(platform::SplitProgramPath("\\home\\表\\a.txt"), (Parts{"home", "表", "a.txt"}));
  EXPECT_EQ(platform::SplitProgramPath("data//stg4\\"), (Parts{"data", "stg4"}));
  // 0x5C as a trail byte (表 is 0x95 0x5C), and the escaped backslash
  EXPECT_EQ(platform::SplitProgramPath("表\\a\x85\x40" "b"), (Parts{"表", "a\x85\x40" "b"}));
  EXPECT_EQ(platform::SplitProgramPath(""), Parts{});

  EXPECT_EQ(platform::ProgramPath("/home/T\xC3\xA9/a\\b"), "\\home\\T\x86\x83\x85\xA9\\a\x85\x40" "b");
  EXPECT_EQ(platform::ProgramPathAsTyped("/T\xC3\xA9/stg4\\x"), "/T\x86\x83\x85\xA9/stg4\\x");
  EXPECT_EQ(platform::ProgramPath("x"), "x");
}

}  // namespace
