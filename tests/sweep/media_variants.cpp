#include "sweep/media_variants.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "ogg_encoder.h"
#include "platform/audio/midi_stream.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wave_file.h"
#include "shell/sound/midi_player.h"
#include "smf_writer.h"
#include "sweep/media_headers.h"

namespace {

constexpr std::uint32_t kRecord = sizeof(platform::MIDIEVENT);
// The record of a system-exclusive message of 0x2FFF bytes (its status byte
// and its data) takes the record and the message rounded up to 4 bytes.
constexpr std::uint32_t kSysExBytes = 0x2FFF;
constexpr std::uint32_t kSysExRecord = kRecord + ((kSysExBytes + 3) & ~3u);
// A tempo whose record's low 24 bits are 0x2FFF.
constexpr std::uint32_t kTempo = 12287;

ProductCase WholeFile(const std::vector<std::uint8_t>& image, std::vector<std::uint8_t> bytes, const std::string& value) {
  return ProductCase{"(whole file)", "product/media/" + value,
                     {{0, static_cast<int>(image.size()), std::move(bytes)}}, {}};
}

}  // namespace

std::vector<std::uint8_t> ChainedOgg(const std::vector<std::uint8_t>& first) {
  // The identification header is the first page's packet: its channels at
  // byte 11, its rate at 12; the page's serial number at 14.
  if (first.size() < 27 || first[26] == 0 || first.size() < 27u + first[26] + 16u) return {};
  const std::size_t packet = 27u + first[26];
  const std::uint32_t rate = Le32(first, packet + 12);
  const int otherRate = rate == 22050 ? 32000 : 22050;
  std::vector<float> samples(static_cast<std::size_t>(otherRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.25f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / otherRate));
  }
  const std::vector<std::uint8_t> second =
      EncodeOggVorbis(samples, otherRate, 1, 0, static_cast<int>(Le32(first, 14) + 1));
  std::vector<std::uint8_t> chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  return chained;
}

std::vector<std::uint8_t> MidiFillingBuffer(eLastRecord last) {
  const std::uint32_t lastBytes = last == eLastRecord::SysEx ? kSysExRecord : kRecord;
  const std::uint32_t shorts = (cMidiPlayer::kBufferSize - lastBytes) / kRecord;
  SmfTrack track;
  // A tick a millisecond or so: the buffer's callback comes within a
  // second and a half of play.
  for (std::uint32_t i = 0; i < shorts; ++i) {
    if (i % 2 == 0) track.NoteOn(1, 0, 60, 100);
    else track.NoteOff(1, 0, 60);
  }
  switch (last) {
    case eLastRecord::Short: track.NoteOn(1, 0, 62, 100); break;
    case eLastRecord::Tempo: track.Tempo(1, kTempo); break;
    case eLastRecord::SysEx: {
      std::vector<std::uint8_t> data(kSysExBytes - 1, 0x11);  // the status byte makes the rest
      data.back() = 0xF7;
      track.SysEx(1, data);
      break;
    }
    case eLastRecord::Meta: track.Meta(1, 0x01, {'e', 'n', 'd'}); break;
    case eLastRecord::End: track.End(1); break;
  }
  if (last != eLastRecord::End) track.NoteOff(1, 0, 60).NoteOff(1, 0, 62).NoteOn(1, 0, 64, 100).NoteOff(48, 0, 64).End(0);
  return MakeSmf(0, 960, {track});
}

std::vector<std::uint8_t> RefusedWave(eRefusedWave refused) {
  switch (refused) {
    case eRefusedWave::Bits24: {
      // 16-bit mono samples relabelled as 24-bit: their bytes are whole
      // frames of 3.
      std::vector<std::uint8_t> wave = platform::MakeWaveFile(std::vector<std::int16_t>(3 * 4410, 0x100), 44100, 1);
      for (const StoredNumber& number : WaveNumbers(wave)) {
        const auto put = [&](std::uint32_t value) {
          for (int i = 0; i < number.size; ++i) {
            wave[static_cast<std::size_t>(number.offset + i)] = static_cast<std::uint8_t>(value >> (8 * i));
          }
        };
        if (number.name == "fmt.wBitsPerSample") put(24);
        if (number.name == "fmt.nBlockAlign") put(3);
        if (number.name == "fmt.nAvgBytesPerSec") put(3 * 44100);
      }
      return wave;
    }
    case eRefusedWave::Over300Seconds: {
      // At the lowest rate the mixer takes, a second more than it holds.
      const std::size_t frames = std::size_t{platform::kLowestPcmRate} * (platform::kLongestWaveSeconds + 1);
      return platform::MakeWaveFile(std::vector<std::int16_t>(frames, 0x100), platform::kLowestPcmRate, 1);
    }
    case eRefusedWave::Rate1Hz: return platform::MakeWaveFile(std::vector<std::int16_t>(64, 0x100), 1, 1);
  }
  return {};
}

std::vector<ProductCase> MediaCases(const std::string& path, const std::vector<std::uint8_t>& image) {
  std::vector<ProductCase> out;
  if (path.ends_with(".wav")) {
    for (const auto& [refused, name] : {std::pair{eRefusedWave::Bits24, "wave-24-bit"},
                                        std::pair{eRefusedWave::Over300Seconds, "wave-over-300-s"},
                                        std::pair{eRefusedWave::Rate1Hz, "wave-rate-1-Hz"}}) {
      out.push_back(WholeFile(image, RefusedWave(refused), name));
    }
  } else if (path.ends_with(".ogg")) {
    std::vector<std::uint8_t> chained = ChainedOgg(image);
    if (!chained.empty()) out.push_back(WholeFile(image, std::move(chained), "chained-ogg"));
  } else if (path.ends_with(".mid")) {
    const struct {
      eLastRecord kind;
      const char* name;
    } kinds[] = {{eLastRecord::Short, "note"},
                 {eLastRecord::Tempo, "tempo"},
                 {eLastRecord::SysEx, "sysex"},
                 {eLastRecord::Meta, "text"},
                 {eLastRecord::End, "end"}};
    for (const auto& kind : kinds) {
      out.push_back(WholeFile(image, MidiFillingBuffer(kind.kind), std::string("buffer-ends-with-") + kind.name));
    }
  }
  return out;
}
