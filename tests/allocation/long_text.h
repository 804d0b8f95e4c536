// A text far longer than any record's own, made once: a record's copies
// that hold it show by the heap whether they share it or copy it.
#pragma once

#include <cstddef>
#include <string>

// How many copies of a record a test makes.
inline constexpr int kCopies = 8;

inline const std::string& LongText() {
  static const std::string text(std::size_t{1} << 24, 'A');
  return text;
}
