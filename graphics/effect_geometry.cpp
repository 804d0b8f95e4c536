#include "graphics/effect_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/numeric.h"

namespace {

// start..start+size-1 as an int start and size: as given when both fit,
// else cut to 0..INT_MAX, past which no surface reaches.
void ToIntSpan(std::int64_t start, std::int64_t size, int& outStart, int& outSize) {
  if (start == CapToInt(start) && size == CapToInt(size)) {
    outStart = static_cast<int>(start);
    outSize = static_cast<int>(size);
    return;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
  const std::int64_t first = std::clamp<std::int64_t>(start, 0, kLimit);
  outStart = static_cast<int>(first);
  outSize = static_cast<int>(std::clamp<std::int64_t>(start + size, 0, kLimit) - first);
}

FillRect ToIntRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  FillRect rect;
  ToIntSpan(x, w, rect.x, rect.w);
  ToIntSpan(y, h, rect.y, rect.h);
  return rect;
}

// Division rounding down, for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

std::vector<FillRect> FrameEdges(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int nThick) {
  return {ToIntRect(x, y, w, nThick), ToIntRect(x, y + h - nThick, w, nThick), ToIntRect(x, y, nThick, h),
          ToIntRect(x + w - nThick, y, nThick, h)};
}

BandSpan BandsMeeting(std::int64_t origin, int nBand, std::int64_t count, int nSize) {
  // Band k meets when origin + k x nBand + nBand > 0 and origin + k x nBand < nSize.
  const std::int64_t first = std::max<std::int64_t>(0, FloorDiv(-origin, nBand));
  const std::int64_t end = std::min(count, -FloorDiv(origin - nSize, nBand));
  return {first, std::max(first, end)};
}

std::vector<BandBlt> NumberCells(int x, int y, int cw, int ch, int sx, int sy, int nValue, int nMinDigits,
                                 bool bCenter) {
  nValue = std::max(nValue, 0);
  int digits[10];
  int count = 0;
  do {
    digits[count++] = nValue % 10;
    nValue /= 10;
  } while (nValue > 0);
  // Places in 64 bits: a cell whose place does not fit in int lies past
  // every surface and is left out.
  std::int64_t offset = 0;
  if (count < nMinDigits) {
    offset = (std::int64_t{nMinDigits} - count) * cw;
    if (bCenter) offset /= 2;
  }
  std::vector<BandBlt> cells;
  for (int i = 0; i < count; ++i) {
    const int digit = digits[count - 1 - i];
    const std::int64_t place = x + offset + std::int64_t{i} * cw, from = sx + std::int64_t{digit} * cw;
    if (place != CapToInt(place) || from != CapToInt(from)) continue;
    cells.push_back({static_cast<int>(place), y, cw, ch, static_cast<int>(from), sy});
  }
  return cells;
}

std::vector<BandBlt> WaveBands(int x, int y, int w, int h, int nCycles, double dAmplitude, int nPhase, int nBand,
                               int sx, int sy, bool bColumns, int nDestinationSize) {
  std::vector<BandBlt> bands;
  const int size = bColumns ? w : h;
  if (nBand <= 0 || size <= 0) return bands;
  const int origin = bColumns ? x : y;
  const std::int64_t count = (std::int64_t{size} + nBand - 1) / nBand;
  const double step = 360.0 / size * nBand;
  // Band k's angle is the running sum of k + 1 steps, as the effect has
  // always added them; a run of bands that draw nothing longer than
  // kSummedBands is stepped over by one product, so that a band far along
  // costs no more than the first.
  constexpr std::int64_t kSummedBands = 1 << 16;
  double angle = 0.0;
  std::int64_t next = 0;  // the band whose step angle does not hold yet
  const auto list = [&](BandSpan meeting) {
    if (meeting.first - next > kSummedBands) {
      angle = step * static_cast<double>(meeting.first);
      next = meeting.first;
    }
    for (; next < meeting.end; ++next) {
      angle += step;
      if (next < meeting.first) continue;
      const std::int64_t offset = next * nBand;
      const int shift = TruncToInt(dAmplitude * std::sin((nPhase + angle) * nCycles * kRadiansPerDegree));
      const int band = static_cast<int>(std::min<std::int64_t>(nBand, size - offset));
      const int place = WrapAdd32(origin, static_cast<int>(offset));
      if (bColumns) {
        bands.push_back({place, WrapAdd32(y, shift), band, h, CapToInt(sx + offset), sy});
      } else {
        bands.push_back({WrapAdd32(x, shift), place, w, band, sx, CapToInt(sy + offset)});
      }
    }
  };
  // Places wrap at 32 bits: the bands that meet the destination, then
  // those that meet it wrapped past INT_MAX.
  list(BandsMeeting(origin, nBand, count, nDestinationSize));
  list(BandsMeeting(std::int64_t{origin} - (std::int64_t{1} << 32), nBand, count, nDestinationSize));
  return bands;
}

std::vector<BandBlt> InterlaceBands(int x, int y, int w, int h, int nBand, int nShift, int sx, int sy, bool bColumns,
                                    int nDestinationSize) {
  if (nBand == 0) return {{x, y, w, h, sx, sy}};
  std::vector<BandBlt> bands;
  // Bands of a negative size draw nothing.
  if (nBand < 0) return bands;
  const int origin = bColumns ? x : y, source = bColumns ? sx : sy;
  const BandSpan meeting = BandsMeeting(origin, nBand, (bColumns ? w : h) / nBand, nDestinationSize);
  auto band = [&](std::int64_t k, int shift) {
    // A band on the destination has its place in int; a source place past
    // int is past every surface too.
    const std::int64_t offset = k * nBand;
    const int place = static_cast<int>(origin + offset), from = CapToInt(source + offset);
    if (bColumns) {
      bands.push_back({place, WrapAdd32(y, shift), nBand, h, from, sy});
    } else {
      bands.push_back({WrapAdd32(x, shift), place, w, nBand, sx, from});
    }
  };
  for (std::int64_t k = meeting.first | 1; k < meeting.end; k += 2) band(k, WrapSub32(0, nShift));
  for (std::int64_t k = meeting.first + (meeting.first & 1); k < meeting.end; k += 2) band(k, nShift);
  return bands;
}

CardFlipFrame CardFlip(int x, int y, int w, int h, int nFrame, int nAxis) {
  CardFlipFrame frame;
  if (nAxis != 0 && nAxis != 1) return frame;
  const int size = nAxis == 0 ? w : h;
  if (size < 2) return frame;
  const int half = size >> 1;
  // A triangle wave between 0 and half - 1.
  const int c = (nFrame / half) % 2 == 0 ? nFrame % half : half - nFrame % half - 1;
  frame.bVisible = true;
  frame.bBack = (WrapAdd32(half, nFrame) / size) % 2 != 0;
  // A negative frame widens the face; a width past int is cut to INT_MAX,
  // which reaches past every surface all the same.
  const int narrowed = CapToInt(std::int64_t{size} - 2 * std::int64_t{c});
  frame.rect = nAxis == 0 ? FillRect{WrapAdd32(x, c), y, narrowed, h} : FillRect{x, WrapAdd32(y, c), w, narrowed};
  return frame;
}

std::vector<BandBlt> Quarters(int x, int y, int w, int h, int sx, int sy, int nDistance) {
  const int hw = w >> 1;
  const int hh = h >> 1;
  const int left = WrapSub32(x, nDistance), right = WrapAdd32(WrapAdd32(x, hw), nDistance);
  const int top = WrapSub32(y, nDistance), bottom = WrapAdd32(WrapAdd32(y, hh), nDistance);
  // A source place past int is past every surface.
  const int sxRight = CapToInt(std::int64_t{sx} + hw), syBottom = CapToInt(std::int64_t{sy} + hh);
  return {{left, top, hw, hh, sx, sy},
          {right, top, hw, hh, sxRight, sy},
          {left, bottom, hw, hh, sx, syBottom},
          {right, bottom, hw, hh, sxRight, syBottom}};
}
