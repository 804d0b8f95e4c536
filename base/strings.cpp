/*
 * Measures CP932 text by characters and reads numbers from text; CountChars steps two bytes at a
 * time wherever IsDoubleByteChar finds a lead and trail pair, and one byte otherwise.
 */
#include "base/strings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

bool IsDoubleByteChar(const char* text) {
  return platform::IsCp932LeadByte(static_cast<unsigned char>(text[0])) &&
         platform::IsCp932TrailByte(static_cast<unsigned char>(text[1]));
}

// 2 * kMostShownChars bytes hold that many characters even if all are double-byte, so strnlen
// stops there without reading the whole of a long text.
int ShownBytes(const char* text) { return static_cast<int>(strnlen(text, 2 * std::size_t{kMostShownChars})); }

int CountChars(const char* text, int nLimit) {
  int count = 0;
  for (const char* p = text; *p != '\0' && count < nLimit;) {
    if (IsDoubleByteChar(p)) {
      p += 2;
      ++count;
      continue;
    }
    if (*p != '\n') ++count;
    ++p;
  }
  return count;
}

int AtoiSaturated(const char* text) {
  // strtoll gives the long long limit on overflow, so the clamps below bound any length of digits.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
