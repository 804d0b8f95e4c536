/*
 * Keeps a chain of nested palette scopes. While a scope is alive it is both the installed
 * palette-list provider and the installed definition context, and it reinstalls the previous ones
 * when it ends. For sources 1 and 2 a scope answers with the common palette and stage it was
 * given. When it was given null, it asks the enclosing scope, and the chain ends at
 * g_CommonPalette and g_LoadedStage. Only palette list sizes are answered here; database sizes,
 * sword frames and the test-flow option go to the context that was in force when the scope began.
 */
#include "model/stage/palette_scope.h"

#include "model/stage/common_palette.h"
#include "model/stage/stage.h"

namespace {
// The innermost scope alive; palettes are read by one thread at a time.
const cPaletteScope* g_pInnermostScope = nullptr;
}  // namespace

cPaletteScope::cPaletteScope(const cEdCommonPalette* pCommon, const cEdStage* pStage)
    : m_pCommon(pCommon),
      m_pStage(pStage),
      m_pOuterScope(g_pInnermostScope),
      m_pOuterLists(&PaletteLists()),
      m_pOuterContext(&DefinitionContext()) {
  // The initializer list has already captured the outer scope, provider and context, so the
  // destructor can put them back.
  g_pInnermostScope = this;
  SetPaletteLists(this);
  SetDefinitionContext(this);
}

// Undoes the constructor in reverse order. Scopes must end in the reverse order of their
// beginning, because each one remembers only the scope directly outside it.
cPaletteScope::~cPaletteScope() {
  SetDefinitionContext(m_pOuterContext);
  SetPaletteLists(m_pOuterLists);
  g_pInnermostScope = m_pOuterScope;
}

const cEdCommonPalette& cPaletteScope::Common() const {
  if (m_pCommon != nullptr) return *m_pCommon;
  // A null palette falls through to the outer scopes, then to the global one.
  return m_pOuterScope != nullptr ? m_pOuterScope->Common() : g_CommonPalette;
}

const cEdStage& cPaletteScope::Stage() const {
  if (m_pStage != nullptr) return *m_pStage;
  return m_pOuterScope != nullptr ? m_pOuterScope->Stage() : g_LoadedStage;
}

const std::vector<cEdBlock>* cPaletteScope::Blocks(int nSource) const {
  if (nSource == PALETTE_COMMON) return &Common().m_vBlocks;
  if (nSource == PALETTE_STAGE) return &Stage().m_vPaletteBlocks;
  return nullptr;
}

const std::vector<cEdChara>* cPaletteScope::Charas(int nSource) const {
  if (nSource == PALETTE_COMMON) return &Common().m_vCharas;
  if (nSource == PALETTE_STAGE) return &Stage().m_vPaletteCharas;
  return nullptr;
}

const std::vector<cEdItem>* cPaletteScope::Items(int nSource) const {
  if (nSource == PALETTE_COMMON) return &Common().m_vItems;
  if (nSource == PALETTE_STAGE) return &Stage().m_vPaletteItems;
  return nullptr;
}

std::optional<std::size_t> cPaletteScope::DatabaseListSize(eDatabaseList list) const {
  return m_pOuterContext->DatabaseListSize(list);
}

std::int64_t cPaletteScope::SwordDurationTotal(std::size_t swordType) const {
  return m_pOuterContext->SwordDurationTotal(swordType);
}

std::optional<std::size_t> cPaletteScope::PaletteListSize(ePaletteSource source, ePaletteList list) const {
  // Any source other than Common counts as the stage palette. For a list still being read,
  // PaletteListLength gives the count stored in the file: a stage palette storing 5 blocks, of
  // which 2 are read so far, answers 5.
  const int nSource = source == ePaletteSource::Common ? PALETTE_COMMON : PALETTE_STAGE;
  switch (list) {
    case ePaletteList::Block: return PaletteListLength(*Blocks(nSource));
    case ePaletteList::Chara: return PaletteListLength(*Charas(nSource));
    case ePaletteList::Item: return PaletteListLength(*Items(nSource));
  }
  return std::nullopt;
}

bool cPaletteScope::KeepTestFlows() const { return m_pOuterContext->KeepTestFlows(); }
