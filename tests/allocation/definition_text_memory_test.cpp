// A definition's name and command texts are held once however many objects
// use them: the palette entries that inherit a parent's name, flows or
// commands, and every character and item spawned from a definition, share
// them. Each row copies a definition whose name and command are long texts
// eight times, as the stage's loading and play do, and the heap is asked for
// far less than one text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "counted_heap.h"
#include "long_text.h"
#include "game/objects/item.h"
#include "model/stage/palette_inherit.h"
#include "support/definition_builders.h"
#include "support/palette_fixture.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

template <class Entry>
Entry InheritingAll(int nParent) {
  Entry child;
  child.m_nInheritKind = PALETTE_COMMON;
  child.m_nInheritIndex = static_cast<std::int16_t>(nParent);
  std::fill(child.m_vInheritFlag.begin(), child.m_vInheritFlag.end(), 1);
  return child;
}

struct CopyCase {
  const char* name;
  std::function<void(cPaletteFixture&)> copy;  // kCopies copies of the common palette's entry 1
};

const CopyCase kCases[] = {
    {"stage characters inheriting a common character's flows",
     [](cPaletteFixture&) {
       for (int i = 0; i < kCopies; ++i) InheritingAll<cEdChara>(1).ApplyInheritance();
     }},
    {"stage items inheriting a common item's commands",
     [](cPaletteFixture&) {
       for (int i = 0; i < kCopies; ++i) InheritingAll<cEdItem>(1).ApplyInheritance();
     }},
    {"characters spawned from a definition",
     [](cPaletteFixture& palettes) {
       TestStage stage;
       for (int i = 0; i < kCopies; ++i) TestActor().SetUp(palettes.m_vCommonCharas[1], 1, 1);
     }},
    {"items spawned from a definition",
     [](cPaletteFixture& palettes) {
       TestStage stage;
       for (int i = 0; i < kCopies; ++i) cItem().InitFromDefinition(1, &palettes.m_vCommonItems[1], false);
     }},
};

TEST(DefinitionTextMemory, CopiesOfADefinitionShareItsNameAndCommandTexts) {
  cPaletteFixture palettes;
  palettes.m_vCommonCharas[1] =
      CharaBuilder().Flow(FlowBuilder(TRIGGER_ALWAYS).Command(CommandBuilder(CMD_MESSAGE).Text(LongText())));
  palettes.m_vCommonItems[1].m_vCommand.push_back(CommandBuilder(CMD_MESSAGE).Text(LongText()).AsItemCommand());
  palettes.m_vCommonCharas[1].m_strName = LongText();
  palettes.m_vCommonItems[1].m_strName = LongText();
  for (const CopyCase& c : kCases) {
    const counted_heap::cMark mark;
    c.copy(palettes);
    EXPECT_LT(mark.AskedSince(), LongText().size() / 2) << c.name;
  }
}

}  // namespace
