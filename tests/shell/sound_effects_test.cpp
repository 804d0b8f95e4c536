#include "shell/sound/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <thread>

#include "base/oversized_files.h"
#include "base/report.h"
#include "platform/audio/wave_file.h"
#include "platform/files.h"
#include "support/audio_samples.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace fs = std::filesystem;

namespace {

// A 16-bit mono wave of frames samples of one value.
void WriteWave(const std::filesystem::path& path, int frames, std::int16_t value = 8000) {
  const std::vector<std::int16_t> samples(static_cast<std::size_t>(frames), value);
  const auto bytes = platform::MakeWaveFile(samples, 22050, 1);
  WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

class SoundEffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteWave(m_Folder / "beep.wav", 22050);
  }
  void TearDown() override {
    DS_Release();
    g_vSound.clear();
    g_vSoundDef.clear();
  }
  std::vector<bool> Playing(const SOUNDDATA& s) {
    std::vector<bool> playing;
    for (const auto& b : s.lpBuffers) playing.push_back(b && b->IsPlaying());
    return playing;
  }

  ScopedAudio m_Audio;
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
};

TEST_F(SoundEffectsTest, PlaysTakeTheBuffersInTurn) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  SOUNDDATA sound;
  ASSERT_TRUE(DS_LoadSound(&sound, "BEEP.WAV", 3, 0));  // found whatever its case
  ASSERT_EQ(sound.lpBuffers.size(), 3u);
  EXPECT_EQ(sound.szFileName, "BEEP.WAV");
  std::vector<int> used;
  for (int i = 0; i < 4; ++i) {
    used.push_back(sound.nNextBuffer);
    DS_Play(&sound, 0);
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(Playing(sound), (std::vector<bool>{true, true, true}));
  // The duplicates share the wave: each sounds, three at once are louder.
  const auto out = RenderFrames(64);
  EXPECT_NEAR(out[0], 3 * 8000, 3 * 8000 * 0.02);
}

// A sound played again on a buffer that still plays starts that buffer
// over: it sounds its whole length from the second play.
TEST_F(SoundEffectsTest, PlayingABufferThatStillPlaysStartsItOver) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  WriteWave(m_Folder / "short.wav", 2205);  // a tenth of a second: 4410 mixer frames
  SOUNDDATA sound;
  ASSERT_TRUE(DS_LoadSound(&sound, "short.wav", 1, 0));
  DS_Play(&sound, 0);
  RenderFrames(3000);
  ASSERT_EQ(Playing(sound), std::vector<bool>{true});
  DS_Play(&sound, 0);
  const auto again = RenderFrames(4400);
  EXPECT_EQ(Playing(sound), std::vector<bool>{true});
  EXPECT_NEAR(again[2 * 4399], 8000, 8000 * 0.02);
  RenderFrames(100);
  EXPECT_EQ(Playing(sound), std::vector<bool>{false});
}

TEST_F(SoundEffectsTest, RelativeVolumeAddsAndClamps) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  SOUNDDATA sound;
  ASSERT_TRUE(DS_LoadSound(&sound, "beep.wav", 2, -9000));
  EXPECT_EQ(DS_GetVolume(&sound, 0), -9000);
  EXPECT_EQ(DS_GetVolume(&sound, 1), -9000);
  EXPECT_EQ(DS_SetVolume(&sound, 0, -3000, 1), -10000);
  EXPECT_EQ(DS_SetVolume(&sound, 1, 3000, 1), -6000);
  EXPECT_EQ(DS_SetVolume(&sound, 1, 700, 0), 0);
  EXPECT_EQ(DS_GetVolume(&sound, 0), -10000);
  EXPECT_EQ(DS_SetVolume(&sound, 2, -100, 0), 0);  // no such buffer
  EXPECT_EQ(DS_GetVolume(&sound, -1), 0);
}

TEST_F(SoundEffectsTest, WithSoundOffEveryLoadSucceedsAndNothingPlays) {
  SOUNDDATA sound;
  EXPECT_TRUE(DS_LoadSound(&sound, "beep.wav", 2, 0));
  EXPECT_TRUE(sound.lpBuffers.empty());
  std::unique_ptr<platform::DirectSoundBuffer> buffer;
  EXPECT_TRUE(DS_CreateBuffer(&buffer, "missing.wav"));
  EXPECT_TRUE(DS_DuplicateBuffer(&buffer, nullptr));
  g_vSound.resize(2);
  g_vSoundDef.resize(2);
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
  DS_Play(&sound, 0);
  const std::uint16_t left = 1;
  DS_PlayCursorSound(&left, 3, 0);
  EXPECT_EQ(DS_SetVolume(&sound, 0, -100, 0), 0);
  EXPECT_EQ(PeakOf(RenderFrames(32), 0, 32), 0);
}

TEST_F(SoundEffectsTest, LoadSoundsKeepsLoadedEntriesAndGoesOnPastFailures) {
  WriteWave(m_Folder / "two.wav", 100);
  const std::vector<std::uint8_t> adpcm = {'R', 'I', 'F', 'F', 24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16, 0, 0, 0, 2, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 1, 0, 8, 0};
  WriteTextFile(m_Folder / "adpcm.wav", std::string(adpcm.begin(), adpcm.end()));
  WriteTextFile(m_Folder / "garbage.wav", "RIFF and then nothing a wave file holds");
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSoundDef = {{"beep.wav", 1, -500}, {"adpcm.wav", 1, 0},   {"missing.wav", 1, 0},
                 {"two.wav", 2, -700},  {"garbage.wav", 1, 0}, {"", 1, 0}};
  g_vSound.resize(6);
  ASSERT_TRUE(DS_LoadSound(&g_vSound[3], "beep.wav", 1, -100));  // already loaded: kept
  SetErrorLog(1, "EC_Game.txt");
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
  SetErrorLog(0, "EC_Game.txt");
  // Each sound that cannot be read is named in the error log.
  EXPECT_EQ(ReadTextFile(m_Folder / "EC_Game.txt"),
            Utf8(u8"adpcm.wav読み込み失敗！\nmissing.wav読み込み失敗！\ngarbage.wav読み込み失敗！\n"));
  EXPECT_EQ(DS_GetVolume(&g_vSound[0], 0), -500);  // volume 0: the definition's own
  EXPECT_TRUE(g_vSound[1].lpBuffers.empty());      // not PCM
  EXPECT_TRUE(g_vSound[2].lpBuffers.empty());
  EXPECT_EQ(g_vSound[3].szFileName, "beep.wav");
  EXPECT_EQ(DS_GetVolume(&g_vSound[3], 0), -100);
  EXPECT_TRUE(g_vSound[4].lpBuffers.empty());
  EXPECT_TRUE(g_vSound[5].lpBuffers.empty());
  DS_Play(&g_vSound[1], 0);  // an unloaded sound plays as silence
  EXPECT_EQ(PeakOf(RenderFrames(16), 0, 16), 0);
  // The report names every file that did not load; a slot without a file
  // is silent by design.
  EXPECT_EQ(ReadTextFile(m_Folder / "Report_Game.txt"),
            Utf8(u8"adpcm.wav読み込み失敗！\nmissing.wav読み込み失敗！\ngarbage.wav読み込み失敗！\n"));

  g_vSound[0] = SOUNDDATA();
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, -3000), 1);
  EXPECT_EQ(DS_GetVolume(&g_vSound[0], 0), -3000);  // a given volume wins
}

// Common tools write a RIFF size past the end of the file: its chunks are
// whole, so the sound plays. A data chunk cut short is still refused.
TEST_F(SoundEffectsTest, AWaveWhoseRiffSizeRunsPastTheFilePlaysUnlessItsDataIsCut) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  std::string bytes = ReadTextFile(m_Folder / "beep.wav");
  bytes[6] = '\x10';  // the RIFF size grows by a megabyte
  WriteTextFile(m_Folder / "long.wav", bytes);
  WriteTextFile(m_Folder / "cut.wav", bytes.substr(0, bytes.size() - 1));
  SOUNDDATA sound;
  ASSERT_TRUE(DS_LoadSound(&sound, "long.wav", 1, 0));
  DS_Play(&sound, 0);
  EXPECT_NEAR(RenderFrames(64)[0], 8000, 8000 * 0.02);
  SOUNDDATA cut;
  EXPECT_FALSE(DS_LoadSound(&cut, "cut.wav", 1, 0));
  EXPECT_EQ(ReadTextFile(m_Folder / "Report_Game.txt"), Utf8(u8"cut.wav読み込み失敗！\n"));
}

// A wave plays at the rates the mixer converts, 100 to 200000 a second, and
// at no other whatever its size: an empty one of rate 0 made a sound whose
// first play divided by its rate. Each is loaded as start-up loads the sound
// table and played as the game asks for a sound.
TEST_F(SoundEffectsTest, AWaveAtEachRateBoundPlaysAndOnePastItIsRefusedEvenEmpty) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  const struct {
    std::uint32_t rate;
    int frames;
    bool taken;
  } cases[] = {
      {0, 0, false},          {0, 100, false},          {99, 0, false},         {99, 100, false},
      {100, 0, true},         {100, 100, true},         {200000, 0, true},      {200000, 4000, true},
      {200001, 0, false},     {200001, 4000, false},    {0xFFFFFFFF, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " frames");
    fs::resize_file(m_Folder / "Report_Game.txt", 0);
    auto bytes = platform::MakeWaveFile(std::vector<std::int16_t>(static_cast<std::size_t>(c.frames), 8000), 22050, 1);
    for (int i = 0; i < 4; ++i) bytes[24 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.rate >> (8 * i));
    WriteTextFile(m_Folder / "rate.wav", std::string(bytes.begin(), bytes.end()));
    g_vSoundDef = {{"rate.wav", 1, 0}};
    g_vSound.resize(1);
    EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
    EXPECT_EQ(!g_vSound[0].lpBuffers.empty(), c.taken);
    DS_Play(&g_vSound[0], 0);
    const int peak = PeakOf(RenderFrames(64), 0, 64);
    if (c.taken && c.frames > 0)
      EXPECT_NEAR(peak, 8000, 8000 * 0.02);
    else
      EXPECT_EQ(peak, 0);
    EXPECT_EQ(ReadTextFile(m_Folder / "Report_Game.txt"), c.taken ? "" : Utf8(u8"rate.wav生成失敗！\n"));
    g_vSound.clear();  // the sound stops with its buffers
  }
}

TEST_F(SoundEffectsTest, CursorSoundPlaysOncePerAskedAxis) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSoundDef = {{"beep.wav", 4, 0}};
  g_vSound.resize(1);
  DS_LoadSounds(&g_vSound, &g_vSoundDef, 0);
  // Left 1, right 2, up 4, down 8; axis 1 the horizontal, 2 the vertical.
  struct Case {
    std::uint16_t direction;
    int axes;
    int plays;
  } cases[] = {{1, 1, 1},     {2, 1, 1},     {4, 1, 0},     {8, 1, 0},     {1, 2, 0},         {2, 2, 0},
               {4, 2, 1},     {8, 2, 1},     {1, 3, 1},     {2, 3, 1},     {4, 3, 1},         {8, 3, 1},
               {1 | 2, 1, 1}, {4 | 8, 2, 1}, {1 | 4, 3, 2}, {2 | 8, 3, 2}, {2 | 8, 2, 1},     {2 | 4, 1, 1},
               {0, 3, 0},     {15, 0, 0},    {15, 3, 2}};
  for (const Case& c : cases) {
    const int before = g_vSound[0].nNextBuffer;
    DS_PlayCursorSound(&c.direction, c.axes, 0);
    EXPECT_EQ((g_vSound[0].nNextBuffer - before + 4) % 4, c.plays) << c.direction << " " << c.axes;
  }
}

TEST_F(SoundEffectsTest, TwoThreadsPlayingOneSoundKeepItsTurnInRange) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSoundDef = {{"beep.wav", 3, 0}};
  g_vSound.resize(1);
  DS_LoadSounds(&g_vSound, &g_vSoundDef, 0);
  auto play = [] {
    for (int i = 0; i < 300; ++i) DS_Play(&g_vSound[0], 0);
  };
  auto cursor = [] {
    const std::uint16_t up = 4;
    for (int i = 0; i < 300; ++i) DS_PlayCursorSound(&up, 2, 0);
  };
  std::thread a(play), b(cursor);
  for (int i = 0; i < 50; ++i) RenderFrames(128);
  a.join();
  b.join();
  EXPECT_EQ(g_vSound[0].nNextBuffer, 600 % 3);
}

TEST_F(SoundEffectsTest, WithoutADeviceTheGameRunsSilentAndSaysSo) {
  platform::SetAudioOutputForTests(platform::AudioOutputKind::Device);
  platform::SetAudioDeviceRefusedForTests(true);
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  EXPECT_EQ(platform::CurrentAudioOutput(), platform::AudioOutputKind::Silent);
  SOUNDDATA sound;
  EXPECT_TRUE(DS_LoadSound(&sound, "beep.wav", 1, 0));
  DS_Play(&sound, 0);
  EXPECT_NE(ReadTextFile(m_Folder / "Report_Game.txt").find("runs silent"), std::string::npos);
  DS_Release();
  EXPECT_EQ(platform::CurrentAudioOutput(), platform::AudioOutputKind::Closed);
}

}  // namespace

namespace {

// A wave is held to five minutes whatever its file's rate, and its file to
// the RIFF form its header declares with 64 KiB of tags after it, within 64
// MiB: at each bound the file is taken whole (its samples as the file had
// them), one frame or one byte past it refused with the report line that
// says why. The largest file is sparse: its 64 MiB of silence cost no disk.
TEST_F(SoundEffectsTest, AWaveAtEachBoundIsTakenAndOnePastItRefusedWithItsLine) {
  ReportOversizedFiles();
  const std::size_t kTags = platform::kFileHeadBytes;
  // 16-bit stereo at 56 kHz: 64 MiB of it last less than five minutes.
  const std::size_t largestFrames = (platform::kLargestWaveFile - 44) / 4;
  const struct {
    const char* name;
    int rate;
    int channels;
    std::size_t frames;
    std::size_t tagBytes;  // after the RIFF form
    const char* line;      // nullptr: taken
  } cases[] = {
      {"five minutes", 100, 1, 300 * 100, 0, nullptr},
      {"a frame longer", 100, 1, 300 * 100 + 1, 0, "long.wav : longer than 300 seconds"},
      {"five minutes in stereo", 100, 2, 300 * 100, 0, nullptr},
      {"a stereo frame longer", 100, 2, 300 * 100 + 1, 0, "long.wav : longer than 300 seconds"},
      {"tags after the form", 100, 1, 10, kTags, nullptr},
      {"a byte more of tags", 100, 1, 10, kTags + 1, "long.wav : larger than 65600 bytes"},
      {"the largest file", 56000, 2, largestFrames, platform::kLargestWaveFile - 44 - 4 * largestFrames, nullptr},
      {"a byte past the largest file", 56000, 2, largestFrames,
       platform::kLargestWaveFile - 44 - 4 * largestFrames + 1, "long.wav : larger than 67108864 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::resize_file(m_Folder / "Report_Game.txt", 0);
    const std::size_t dataBytes = c.frames * 2 * static_cast<std::size_t>(c.channels);
    std::vector<std::uint8_t> bytes;
    if (dataBytes <= (1u << 20)) {
      std::vector<std::int16_t> samples(dataBytes / 2);
      for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
      bytes = platform::MakeWaveFile(samples, c.rate, c.channels);
    } else {
      // The header of so many frames of silence, which the file's length gives.
      const std::vector<std::int16_t> none;
      bytes = platform::MakeWaveFile(none, c.rate, c.channels);
      const auto put32 = [&](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
      };
      put32(4, 36 + dataBytes);
      put32(40, dataBytes);
    }
    WriteTextFile(m_Folder / "long.wav", std::string(bytes.begin(), bytes.end()));
    fs::resize_file(m_Folder / "long.wav", 44 + dataBytes + c.tagBytes);
    WAVEDATA wave;
    EXPECT_EQ(DS_ReadWave("long.wav", &wave), c.line == nullptr);
    const std::string report = ReadTextFile(m_Folder / "Report_Game.txt");
    if (c.line != nullptr) {
      EXPECT_NE(report.find(c.line), std::string::npos) << report;
      continue;
    }
    EXPECT_EQ(report, "");
    EXPECT_EQ(wave.dwSize, dataBytes);
    EXPECT_EQ(wave.pData.size(), wave.dwSize);
    if (bytes.size() > 44) {
      EXPECT_TRUE(std::equal(wave.pData.begin(), wave.pData.end(), bytes.begin() + 44));
    }
  }
  platform::SetOversizedFileSink(nullptr);
}

// Entries that name one file, however spelt (case, "." folders, either
// separator), share its wave and each plays at its own volume, one of
// them at 0.
TEST_F(SoundEffectsTest, EntriesNamingOneFileShareItsWaveAndEachPlaysAtItsOwnVolume) {
  fs::create_directories(m_Folder / "se");
  WriteWave(m_Folder / "se/beep.wav", 22050);
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSoundDef = {{"se\\beep.wav", 1, -1500}, {"SE\\BEEP.WAV", 2, 0}, {".\\se\\.\\Beep.wav", 1, -600},
                 {"se/beep.wav", 1, -3000}};
  g_vSound.resize(g_vSoundDef.size());
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
  const int volumes[] = {-1500, 0, -600, -3000};
  for (std::size_t i = 0; i < g_vSound.size(); ++i) {
    SCOPED_TRACE(g_vSoundDef[i].szFileName);
    ASSERT_EQ(g_vSound[i].lpBuffers.size(), static_cast<std::size_t>(g_vSoundDef[i].nBufferCount));
    for (int b = 0; b < g_vSoundDef[i].nBufferCount; ++b) EXPECT_EQ(DS_GetVolume(&g_vSound[i], b), volumes[i]);
    DS_Play(&g_vSound[i], 0);
    const int peak = PeakOf(RenderFrames(64), 0, 64);
    EXPECT_NEAR(peak, 8000 * platform::VolumeToGain(volumes[i]), 3);
    RenderFrames(platform::kMixerRate);  // the sound ends
  }
}

// A wave that cannot play is read once however many entries name it (a
// wave longer than five minutes says so when read), and each entry naming
// it reports it and stays silent.
TEST_F(SoundEffectsTest, AWaveThatCannotPlayIsReadOnceAndEveryEntryNamingItReportsIt) {
  const std::vector<std::int16_t> samples(300 * 100 + 1, 1000);
  const auto bytes = platform::MakeWaveFile(samples, 100, 1);
  WriteTextFile(m_Folder / "long.wav", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSoundDef = {{"long.wav", 1, 0}, {"beep.wav", 1, 0}, {"LONG.WAV", 1, 0}, {".\\long.wav", 1, 0}, {"long.wav", 1, 0}};
  g_vSound.resize(g_vSoundDef.size());
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
  EXPECT_EQ(ReadTextFile(m_Folder / "Report_Game.txt"),
            Utf8(u8"long.wav : longer than 300 seconds\nlong.wav読み込み失敗！\nLONG.WAV読み込み失敗！\n"
                 u8".\\long.wav読み込み失敗！\nlong.wav読み込み失敗！\n"));
  for (std::size_t i : {0, 2, 3, 4}) EXPECT_TRUE(g_vSound[i].lpBuffers.empty()) << i;
  EXPECT_EQ(g_vSound[1].lpBuffers.size(), 1u);
}

// Loading, changing the volume of and releasing a table of many entries
// costs the same for each whatever their number: voices are found and
// destroyed by their handle. 16,384 entries took 16-24 s, 65,536 minutes.
TEST_F(SoundEffectsTest, ALargeTableLoadsChangesVolumeAndReleasesInTimeLinearInItsEntries) {
  WriteWave(m_Folder / "tick.wav", 100);
  for (const std::size_t entries : {16384u, 65536u}) {
    SCOPED_TRACE(entries);
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    g_vSoundDef.assign(entries, SOUNDDEF{"tick.wav", 1, 0});
    g_vSound.clear();
    g_vSound.resize(entries);
    const std::clock_t start = std::clock();
    EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
    for (SOUNDDATA& sound : g_vSound)  // as the options screen applies a volume
      for (int buffer = 0; buffer < static_cast<int>(sound.lpBuffers.size()); ++buffer)
        DS_SetVolume(&sound, buffer, -800, 0);
    DS_Play(&g_vSound.back(), 0);
    EXPECT_GT(PeakOf(RenderFrames(16), 0, 16), 0);
    DS_Release();
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    RecordProperty("seconds_" + std::to_string(entries), std::to_string(seconds));
    EXPECT_LT(seconds, entries / 16384.0);
    EXPECT_TRUE(g_vSound.back().lpBuffers.empty());
  }
}

}  // namespace
