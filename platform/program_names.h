// Program names: the CP932 form of every name the file system allows.
//
// A program path is CP932 text, but a Linux file name is any bytes but '/'
// and NUL: letters CP932 cannot spell (é, emoji), bytes that are not UTF-8,
// a backslash. ProgramName gives every native name a CP932 form that
// NativeName turns back into the same bytes. Each character with an exact
// CP932 form keeps that form; each byte of anything else (a character
// without a form, a byte that is no UTF-8, the backslash, which would split
// the name) becomes a two-byte code that CP932 leaves undefined:
//
//   bytes 0x80-0xBF  ->  0x85 0x80-0xBF  (the trail byte is the byte)
//   bytes 0xC0-0xFF  ->  0x86 0x80-0xBF  (the trail byte is the byte - 0x40)
//   byte  0x5C '\'   ->  0x85 0x40
//
// No CP932 text maps to anything through these codes, so the names a project
// stores map to UTF-8 as Cp932ToUtf8 gives them. The program's character
// walk takes each code as one double-byte character: a program path is
// split and cut at the same places as before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The CP932 form of a native file name (one component, any bytes); also of
// native text that CP932 text carries to be shown as it is (a path in a
// box: its '/' stay).
std::string ProgramName(std::string_view native);

// The native name (bytes) of a CP932 name or path: the escape codes become
// the bytes they stand for, the rest is converted as Cp932ToUtf8 does.
std::string NativeName(std::string_view program);

// The program path of a native path: each name by ProgramName, '/' as '\'.
std::string ProgramPath(std::string_view nativePath);

// The program path of a path typed on this system (the command line): '\'
// and '/' separate folders as in a stored path and stay as typed; each name
// between them by ProgramName.
std::string ProgramPathAsTyped(std::string_view typed);

// The non-empty components of a program path, split at each '\' and '/'
// that is not the trail byte of a double-byte character.
std::vector<std::string_view> SplitProgramPath(std::string_view programPath);

// CP932 text that may hold program names, as a person reads it (UTF-8): the
// escaped bytes become the characters they make, and a byte that makes no
// UTF-8 character shows as U+FFFD (as file managers show such a name).
std::string DisplayText(std::string_view cp932);

}  // namespace platform
