/*
 * Encodes pictures into complete Windows bitmap files in memory. Every encoder starts from
 * Headers, which writes the 14-byte file header and the 40-byte info header and derives the pixel
 * offset and file size from the colour count, mask count and image size. The caller then appends
 * the colour table from PutColours, any bit-field masks and the rows. EncodeBmp8 and EncodeBmp24
 * emit plain bottom-up rows, while EncodeBmpAs covers the other layouts and sends the run-length
 * ones through PutRleRow. Multi-byte values are written little-endian through PutU16 and PutU32.
 */
#include "tools/make-demo/bmp_writer.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>

namespace demo {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

// Bytes of one stored row: whole 32-bit words.
int BmpRowStride(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first and each half goes low byte first, so 0x12345678 is written 78 56 34 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Both headers; the caller appends the colour table (if any) or the bit
// fields' masks (`masks` words), and the rows. A negative height stores the
// rows top-down.
std::vector<std::uint8_t> Headers(int width, int height, int bitsPerPixel, int colourCount,
                                  std::uint32_t compression = 0, std::uint32_t imageSize = 0, int masks = 0) {
  // For uncompressed data the size is recomputed from the stride and the absolute height, so a
  // top-down picture counts its rows like a bottom-up one; compressed callers must pass the real
  // byte count.
  if (compression == 0) imageSize = static_cast<std::uint32_t>(BmpRowStride(width, bitsPerPixel) * std::abs(height));
  // For example, 8 bits with 256 colours put the pixels at 14 + 40 + 1024 = 1078, and 16-bit
  // fields with three masks put them at 14 + 40 + 12 = 66.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colourCount + 4 * masks;
  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, pixelOffset + imageSize);  // bfSize
  PutU16(out, 0);                        // bfReserved1
  PutU16(out, 0);                        // bfReserved2
  PutU32(out, pixelOffset);              // bfOffBits
  PutU32(out, kInfoHeaderSize);          // biSize
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
  PutU16(out, 1);                                   // biPlanes
  PutU16(out, static_cast<std::uint32_t>(bitsPerPixel));
  PutU32(out, compression);
  PutU32(out, imageSize);
  PutU32(out, 0);  // biXPelsPerMeter
  PutU32(out, 0);  // biYPelsPerMeter
  PutU32(out, static_cast<std::uint32_t>(colourCount));  // biClrUsed
  PutU32(out, 0);                                        // biClrImportant
  return out;
}

// Each entry is stored as blue, green, red and a zero byte, which is the RGBQUAD order.
void PutColours(std::vector<std::uint8_t>& out, const Palette& palette, int count) {
  for (int i = 0; i < count; ++i) {
    const Rgb& c = palette[static_cast<std::size_t>(i)];
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
}

// One row run-length encoded (4 bits: two indices a byte, alternating):
// runs of one index as encoded runs, stretches of differing ones in
// absolute mode, each padded to a word; ends with the end of the line.
void PutRleRow(std::vector<std::uint8_t>& out, const std::uint8_t* row, int width, bool nibbles) {
  // A worked example at 8 bits with the row 3 3 3 1 2 4 4: the run of three gives 03 03. At the 1,
  // the literal scan stops after two pixels because 4 4 starts a run, and so 01 01 and then 01 02
  // are written. The final run gives 02 04, followed by 00 00.
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run));
      // In 4-bit mode an encoded run alternates the two nibbles of this byte, so repeating the
      // index in both nibbles keeps the run one colour.
      out.push_back(static_cast<std::uint8_t>(nibbles ? row[x] << 4 | row[x] : row[x]));
      x += run;
      continue;
    }
    // Differing indices up to the next run of two.
    int literal = 1;
    // The scan stops before a pixel that equals its successor, which leaves that pair to start an
    // encoded run on the next pass; 255 caps both counts because each count is one byte.
    while (x + literal < width && literal < 255 && !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1])) {
      ++literal;
    }
    // After a zero byte, the counts 0 to 2 are escapes, so a short stretch is written one pixel at
    // a time as a run of one; with nibbles, only the high nibble is used.
    if (literal < 3) {  // absolute mode takes three or more
      out.push_back(1);
      out.push_back(static_cast<std::uint8_t>(nibbles ? row[x] << 4 : row[x]));
      ++x;
      continue;
    }
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(literal));
    const std::size_t start = out.size();
    for (int i = 0; i < literal; i += nibbles ? 2 : 1) {
      const std::uint8_t second = nibbles && i + 1 < literal ? row[x + i + 1] : 0;
      out.push_back(static_cast<std::uint8_t>(nibbles ? row[x + i] << 4 | second : row[x + i]));
    }
    // Absolute data must end on a 16-bit boundary: for example, five 4-bit indices fill three
    // bytes and take one padding byte.
    if ((out.size() - start) % 2 != 0) out.push_back(0);
    x += literal;
  }
  out.push_back(0);
  out.push_back(0);  // the end of the line
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp8(int width, int height, const Palette& palette,
                                     const std::vector<std::uint8_t>& indices) {
  assert(width > 0 && height > 0 && indices.size() == static_cast<std::size_t>(width) * height);
  std::vector<std::uint8_t> out = Headers(width, height, 8, 256);
  PutColours(out, palette, 256);
  const int padding = BmpRowStride(width, 8) - width;
  // Rows go out from the last given row to the first, which matches the bottom-up order of a
  // positive height.
  for (int y = height - 1; y >= 0; --y) {
    const auto row = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
    out.insert(out.end(), row, row + width);
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels) {
  assert(width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height);
  std::vector<std::uint8_t> out = Headers(width, height, 24, 0);
  const int padding = BmpRowStride(width, 24) - 3 * width;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& c = pixels[static_cast<std::size_t>(y) * width + x];
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmpAs(eBmpLayout layout, int width, int height, const Palette& palette,
                                      const std::vector<std::uint8_t>& indices) {
  assert(width > 0 && height > 0 && indices.size() == static_cast<std::size_t>(width) * height);
  constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3;
  const auto pixel = [&](int x, int y) { return indices[static_cast<std::size_t>(y) * width + x]; };
  const auto colour = [&](int x, int y) { return palette[pixel(x, y)]; };
  std::vector<std::uint8_t> out;
  if (layout == eBmpLayout::Rle4 || layout == eBmpLayout::Rle8) {
    const bool nibbles = layout == eBmpLayout::Rle4;
    std::vector<std::uint8_t> rows;
    for (int y = height - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
      // The 4-bit layouts keep only the low nibble of each index, so only the first 16 palette
      // colours can be reached.
      for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = nibbles ? pixel(x, y) & 0x0F : pixel(x, y);
      PutRleRow(rows, row.data(), width, nibbles);
    }
    // The end-of-bitmap escape follows the last row's end-of-line, and the total size of the
    // encoded rows becomes biSizeImage.
    rows.push_back(0);
    rows.push_back(1);  // the end of the bitmap
    const int colours = nibbles ? 16 : 256;
    out = Headers(width, height, nibbles ? 4 : 8, colours, nibbles ? kRle4 : kRle8,
                  static_cast<std::uint32_t>(rows.size()));
    PutColours(out, palette, colours);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
  }
  int bits = 0, colours = 0;
  std::vector<std::uint32_t> masks;
  switch (layout) {
    case eBmpLayout::Bits1: bits = 1, colours = 2; break;
    case eBmpLayout::Bits4: bits = 4, colours = 16; break;
    case eBmpLayout::Bits16: bits = 16; break;
    case eBmpLayout::Bits16Fields: bits = 16, masks = {0xF800, 0x07E0, 0x001F}; break;
    case eBmpLayout::Bits24TopDown: bits = 24; break;
    case eBmpLayout::Bits32: bits = 32; break;
    case eBmpLayout::Bits32Fields: bits = 32, masks = {0x00FF0000, 0x0000FF00, 0x000000FF}; break;
    default: break;
  }
  const bool topDown = layout == eBmpLayout::Bits24TopDown;
  // BI_BITFIELDS is chosen only when masks exist; otherwise 16 bits is stored as 5-5-5 and 32 bits
  // as blue, green, red and a zero byte.
  out = Headers(width, topDown ? -height : height, bits, colours, masks.empty() ? 0 : kBitFields,
                static_cast<std::uint32_t>(BmpRowStride(width, bits) * height), static_cast<int>(masks.size()));
  PutColours(out, palette, colours);
  for (const std::uint32_t mask : masks) PutU32(out, mask);
  for (int k = 0; k < height; ++k) {
    const int y = topDown ? k : height - 1 - k;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(BmpRowStride(width, bits)), 0);
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      // This is the byte offset of pixel x. At 1 bit, pixel 9 is in byte 1 and the leftmost pixel
      // takes the high bit. At 4 bits, pixel 3 is in byte 1 and, being odd, takes the low nibble.
      // The row starts zeroed so that the ORs can build up pixels smaller than a byte.
      const auto at = static_cast<std::size_t>(x * bits / 8);
      switch (bits) {
        case 1: row[at] |= static_cast<std::uint8_t>((pixel(x, y) & 1) << (7 - x % 8)); break;
        case 4: row[at] |= static_cast<std::uint8_t>((pixel(x, y) & 0x0F) << (x % 2 == 0 ? 4 : 0)); break;
        case 16: {
          // Each channel keeps its top bits, so white becomes 0x7FFF in 5-5-5 and 0xFFFF in 5-6-5,
          // where green keeps six bits to match the mask 0x07E0.
          const std::uint32_t value = masks.empty() ? (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3
                                                    : (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
          row[at] = static_cast<std::uint8_t>(value);
          row[at + 1] = static_cast<std::uint8_t>(value >> 8);
          break;
        }
        // This case covers 24 and 32 bits. At 32 bits the fourth byte stays zero from the row's
        // fill, and red lands in bits 16 to 23 of the little-endian word, matching the 32-bit
        // masks.
        default:
          row[at] = c.b;
          row[at + 1] = c.g;
          row[at + 2] = c.r;
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace demo
