/*
 * Encodes 32-bit ARGB frames as 8-bit RGB PNG bytes in memory through libpng's write callbacks,
 * then hands the whole encoding to WriteChosenFileAtomic, and reads any PNG back through libpng's
 * simplified png_image API. WritePng unpacks the pixels into packed RGB bytes and a table of row
 * pointers, and EncodeRgbRows has AppendBytes collect libpng's output in a vector. The file is
 * touched only once encoding has succeeded.
 */
#include "platform/video/png_file.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

// libpng's io pointer is the vector given to png_set_write_fn, so each chunk is appended in the
// order libpng produces it.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Nothing to flush: the output stays in memory until encoding has ended.
void FlushNothing(png_structp) {}

// Encodes rows of RGB bytes into `out`; libpng reports errors by longjmp,
// so nothing with a destructor lives inside the guarded part.
bool EncodeRgbRows(std::vector<std::uint8_t>* out, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A nonzero return means a later libpng call failed and jumped back here; both structs are
  // freed, and the caller writes no file on false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  // 8 bits and three channels per pixel, so each row pointer must reach width * 3 bytes.
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The length must be exactly width * height, taken in size_t; for example, 4x3 needs 12 pixels.
  if (width < 1 || height < 1 || pixels.size() != static_cast<std::size_t>(width) * height) return false;
  std::vector<png_byte> bytes(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Red, green and blue come from bits 16, 8 and 0, and alpha is dropped: 0x80FF2010 becomes FF
    // 20 10.
    bytes[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
  }
  std::vector<png_bytep> rows(height);
  // Row y starts y * width * 3 bytes in, top row first.
  for (int y = 0; y < height; ++y) rows[y] = bytes.data() + static_cast<std::size_t>(y) * width * 3;

  // Encoded whole first, then written as every chosen file is: into a fresh
  // temporary file beside it, renamed over it only when complete.
  std::vector<std::uint8_t> encoded;
  return EncodeRgbRows(&encoded, width, height, rows.data()) && WriteChosenFileAtomic(path, encoded);
}

bool ReadPng(const std::string& path, PngImage& image) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
  // Set after begin_read, so that finish_read converts any colour type and bit depth to four bytes
  // per pixel.
  reader.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(reader.width) * reader.height);
  // A stride of 0 means packed rows. `image` is changed only after a successful read.
  if (!png_image_finish_read(&reader, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&reader);
    return false;
  }
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.pixels = std::move(pixels);
  return true;
}

}  // namespace platform
