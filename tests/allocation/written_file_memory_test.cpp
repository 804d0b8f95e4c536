// Writing a file that holds a long text (a name of 128 MB in a story save,
// say) takes little more memory than the file's bytes: the writer's buffer
// grows by an eighth past what a long write needs, so the bytes written
// after the text fit without moving it into a buffer of twice its size, and
// the bytes are handed out without a copy.
#include <gtest/gtest.h>

#include <string>

#include "counted_heap.h"
#include "model/user/save_data.h"

namespace {

TEST(WrittenFileMemory, ASaveHoldingALongNameTakesLittleMoreThanItsBytes) {
  for (const std::size_t length : {std::size_t{1} << 24, (std::size_t{1} << 25) + 12345}) {
    cSaveData save;
    save.Reset();
    save.m_vPlayers[0].m_Chara.m_strName = std::string(length, 'A');
    const counted_heap::cMark mark;
    const std::vector<std::uint8_t> bytes = save.SaveBytes();
    EXPECT_GT(bytes.size(), length);
    EXPECT_LE(mark.PeakBeyond(), bytes.size() + bytes.size() / 4) << length;
  }
}

}  // namespace
