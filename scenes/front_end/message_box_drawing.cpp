/*
 * Draws framed texts with font 1. DrawMessageBox boxes a run of consecutive settings texts on the
 * back buffer, its width from MessageBoxChars, and writes each text below the previous one.
 * DrawStorySlots boxes a 320-wide list of save slots on a given surface, each row showing the
 * slot's number and, through DrawStamp, its save time.
 */
#include "scenes/front_end/message_box_drawing.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "base/checked_access.h"
#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "model/settings/message_box_layout.h"
#include "model/settings/system_data.h"

namespace {

// The rows a text takes: its first line and one for each line feed.
std::int64_t TextRows(const std::string& text) {
  std::int64_t rows = 1;
  // Each search covers only the bytes after p, and p steps past each feed it finds. Example:
  // "a\nb\n" gives 3 rows.
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++rows;
  return rows;
}

}  // namespace

void DrawMessageBox(int x, int y, int nFirst, int nCount, int bCursor) {
  if (nCount <= 0) return;
  const int w = MessageBoxChars(nFirst, nCount, bCursor);
  g_Font[1].DrawBox(&g_sdBackBuffer, x, y, WrapMul32(w, 16), nCount * 16);
  // Each text drawn where it stands, never joined into one copy: a stored
  // text may be long, and this runs every frame.
  const int left = WrapAdd32(x, bCursor ? 16 : 0);
  std::int64_t top = y;
  // The loop stops once top passes the int range, so the cast below holds.
  for (int i = 0; i < nCount && top <= std::numeric_limits<int>::max(); ++i) {
    const std::string& text = CheckedAt(g_SystemData.m_vTexts, nFirst + i);
    g_Font[1].DrawText(&g_sdBackBuffer, left, static_cast<int>(top), text.c_str(), 0);
    // A text with two line feeds pushes the next text down 48 pixels.
    top += 16 * TextRows(text);
  }
}

void DrawStamp(const cSaveSlot& slot, DDSURFACEDATA* lpSD, int x, int y) {
  // An unused slot draws no time, so its row shows only the number.
  if (!slot.m_bUsed) return;
  const platform::SYSTEMTIME& t = slot.m_stSaved;
  g_Font[1].Printf(lpSD, x, y, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
}

void DrawStorySlots(DDSURFACEDATA* lpSD, int x, int y, const std::vector<cSaveSlot>& slots, int nFirst, int nCount) {
  g_Font[1].DrawBox(lpSD, x, y, 320, nCount * 16);
  for (int i = 0; i < nCount; ++i) {
    const int rowY = y + 16 * i;
    // Separators go on each row's last pixel line in palette colour 240; the last row gets none.
    if (i != nCount - 1) DDFillRectPal(lpSD, x, rowY + 15, 320, 1, 240);
    const int slot = nFirst + i;
    // A slot index outside the vector ends the loop, and the remaining rows of the box stay empty.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) break;
    g_Font[1].Printf(lpSD, x + 16, rowY, "%d", slot + 1);
    DrawStamp(slots[static_cast<std::size_t>(slot)], lpSD, x + 64, rowY);
  }
}
