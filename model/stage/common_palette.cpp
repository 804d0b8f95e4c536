/*
 * Reads, writes and repairs the common palette: an empty record followed by three palette lists of
 * blocks, characters and items. Load, Save and Validate each open a cPaletteScope that names this
 * object as the common palette, so inheritance and reference checks look in these lists rather
 * than in g_CommonPalette. Load reads the lists in order, replaces entry 0 of each, zeroes the
 * entries' inheritance flags and then runs Validate. Validate pads every list to two entries
 * before checking references.
 */
#include "model/stage/common_palette.h"

#include <algorithm>

#include "model/stage/palette_scope.h"

cEdCommonPalette g_CommonPalette;

namespace {

// Zeroes every inheritance flag of each entry but keeps the length of the flag vector.
template <class T>
void ClearInheritFlags(std::vector<T>& list) {
  for (T& entry : list) std::fill(entry.m_vInheritFlag.begin(), entry.m_vInheritFlag.end(), 0);
}

}  // namespace

// Each list starts with only the empty entry 0. A second entry appears only when FillPaletteList
// runs in Validate.
cEdCommonPalette::cEdCommonPalette() {
  m_vBlocks.assign(1, cEdBlock());
  m_vCharas.assign(1, cEdChara());
  m_vItems.assign(1, cEdItem());
}

void cEdCommonPalette::DeclareFields(int /*nVersion*/) { DeclareNothing(); }

bool cEdCommonPalette::Load(cDataReader& f) {
  // Entries inheriting from the common palette take from the one being read.
  cPaletteScope palette(this, nullptr);
  if (!cEdRecord::Load(f)) return false;
  if (!LoadBlockList(m_vBlocks, f) || !LoadCharaList(m_vCharas, f) || !LoadItemList(m_vItems, f)) {
    return false;
  }
  // Runs only after all three lists are read. Whatever the file stored at index 0 is dropped, and
  // a list stored empty gets its entry 0 here.
  SetEmptyPaletteEntry(m_vBlocks);
  SetEmptyPaletteEntry(m_vCharas);
  SetEmptyPaletteEntry(m_vItems);
  // Templates keep what they inherited, but no inheritance of their own.
  ClearInheritFlags(m_vBlocks);
  ClearInheritFlags(m_vCharas);
  ClearInheritFlags(m_vItems);
  // Validate opens its own nested scope over this same palette, so its checks also see these
  // lists.
  Validate();
  return !f.Failed();
}

void cEdCommonPalette::Save(cDataWriter& f) {
  cPaletteScope palette(this, nullptr);
  // Validating before writing means the written lists are padded to two entries and pass the same
  // reference checks as a loaded file.
  Validate();
  cEdRecord::Save(f);
  SaveRecordList(f, m_vBlocks);
  SaveRecordList(f, m_vCharas);
  SaveRecordList(f, m_vItems);
}

void cEdCommonPalette::VisitTail(cRecordVisitor& visitor) {
  VisitRecordList(visitor, "m_vBlocks", m_vBlocks);
  VisitRecordList(visitor, "m_vCharas", m_vCharas);
  VisitRecordList(visitor, "m_vItems", m_vItems);
}

void cEdCommonPalette::Validate() {
  cPaletteScope palette(this, nullptr);
  FillPaletteList(m_vBlocks);
  FillPaletteList(m_vCharas);
  FillPaletteList(m_vItems);
  // Runs after the padding, so the checks measure the padded lengths.
  ValidateEntryRefs(m_vBlocks, m_vCharas, m_vItems);
}

bool LoadBlockList(std::vector<cEdBlock>& list, cDataReader& f) { return LoadPaletteList(list, f); }
bool LoadCharaList(std::vector<cEdChara>& list, cDataReader& f) { return LoadPaletteList(list, f); }
bool LoadItemList(std::vector<cEdItem>& list, cDataReader& f) { return LoadPaletteList(list, f); }

void ValidateEntryRefs(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas,
                         std::vector<cEdItem>& items) {
  // Each entry is validated on its own before its references into the palettes are checked.
  for (cEdBlock& block : blocks) {
    block.Validate();
    block.ValidateItemRef();
  }
  for (cEdChara& chara : charas) {
    chara.Validate();
    chara.ValidatePaletteRefs();
  }
  for (cEdItem& item : items) {
    item.Validate();
    item.ClampPaletteRefs();
  }
}
