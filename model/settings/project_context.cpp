/*
 * Answers size and setting questions about a project from a database and settings held by
 * reference. The default constructor binds the globals g_Database and g_SystemData. Database lists
 * give their vector sizes. Palette lists go through PaletteLists() and PaletteListLength. A
 * missing list or an enum value outside the handled cases gives nullopt.
 */
#include "model/settings/project_context.h"

#include "model/definitions/block.h"
#include "model/definitions/chara.h"
#include "model/definitions/item.h"
#include "model/stage/palette_lookup.h"

namespace {

template <class T>
std::optional<std::size_t> SizeOf(const std::vector<T>* list) {
  // A missing list gives nullopt, so callers can tell it apart from an empty one, which gives 0.
  if (list == nullptr) return std::nullopt;
  return PaletteListLength(*list);
}

}  // namespace

cProjectContext::cProjectContext() : cProjectContext(g_Database, g_SystemData) {}

// Only references are kept, so database and settings must outlive the context.
cProjectContext::cProjectContext(const cDatabase& database, const cSystemData& settings)
    : m_Database(database), m_Settings(settings) {}

std::optional<std::size_t> cProjectContext::DatabaseListSize(eDatabaseList list) const {
  switch (list) {
    case eDatabaseList::Anime: return m_Database.m_vAnime.size();
    case eDatabaseList::AnimeSet: return m_Database.m_vAnimeSet.size();
    case eDatabaseList::CharaImage: return m_Database.m_vBmpCharaExc.size();
    case eDatabaseList::SwordType: return m_Database.m_vSwordType.size();
    case eDatabaseList::Effect: return m_Database.m_vEffect.size();
    case eDatabaseList::CharaEffect: return m_Database.m_vCharaEffect.size();
    case eDatabaseList::ScrEffect: return m_Database.m_vScrEffect.size();
    case eDatabaseList::Picture: return m_Database.m_vPicture.size();
    case eDatabaseList::Sound: return m_Database.m_vSound.size();
    case eDatabaseList::Bgm: return m_Database.m_vBgm.size();
  }
  return std::nullopt;
}

std::int64_t cProjectContext::SwordDurationTotal(std::size_t swordType) const {
  std::int64_t total = 0;
  // A sword type out of range gives 0, the same as a type that has no frames. The sum is kept in
  // 64 bits.
  if (swordType >= m_Database.m_vSwordType.size()) return total;
  for (const cEdSwordFrame& frame : m_Database.m_vSwordType[swordType].m_vFrames) total += frame.m_nDuration;
  return total;
}

std::optional<std::size_t> cProjectContext::PaletteListSize(ePaletteSource source, ePaletteList list) const {
  // Any source other than Common reads the stage palette.
  const int nSource = source == ePaletteSource::Common ? PALETTE_COMMON : PALETTE_STAGE;
  switch (list) {
    case ePaletteList::Block: return SizeOf(PaletteLists().Blocks(nSource));
    case ePaletteList::Chara: return SizeOf(PaletteLists().Charas(nSource));
    case ePaletteList::Item: return SizeOf(PaletteLists().Items(nSource));
  }
  return std::nullopt;
}

// Any nonzero stored value counts as true.
bool cProjectContext::KeepTestFlows() const { return m_Settings.m_bKeepTestFlows != 0; }
