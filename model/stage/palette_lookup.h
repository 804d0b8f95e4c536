// Where a palette reference (source, index) finds its entry.
//
// Blocks, characters and items name a palette entry by a source (1 the
// common palette, 2 the palette of the stage being read or played) and an
// index into that palette's list of the same class. The owner of the
// palettes installs a provider of the lists; until one is installed no
// palette is known, and code that needs a list leaves the reference as it
// is. A provider must give the lists as they stand while a palette file is
// being read: an entry may inherit from the list it is part of.
//
// A list being read from a file has the length its file gives from the
// start: its entries are made as they are read, and those not read yet are
// default entries (an entry that names a later one sees its defaults).
// PaletteListLength and PaletteListEntry answer for every list, read or
// being read.
#pragma once

#include <cstddef>
#include <vector>

#include "base/checked_access.h"
#include "model/definitions/definition_context.h"

class cEdBlock;
class cEdChara;
class cEdItem;

// The stored values of a palette source.
enum ePaletteSourceKind : int {
  PALETTE_NONE = 0,
  PALETTE_COMMON = 1,
  PALETTE_STAGE = 2,
};

class cPaletteLists {
 public:
  virtual ~cPaletteLists() = default;
  // The list of a source (PALETTE_COMMON or PALETTE_STAGE), or null while
  // that palette is not known.
  virtual const std::vector<cEdBlock>* Blocks(int /*nSource*/) const { return nullptr; }
  virtual const std::vector<cEdChara>* Charas(int /*nSource*/) const { return nullptr; }
  virtual const std::vector<cEdItem>* Items(int /*nSource*/) const { return nullptr; }
};

const cPaletteLists& PaletteLists();
// Installs a provider (not owned); null restores the one that knows nothing.
void SetPaletteLists(const cPaletteLists* lists);

// The list of T (cEdBlock, cEdChara or cEdItem) of a source; null for a
// source other than 1 and 2 and for a palette that is not known.
template <class T>
const std::vector<T>* FindPaletteList(int nSource);
template <>
const std::vector<cEdBlock>* FindPaletteList<cEdBlock>(int nSource);
template <>
const std::vector<cEdChara>* FindPaletteList<cEdChara>(int nSource);
template <>
const std::vector<cEdItem>* FindPaletteList<cEdItem>(int nSource);

// The list of T being read on this thread (one at a time) and its length.
template <class T>
struct sPaletteListBeingRead {
  const std::vector<T>* pList = nullptr;
  std::size_t nLength = 0;
};
template <class T>
inline thread_local sPaletteListBeingRead<T> t_PaletteListBeingRead;

// Marks a list as being read, with the length its file gives, for the
// reading's lifetime.
template <class T>
class cPaletteListReading {
 public:
  cPaletteListReading(const std::vector<T>& list, std::size_t nLength)
      : m_Outer(t_PaletteListBeingRead<T>) {
    t_PaletteListBeingRead<T> = {&list, nLength};
  }
  ~cPaletteListReading() { t_PaletteListBeingRead<T> = m_Outer; }
  cPaletteListReading(const cPaletteListReading&) = delete;
  cPaletteListReading& operator=(const cPaletteListReading&) = delete;

 private:
  sPaletteListBeingRead<T> m_Outer;
};

template <class T>
std::size_t PaletteListLength(const std::vector<T>& list) {
  const sPaletteListBeingRead<T>& reading = t_PaletteListBeingRead<T>;
  return reading.pList == &list ? reading.nLength : list.size();
}

// Entry i (below PaletteListLength) of a list.
template <class T>
const T& PaletteListEntry(const std::vector<T>& list, std::size_t i) {
  NoteLookup(&list, static_cast<int>(i));
  if (i < list.size()) return list[i];
  static const T kNotReadYet;
  return kNotReadYet;
}

// The entry of T at (source, index); null when the source names no known
// list or the index is negative or not below the list's length.
template <class T>
const T* FindPaletteEntry(int nSource, int nIndex) {
  const std::vector<T>* list = FindPaletteList<T>(nSource);
  if (list == nullptr || IndexOutOfRange(nIndex, PaletteListLength(*list))) return nullptr;
  return &PaletteListEntry(*list, static_cast<std::size_t>(nIndex));
}
