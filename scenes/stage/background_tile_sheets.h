// Tile sheets of the stage backgrounds.
//
// A background is tiled over the screen with one blit a copy, so a picture
// narrower or shorter than a map cell would cost hundreds of thousands of
// blits a frame (a one-pixel picture: 307,200). Such a picture is tiled
// from its sheet instead: a surface of the same back end, memory and
// transparency holding a whole number of copies of it, at least
// kTileSheetSpan pixels along each short side (fewer where the sheet would
// pass kTileSheetPixels). A whole number of copies shows, from any offset,
// the same pixels as the picture itself, so only the number of blits
// changes. The picture keeps its own size, which the self-scrolling
// backgrounds wrap their offsets by.
//
// A sheet is made the first time its slot is drawn, filled again when
// device recovery or a restore left it blank, and made again when its
// picture changed size. The stage releases them with its backgrounds.
#pragma once

#include <array>

#include "graphics/surface_data.h"

constexpr int kTileSheetShortSide = 32;  // a side below a map cell gets a sheet
constexpr int kTileSheetSpan = 128;
constexpr long long kTileSheetPixels = 1 << 22;
constexpr int kTileSheetSlots = 8;  // one a background slot

// The sheets by background slot (blank records where none is made); the
// scene manager restores them with the stage's other surfaces.
extern std::array<DDSURFACEDATA, kTileSheetSlots> g_aTileSheetSD;

// The surface to tile background slot nSlot's picture from: its sheet when
// the picture has a short side and the sheet could be made and filled, the
// picture itself otherwise.
DDSURFACEDATA* TileSource(int nSlot, DDSURFACEDATA* lpPicture);

// Before the background pictures are loaded again, and when the stage ends.
void ReleaseTileSheets();
