// VECTOR_CLONES before a function whose loops run on vectors builds it
// twice on x86-64: for AVX2, whose vectors hold twice the lanes, and for the
// baseline; the processor picks one when the program starts. Inline
// functions it calls are built into each copy. WIDE_VECTOR_CLONES adds a
// copy for AVX-512 (x86-64-v4), for loops bound by their arithmetic rather
// than by memory; clang, whose target_clones takes no architecture level,
// builds the two of VECTOR_CLONES. ThreadSanitizer builds take the baseline
// alone: the picking runs before its run-time is set up, and the
// instrumented picker crashes there.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VECTOR_CLONES
#define WIDE_VECTOR_CLONES
#elif defined(__x86_64__) && defined(__clang__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define WIDE_VECTOR_CLONES VECTOR_CLONES
#elif defined(__x86_64__) && defined(__GNUC__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VECTOR_CLONES
#define WIDE_VECTOR_CLONES
#endif
