// The heap of this test program, counted: every operator new and delete of
// the program goes through counted_heap.cpp, which keeps the bytes in use
// and their peak and all it gave, and refuses (std::bad_alloc) an allocation that would
// pass a budget, as a machine out of memory does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace counted_heap {

// Bytes that operator new gave and delete has not taken back.
std::size_t BytesInUse();

// The most bytes in use at once since the mark was made, beyond what was in
// use then; while the mark lives, allocations past its budget (bytes
// beyond the use at the mark) are refused.
class cMark {
 public:
  explicit cMark(std::size_t budget = std::numeric_limits<std::size_t>::max());
  cMark(const cMark&) = delete;
  cMark& operator=(const cMark&) = delete;
  ~cMark();
  std::size_t PeakBeyond() const;
  // The bytes operator new gave since the mark was made, freed again or not.
  std::size_t AskedSince() const;

 private:
  std::size_t m_nBase;
  std::size_t m_nAskedBase;
  std::size_t m_nOuterBudget;
};

}  // namespace counted_heap
