// VECTOR_CLONES before a function whose loops run on vectors builds it
// twice on x86-64: for AVX2, whose vectors hold twice the lanes, and for the
// baseline; the processor picks one when the program starts. Inline
// functions it calls are built into each copy. ThreadSanitizer builds take
// the baseline alone: the picking runs before its run-time is set up, and
// the instrumented picker crashes there.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_THREAD__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

// UNCHECKED_VECTOR_CLONES: VECTOR_CLONES for a loop that the sanitizers
// leave unchecked, because its rows and lengths are its buffers' own and a
// check on every pixel would cost most of a sanitized frame. Clang takes no
// sanitizer attribute beside the clones: its builds (the sanitized ones, and
// the index the tests make of the code) take the baseline alone, unchecked.
#define UNCHECKED_PIXELS __attribute__((no_sanitize("address", "undefined")))
#if defined(__clang__)
#define UNCHECKED_VECTOR_CLONES UNCHECKED_PIXELS
#else
#define UNCHECKED_VECTOR_CLONES UNCHECKED_PIXELS VECTOR_CLONES
#endif
