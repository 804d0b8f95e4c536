/*
 * Builds the sound table and its definitions side by side before the sounds load, with every slot
 * given a file name through PathRoomName, one buffer and volume 0.
 */
#include "shell/sound/sound_table.h"

#include <algorithm>

#include "base/paths.h"
#include "model/database/media.h"

void FillSoundTables(const std::vector<std::string>& systemSounds,
                     const std::vector<cEdSound>& soundList, std::vector<SOUNDDATA>& sounds,
                     std::vector<SOUNDDEF>& defs) {
  // Sound.dat entry k (k >= 1) is slot 16 + k.
  const std::size_t slots = std::max<std::size_t>(soundList.size() + SYSTEM_SOUND_COUNT - 1,
                                                  SYSTEM_SOUND_COUNT);
  // Clearing before resizing makes every slot an empty SOUNDDATA with no buffers, which
  // DS_LoadSounds reads as not yet loaded.
  sounds.clear();
  sounds.resize(slots);
  defs.assign(slots, SOUNDDEF{});
  for (std::size_t i = 0; i < slots; ++i) {
    SOUNDDEF& def = defs[i];
    if (i < SYSTEM_SOUND_COUNT) {
      // A system slot past the end of systemSounds keeps an empty name.
      if (i < systemSounds.size()) def.szFileName = PathRoomName(systemSounds[i]);
    } else {
      // Slot i takes entry i - 16; with 5 entries there are 21 slots, and slots 17 to 20 take
      // entries 1 to 4.
      def.szFileName = PathRoomName(soundList[i - (SYSTEM_SOUND_COUNT - 1)].m_strFile);
    }
    def.nBufferCount = 1;
    def.nVolume = 0;
  }
}
