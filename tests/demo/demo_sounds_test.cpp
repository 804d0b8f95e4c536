// The demo project's sounds and music, as start-up and the music manager
// load them: every registered wave loads as a sound, the Ogg pieces and the
// MIDI file read, and the default music slots play; the pieces have no clicks.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/database/database.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "shell/sound/bgm.h"
#include "shell/sound/smf_file.h"
#include "shell/sound/sound_effects.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_data.h"

namespace {

// The largest change of slope between neighbouring samples of any channel
// of an Ogg piece, decoded whole as 16-bit samples; -1 when it does not
// decode or holds less than a second.
int LargestSlopeChange(const char* path) {
  OggVorbis_File file;
  if (ov_fopen(path, &file) != 0) return -1;
  const vorbis_info* info = ov_info(&file, -1);
  const std::size_t channels = static_cast<std::size_t>(info->channels);
  const std::size_t rate = static_cast<std::size_t>(info->rate);
  std::vector<std::vector<int>> waves(channels);
  std::vector<std::int16_t> block(4096);
  int section = 0;
  for (long bytes; (bytes = ov_read(&file, reinterpret_cast<char*>(block.data()), 8192, 0, 2, 1, &section)) > 0;) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(bytes) / 2; ++i) waves[i % channels].push_back(block[i]);
  }
  ov_clear(&file);
  int largest = 0;
  for (const std::vector<int>& wave : waves) {
    if (wave.size() < rate) return -1;  // less than a second: not the piece
    for (std::size_t i = 1; i + 1 < wave.size(); ++i)
      largest = std::max(largest, std::abs(wave[i + 1] - 2 * wave[i] + wave[i - 1]));
  }
  return largest;
}

class DemoSoundsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteDemoData(m_Folder.path(), error)) << error;
  }
  TempFolder m_Folder;
  ScopedAudio m_Audio;
};

TEST_F(DemoSoundsTest, EveryRegisteredSoundLoads) {
  ScopedCurrentFolder enter(m_Folder.path());
  cSystemData settings;
  ASSERT_NE(settings.LoadFile(g_astrFilePath[PATH_SYSTEM]), 0);
  cDatabase database;
  ASSERT_EQ(database.LoadAll(), 1);
  std::vector<std::string> files = settings.m_vSoundFiles;
  ASSERT_EQ(files.size(), 17u);
  ASSERT_GE(database.m_vSound.size(), 2u);
  for (std::size_t k = 1; k < database.m_vSound.size(); ++k) files.push_back(database.m_vSound[k].m_strFile);
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  for (const std::string& file : files) {
    SOUNDDATA sound;
    EXPECT_TRUE(DS_LoadSound(&sound, file.c_str(), 1, 0)) << file;
    EXPECT_EQ(sound.lpBuffers.size(), 1u) << file;
  }
  DS_Release();
  ASSERT_GE(database.m_vBgm.size(), 4u);
  EXPECT_EQ(database.m_vBgm[3].m_strFile, "bgm\\WorldMap.mid");
  EXPECT_TRUE(cSmfFile("bgm\\WorldMap.mid").HasImage());
}

TEST_F(DemoSoundsTest, TheDefaultSlotsPlayOggAndMidi) {
  ScopedCurrentFolder enter(m_Folder.path());
  std::vector<std::string> ogg, midi;
  SetDefaultBgmNames(ogg, midi);
  cBgm bgm;
  ASSERT_EQ(bgm.Init(1, &ogg, &midi, 5), 1);
  EXPECT_EQ(bgm.Play(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(bgm.ChannelKind(0), 1);
  EXPECT_EQ(bgm.Play(0, 4, 1, 0, 0), 1);
  EXPECT_EQ(bgm.ChannelKind(0), 1);
  EXPECT_EQ(bgm.Play(0, 1, 1, 0, 0), 1);  // no WorldMap.ogg: the MIDI file
  EXPECT_EQ(bgm.ChannelKind(0), 2);
  EXPECT_EQ(bgm.Play(0, 2, 1, 0, 0), 0);  // the challenge slot has no music
  bgm.Release();
}

// A note that starts or stops at a level above silence is a jump in the
// wave, heard as a click: its slope changes by hundreds in one sample, where
// the pieces' tones, all below 1.2 kHz, change it by less than a hundred.
TEST_F(DemoSoundsTest, ThePiecesHaveNoClicks) {
  for (const char* piece : {"bgm/Title.ogg", "bgm/Stage.ogg"}) {
    const int change = LargestSlopeChange((m_Folder.path() / piece).c_str());
    EXPECT_GE(change, 0) << piece;
    EXPECT_LT(change, 150) << piece;
  }
}

}  // namespace
