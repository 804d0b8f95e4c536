// Replaces every form of operator new and delete of the program. Sizes are
// the allocator's own (malloc_usable_size), the same at new and at delete.
#include "counted_heap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_nInUse{0};
std::atomic<std::size_t> g_nPeak{0};
// Allocations that would take the use past this are refused.
std::atomic<std::size_t> g_nLimit{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t limit = g_nLimit.load(std::memory_order_relaxed);
  if (size > limit) return nullptr;
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  if (p == nullptr) return nullptr;
  // The budget counts what the allocator gave, as the use does.
  const std::size_t bytes = malloc_usable_size(p);
  const std::size_t inUse = g_nInUse.load(std::memory_order_relaxed);
  if (bytes > limit || inUse > limit - bytes) {
    std::free(p);
    return nullptr;
  }
  const std::size_t now = g_nInUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t peak = g_nPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_nPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  g_nInUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

namespace counted_heap {

std::size_t BytesInUse() { return g_nInUse.load(); }

cMark::cMark(std::size_t budget) : m_nBase(g_nInUse.load()), m_nOuterBudget(g_nLimit.load()) {
  g_nPeak.store(m_nBase);
  const std::size_t max = std::numeric_limits<std::size_t>::max();
  g_nLimit.store(budget > max - m_nBase ? max : m_nBase + budget);
}

cMark::~cMark() { g_nLimit.store(m_nOuterBudget); }

std::size_t cMark::PeakBeyond() const {
  const std::size_t peak = g_nPeak.load();
  return peak > m_nBase ? peak - m_nBase : 0;
}

}  // namespace counted_heap

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
