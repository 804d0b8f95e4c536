// Shift-JIS (CP932) text measured by characters: a lead byte followed by a
// valid trail byte is one character. Numbers read from text.
#pragma once

#include <climits>

// True when text starts with a lead byte followed by a valid trail byte; a
// lead byte before the terminating zero is not a double-byte character.
bool IsDoubleByteChar(const char* text);

// Characters up to the terminating zero: a double-byte character counts
// once, a line feed not at all, every other byte once. Counting stops at
// nLimit, so that a bounded answer reads no more of a long text than it needs.
int CountChars(const char* text, int nLimit = INT_MAX);

// The most characters a width measured from a stored text counts: 2^16
// characters are 2^20 pixels at 16 a character, past any screen from any
// place the scenes put a text, so every real text keeps its width and a
// long stored text is not read whole at every draw.
constexpr int kMostShownChars = 1 << 16;
// The bytes of a text's first kMostShownChars characters at least (two
// bytes a character at most), for a "%.*s" that formats no more of a long
// stored text than a line can show.
int ShownBytes(const char* text);

// Reads a number as atoi does (leading white space, an optional sign, the
// leading digits; 0 without any), but a value beyond the int range gives
// the nearest int limit instead of undefined behaviour.
int AtoiSaturated(const char* text);
