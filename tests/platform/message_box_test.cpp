/*
 * Checks MessageBoxA against a ScopedMessageBoxes backend, which records each box's text, caption,
 * type and answer. The backend hands out the answers queued with QueueAnswer in order, and with
 * nothing queued a box gets the answer of closing it. Texts and captions are cut to
 * kLongestBoxText bytes, and backends nest.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_message_boxes.h"

namespace {

using namespace platform;

TEST(MessageBox, UnansweredBoxesGiveTheAnswerOfClosingThem) {
  ScopedMessageBoxes boxes;
  // Closing gives OK for a lone OK button, Cancel wherever Cancel is offered, No for yes/no and
  // Abort for abort/retry/ignore.
  const std::pair<unsigned, int> cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_RETRYCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
  };
  for (const auto& [type, answer] : cases) EXPECT_EQ(MessageBoxA("text", "caption", type), answer);
  // Every call is recorded, even one that no queued answer met.
  EXPECT_EQ(boxes.Shown().size(), std::size(cases));
}

TEST(MessageBox, QueuedAnswersAreGivenInOrderAndEveryBoxIsRecorded) {
  ScopedMessageBoxes boxes;
  boxes.QueueAnswer(IDYES);
  boxes.QueueAnswer(IDNO);
  EXPECT_EQ(MessageBoxA("「data」フォルダがありません", "確認", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA("second", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "third", MB_YESNO), IDNO);  // queue empty: the safe answer
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "「data」フォルダがありません");
  EXPECT_EQ(shown[0].caption, "確認");
  EXPECT_EQ(shown[0].type, MB_YESNO);
  EXPECT_EQ(shown[0].answer, IDYES);
  // A null caption or text is recorded as an empty string.
  EXPECT_EQ(shown[1].caption, "");
  EXPECT_EQ(shown[2].text, "");
}

// A box shows at most kLongestBoxText bytes of its text and its caption,
// cut where a character starts: a double-byte character that would pass the
// length is left out whole.
TEST(MessageBox, ALongTextIsCutAtTheCharacterThatPassesTheLongestText) {
  const std::string pair = "\x82\xa0";  // one double-byte character
  const std::string longest(kLongestBoxText, 'a');
  // With L as kLongestBoxText: an L-2 prefix plus the pair ends exactly at L, so the pair is kept.
  // An L-1 prefix would end the pair at L+1, so it is dropped whole. A lead byte at L-1 followed
  // by a space is kept alone.
  const struct {
    const char* name;
    std::string text, shown;
  } cases[] = {
      {"as long as a box shows", longest, longest},
      {"one byte longer", longest + "b", longest},
      {"far longer", std::string(std::size_t{1} << 24, 'a'), longest},
      {"a pair ending at the length", longest.substr(2) + pair + "b", longest.substr(2) + pair},
      {"a pair across the length", longest.substr(1) + pair, longest.substr(1)},
      {"a lead byte without its trail at the length", longest.substr(1) + "\x82 ", longest.substr(1) + "\x82"},
  };
  for (const auto& c : cases) {
    ScopedMessageBoxes boxes;
    // The same string goes in as text and as caption, so both cuts are checked at once.
    MessageBoxA(c.text.c_str(), c.text.c_str(), MB_OK);
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.Shown()[0].text, c.shown) << c.name;
    EXPECT_EQ(boxes.Shown()[0].caption, c.shown) << c.name;
  }
}

// Boxes go to the innermost live backend, and once it ends the outer one records again.
TEST(MessageBox, BackendsNestAndUnwind) {
  ScopedMessageBoxes outer;
  {
    ScopedMessageBoxes inner;
    MessageBoxA("inner", "", MB_OK);
    EXPECT_EQ(inner.Shown().size(), 1u);
  }
  MessageBoxA("outer", "", MB_OK);
  ASSERT_EQ(outer.Shown().size(), 1u);
  EXPECT_EQ(outer.Shown()[0].text, "outer");
}

}  // namespace
