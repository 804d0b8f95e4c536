// Windows bitmap files (.bmp), decoded into the form of a GDI DIB section.
//
// Read: the core header (12 bytes) and the info header (40) with its V4 (108)
// and V5 (124) extensions; 1, 4, 8, 16, 24 and 32 bits per pixel; BI_RGB,
// BI_BITFIELDS (16 and 32 bits), BI_RLE8 (8 bits) and BI_RLE4 (4 bits); rows
// stored bottom-up or top-down (RLE only bottom-up). A colour table shorter
// than the depth allows, or cut short by the pixel data's start, is completed
// with zero entries.
//
// The result is what a DIB section made from the file holds: the pixels at
// the file's depth (RLE expanded to 8 or 4 bits, pixels it skips index 0),
// rows stored bottom-up whatever the file's order, each padded to a multiple
// of 4 bytes. 32-bit pixels are rewritten as the bytes B, G, R, 0 whatever
// masks the file gave; 16-bit pixels keep their words and their masks (5-5-5
// for BI_RGB).
//
// Everything else is refused with a reason: another signature, header size,
// compression or depth, planes other than 1, a width or height of 0 or above
// 32768, masks that are empty, not contiguous, overlapping or wider than the
// pixel, more than kLargestBitmapPixels pixels, and a file shorter than its
// headers and pixel data say. Decoding
// never reads outside the bytes it is given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RGBQUAD {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
  bool operator==(const RGBQUAD&) const = default;
};

constexpr int kLargestBitmapSide = 32768;
// The most pixels a picture may have (16384 x 8192): room for the background
// of a stage of 400 x 90 cells (12800 x 2880) with its width to spare, while
// a header claiming 16384 x 16384 or more costs nothing. 512 MiB at 32 bits;
// each pixel costs memory again in the surface made from it.
constexpr std::int64_t kLargestBitmapPixels = std::int64_t{1} << 27;
// The most bytes of a V5 header's colour profile that a file's bound makes
// room for; the decoder never reads the profile.
constexpr std::uint32_t kLargestColourProfile = 4u << 20;

struct DecodedBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
  int widthBytes = 0;    // bytes from one stored row to the next
  // 1 << bitsPerPixel entries up to 8 bits per pixel; empty above.
  std::vector<RGBQUAD> colours;
  // Channel masks of 16- and 32-bit pixels (32 bits: always 0xFF0000, 0xFF00, 0xFF).
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  // Rows bottom-up: row y counted from the top starts at (height - 1 - y) * widthBytes.
  std::vector<std::uint8_t> bits;

  const std::uint8_t* Row(int yFromTop) const {
    return bits.data() + static_cast<std::size_t>(height - 1 - yFromTop) * widthBytes;
  }
  // The colour-table index of a pixel at up to 8 bits per pixel.
  int IndexAt(int x, int yFromTop) const;
  // The colour of a pixel as 0x00RRGGBB; 16-bit channels are widened to 8
  // bits by repeating their bits (31 becomes 255).
  std::uint32_t ColourAt(int x, int yFromTop) const;
};

// False with the reason in `error` when the bytes are not a bitmap this
// decoder reads; `bitmap` is then left empty.
bool DecodeBitmapFile(std::span<const std::uint8_t> file, DecodedBitmap& bitmap, std::string& error);

// The largest bitmap file that its head (its first bytes) allows: room for
// the headers, colour table and gaps (kFileHeadBytes), the pixels its
// header declares (run-length pixels at their longest: runs of one pixel,
// each row ended) and the colour profile a V5 header declares, up to
// kLargestColourProfile. A head that declares no bitmap, or one of more than
// kLargestBitmapPixels, allows only itself.
std::size_t BitmapFileBound(std::span<const std::uint8_t> head);
// Why a file larger than BitmapFileBound allows is refused: the pixel
// ceiling when its head declares more pixels than that, else nothing (the
// file's size is the reason).
std::string BitmapTooLargeReason(std::span<const std::uint8_t> head);

// Reads and decodes the file at a program path (see MapPath); a file larger
// than BitmapFileBound allows is refused before it is read.
bool LoadBitmapFile(std::string_view programPath, DecodedBitmap& bitmap, std::string& error);

}  // namespace platform
