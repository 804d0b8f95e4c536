// The sweep's media variants are made as they claim: the chained Ogg file
// holds two logical streams with their own channels and rates, as
// libvorbisfile reads it; the MIDI file fills the player's first stream
// buffer to its last byte with the named record last, as the player
// converts it.
#include "sweep/media_variants.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

#include "ogg_encoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wave_file.h"
#include "shell/sound/midi_player.h"
#include "support/temp_folder.h"

namespace {

using platform::MIDIEVENT;
using platform::MIDIHDR;

TEST(MediaVariantsTest, TheChainedOggHasASecondStreamInMonoAtAnotherRate) {
  const std::vector<std::uint8_t> first = EncodeOggVorbis(std::vector<float>(2 * 44100, 0.1f), 44100, 2);
  const std::vector<std::uint8_t> chained = ChainedOgg(first);
  ASSERT_GT(chained.size(), first.size());
  TempFolder folder;
  const auto path = folder.path() / "chained.ogg";
  WriteTextFile(path, std::string(chained.begin(), chained.end()));
  OggVorbis_File file;
  ASSERT_EQ(ov_fopen(path.string().c_str(), &file), 0);
  ASSERT_EQ(ov_streams(&file), 2);
  EXPECT_EQ(ov_info(&file, 0)->channels, 2);
  EXPECT_EQ(ov_info(&file, 0)->rate, 44100);
  EXPECT_EQ(ov_info(&file, 1)->channels, 1);
  EXPECT_EQ(ov_info(&file, 1)->rate, 22050);
  EXPECT_EQ(ov_pcm_total(&file, 1), 22050);
  ov_clear(&file);
  EXPECT_EQ(MediaCases("bgm\\title.ogg", first).front().value, "product/media/chained-ogg");
}

// The last record of the player's first converted buffer, and the buffer's fill.
std::pair<MIDIEVENT, std::uint32_t> LastRecordOfFirstBuffer(const std::vector<std::uint8_t>& smf) {
  TempFolder folder;
  ScopedCurrentFolder enter(folder.path());
  platform::SetSoundFontSearchForTests({});  // converting needs no stream
  WriteTextFile(folder.path() / "made.mid", std::string(smf.begin(), smf.end()));
  const auto player = std::make_unique<cMidiPlayer>("made.mid");
  std::vector<char> block(cMidiPlayer::kBufferSize);
  MIDIHDR header;
  header.lpData = block.data();
  header.dwBufferLength = cMidiPlayer::kBufferSize;
  player->ConvertEvents(cSmfFile::kHeaderSize, &header);
  platform::RestoreSoundFontSearch();
  MIDIEVENT last{};
  for (std::uint32_t at = 0; at + sizeof(MIDIEVENT) <= header.dwBytesRecorded;) {
    std::memcpy(&last, header.lpData + at, sizeof last);
    at += sizeof last;
    if (last.dwEvent & platform::MEVT_F_LONG) at += ((last.dwEvent & 0xFFFFFF) + 3) & ~3u;
  }
  return {last, header.dwBytesRecorded};
}

TEST(MediaVariantsTest, TheMidiFileFillsTheFirstBufferWithEachKindOfRecordLast) {
  using platform::MEVT_F_CALLBACK;
  const struct {
    eLastRecord kind;
    std::uint32_t event;  // without its callback flag
  } kinds[] = {
      {eLastRecord::Short, 0x00643E90u},                                                     // a note on
      {eLastRecord::Tempo, (static_cast<std::uint32_t>(platform::MEVT_TEMPO) << 24) | 12287},
      {eLastRecord::SysEx, platform::MEVT_F_LONG | 0x2FFF},
      {eLastRecord::Meta, static_cast<std::uint32_t>(platform::MEVT_NOP) << 24},
      {eLastRecord::End, 0x00002FFFu},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind.kind));
    const auto [last, fill] = LastRecordOfFirstBuffer(MidiFillingBuffer(kind.kind));
    EXPECT_EQ(fill, static_cast<std::uint32_t>(cMidiPlayer::kBufferSize));
    EXPECT_EQ(last.dwEvent, kind.event | MEVT_F_CALLBACK);
  }
  EXPECT_EQ(MediaCases("bgm\\map.mid", {}).size(), std::size(kinds));
}

// Each wave is whole to the wave reader and refused by the mixer's rule
// it names.
TEST(MediaVariantsTest, EachRefusedWaveReadsWholeAndBreaksOneRuleOfTheMixer) {
  const auto read = [](eRefusedWave refused, platform::WaveFormat& format) {
    const std::vector<std::uint8_t> bytes = RefusedWave(refused);
    std::span<const std::uint8_t> data;
    EXPECT_EQ(platform::ParseRiffWave(bytes, format, data), platform::WaveError::None);
    return data.size();
  };
  platform::WaveFormat format;
  const std::size_t bytes24 = read(eRefusedWave::Bits24, format);
  EXPECT_EQ(format.bitsPerSample, 24);
  EXPECT_EQ(bytes24 % format.blockAlign, 0u);
  EXPECT_TRUE(platform::PcmRateTaken(format.samplesPerSec));
  EXPECT_FALSE(platform::PcmFormatTaken(format.samplesPerSec, format.bitsPerSample, format.channels));

  const std::size_t bytesLong = read(eRefusedWave::Over300Seconds, format);
  EXPECT_TRUE(platform::PcmFormatTaken(format.samplesPerSec, format.bitsPerSample, format.channels));
  EXPECT_TRUE(platform::WaveLongerThan(format, bytesLong, platform::kLongestWaveSeconds));
  EXPECT_FALSE(platform::WaveLongerThan(format, bytesLong, platform::kLongestWaveSeconds + 1));

  read(eRefusedWave::Rate1Hz, format);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_FALSE(platform::PcmRateTaken(format.samplesPerSec));

  EXPECT_EQ(MediaCases("wave\\*.wav", {}).size(), 3u);
  EXPECT_TRUE(MediaCases("wave\\*.wav (no samples)", {}).empty());
}

}  // namespace
