// The swept files that are not records: the headers of the demo's waves,
// Ogg and MIDI music and bitmaps (media_headers.h), System.ini's numbers,
// and user_data\KeyConfig.dat; each played where the player uses it: the
// waves, the music, System.ini and the key map by the player program (which
// plays sounds and music into its mixer), the bitmaps drawn in the sweep's
// process on both back ends.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/key_config.h"
#include "model/settings/paths.h"
#include "platform/files.h"
#include "sweep/media_headers.h"
#include "sweep/swept_files.h"

namespace fs = std::filesystem;

namespace {

using NumberWalker = std::vector<StoredNumber> (*)(const std::vector<std::uint8_t>&);

// A file read as bytes, its numbers at places its format gives.
class BytesFile : public SweptFile {
 public:
  BytesFile(std::string path, std::vector<PlayStep> plays, NumberWalker walker, bool ogg = false)
      : m_Walker(walker), m_bOgg(ogg) {
    m_strPath = std::move(path);
    m_vPlays = std::move(plays);
  }
  bool Load() override {
    m_Bytes = ReadBytes(platform::MapPath(m_strPath));
    return !m_Bytes.empty();
  }
  void Collect(std::vector<StoredNumber>& out, std::size_t&) override {
    const std::vector<StoredNumber> found = m_Walker(m_Bytes);
    out.insert(out.end(), found.begin(), found.end());
  }
  std::vector<std::uint8_t> Save() override { return m_Bytes; }
  std::vector<std::uint8_t> Written(const std::vector<std::uint8_t>& image, long offset, int size,
                                    const ExtremeValue& value) override {
    std::vector<std::uint8_t> bytes = WithValue(image, offset, size, value);
    // A page whose checksum fails is dropped by the Ogg reader before the
    // number is read.
    if (m_bOgg) SealOggPages(bytes);
    return bytes;
  }

 protected:
  std::vector<std::uint8_t> m_Bytes;

 private:
  NumberWalker m_Walker;
  bool m_bOgg;
};

// The wave without its samples: its data chunk emptied.
std::vector<std::uint8_t> WithoutSamples(std::vector<std::uint8_t> wave) {
  for (const StoredNumber& number : WaveNumbers(wave)) {
    if (number.name != "data.size") continue;
    const auto at = static_cast<std::size_t>(number.offset);
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t{wave[at + static_cast<std::size_t>(i)]} << (8 * i);
    const std::size_t body = std::min<std::size_t>(size + (size & 1), wave.size() - at - 4);
    wave.erase(wave.begin() + static_cast<long>(at + 4), wave.begin() + static_cast<long>(at + 4 + body));
    std::fill(wave.begin() + static_cast<long>(at), wave.begin() + static_cast<long>(at + 4), 0);
    const auto riff = static_cast<std::uint32_t>(wave.size() - 8);
    for (int i = 0; i < 4; ++i) wave[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
  }
  return wave;
}

// Every wave of the project at once: their headers are laid out alike, so
// that each number is written into all of them and reaches whichever the
// game plays first; with `empty`, each wave without its samples (a silent
// sound, which the mixer takes without converting anything).
class WaveSet : public SweptFile {
 public:
  WaveSet(std::vector<std::string> paths, std::vector<PlayStep> plays, bool empty)
      : m_vPaths(std::move(paths)), m_bEmpty(empty) {
    m_strPath = m_vPaths.front();
    m_vPlays = std::move(plays);
  }
  std::string Name() const override { return "wave\\*.wav" + std::string(m_bEmpty ? " (no samples)" : ""); }
  bool Load() override {
    for (const std::string& path : m_vPaths) {
      m_vOriginals.push_back(ReadBytes(platform::MapPath(path)));
      if (m_vOriginals.back().empty()) return false;
    }
    return true;
  }
  void Collect(std::vector<StoredNumber>& out, std::size_t&) override {
    const std::vector<StoredNumber> found = WaveNumbers(Shaped(0));
    // The numbers every wave has at the same place.
    for (const StoredNumber& number : found) {
      bool everywhere = true;
      for (std::size_t k = 0; k < m_vPaths.size(); ++k) {
        const std::vector<StoredNumber> other = WaveNumbers(Shaped(k));
        everywhere = everywhere && std::any_of(other.begin(), other.end(), [&](const StoredNumber& n) {
                       return n.name == number.name && n.offset == number.offset;
                     });
      }
      if (everywhere) out.push_back(number);
    }
  }
  std::vector<std::uint8_t> Save() override { return Shaped(0); }
  // A whole wave made in place of the first (a media case) is every wave.
  void PutClean(const std::vector<std::uint8_t>& image) override {
    const bool made = image != Shaped(0);
    for (std::size_t k = 0; k < m_vPaths.size(); ++k) WriteSweptBytes(m_vPaths[k], made ? image : Shaped(k));
  }
  std::size_t PutCase(const std::vector<std::uint8_t>&, long offset, int size, const ExtremeValue& value) override {
    std::size_t largest = 0;
    for (std::size_t k = 0; k < m_vPaths.size(); ++k) {
      const std::vector<std::uint8_t> bytes = Written(Shaped(k), offset, size, value);
      WriteSweptBytes(m_vPaths[k], bytes);
      largest = std::max(largest, bytes.size());
    }
    return largest;
  }
  void PutBack(const std::vector<std::uint8_t>&) override {
    for (std::size_t k = 0; k < m_vPaths.size(); ++k) WriteSweptBytes(m_vPaths[k], m_vOriginals[k]);
  }

 private:
  std::vector<std::uint8_t> Shaped(std::size_t k) const {
    return m_bEmpty ? WithoutSamples(m_vOriginals[k]) : m_vOriginals[k];
  }

  std::vector<std::string> m_vPaths;
  std::vector<std::vector<std::uint8_t>> m_vOriginals;
  bool m_bEmpty;
};

// System.ini's numbers: each "KEY=VALUE" line's value that is a decimal
// number, written as text.
std::vector<StoredNumber> IniNumbers(const std::vector<std::uint8_t>& bytes) {
  std::vector<StoredNumber> out;
  const std::string text(bytes.begin(), bytes.end());
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      std::size_t digits = equals + 1;
      if (digits < line.size() && line[digits] == '-') ++digits;
      std::size_t last = digits;
      while (last < line.size() && std::isdigit(static_cast<unsigned char>(line[last]))) ++last;
      if (last > digits) {
        const std::string key = line.substr(0, equals);
        StoredNumber number{key, key, nullptr, static_cast<int>(last - equals - 1), true, eValues::Decimal};
        number.offset = static_cast<long>(start + equals + 1);
        out.push_back(number);
      }
    }
    start = end + 1;
  }
  return out;
}

// The key map's fixed layout (base/key_config.h).
std::vector<StoredNumber> KeyConfigNumbers(const std::vector<std::uint8_t>& bytes) {
  std::vector<StoredNumber> out;
  if (bytes.size() < 108) return out;
  const auto add = [&out](const std::string& name, long offset, int size) {
    StoredNumber number{name, name, nullptr, size, true, eValues::Header};
    number.offset = offset;
    out.push_back(number);
  };
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    const std::string bind = "aBind[" + std::to_string(k) + "]";
    add(bind + ".nDevice", 8 * k, 4);
    add(bind + ".wCode", 8 * k + 4, 2);
  }
  add("nBindCount", 96, 4);
  add("nJoyCount", 100, 4);
  add("bUseKeyConfig", 104, 4);
  return out;
}

// The demo's map: the default keys, read through the map; the last button,
// which no road presses, on the first joystick's first button (the stage
// script step attaches the joystick), so that a joystick's binding is read.
void WriteKeyConfig() {
  const fs::path path = platform::MapPath(g_astrFilePath[PATH_KEY_CONFIG]);
  if (fs::exists(path)) return;
  KEYCONFIG config;
  SetDefaultKeyConfig(&config);
  config.bUseKeyConfig = 1;
  config.aBind[KEYBIND_COUNT - 1] = {0, 1};
  std::vector<std::uint8_t> bytes(108, 0);
  const auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    put(8 * static_cast<std::size_t>(k), static_cast<std::uint32_t>(config.aBind[k].nDevice), 4);
    put(8 * static_cast<std::size_t>(k) + 4, config.aBind[k].wCode, 2);
  }
  put(96, static_cast<std::uint32_t>(config.nBindCount), 4);
  put(100, static_cast<std::uint32_t>(config.nJoyCount), 4);
  put(104, static_cast<std::uint32_t>(config.bUseKeyConfig), 4);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 108);
}

// The program paths of the files under a project folder, sorted.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& extension) {
  std::vector<std::string> paths;
  std::error_code error;
  const fs::path root = folder.empty() ? fs::current_path() : platform::MapPath(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && lower.ends_with(extension)) paths.push_back(folder.empty() ? name : folder + "\\" + name);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

void AddFilesNotRecords(std::vector<std::unique_ptr<SweptFile>>& files) {
  // Where each is used: the title's cursor sounds and music, a stage's
  // sounds and music played through its clear, the world map's music; the
  // pictures drawn by the title, the world map and a stage on both back ends.
  const PlayStep title{ePlay::Road, "title"}, stage{ePlay::StageScript, "story01"}, map{ePlay::Road, "map"};
  const std::vector<PlayStep> drawn = {{ePlay::Title}, {ePlay::Stage, "data\\stg4\\story01.stg4_000"}};
  const std::vector<PlayStep> worldMap = {{ePlay::NewStory}};
  const std::vector<std::string> waves = FilesUnder("wave", ".wav");
  if (!waves.empty()) {
    for (const bool empty : {false, true}) {
      files.push_back(std::make_unique<WaveSet>(waves, std::vector<PlayStep>{title, stage}, empty));
    }
  }
  for (const std::string& music : FilesUnder("bgm", ".ogg")) {
    files.push_back(std::make_unique<BytesFile>(music, std::vector<PlayStep>{title, stage}, OggNumbers, true));
  }
  for (const std::string& music : FilesUnder("bgm", ".mid")) {
    files.push_back(std::make_unique<BytesFile>(music, std::vector<PlayStep>{map}, MidiNumbers));
  }
  for (const char* folder : {"bmp", ""}) {
    for (const std::string& picture : FilesUnder(folder, ".bmp")) {
      const bool map = picture.find("World") != std::string::npos;
      files.push_back(std::make_unique<BytesFile>(picture, map ? worldMap : drawn, BitmapNumbers));
    }
  }
  // System.ini as the case wrote it: its own graphics mode; and with a
  // free start it names that cannot be read, which starts at the title.
  PlayStep ownTitle = title, ownStage = stage, missingStart = title;
  ownTitle.ini = ownStage.ini = "keep";
  missingStart.ini = "FreeStage=data\\stg4\\missing.stg4";
  files.push_back(std::make_unique<BytesFile>("System.ini", std::vector<PlayStep>{ownTitle, ownStage, missingStart},
                                              IniNumbers));
  WriteKeyConfig();
  files.push_back(
      std::make_unique<BytesFile>(g_astrFilePath[PATH_KEY_CONFIG], std::vector<PlayStep>{title, stage}, KeyConfigNumbers));
}
