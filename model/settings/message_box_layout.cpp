/*
 * Measures framed message boxes from g_SystemData texts and centres them using wrapping 32-bit
 * arithmetic.
 */
#include "model/settings/message_box_layout.h"

#include <algorithm>

#include "base/checked_access.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "model/settings/system_data.h"

int MessageBoxChars(int nFirst, int nCount, int bCursor) {
  int chars = 0;
  for (int i = 0; i < nCount; ++i) {
    chars = std::max(chars, CountChars(CheckedAt(g_SystemData.m_vTexts, nFirst + i).c_str(), kMostShownChars));
  }
  return bCursor != 0 ? chars + 1 : chars;
}

int CenterMessageBoxX(int x, int nFirst, int nCount, int bCursor) {
  // With a cursor and a longest text of 10 characters, the box is 11 × 16 = 176 pixels, half is
  // 88, and x = 200 gives 112.
  return WrapSub32(x, WrapMul32(MessageBoxChars(nFirst, nCount, bCursor), 16) / 2);
}
