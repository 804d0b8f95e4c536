/*
 * Reports a broken play contract on standard error with the formatted detail and the last frame
 * given to NoteContractFrame. It prints a sanitizer stack trace when one is linked in, then
 * aborts; only the first breach reports.
 */
#include "base/play_contracts.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Weak: its address is null unless a sanitizer runtime defines it, which the test below relies on.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {
std::atomic<long long> g_nFrame{0};
std::atomic<bool> g_bBroken{false};

void WriteError(const char* text, int length) {
  if (length > 0) (void)!write(2, text, static_cast<std::size_t>(length));
}
}  // namespace

void NoteContractFrame(long long frame) { g_nFrame.store(frame, std::memory_order_relaxed); }

void BreakPlayContract(const char* contract, const char* file, int line, const char* format, ...) {
  // The first breach reports; another thread's waits for the abort.
  if (g_bBroken.exchange(true)) {
    for (;;) pause();
  }
  char detail[300];
  va_list args;
  va_start(args, format);
  // Detail longer than the buffer is cut to 299 bytes.
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  char text[800];
  WriteError(text, std::snprintf(text, sizeof text, "%s:%d: play contract broken: %s: %s\n", file, line, contract,
                                 detail));
  if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
  WriteError(text, std::snprintf(text, sizeof text, "SUMMARY: play contract: %s (%s:%d, presented frame %lld)\n",
                                 contract, file, line, g_nFrame.load(std::memory_order_relaxed)));
  std::abort();
}
