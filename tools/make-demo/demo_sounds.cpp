/*
 * Makes the demo's audio files in code and registers them with the project. AddDemoSounds only
 * fills file names and entries in the settings and the database, while WriteDemoSounds synthesises
 * the waves, encodes the two Ogg pieces, builds the MIDI file and writes each file, stopping at
 * the first failure. Both use the same path constants and SystemSoundFile, so the registered names
 * match the files written.
 */
#include "tools/make-demo/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ogg_encoder.h"
#include "platform/audio/wave_file.h"
#include "platform/files.h"
#include "smf_writer.h"

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sound effects are 22050 Hz mono; the music is encoded at 44100 Hz stereo.
constexpr int kWaveRate = 22050;
constexpr int kMusicRate = 44100;

std::string SystemSoundFile(int k) {
  char name[32];
  // The index is zero-padded to two digits: k = 7 gives wave\System07.wav.
  std::snprintf(name, sizeof name, "wave\\System%02d.wav", k);
  return name;
}

const char* const kCoinSound = "wave\\Coin.wav";
const char* const kPowerSound = "wave\\PowerUp.wav";

// A short blip: a tone that glides from `from` to `to` Hz and decays.
std::vector<std::int16_t> Blip(double from, double to, double seconds) {
  const int frames = static_cast<int>(seconds * kWaveRate);
  std::vector<std::int16_t> samples;
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    // The phase accumulates per sample from the current frequency, which moves linearly from
    // `from` to `to`, so the glide has no jumps.
    phase += 2 * kPi * (from + (to - from) * t) / kWaveRate;
    // Rises over the first 60 samples (under 3 ms at 22050 Hz), then decays as (1 - t) squared to
    // silence at the end.
    const double envelope = std::min(1.0, i / 60.0) * (1 - t) * (1 - t);
    // Half square wave and half sine, peaking at 9000, well inside the 16-bit range.
    samples.push_back(static_cast<std::int16_t>(9000 * envelope * (std::sin(phase) > 0 ? 1 : -1) * 0.5 +
                                                9000 * envelope * std::sin(phase) * 0.5));
  }
  return samples;
}

// Equal temperament with note 69 at 440 Hz: note 60 gives about 261.6 Hz, each 12 steps doubling.
double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Every note of the music starts and ends at silence: a few milliseconds
// of attack and release, so that no note change jumps (a click).
constexpr double kAttackSeconds = 0.005;
constexpr double kReleaseSeconds = 0.012;

// The gain of sample i of a note of `frames` samples.
double NoteEdges(int i, int frames) {
  const double attack = i / (kAttackSeconds * kMusicRate);
  const double release = (frames - i) / (kReleaseSeconds * kMusicRate);
  // The attack reaches 1 after 0.005 * 44100 = 220.5 samples and the release falls to 0 over the
  // last 529; the smallest of the three is the gain.
  return std::min({1.0, attack, release});
}

// A looping piece: notes of equal length, each a soft tone, over a bass
// that holds for four notes; the last note leads back into the first.
std::vector<float> Piece(const std::vector<int>& notes, double noteSeconds) {
  // Example: 0.25-second notes are 11025 frames each.
  const int noteFrames = static_cast<int>(noteSeconds * kMusicRate);
  constexpr std::size_t kNotesPerBass = 4;
  std::vector<float> samples;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const double melody = NoteHz(notes[n]);
    const std::size_t bassFirst = n / kNotesPerBass * kNotesPerBass;
    const double bass = NoteHz(notes[bassFirst] - 24);
    // The bass is the first note of its group of four, two octaves down, held across the group; a
    // last group of fewer than four notes shortens bassFrames so its release ends with the group.
    const int bassFrames = static_cast<int>(std::min(kNotesPerBass, notes.size() - bassFirst)) * noteFrames;
    const int bassOffset = static_cast<int>(n - bassFirst) * noteFrames;
    for (int i = 0; i < noteFrames; ++i) {
      const double t = static_cast<double>(i) / kMusicRate;
      // bassT counts from the start of the group, so the bass sine runs on without a phase reset
      // at each melody note.
      const double bassT = static_cast<double>(bassOffset + i) / kMusicRate;
      const double tone = NoteEdges(i, noteFrames) * std::exp(-3.0 * i / noteFrames) * std::sin(2 * kPi * melody * t);
      const double low = NoteEdges(bassOffset + i, bassFrames) * std::sin(2 * kPi * bass * bassT);
      // Samples are interleaved left then right: the melody leans left (0.30 against 0.22) and the
      // bass right (0.18 against 0.15).
      samples.push_back(static_cast<float>(0.30 * tone + 0.15 * low));
      samples.push_back(static_cast<float>(0.22 * tone + 0.18 * low));
    }
  }
  return samples;
}

// The world-map tune: a melody on a flute and a bass line, looping.
std::vector<std::uint8_t> WorldMapMidi() {
  // 96 ticks per quarter at a tempo of 500000 microseconds per quarter, so each melody note lasts
  // half a second.
  constexpr int kQuarter = 96;
  SmfTrack melody, bass;
  melody.Tempo(0, 500000).Program(0, 0, 73);
  const int tune[] = {72, 74, 76, 79, 76, 74, 72, 67, 69, 72, 74, 76, 74, 72, 71, 72};
  for (int note : tune) melody.NoteOn(0, 0, note, 96).NoteOff(kQuarter, 0, note);
  melody.End(0);
  bass.Program(0, 1, 32);
  // Four bars of two half notes, root then its fifth (root + 7), alternating roots 48 and 43: 16
  // quarters, the length of the 16-note melody.
  for (int bar = 0; bar < 4; ++bar) {
    const int root = bar % 2 == 0 ? 48 : 43;
    bass.NoteOn(0, 1, root, 100).NoteOff(2 * kQuarter, 1, root);
    bass.NoteOn(0, 1, root + 7, 90).NoteOff(2 * kQuarter, 1, root + 7);
  }
  bass.End(0);
  return MakeSmf(1, kQuarter, {melody, bass});
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  // An empty byte vector counts as a failure, so an encoder that returned nothing is reported like
  // a file that cannot be written.
  if (!bytes.empty() && platform::WriteFileAtomic(platform::MapPath(path), bytes)) return true;
  error = path + " : cannot be written";
  return false;
}

}  // namespace

void AddDemoSounds(cDatabase& database, cSystemData& settings) {
  settings.m_vSoundFiles.resize(cSystemData::kSystemSounds);
  // One file name per system sound slot, matching what WriteDemoSounds writes for the same k.
  for (int k = 0; k < cSystemData::kSystemSounds; ++k) settings.m_vSoundFiles[static_cast<std::size_t>(k)] = SystemSoundFile(k);

  cEdSound coin;
  coin.m_strName = kCoinSoundName;
  coin.m_strFile = kCoinSound;
  cEdSound power;
  power.m_strName = kPowerSoundName;
  power.m_strFile = kPowerSound;
  database.m_vSound.push_back(coin);
  database.m_vSound.push_back(power);

  // Entries 1 to 3; the stage music is kStageMusicEntry.
  for (const char* file : {kTitleMusicFile, kStageMusicFile, kWorldMapMusicFile}) {
    cEdBgm bgm;
    // file + 4 skips the four characters of "bgm\", so the entry is named e.g. Title.ogg.
    bgm.m_strName = file + 4;
    bgm.m_strFile = file;
    database.m_vBgm.push_back(bgm);
  }
  constexpr int kTitleMusicEntry = 1, kWorldMapMusicEntry = 3;
  settings.m_vSystemBgm = {kTitleMusicEntry, kWorldMapMusicEntry, kTitleMusicEntry, kTitleMusicEntry};
}

bool WriteDemoSounds(std::string& error) {
  for (int k = 0; k < cSystemData::kSystemSounds; ++k) {
    // Sound k glides up from note 60 + 2k to 67 + 2k, except every k with k mod 3 == 2, which
    // falls to 48 + 2k; its length is 0.08 to 0.12 s by k mod 5.
    const double from = NoteHz(60 + 2 * k), to = NoteHz(k % 3 == 2 ? 48 + 2 * k : 67 + 2 * k);
    const auto wave = platform::MakeWaveFile(Blip(from, to, 0.08 + 0.01 * (k % 5)), kWaveRate, 1);
    if (!Write(SystemSoundFile(k), wave, error)) return false;
  }
  if (!Write(kCoinSound, platform::MakeWaveFile(Blip(NoteHz(83), NoteHz(88), 0.12), kWaveRate, 1), error) ||
      !Write(kPowerSound, platform::MakeWaveFile(Blip(NoteHz(60), NoteHz(84), 0.4), kWaveRate, 1), error))
    return false;

  // Both pieces have 16 notes, four bass groups; the title loops every 16 x 0.25 = 4 s, the stage
  // every 3.2 s.
  const auto title = Piece({60, 64, 67, 72, 67, 64, 60, 64, 62, 65, 69, 74, 69, 65, 62, 67}, 0.25);
  const auto stage = Piece({57, 60, 64, 60, 57, 60, 64, 69, 55, 59, 62, 59, 55, 59, 62, 67}, 0.2);
  // && stops at the first failed write, leaving its message in error.
  return Write(kTitleMusicFile, EncodeOggVorbis(title, kMusicRate, 2), error) &&
         Write(kStageMusicFile, EncodeOggVorbis(stage, kMusicRate, 2), error) &&
         Write(kWorldMapMusicFile, WorldMapMidi(), error);
}

}  // namespace demo
