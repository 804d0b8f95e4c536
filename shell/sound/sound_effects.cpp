#include "shell/sound/sound_effects.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "base/checked_access.h"
#include "base/paths.h"
#include "base/report.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wave_file.h"
#include "platform/files.h"
#include "platform/loads_by_file.h"
#include "platform/text.h"
#include "shell/frame_requests.h"

std::vector<SOUNDDATA> g_vSound;
std::vector<SOUNDDEF> g_vSoundDef;

namespace {

std::recursive_mutex g_SoundMutex;  // the state below and every SOUNDDATA
std::unique_ptr<platform::DirectSound> g_lpDS;
std::vector<SOUNDDATA>* g_pSounds = nullptr;

platform::DirectSoundBuffer* BufferAt(SOUNDDATA* sound, int index) {
  if (!sound || index < 0 || static_cast<std::size_t>(index) >= sound->lpBuffers.size()) return nullptr;
  return sound->lpBuffers[static_cast<std::size_t>(index)].get();
}

// "sound SLOT FILE VOLUME": the slot of the loaded table (-1 for a sound
// outside it), the file's name without its folder.
void NotePlay(const SOUNDDATA& sound, const platform::DirectSoundBuffer& buffer) {
  if (!FrameRequestsNoted()) return;
  long slot = -1;
  const std::less<const SOUNDDATA*> before;
  if (g_pSounds && !before(&sound, g_pSounds->data()) && before(&sound, g_pSounds->data() + g_pSounds->size()))
    slot = static_cast<long>(&sound - g_pSounds->data());
  std::string name = sound.szFileName;
  StripDirectory(name);
  NoteFrameRequest("sound " + std::to_string(slot) + " " + platform::Cp932ToUtf8(name) + " " +
                   std::to_string(buffer.GetVolume()));
}

}  // namespace

bool DS_Init(const void* window, int samplesPerSec, int bitsPerSample, int channels) {
  std::lock_guard lock(g_SoundMutex);
  // The mixer has one output format of its own; the primary buffer's format
  // is only a wish, as on modern systems. Nor does it share the device
  // with a window.
  (void)window;
  (void)samplesPerSec;
  (void)bitsPerSample;
  (void)channels;
  if (g_lpDS) return true;
  g_lpDS = platform::DirectSoundCreate();
  if (!g_lpDS) {
    ErrorLog("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  // Without a sound card the player says so once, in the report and on
  // standard error, and plays on.
  const platform::AudioOutputKind kind = g_lpDS->OutputKind();
  if (kind == platform::AudioOutputKind::Silent || kind == platform::AudioOutputKind::DummyDevice) {
    ReportF("No audio device could be opened: the game runs silent");
    std::fprintf(stderr, "player: no audio device could be opened: the game runs silent\n");
  }
  g_pSounds = nullptr;
  return true;
}

bool DS_ReadWave(const char* path, WAVEDATA* wave) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!path || !platform::ReadProgramFile(path, platform::SizeBound{0, platform::WaveFileBound}, bytes, reason)) {
    return false;
  }
  platform::WaveFormat format;
  std::span<const std::uint8_t> data;
  if (platform::ParseRiffWave(bytes, format, data) != platform::WaveError::None) return false;
  if (platform::WaveLongerThan(format, data.size(), platform::kLongestWaveSeconds)) {
    const std::string longer = "longer than " + std::to_string(platform::kLongestWaveSeconds) + " seconds";
    ReportLoadFailure(path, longer.c_str());
    return false;
  }
  // The samples stay in the file's own memory: moved to its front, not copied.
  const auto samplesAt = static_cast<std::ptrdiff_t>(data.data() - bytes.data());
  const std::size_t size = data.size();
  bytes.erase(bytes.begin(), bytes.begin() + samplesAt);
  bytes.resize(size);
  wave->format = format;
  wave->pData = std::move(bytes);
  wave->dwSize = static_cast<std::uint32_t>(size);
  return true;
}

void DS_FreeWave(WAVEDATA* wave) {
  wave->pData.clear();
  wave->pData.shrink_to_fit();
}

namespace {

// What reading a wave into a buffer gave.
enum class WaveLoad { Made, Unread, Refused };

WaveLoad MakeWaveBuffer(std::unique_ptr<platform::DirectSoundBuffer>* out, const char* path) {
  WAVEDATA wave;
  if (!DS_ReadWave(path, &wave)) return WaveLoad::Unread;
  *out = g_lpDS->CreateSoundBuffer(wave.format, wave.pData);
  DS_FreeWave(&wave);
  return *out ? WaveLoad::Made : WaveLoad::Refused;
}

// A sound that does not load plays as silence; the report names its file,
// unless the slot names none (a system sound the project leaves out).
void ReportWaveFailure(WaveLoad result, const char* path) {
  if (result == WaveLoad::Unread && path && *path) ReportLogF("%s読み込み失敗！", path);
  if (result == WaveLoad::Refused) ReportLogF("%s生成失敗！", path);
}

}  // namespace

bool DS_CreateBuffer(std::unique_ptr<platform::DirectSoundBuffer>* out, const char* path) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS) return true;
  const WaveLoad result = MakeWaveBuffer(out, path);
  ReportWaveFailure(result, path);
  return result == WaveLoad::Made;
}

bool DS_DuplicateBuffer(std::unique_ptr<platform::DirectSoundBuffer>* out,
                        const platform::DirectSoundBuffer* source) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS) return true;
  if (!source) return false;
  *out = g_lpDS->DuplicateSoundBuffer(*source);
  return *out != nullptr;
}

namespace {

// Gives the sound its buffers: first, then duplicates of it. Each gets the
// volume when setVolume (a duplicate of a shared wave starts at its
// source's volume).
bool MakeBuffers(SOUNDDATA* sound, const char* path, int bufferCount, int volume,
                 std::unique_ptr<platform::DirectSoundBuffer> first, bool setVolume) {
  *sound = SOUNDDATA();
  const int count = std::max(bufferCount, 1);  // a sound has at least the buffer read from its file
  sound->lpBuffers.resize(static_cast<std::size_t>(count));
  sound->lpBuffers[0] = std::move(first);
  for (std::size_t i = 1; i < sound->lpBuffers.size(); ++i) {
    if (!DS_DuplicateBuffer(&sound->lpBuffers[i], sound->lpBuffers[0].get())) {
      ErrorLogF("%sのメモリ共用バッファの生成失敗！", path);
      sound->lpBuffers.resize(i);  // the buffers made so far
      return false;
    }
  }
  sound->nBufferCount = count;
  sound->szFileName = path;
  if (setVolume)
    for (int i = 0; i < count; ++i) DS_SetVolume(sound, i, volume, 0);
  return true;
}

}  // namespace

bool DS_LoadSound(SOUNDDATA* sound, const char* path, int bufferCount, int volume) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS) return true;
  *sound = SOUNDDATA();
  std::unique_ptr<platform::DirectSoundBuffer> first;
  if (!DS_CreateBuffer(&first, path)) return false;
  return MakeBuffers(sound, path, bufferCount, volume, std::move(first), volume != 0);
}

int DS_LoadSounds(std::vector<SOUNDDATA>* sounds, std::vector<SOUNDDEF>* defs, int volume) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS) return 1;
  g_pSounds = sounds;
  // Sounds naming one file, however spelt, share its wave, read and
  // converted once; each keeps its own buffers, volume and turn, so they
  // play at once. A file that does not load is read once too, and each
  // sound naming it reports it.
  struct Wave {
    const platform::DirectSoundBuffer* buffer = nullptr;  // owned by the first sound made from it
    WaveLoad result = WaveLoad::Unread;
  };
  platform::LoadsByFile<Wave> waves;
  const std::size_t n = std::min(sounds->size(), defs->size());
  for (std::size_t i = 0; i < n; ++i) {
    SOUNDDATA& sound = (*sounds)[i];
    if (!sound.lpBuffers.empty()) {
      waves.Put(sound.szFileName, {sound.lpBuffers[0].get(), WaveLoad::Made});
      continue;
    }
    const SOUNDDEF& def = (*defs)[i];
    const char* path = def.szFileName.c_str();
    const int soundVolume = volume != 0 ? volume : def.nVolume;
    bool readHere = false;
    const Wave& wave = waves.Get(def.szFileName, [&] {
      readHere = true;
      std::unique_ptr<platform::DirectSoundBuffer> first;
      const WaveLoad result = MakeWaveBuffer(&first, path);
      const platform::DirectSoundBuffer* buffer = first.get();
      if (result == WaveLoad::Made)
        MakeBuffers(&sound, path, def.nBufferCount, soundVolume, std::move(first), soundVolume != 0);
      return Wave{buffer, result};
    });
    if (wave.result != WaveLoad::Made) {
      ReportWaveFailure(wave.result, path);
    } else if (!readHere) {
      std::unique_ptr<platform::DirectSoundBuffer> first;
      if (DS_DuplicateBuffer(&first, wave.buffer))
        MakeBuffers(&sound, path, def.nBufferCount, soundVolume, std::move(first), true);
    }
  }
  return 1;
}

void DS_Play(SOUNDDATA* sound, unsigned flags) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS || !sound) return;
  platform::DirectSoundBuffer* buffer = BufferAt(sound, sound->nNextBuffer);
  if (!buffer) {
    sound->nNextBuffer = 0;
    buffer = BufferAt(sound, 0);
    if (!buffer) return;
  }
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(flags);
  NotePlay(*sound, *buffer);
  if (++sound->nNextBuffer >= sound->nBufferCount) sound->nNextBuffer = 0;
}

int DS_SetVolume(SOUNDDATA* sound, int buffer, int volume, int relative) {
  std::lock_guard lock(g_SoundMutex);
  platform::DirectSoundBuffer* b = g_lpDS ? BufferAt(sound, buffer) : nullptr;
  if (!b) return 0;
  if (relative == 1) volume += DS_GetVolume(sound, buffer);
  volume = std::clamp(volume, platform::kVolumeSilent, 0);
  b->SetVolume(volume);
  return volume;
}

int DS_GetVolume(SOUNDDATA* sound, int buffer) {
  std::lock_guard lock(g_SoundMutex);
  platform::DirectSoundBuffer* b = g_lpDS ? BufferAt(sound, buffer) : nullptr;
  return b ? b->GetVolume() : 0;
}

void DS_PlayCursorSound(const std::uint16_t* direction, int axes, int index) {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS || !g_pSounds || g_pSounds->empty() || !direction) return;
  SOUNDDATA* sound = &CheckedAt(*g_pSounds, index);
  if ((axes & 1) && (*direction & 3)) DS_Play(sound, 0);
  if ((axes & 2) && (*direction & 12)) DS_Play(sound, 0);
}

void DS_Release() {
  std::lock_guard lock(g_SoundMutex);
  if (!g_lpDS) return;
  if (g_pSounds) {
    for (SOUNDDATA& sound : *g_pSounds) {
      // The duplicates first, then the buffer that owns the wave.
      while (!sound.lpBuffers.empty()) sound.lpBuffers.pop_back();
      sound.nBufferCount = 0;
      sound.nNextBuffer = 0;
    }
  }
  g_pSounds = nullptr;
  g_lpDS.reset();
}
