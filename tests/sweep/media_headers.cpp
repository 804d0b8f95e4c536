/*
 * Finds the numbers in the headers of wave, bitmap, MIDI and Ogg files held as whole byte images,
 * each as a StoredNumber giving its offset, width and byte order, and returns an empty list when
 * the file's signature does not match. OggNumbers and SealOggPages both walk pages through
 * OggPageLength. Because an Ogg page's checksum covers the whole page, SealOggPages has to run
 * again after any byte of a page changes.
 */
#include "sweep/media_headers.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// Header numbers are little-endian unless bigEndian is set; MIDI is the only format here that sets
// it.
StoredNumber Header(const std::string& name, long offset, int size, bool bigEndian = false) {
  StoredNumber number{name, name, nullptr, size, false, eValues::Header};
  number.offset = offset;
  number.bigEndian = bigEndian;
  return number;
}

// Does no bounds check, so the caller must ensure at + 4 <= b.size().
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The length of an Ogg page starting at `at`, 0 when none starts there.
std::size_t OggPageLength(const std::vector<std::uint8_t>& b, std::size_t at) {
  // A page header is 27 bytes, and byte 26 counts the lacing bytes that follow it; those bytes sum
  // to the body length. For example, 2 segments of 255 and 10 give 27 + 2 + 265 = 294.
  if (!TagAt(b, at, "OggS") || at + 27 > b.size()) return 0;
  const std::size_t segments = b[at + 26];
  if (at + 27 + segments > b.size()) return 0;
  std::size_t length = 27 + segments;
  for (std::size_t i = 0; i < segments; ++i) length += b[at + 27 + i];
  return at + length <= b.size() ? length : 0;
}

// Ogg's CRC-32: polynomial 0x04C11DB7, start value 0, most significant bit first, no reflection
// and no final inversion.
std::uint32_t OggCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t{data[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

// Like Be32, it does no bounds check.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::vector<StoredNumber> WaveNumbers(const std::vector<std::uint8_t>& b) {
  std::vector<StoredNumber> out;
  if (!TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) return out;
  out.push_back(Header("RIFF.size", 4, 4));
  // Chunk bodies are padded to an even length, so a chunk of size 7 advances by 8 + 7 + 1 = 16. A
  // size that runs past the end stops the loop.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
    const std::uint32_t size = Le32(b, at + 4);
    out.push_back(Header(id + ".size", static_cast<long>(at + 4), 4));
    // The format fields are added only when the chunk claims at least 16 bytes and those bytes are
    // present.
    if (id == "fmt " && size >= 16 && at + 8 + 16 <= b.size()) {
      const long body = static_cast<long>(at + 8);
      out.push_back(Header("fmt.wFormatTag", body, 2));
      out.push_back(Header("fmt.nChannels", body + 2, 2));
      out.push_back(Header("fmt.nSamplesPerSec", body + 4, 4));
      out.push_back(Header("fmt.nAvgBytesPerSec", body + 8, 4));
      out.push_back(Header("fmt.nBlockAlign", body + 12, 2));
      out.push_back(Header("fmt.wBitsPerSample", body + 14, 2));
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

std::vector<StoredNumber> BitmapNumbers(const std::vector<std::uint8_t>& b) {
  std::vector<StoredNumber> out;
  // The 14-byte file header plus a 40-byte info header make 54, so every field in the table lies
  // inside the file.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le32(b, 14) < 40) return out;
  const struct {
    const char* name;
    long offset;
    int size;
  } fields[] = {{"bfSize", 2, 4},          {"bfOffBits", 10, 4},       {"biSize", 14, 4},
                {"biWidth", 18, 4},        {"biHeight", 22, 4},        {"biPlanes", 26, 2},
                {"biBitCount", 28, 2},     {"biCompression", 30, 4},   {"biSizeImage", 34, 4},
                {"biXPelsPerMeter", 38, 4}, {"biYPelsPerMeter", 42, 4}, {"biClrUsed", 46, 4},
                {"biClrImportant", 50, 4}};
  for (const auto& field : fields) out.push_back(Header(field.name, field.offset, field.size));
  return out;
}

std::vector<StoredNumber> MidiNumbers(const std::vector<std::uint8_t>& b) {
  std::vector<StoredNumber> out;
  if (!TagAt(b, 0, "MThd") || b.size() < 14) return out;
  out.push_back(Header("MThd.length", 4, 4, true));
  out.push_back(Header("MThd.format", 8, 2, true));
  out.push_back(Header("MThd.tracks", 10, 2, true));
  out.push_back(Header("MThd.division", 12, 2, true));
  int track = 0;
  // The first track follows the header, whose own length is stored at offset 4 (usually 6, giving
  // 14). The walk stops at the first chunk that is not MTrk.
  for (std::size_t at = 8 + Be32(b, 4); at + 8 <= b.size() && TagAt(b, at, "MTrk"); ++track) {
    const std::string name = "MTrk[" + std::to_string(track) + "]";
    const std::uint32_t length = Be32(b, at + 4);
    out.push_back(Header(name + ".length", static_cast<long>(at + 4), 4, true));
    // The tempo events (FF 51 03 tt tt tt) of the track.
    const std::size_t end = std::min(b.size(), at + 8 + length);
    for (std::size_t k = at + 8; k + 6 <= end; ++k) {
      if (b[k] == 0xFF && b[k + 1] == 0x51 && b[k + 2] == 0x03) {
        // The name carries the event's offset within the track body, and the number covers the
        // three tempo bytes. For an event at body byte 0 of a track at 14: k = 22, the name is
        // tempo@0 and the offset is 25.
        out.push_back(Header(name + ".tempo@" + std::to_string(k - at - 8), static_cast<long>(k + 3), 3, true));
      }
    }
    at = end;
  }
  return out;
}

std::vector<StoredNumber> OggNumbers(const std::vector<std::uint8_t>& b) {
  std::vector<StoredNumber> out;
  std::vector<std::size_t> pages;
  // Pages are collected until a position that does not hold a complete page.
  for (std::size_t at = 0, length; (length = OggPageLength(b, at)) != 0; at += length) pages.push_back(at);
  if (pages.empty()) return out;
  // The headers of the first two pages and of the last: where the stream
  // starts and the length it says it has.
  const std::set<std::size_t> chosen = {0, std::min<std::size_t>(1, pages.size() - 1), pages.size() - 1};
  for (const std::size_t index : chosen) {
    const std::size_t at = pages[index];
    const std::string name = "page[" + std::to_string(index) + "]";
    out.push_back(Header(name + ".granule", static_cast<long>(at + 6), 8));
    out.push_back(Header(name + ".serial", static_cast<long>(at + 14), 4));
    out.push_back(Header(name + ".sequence", static_cast<long>(at + 18), 4));
  }
  // The identification header: the first page's packet.
  const std::size_t packet = pages[0] + 27 + b[pages[0] + 26];
  // The identification header is 30 bytes: type 1, "vorbis", then fields up to the blocksizes at
  // 28 and the framing byte at 29.
  if (packet + 30 <= b.size() && b[packet] == 1 && std::memcmp(b.data() + packet + 1, "vorbis", 6) == 0) {
    const long at = static_cast<long>(packet);
    out.push_back(Header("vorbis.version", at + 7, 4));
    out.push_back(Header("vorbis.channels", at + 11, 1));
    out.push_back(Header("vorbis.rate", at + 12, 4));
    out.push_back(Header("vorbis.bitrateMaximum", at + 16, 4));
    out.push_back(Header("vorbis.bitrateNominal", at + 20, 4));
    out.push_back(Header("vorbis.bitrateMinimum", at + 24, 4));
    out.push_back(Header("vorbis.blocksizes", at + 28, 1));
  }
  return out;
}

void SealOggPages(std::vector<std::uint8_t>& b) {
  for (std::size_t at = 0, length; (length = OggPageLength(b, at)) != 0; at += length) {
    // The checksum is computed with its own field zeroed, then stored little-endian at offset 22.
    std::memset(b.data() + at + 22, 0, 4);
    const std::uint32_t crc = OggCrc(b.data() + at, length);
    for (int i = 0; i < 4; ++i) b[at + 22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
}
