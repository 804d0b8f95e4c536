// RECT and POINT as the Windows calls take them: right and bottom are
// exclusive, so a rectangle is (right - left) x (bottom - top) pixels.
#pragma once

#include <cstdint>

namespace platform {

struct POINT {
  std::int32_t x = 0, y = 0;
};

struct RECT {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;

  // Saturated at the ends of int32: the span of corners at its two ends
  // does not fit, and no surface is that large.
  std::int32_t Width() const { return Span(left, right); }
  std::int32_t Height() const { return Span(top, bottom); }
  bool operator==(const RECT&) const = default;

 private:
  static std::int32_t Span(std::int32_t from, std::int32_t to) {
    const std::int64_t span = std::int64_t{to} - from;
    return static_cast<std::int32_t>(span < INT32_MIN ? INT32_MIN : span > INT32_MAX ? INT32_MAX : span);
  }
};

}  // namespace platform
