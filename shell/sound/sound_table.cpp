#include "shell/sound/sound_table.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "model/database/media.h"

namespace {

// A stored file name as far as a path's room, as the pictures' names are
// read: a damaged file's long name costs no more than that where the sound
// is loaded, reported and kept.
std::string SoundFileName(const std::string& name) {
  return name.substr(0, strnlen(name.c_str(), kPathSize - 1));
}

}  // namespace

void FillSoundTables(const std::vector<std::string>& systemSounds,
                     const std::vector<cEdSound>& soundList, std::vector<SOUNDDATA>& sounds,
                     std::vector<SOUNDDEF>& defs) {
  // Sound.dat entry k (k >= 1) is slot 16 + k.
  const std::size_t slots = std::max<std::size_t>(soundList.size() + SYSTEM_SOUND_COUNT - 1,
                                                  SYSTEM_SOUND_COUNT);
  sounds.clear();
  sounds.resize(slots);
  defs.assign(slots, SOUNDDEF{});
  for (std::size_t i = 0; i < slots; ++i) {
    SOUNDDEF& def = defs[i];
    if (i < SYSTEM_SOUND_COUNT) {
      if (i < systemSounds.size()) def.szFileName = SoundFileName(systemSounds[i]);
    } else {
      def.szFileName = SoundFileName(soundList[i - (SYSTEM_SOUND_COUNT - 1)].m_strFile);
    }
    def.nBufferCount = 1;
    def.nVolume = 0;
  }
}
