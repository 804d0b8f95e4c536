// Every reader of a project's data and user files refuses a file larger
// than its format can hold: after a look at its first bytes and its size,
// without reading it, with a report line that names the file. The files are
// sparse: a gigabyte costs no disk. The line says the file is larger than
// its format can hold, or, for a picture whose header declares more pixels
// than any picture may have, that rule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/oversized_files.h"
#include "base/report.h"
#include "model/database/database_file.h"
#include "model/database/media.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/stage/stage_loader.h"
#include "model/user/options.h"
#include "model/user/ranking.h"
#include "model/user/replay.h"
#include "model/user/save_data.h"
#include "platform/audio/vox.h"
#include "platform/bitmap_file.h"
#include "platform/files.h"
#include "shell/sound/smf_file.h"
#include "shell/sound/sound_effects.h"
#include "shell/system_ini.h"
#include "support/bitmap_file_builder.h"
#include "support/scoped_audio.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A file of `size` bytes that starts with `head` and holds nothing else.
void WriteSparseFile(const fs::path& path, const std::vector<std::uint8_t>& head, std::uint64_t size) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()),
                                              static_cast<std::streamsize>(head.size()));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

std::vector<std::uint8_t> WaveHead() {
  // A RIFF form of 36 bytes: a one-sample wave.
  std::vector<std::uint8_t> head = {'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E'};
  return head;
}

// A wave whose RIFF form claims almost 4 GiB: a header alone sets no bound.
std::vector<std::uint8_t> WaveHeadClaimingFourGigabytes() {
  return {'R', 'I', 'F', 'F', 0xF0, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
}

std::vector<std::uint8_t> BitmapHead() { return BitmapFileBuilder(2, 2, 8).Build(); }

// The headers of a 16384 x 16384 picture of 32 bits: a gigabyte of pixels.
std::vector<std::uint8_t> BitmapHeadClaimingAGigabyte() {
  return BitmapFileBuilder(16384, 16384, 32).Rle({0, 1}).Compression(0).Build();
}

// A 16 x 16 picture whose V5 header claims a colour profile of almost 4 GB.
std::vector<std::uint8_t> BitmapHeadClaimingAHugeProfile() {
  std::vector<std::uint8_t> head = BitmapFileBuilder(16, 16, 32).HeaderSize(124).Build();
  const std::size_t profileSize = 14 + 116;
  for (int i = 0; i < 4; ++i) head[profileSize + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xFFFFFFF0u >> (8 * i));
  return head;
}

bool LoadBitmap(const char* path) {
  platform::DecodedBitmap bitmap;
  std::string error;
  return platform::LoadBitmapFile(path, bitmap, error);
}

bool ReadWave(const char* path) {
  WAVEDATA wave;
  return DS_ReadWave(path, &wave);
}

struct Reader {
  const char* kind;
  const char* path;  // program path
  std::function<std::vector<std::uint8_t>()> head;
  // Reads the file as the program does; true when it was taken.
  std::function<bool(const char* path)> read;
  // The start of the reason its report line gives.
  const char* reason = "larger than ";
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.kind; }

template <class Record>
bool LoadRecord(const char* path) {
  Record record;
  return record.LoadFile(path) != 0;
}

const Reader kReaders[] = {
    {"story save", "user_data\\story\\Story01.dat", {}, LoadRecord<cSaveData>},
    {"challenge progress", "user_data\\challenge\\Challenge.dat", {}, LoadRecord<cSaveData>},
    {"options", "user_data\\Option.dat", {}, LoadRecord<cOptionData>},
    {"launcher choice", "user_data\\Boot.dat", {}, LoadRecord<cBootData>},
    {"ranking", "user_data\\free\\a.rkg", {}, LoadRecord<cRankingSet>},
    {"system data", "data\\System.dat", {}, LoadRecord<cSystemData>},
    {"database list", "data\\Picture.dat", {},
     [](const char* path) {
       std::vector<cEdPicture> list;
       return LoadDatabaseFile(list, path) != 0;
     }},
    {"stage file", "data\\stg4\\a.stg4_000", {},
     [](const char* path) {
       cEdStage start;
       return LoadStageFile(path, 0, &start) != 0;
     }},
    {"replay", "user_data\\rpl4\\a.rpl4_566", {},
     [](const char* path) {
       cReplayLog log;
       cEdStage stage, start;
       cSaveData progress;
       return log.LoadReplay(path, stage, start, progress) != 0;
     }},
    {"bitmap", "bmp\\a.bmp", BitmapHead, LoadBitmap},
    {"bitmap without a header", "bmp\\b.bmp", {}, LoadBitmap},
    {"wave", "sound\\a.wav", WaveHead, ReadWave},
    {"wave whose header claims four gigabytes", "sound\\b.wav", WaveHeadClaimingFourGigabytes, ReadWave},
    {"bitmap whose header claims a gigabyte of pixels", "bmp\\c.bmp", BitmapHeadClaimingAGigabyte, LoadBitmap,
     "bitmap of more than 134217728 pixels"},
    {"bitmap whose header claims a huge colour profile", "bmp\\d.bmp", BitmapHeadClaimingAHugeProfile,
     LoadBitmap},
    {"Ogg music", "bgm\\a.ogg", {},
     [](const char* path) {
       platform::IVox* vox = platform::GetProcAddress(platform::LoadLibraryA("Vox.dll"), "CreateVox")();
       const int loaded = vox->Load(path);
       vox->Delete();
       return loaded != 0;
     }},
    {"MIDI music", "bgm\\a.mid", {},
     [](const char* path) { return cSmfFile(path).HasImage(); }},
    {"System.ini", "System.ini", {},
     [](const char* path) {
       SYSTEMINIDATA ini;
       return ReadSystemIni(path, ini, {}) != 0;
     }},
};

class OversizedFileTest : public testing::TestWithParam<Reader> {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    ReportOversizedFiles();
  }
  void TearDown() override { platform::SetOversizedFileSink(nullptr); }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
  ScopedAudio m_Audio;
};

TEST_P(OversizedFileTest, OneAndFourGigabytesAreRefusedAtOnceWithTheirReportLine) {
  const Reader& r = GetParam();
  for (const std::uint64_t size : {kGiB, 4 * kGiB}) {
    SCOPED_TRACE(size);
    fs::resize_file("Report_Game.txt", 0);
    WriteSparseFile(platform::MapPath(r.path), r.head ? r.head() : std::vector<std::uint8_t>{}, size);
    const std::clock_t before = std::clock();
    EXPECT_FALSE(r.read(r.path));
    // Reading a gigabyte of zeros costs seconds of processor time; a look
    // at its head and size costs next to nothing.
    EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.5);
    const std::string report = ReadTextFile("Report_Game.txt");
    const std::string line = std::string(r.path) + " : " + r.reason;
    EXPECT_NE(report.find(line), std::string::npos) << report;
    EXPECT_EQ(report.find(line), report.rfind(line)) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, OversizedFileTest, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& info) {
                           std::string name;
                           for (const char c : std::string_view(info.param.kind)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
