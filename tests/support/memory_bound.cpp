#include "support/memory_bound.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The AddressSanitizer's allocator hooks, there only in its builds.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
void __sanitizer_print_stack_trace() __attribute__((weak));
}

namespace {

std::atomic<std::size_t> g_nLargest{0}, g_nGrowth{0};
std::atomic<eMemoryBoundStop> g_eStop{eMemoryBoundStop::Exit};
// The heap in use counted from the hooks' install; the bound's base and the
// most it reached since the bound was set.
std::atomic<long long> g_nInUse{0}, g_nBase{0}, g_nPeak{0};
std::atomic<bool> g_bStopping{false};
char g_acNote[161];

[[noreturn]] void Stop(const char* what, std::size_t bytes, std::size_t bound) {
  // Only the first thread reports; the report allocates nothing.
  if (g_bStopping.exchange(true)) {
    for (;;) pause();
  }
  char line[400];
  const int n = std::snprintf(line, sizeof line, "the memory bound: %s of %zu bytes (bound %zu)%s%s\n", what, bytes,
                              bound, g_acNote[0] ? ", " : "", g_acNote);
  if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
  if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
  const int m = std::snprintf(line, sizeof line, "SUMMARY: memory bound: %s of %zu bytes (bound %zu)\n", what,
                              bytes, bound);
  if (m > 0) (void)!write(2, line, static_cast<std::size_t>(m));
  if (g_eStop == eMemoryBoundStop::Abort) std::abort();
  _exit(kMemoryBoundExit);
}

void OnMalloc(const volatile void*, std::size_t size) {
  if (g_bStopping) return;
  if (size > g_nLargest) Stop("an allocation", size, g_nLargest);
  const long long inUse = g_nInUse.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
                          static_cast<long long>(size) - g_nBase.load(std::memory_order_relaxed);
  long long peak = g_nPeak.load(std::memory_order_relaxed);
  while (inUse > peak && !g_nPeak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed)) {
  }
  if (inUse > static_cast<long long>(g_nGrowth.load(std::memory_order_relaxed))) {
    Stop("heap growth", static_cast<std::size_t>(inUse), g_nGrowth);
  }
}

void OnFree(const volatile void* p) {
  g_nInUse.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

}  // namespace

void BoundMemory(std::size_t largest, std::size_t growth, eMemoryBoundStop stop) {
  if (!__sanitizer_install_malloc_and_free_hooks || !__sanitizer_get_allocated_size) return;
  // Loose while the base moves, so that no allocation meanwhile is judged
  // against the new bound from the old base.
  g_nLargest = static_cast<std::size_t>(-1);
  g_nGrowth = static_cast<std::size_t>(-1) / 2;
  g_nBase = g_nInUse.load();
  g_nPeak = 0;
  g_eStop = stop;
  g_nLargest = largest;
  g_nGrowth = growth;
  // The sanitizer keeps a few hooks a process; ours is installed once.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
}

void SetMemoryBoundNote(const char* note) {
  std::strncpy(g_acNote, note, sizeof g_acNote - 1);
  g_acNote[sizeof g_acNote - 1] = 0;
}

std::size_t PeakHeapGrowth() {
  const long long peak = g_nPeak.load();
  return peak > 0 ? static_cast<std::size_t>(peak) : 0;
}
