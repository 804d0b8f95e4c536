// The extreme-value sweep's view of the media files: each header number is
// found where its format puts it (the value there is the one the file was
// made with), and an Ogg file changed in a page is given that page's
// checksum again.
#include "sweep/media_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/wave_file.h"
#include "tools/sound-assets/ogg_encoder.h"
#include "tools/sound-assets/smf_writer.h"

namespace {

// Folds number.size bytes from number.offset into one value, highest byte first; for a
// little-endian number k runs from the last byte down. For example, the two bytes 0x22, 0x56 read
// little-endian take k = 1 then 0, giving 0x56 and then 0x5622.
std::uint32_t ValueAt(const std::vector<std::uint8_t>& bytes, const StoredNumber& number) {
  std::uint32_t value = 0;
  for (int i = 0; i < number.size; ++i) {
    const int k = number.bigEndian ? i : number.size - 1 - i;
    value = value << 8 | bytes[static_cast<std::size_t>(number.offset + k)];
  }
  return value;
}

// Throws rather than returning end(), so a name the walker never produced fails the test with that
// name instead of dereferencing past the list.
const StoredNumber& Named(const std::vector<StoredNumber>& numbers, const std::string& name) {
  const auto found = std::find_if(numbers.begin(), numbers.end(), [&](const StoredNumber& n) { return n.name == name; });
  if (found == numbers.end()) throw std::runtime_error("no number " + name);
  return *found;
}

// A constant signal of 4410 samples, a fifth of a second at the 22050 Hz the tests encode it at.
std::vector<float> Tone() { return std::vector<float>(4410, 0.25f); }

// An 8-bit bitmap: a 14-byte file header and a 40-byte info header (54 bytes), a 256-entry palette
// of 4 bytes each, then one byte per pixel. Every field is written little-endian by put. The pixel
// data therefore starts at 54 + 1024 = 1078.
std::vector<std::uint8_t> Bitmap(int width, int height) {
  std::vector<std::uint8_t> b(54 + 4 * 256 + static_cast<std::size_t>(width * height), 0);
  const auto put = [&b](std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  put(10, 54 + 1024, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 8, 2);
  put(46, 256, 4);
  return b;
}

// Each file is made with known settings, so the value read at the walker's offset must equal the
// setting. For example, 100 16-bit samples give a data chunk of 200 bytes.
TEST(MediaHeaders, EachNumberIsFoundWhereItsFormatPutsIt) {
  const std::vector<std::int16_t> samples(100, 0);
  const std::vector<std::uint8_t> wave = platform::MakeWaveFile(samples, 22050, 2);
  SmfTrack track;
  track.Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).Tempo(10, 250000).End(0);
  const std::vector<std::uint8_t> midi = MakeSmf(0, 96, {track});
  const std::vector<std::uint8_t> ogg = EncodeOggVorbis(Tone(), 22050, 1);
  const std::vector<std::uint8_t> bitmap = Bitmap(20, 7);
  const struct {
    const std::vector<std::uint8_t>& bytes;
    std::vector<StoredNumber> (*walker)(const std::vector<std::uint8_t>&);
    const char* name;
    std::uint32_t value;
  } rows[] = {
      {wave, WaveNumbers, "fmt.nSamplesPerSec", 22050},
      {wave, WaveNumbers, "fmt.nChannels", 2},
      {wave, WaveNumbers, "fmt.wBitsPerSample", 16},
      {wave, WaveNumbers, "data.size", 200},
      {midi, MidiNumbers, "MThd.division", 96},
      {midi, MidiNumbers, "MThd.tracks", 1},
      {midi, MidiNumbers, "MTrk[0].tempo@1", 500000},
      {ogg, OggNumbers, "vorbis.rate", 22050},
      {ogg, OggNumbers, "vorbis.channels", 1},
      {ogg, OggNumbers, "page[0].sequence", 0},
      {bitmap, BitmapNumbers, "biWidth", 20},
      {bitmap, BitmapNumbers, "biHeight", 7},
      {bitmap, BitmapNumbers, "biClrUsed", 256},
  };
  // Each row walks its own file again; SCOPED_TRACE labels a failure with the number's name.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<StoredNumber> numbers = row.walker(row.bytes);
    EXPECT_EQ(ValueAt(row.bytes, Named(numbers, row.name)), row.value);
  }
  // The second tempo of the track, after its notes.
  const std::vector<StoredNumber> tempos = MidiNumbers(midi);
  // The track sets the tempo twice, once before the note and once after it, so exactly two tempo
  // numbers are expected.
  EXPECT_EQ(std::count_if(tempos.begin(), tempos.end(),
                          [](const StoredNumber& n) { return n.name.find(".tempo@") != std::string::npos; }),
            2);
}

// Sealing an untouched file must reproduce the encoder's checksums byte for byte; only then does a
// changed page show the resealing.
TEST(MediaHeaders, AnOggPageChangedGetsItsChecksumAgain) {
  const std::vector<std::uint8_t> ogg = EncodeOggVorbis(Tone(), 22050, 1);
  std::vector<std::uint8_t> sealed = ogg;
  SealOggPages(sealed);
  EXPECT_EQ(sealed, ogg);  // the encoder's checksums, computed alike
  const std::vector<StoredNumber> numbers = OggNumbers(ogg);
  const StoredNumber& rate = Named(numbers, "vorbis.rate");
  // Writes the bytes 1, 0, 0, 0 over the rate, that is 1 read little-endian.
  std::vector<std::uint8_t> changed = WithValue(ogg, rate.offset, rate.size, {"1", {1, 0, 0, 0}});
  SealOggPages(changed);
  EXPECT_EQ(ValueAt(changed, rate), 1u);
  // Bytes 22 to 25 are the first Ogg page's checksum field. That page holds the identification
  // header with the rate, so its checksum must differ after resealing.
  EXPECT_NE(std::vector<std::uint8_t>(changed.begin() + 22, changed.begin() + 26),
            std::vector<std::uint8_t>(ogg.begin() + 22, ogg.begin() + 26));
}

}  // namespace
