/*
 * Starts and switches background music. Start-up fills the caller's name tables
 * (SetDefaultBgmNames, SetSlot), Init hands them to a cBgm together with the slot and channel
 * counts, and Play picks a slot's Ogg or MIDI file by the slot's kind and starts it on cVox or the
 * MIDI list. m_vSlotKind records what each slot was set to, and m_vChannelKind records what each
 * channel last started. Every public method takes the recursive lock, so Restart can call Release
 * and Init inside one locked step. Until Init succeeds, SetChannels, SetSlot and Play return 1 and
 * Stop returns, all without acting.
 */
#include "shell/sound/bgm.h"

#include <filesystem>

#include "base/checked_access.h"
#include "base/paths.h"
#include "base/report.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/frame_requests.h"

// Global instance, declared extern in the header; its destructor runs Release at static
// destruction.
cBgm g_Bgm;

namespace {

// A piece that does not load leaves the music silent, as a MIDI file that
// does not load does, and the report names it at every failed load (every
// request tries the file again). A slot that falls back to MIDI names a
// missing Ogg file when the project has only the MIDI piece: that is no fault.
void ReportOggFailure(const std::string& path, int slotKind) {
  // An empty name means the slot has no Ogg file, so there is nothing to report.
  if (path.empty()) return;
  std::error_code error;
  // The error_code overload never throws, and an error counts as a missing file. A missing file is
  // reported only for a nonzero kind, which in Play means kind 1; for kind 0 the MIDI fallback
  // follows.
  if (std::filesystem::exists(platform::MapPath(path), error))
    ReportLogF("Ogg %s Load 読み込めません", path.c_str());
  else if (slotKind != 0)
    ReportLogF("Ogg %s Load ファイルが開けません", path.c_str());
}

}  // namespace

// Clearing first keeps index i of both tables naming the same piece, which Play relies on when it
// falls back from Ogg to MIDI for one slot.
void SetDefaultBgmNames(std::vector<std::string>& oggNames, std::vector<std::string>& midiNames) {
  oggNames.clear();
  midiNames.clear();
  for (const char* name : {"Title", "WorldMap", "Challenge", "Option", "Stage"}) {
    oggNames.push_back(std::string("bgm\\") + name + ".ogg");
    midiNames.push_back(std::string("bgm\\") + name + ".mid");
  }
}

int cBgm::Init(int channels, std::vector<std::string>* oggNames, std::vector<std::string>* midiNames, int slots) {
  std::lock_guard lock(m_Mutex);
  // The MIDI players go before the Ogg players start, so a failed Init leaves none behind.
  m_MidiList.Clear();
  if (!m_Vox.Init()) {
    ErrorLog("m_Vox.Init失敗！");
    return 0;
  }
  // This must be set before SetChannels, which returns early while the manager is off.
  m_bInit = 1;
  SetChannels(channels);
  m_pOggNames = oggNames;
  m_pMidiNames = midiNames;
  m_nCurrentSlot = -1;
  // Every slot starts as kind 0 (Ogg, then MIDI). A slot count of zero or less gives no slots, so
  // every Play fails IsSlot.
  m_vSlotKind.assign(slots > 0 ? static_cast<std::size_t>(slots) : 0, 0);
  return 1;
}

// Growing or shrinking keeps the existing MIDI players at the front, but every channel kind resets
// to 0. The result is m_Vox.Create's result.
int cBgm::SetChannels(int channels) {
  std::lock_guard lock(m_Mutex);
  if (!m_bInit) return 1;
  m_MidiList.Resize(channels);
  m_vChannelKind.assign(channels > 0 ? static_cast<std::size_t>(channels) : 0, 0);
  return m_Vox.Create(channels);
}

// Returns 1 only for a path whose extension is mid, MID, ogg or OGG. "x.mid" sets only the MIDI
// name, through ReplaceExtension with "mid", and sets kind 2. "x.OGG" sets only the Ogg name,
// verbatim, and sets kind 1. A null path is read as "".
int cBgm::SetSlot(int slot, const char* path) {
  std::lock_guard lock(m_Mutex);
  if (!m_bInit) return 1;
  if (!IsSlot(slot)) return 0;
  // The kind reference is taken before the table check, but it is written only after that check
  // passes.
  int& kind = m_vSlotKind[static_cast<std::size_t>(slot)];
  const auto at = static_cast<std::size_t>(slot);
  // The name tables belong to the caller and may be shorter than the slot table; a slot past
  // either table is refused with nothing changed.
  if (!m_pOggNames || !m_pMidiNames || at >= m_pOggNames->size() || at >= m_pMidiNames->size()) return 0;
  std::string& oggName = (*m_pOggNames)[at];
  std::string& midiName = (*m_pMidiNames)[at];
  const std::string text = path ? path : "";
  std::string extension;
  if (!GetExtension(extension, text)) {
    // When GetExtension fails, both names are cleared, so the slot plays nothing.
    oggName.clear();
    midiName.clear();
    kind = 0;
    return 0;
  }
  if (extension == "mid" || extension == "MID") {
    ReplaceExtension(midiName, text, "mid");
    kind = 2;
    return 1;
  }
  if (extension == "ogg" || extension == "OGG") {
    oggName = text;
    kind = 1;
    return 1;
  }
  // Any other extension gives kind 0 with both names set to the text. Play offers it to the Ogg
  // players first, then to the MIDI list, which refuses any extension other than "mid".
  oggName = text;
  midiName = text;
  kind = 0;
  return 0;
}

// A bad slot or channel is reported through the checked access, which also
// asks the main window to close.
bool cBgm::IsSlot(int slot) const {
  if (slot >= 0 && static_cast<std::size_t>(slot) < m_vSlotKind.size()) return true;
  // With an empty table (before Init or after Release) an out-of-range slot is simply false and
  // nothing is reported.
  if (!m_vSlotKind.empty()) CheckedAt(m_vSlotKind, slot);
  return false;
}

bool cBgm::IsChannel(int channel) const {
  if (channel >= 0 && static_cast<std::size_t>(channel) < m_vChannelKind.size()) return true;
  if (!m_vChannelKind.empty()) CheckedAt(m_vChannelKind, channel);
  return false;
}

// Gives an empty name for a null table or for a slot past that table's end, and ReportOggFailure
// passes over an empty name.
std::string cBgm::NameOf(const std::vector<std::string>* table, int slot) const {
  if (!table || slot < 0 || static_cast<std::size_t>(slot) >= table->size()) return {};
  return (*table)[static_cast<std::size_t>(slot)];
}

// Play holds the lock and has already checked slot and channel, so the indexes here are unchecked.
// On success the channel is marked 1 and every MIDI player is paused or stopped as pauseMidi says.
int cBgm::PlayOgg(int channel, int slot, int loop, int pauseMidi) {
  const std::string path = NameOf(m_pOggNames, slot);
  if (!m_Vox.Play(channel, path.c_str(), loop)) {
    ReportOggFailure(path, m_vSlotKind[static_cast<std::size_t>(slot)]);
    return 0;
  }
  m_vChannelKind[static_cast<std::size_t>(channel)] = 1;
  m_MidiList.StopAll(pauseMidi);
  return 1;
}

// On success the channel is marked 2 and the Ogg players stop. On failure the channel kind is left
// as it was for Play to reset.
int cBgm::PlayMidi(int channel, int slot, int loop) {
  if (!m_MidiList.Play(channel, NameOf(m_pMidiNames, slot).c_str(), loop)) return 0;
  m_vChannelKind[static_cast<std::size_t>(channel)] = 2;
  m_Vox.Stop();
  return 1;
}

int cBgm::Play(int channel, int slot, int loop, int pauseMidi, int force) {
  std::lock_guard lock(m_Mutex);
  if (!m_bInit) return 1;
  // This check comes before any validation: repeating the current slot returns 1 even for a
  // different or invalid channel.
  if (slot == m_nCurrentSlot && !force) return 1;
  const bool validSlot = IsSlot(slot);
  if (FrameRequestsNoted()) {
    // The noted name is the MIDI name for a kind-2 slot and the Ogg name otherwise; a bad slot
    // notes an empty name.
    const bool midi = validSlot && m_vSlotKind[static_cast<std::size_t>(slot)] == 2;
    NoteFrameRequest("music " + std::to_string(slot) + " " +
                     platform::Cp932ToUtf8(NameOf(midi ? m_pMidiNames : m_pOggNames, slot)) + (loop ? " loop" : ""));
  }
  if (validSlot && IsChannel(channel)) {
    m_nCurrentSlot = slot;
    switch (m_vSlotKind[static_cast<std::size_t>(slot)]) {
      case 0:
        // For kind 0, PlayMidi runs only when PlayOgg fails.
        if (PlayOgg(channel, slot, loop, pauseMidi) || PlayMidi(channel, slot, loop)) return 1;
        break;
      case 1:
        // Kind 1 passes 0, so the MIDI players are stopped and rewound rather than paused.
        if (PlayOgg(channel, slot, loop, 0)) return 1;
        break;
      case 2:
        if (PlayMidi(channel, slot, loop)) return 1;
        break;
    }
    // Reached when the chosen route failed.
    m_vChannelKind[static_cast<std::size_t>(channel)] = 0;
  }
  // Any failure forgets the current slot, so the next request for it tries again, and both players
  // fall silent.
  m_nCurrentSlot = -1;
  m_Vox.Stop();
  m_MidiList.StopAll(0);
  return 0;
}

// m_nCurrentSlot is kept, so a later Play of the same slot without force returns 1 and starts
// nothing.
void cBgm::Stop() {
  std::lock_guard lock(m_Mutex);
  if (!m_bInit) return;
  NoteFrameRequest("music stop");
  m_MidiList.StopAll(0);
  m_Vox.Stop();
}

// Runs whether or not Init succeeded. Afterwards the caller's name tables are no longer
// referenced.
void cBgm::Release() {
  std::lock_guard lock(m_Mutex);
  m_Vox.Release();
  m_MidiList.Clear();
  m_vChannelKind.clear();
  m_vSlotKind.clear();
  m_nCurrentSlot = -1;
  m_pOggNames = nullptr;
  m_pMidiNames = nullptr;
  m_bInit = 0;
}

int cBgm::Restart(int bOn, int channels, std::vector<std::string>* oggNames, std::vector<std::string>* midiNames,
                  int slots) {
  std::lock_guard lock(m_Mutex);
  Release();
  // With bOn 0 the manager stays off and the result is 1.
  return bOn ? Init(channels, oggNames, midiNames, slots) : 1;
}

bool cBgm::IsInit() const {
  std::lock_guard lock(m_Mutex);
  return m_bInit != 0;
}

int cBgm::CurrentSlot() const {
  std::lock_guard lock(m_Mutex);
  return m_nCurrentSlot;
}

int cBgm::SlotKind(int slot) const {
  std::lock_guard lock(m_Mutex);
  return slot >= 0 && static_cast<std::size_t>(slot) < m_vSlotKind.size() ? m_vSlotKind[static_cast<std::size_t>(slot)]
                                                                            : -1;
}

int cBgm::ChannelKind(int channel) const {
  std::lock_guard lock(m_Mutex);
  return channel >= 0 && static_cast<std::size_t>(channel) < m_vChannelKind.size()
             ? m_vChannelKind[static_cast<std::size_t>(channel)]
             : -1;
}
