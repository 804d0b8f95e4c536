/*
 * Pins the wrapping helpers to two's-complement results: 32-bit add, subtract and multiply, and
 * narrowing from 64 bits to 32 and from an int to 16 bits. Each case is computed while the table
 * is built and then compared with the value it should come round to, labelled by its name.
 */
#include "base/wrap_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The ends of a 32-bit int that every case sits at or steps one past.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Each helper at both ends of its width and one step past each: the value
// at an end stays, one past it comes round from the other end.
TEST(WrapArithmetic, KeepsTheEndsAndComesRoundOneStepPastThem) {
  struct Case {
    const char* name;
    std::int32_t got, wrapped;
  };
  // Worked products: 65536 × 32768 is 2^31, one past kMax, so it reads as kMin; kMax × kMax is
  // 2^62 − 2^32 + 1, whose low 32 bits are 1; Wrap16 keeps only the low 16 bits, 0xFFFF of kMax
  // (−1) and 0 of kMin.
  const Case cases[] = {
      {"sum at the top", WrapAdd32(kMax - 1, 1), kMax},
      {"sum one past the top", WrapAdd32(kMax, 1), kMin},
      {"sum at the bottom", WrapAdd32(kMin + 1, -1), kMin},
      {"sum one past the bottom", WrapAdd32(kMin, -1), kMax},
      {"sum of both ends", WrapAdd32(kMax, kMin), -1},
      {"difference at the top", WrapSub32(kMax - 1, -1), kMax},
      {"difference one past the top", WrapSub32(kMax, -1), kMin},
      {"difference at the bottom", WrapSub32(kMin + 1, 1), kMin},
      {"difference one past the bottom", WrapSub32(kMin, 1), kMax},
      {"product at the top", WrapMul32(kMax, 1), kMax},
      {"product one past the top", WrapMul32(65536, 32768), kMin},
      {"product at the bottom", WrapMul32(kMin, 1), kMin},
      {"product one past the bottom", WrapMul32(kMin, -1), kMin},
      {"product far past", WrapMul32(kMax, kMax), 1},
      {"64 bits at the top", Wrap32(kMax), kMax},
      {"64 bits one past the top", Wrap32(std::int64_t{kMax} + 1), kMin},
      {"64 bits at the bottom", Wrap32(kMin), kMin},
      {"64 bits one past the bottom", Wrap32(std::int64_t{kMin} - 1), kMax},
      {"64 bits a turn above", Wrap32((std::int64_t{1} << 32) + 5), 5},
      {"64 bits a turn below", Wrap32(-(std::int64_t{1} << 32) - 5), -5},
      {"16 bits at the top", Wrap16(32767), 32767},
      {"16 bits one past the top", Wrap16(32768), -32768},
      {"16 bits at the bottom", Wrap16(-32768), -32768},
      {"16 bits one past the bottom", Wrap16(-32769), 32767},
      {"16 bits of an int's ends", Wrap16(kMax), -1},
      {"16 bits of an int's bottom", Wrap16(kMin), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.wrapped) << c.name;
}

}  // namespace
