#include "model/stage/palette_inherit.h"

#include <new>

namespace {

// What the innermost bound leaves, when one is set on this thread.
thread_local std::size_t t_nLeft = 0;
thread_local bool t_bBounded = false;

}  // namespace

cInheritedCopyBound::cInheritedCopyBound(std::size_t bytes) : m_nOuterLeft(t_nLeft), m_bOuterBounded(t_bBounded) {
  t_nLeft = bytes;
  t_bBounded = true;
}

cInheritedCopyBound::~cInheritedCopyBound() {
  t_nLeft = m_nOuterLeft;
  t_bBounded = m_bOuterBounded;
}

void TakeInheritedCopy(std::size_t bytes) {
  if (!t_bBounded) return;
  if (bytes > t_nLeft) throw std::bad_alloc();
  t_nLeft -= bytes;
}
