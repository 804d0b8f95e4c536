// The sound table that start-up loads holds each wave file once, however
// many Sound.dat entries name it and however they spell it: 64 entries
// naming a one-second wave held 64 converted copies of it (22.6 MB), and
// 64 spellings of it (its case, "." folders) did so after the entries of
// one spelling shared it. The entries still play at once, each with its
// own volume.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "counted_heap.h"
#include "model/database/database_file.h"
#include "model/database/media.h"
#include "platform/audio/wave_file.h"
#include "shell/sound/sound_effects.h"
#include "shell/sound/sound_table.h"
#include "support/audio_samples.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"

namespace {

TEST(SoundTableMemory, EntriesNamingOneWaveShareOneCopyOfIt) {
  TempFolder folder;
  ScopedCurrentFolder current(folder.path());
  ScopedAudio audio;
  g_nDataVersion = DATA_VERSION;
  // One second at 22,050 frames: 44 KB in the file, 353 KB converted.
  const std::vector<std::int16_t> samples(22050, 8000);
  const std::vector<std::uint8_t> wave = platform::MakeWaveFile(samples, 22050, 1);
  WriteTextFile(folder.path() / "beep.wav", std::string(wave.begin(), wave.end()));
  std::vector<cEdSound> written(65);
  for (std::size_t i = 1; i < written.size(); ++i) {
    std::string name = "beep.wav";
    for (std::size_t bit = 0; bit < 5; ++bit)
      if ((i - 1) >> bit & 1) name[bit == 4 ? 5 : bit] = static_cast<char>(std::toupper(name[bit == 4 ? 5 : bit]));
    written[i].m_strFile = (i - 1) & 32 ? ".\\" + name : name;
  }
  const std::vector<std::uint8_t> file = SaveDatabaseBytes(written);
  std::filesystem::create_directories(folder.path() / "data/database");
  WriteTextFile(folder.path() / "data/database/Sound.dat", std::string(file.begin(), file.end()));

  std::vector<cEdSound> list;
  ASSERT_EQ(LoadDatabaseFile(list, "data\\database\\Sound.dat"), 1);
  FillSoundTables({}, list, g_vSound, g_vSoundDef);
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  const std::size_t before = counted_heap::BytesInUse();
  EXPECT_EQ(DS_LoadSounds(&g_vSound, &g_vSoundDef, 0), 1);
  const std::size_t held = counted_heap::BytesInUse() - before;
  // One converted copy and the 64 sounds' buffers.
  EXPECT_LE(held, 2 * samples.size() * 2 * 2 * sizeof(float));

  SOUNDDATA& first = g_vSound[SYSTEM_SOUND_COUNT];
  SOUNDDATA& last = g_vSound.back();
  ASSERT_EQ(last.szFileName, ".\\BEEP.Wav");
  EXPECT_EQ(DS_SetVolume(&first, 0, -600, 0), -600);
  EXPECT_EQ(DS_GetVolume(&last, 0), 0);
  DS_SetVolume(&first, 0, 0, 0);
  DS_Play(&first, 0);
  DS_Play(&last, 0);
  EXPECT_NEAR(RenderFrames(64)[0], 2 * 8000, 2 * 8000 * 0.02);

  DS_Release();
  g_vSound.clear();
  g_vSoundDef.clear();
}

}  // namespace
