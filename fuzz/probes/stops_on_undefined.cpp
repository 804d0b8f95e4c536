// A fuzz target whose every input overflows a signed int. scripts/fuzz runs
// it before the real targets: it must stop on its first input and keep that
// input, as a finding of undefined behaviour in a real target must.
#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile int near_max = INT_MAX - static_cast<int>(size % 2);
  volatile int sum = near_max + 2;
  (void)data;
  (void)sum;
  return 0;
}
