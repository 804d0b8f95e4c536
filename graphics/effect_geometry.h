// Where the frame, digit and raster effects put their blits.
//
// Each effect is a handful of plain or stretched blits (and fills for
// frames); these functions compute them, in drawing order, and the effects
// hand them to the blit primitives. Sizes that leave nothing to draw (a band
// of 0 or less, a card narrower than 2, a wave over an empty area) give no
// blits instead of dividing by zero. Nothing is clipped here: clipping is the
// primitives' (but the split leaves out bands wholly off the destination,
// which a stored size could make millions, and a frame's edges past the int
// range are cut to it). A distance, shift or frame number that an effect's
// stored parameter gives moves a place with 32-bit wrap-around, as stored
// values do elsewhere; a wave's amplitude is truncated into the int range.
#pragma once

#include <cstdint>
#include <vector>

// A w x h source area at (sx, sy) drawn at (x, y).
struct BandBlt {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int sx = 0;
  int sy = 0;
  bool operator==(const BandBlt&) const = default;
};

struct FillRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const FillRect&) const = default;
};

// DDDrawFrame: top, bottom, left and right edges of nThick inside the
// rectangle. The rectangle is taken in 64 bits (a framed picture's border
// reaches past a box near the ends of int); an edge that does not fit in
// int is cut to 0..INT_MAX, which holds every surface, so that it fills
// the same pixels.
std::vector<FillRect> FrameEdges(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int nThick);

// DDDrawNumber: one cell per decimal digit, most significant first, moved
// right to fill nMinDigits cells (by half of that when centred). A negative
// value draws as 0. Source x of digit d is sx + d * cw. Places are summed
// in 64 bits; a cell whose place or source place does not fit in int lies
// past every surface and is left out.
std::vector<BandBlt> NumberCells(int x, int y, int cw, int ch, int sx, int sy, int nValue, int nMinDigits,
                                 bool bCenter);

// DDBltWave: bands of nBand rows (or columns) shifted along a sine. Only
// bands that meet rows (columns) 0..nDestinationSize-1, their places
// wrapped at 32 bits, are listed; a source place past int is past every
// surface.
std::vector<BandBlt> WaveBands(int x, int y, int w, int h, int nCycles, double dAmplitude, int nPhase, int nBand,
                               int sx, int sy, bool bColumns, int nDestinationSize);

// The bands first..end-1 of 0..count-1, each nBand (> 0) long from
// origin + k x nBand, that meet 0..nSize-1.
struct BandSpan {
  std::int64_t first = 0, end = 0;
};
BandSpan BandsMeeting(std::int64_t origin, int nBand, std::int64_t count, int nSize);

// DDBltInterlace: the odd bands shifted by -nShift, then the even ones by
// +nShift; a band of 0 is the whole area unshifted. Only bands that meet
// rows (columns) 0..nDestinationSize-1 are listed: a stored band count
// over a huge area would list millions that draw nothing.
std::vector<BandBlt> InterlaceBands(int x, int y, int w, int h, int nBand, int nShift, int sx, int sy, bool bColumns,
                                    int nDestinationSize);

// DDBltCardFlip: the narrowed rectangle a face is stretched into, and
// which face shows.
struct CardFlipFrame {
  bool bVisible = false;  // false for an unknown axis or a size below 2
  bool bBack = false;
  FillRect rect;
};
CardFlipFrame CardFlip(int x, int y, int w, int h, int nFrame, int nAxis);

// DDBltQuarters: top-left, top-right, bottom-left, bottom-right, each
// nDistance further from the centre along the diagonal.
std::vector<BandBlt> Quarters(int x, int y, int w, int h, int sx, int sy, int nDistance);
