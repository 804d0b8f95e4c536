// Replaces every form of operator new and delete of the program. Each block
// carries the size asked for, and where the allocator's block starts, in a
// header before it: the counts follow what the program asks, whatever the
// allocator rounds to.
#include "counted_heap.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes handed out and not yet released.
std::atomic<std::size_t> g_nInUse{0};
// The highest g_nInUse since the last cMark; each new cMark restarts it at the use of that moment.
std::atomic<std::size_t> g_nPeak{0};
// Every byte operator new gave, freed or not.
std::atomic<std::size_t> g_nAsked{0};
// Allocations that would take the use past this are refused.
std::atomic<std::size_t> g_nLimit{std::numeric_limits<std::size_t>::max()};

struct cHeader {
  std::size_t size;
  std::size_t offset;  // from the allocator's block to the program's
};

// Returns nullptr, counting nothing, when the limit would be passed or posix_memalign fails.
void* Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t inUse = g_nInUse.load(std::memory_order_relaxed);
  const std::size_t limit = g_nLimit.load(std::memory_order_relaxed);
  // Checked as inUse > limit - size after size <= limit, so no sum overflows: with limit 100,
  // inUse 60 and size 50, 60 > 50 refuses.
  if (size > limit || inUse > limit - size) return nullptr;
  // The header takes a whole alignment step before the program's block.
  const std::size_t offset = alignment < alignof(std::max_align_t) ? alignof(std::max_align_t) : alignment;
  // The offset is a power of two no smaller than max_align_t's alignment, so p keeps the requested
  // alignment and the header fits before p; alignment 64 gives offset 64 and a block of size + 64.
  static_assert(sizeof(cHeader) <= alignof(std::max_align_t));
  if (size > std::numeric_limits<std::size_t>::max() - offset) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, offset, offset + size) != 0) return nullptr;
  auto* p = static_cast<unsigned char*>(block) + offset;
  // The header fills the last bytes of the offset, where Release finds it.
  reinterpret_cast<cHeader*>(p)[-1] = cHeader{size, offset};
  g_nAsked.fetch_add(size, std::memory_order_relaxed);
  const std::size_t now = g_nInUse.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = g_nPeak.load(std::memory_order_relaxed);
  // compare_exchange_weak reloads peak on failure, so the loop ends once peak is at least now,
  // whichever thread raised it.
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
  // The header gives the size to uncount and the way back to the pointer posix_memalign returned,
  // which std::free needs.
  const cHeader header = reinterpret_cast<cHeader*>(p)[-1];
  g_nInUse.fetch_sub(header.size, std::memory_order_relaxed);
  std::free(static_cast<unsigned char*>(p) - header.offset);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

namespace counted_heap {

std::size_t BytesInUse() { return g_nInUse.load(); }

// The peak restarts at the current use, so PeakBeyond measures only this mark's span; the outer
// limit is kept for the destructor.
cMark::cMark(std::size_t budget)
    : m_nBase(g_nInUse.load()), m_nAskedBase(g_nAsked.load()), m_nOuterBudget(g_nLimit.load()) {
  g_nPeak.store(m_nBase);
  const std::size_t max = std::numeric_limits<std::size_t>::max();
  // The limit is the current use plus the budget, saturating at the largest size_t when the sum
  // would overflow.
  g_nLimit.store(budget > max - m_nBase ? max : m_nBase + budget);
}

cMark::~cMark() { g_nLimit.store(m_nOuterBudget); }

std::size_t cMark::AskedSince() const { return g_nAsked.load() - m_nAskedBase; }

std::size_t cMark::PeakBeyond() const {
  const std::size_t peak = g_nPeak.load();
  return peak > m_nBase ? peak - m_nBase : 0;
}

}  // namespace counted_heap

// The throwing forms go through AllocateOrThrow and raise std::bad_alloc on refusal, while the
// nothrow forms return nullptr; plain forms use max_align_t's alignment.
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
// Each delete form ignores its size and alignment arguments, since the header holds what Release
// needs.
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
