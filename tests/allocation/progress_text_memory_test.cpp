// A progress's texts (the last ranking name, the stage key and the keys of
// the stage bests) are held once however many copies of the progress there
// are: a stage's start keeps one for its replay and one for the replay
// before, and reading a file reads into a copy. Each copy of a progress whose
// texts are long asks the heap for far less than one text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counted_heap.h"
#include "long_text.h"
#include "model/user/save_data.h"

namespace {

TEST(ProgressTextMemory, CopiesOfAProgressShareItsTexts) {
  cSaveData progress;
  progress.m_strName = LongText();
  progress.m_strStagePath = LongText();
  progress.RecordStageBest(LongText(), 100);
  const counted_heap::cMark mark;
  std::vector<cSaveData> copies(kCopies, progress);
  for (cSaveData& copy : copies) copy = progress;
  EXPECT_LT(mark.AskedSince(), LongText().size() / 2);
  EXPECT_EQ(copies.back().m_vStageBests.at(0).m_strStage.size(), LongText().size());
}

}  // namespace
