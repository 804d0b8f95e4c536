// Checked element access to the program's vectors.
//
// A bad index never reads outside a vector: it writes "err V[i] ( n , s )"
// to the error log and the report, asks the main window to close (the
// orderly stop), and the caller goes on with element 0, so that the current
// frame can finish on valid memory. Only an empty vector, which has no
// element to give, raises std::out_of_range.
#pragma once

#include <stdexcept>
#include <vector>

void ReportBadIndex(const char* kind, int index, std::size_t count, std::size_t elementSize);

// One that listens to the lookups of entries by index (the extreme-value
// sweep records which entries of which list a play uses); null, and then
// a lookup costs one test, when none listens.
using LookupListener = void (*)(const void* list, int index);
extern LookupListener g_pLookupListener;

inline void NoteLookup(const void* list, int index) {
  if (g_pLookupListener != nullptr) g_pLookupListener(list, index);
}

template <class T>
T& CheckedAt(std::vector<T>& v, int i) {
  NoteLookup(&v, i);
  if (i >= 0 && static_cast<std::size_t>(i) < v.size()) return v[static_cast<std::size_t>(i)];
  ReportBadIndex("V", i, v.size(), sizeof(T));
  if (v.empty()) throw std::out_of_range("invalid vector<T> subscript");
  return v.front();
}

template <class T>
const T& CheckedAt(const std::vector<T>& v, int i) {
  return CheckedAt(const_cast<std::vector<T>&>(v), i);
}

template <class T>
void FillVector(std::vector<T>& v, T value) {
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = value;
}

// Removes every element equal to p; true when one was removed.
template <class T>
bool RemoveAll(std::vector<T>& v, const T& p) {
  const auto oldSize = v.size();
  std::erase(v, p);
  return v.size() != oldSize;
}
