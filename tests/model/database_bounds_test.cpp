// A database file of 64 MB of zeroed entries (62 KB packed) whose counts
// claim 8 bytes an entry is refused at once with its report line: no entry
// is made for a count that the bytes left cannot hold, at the top or inside
// an entry, and a list may not count more entries than 16-bit numbers name:
// a list of exactly that many is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "model/database/anime.h"
#include "model/database/database_file.h"
#include "model/database/media.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFileBytes = std::uint64_t{64} << 20;

// A file of kFileBytes: these words, then zeros.
void WriteZeroedFile(const fs::path& path, const std::vector<std::uint32_t>& words) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(4 * words.size()));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kFileBytes)), 0);
  ::close(fd);
}

struct ZeroedFile {
  const char* name;
  std::vector<std::uint32_t> words;  // before the zeros
  const char* reason;
};

void PrintTo(const ZeroedFile& c, std::ostream* out) { *out << c.name; }

constexpr std::uint32_t kEightBytesEach = static_cast<std::uint32_t>(kFileBytes / 8 - 4);

class ZeroedDatabaseFile : public testing::TestWithParam<ZeroedFile> {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  }
  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
};

TEST_P(ZeroedDatabaseFile, IsRefusedAtOnceWithItsLineAndTheListKept) {
  const ZeroedFile& c = GetParam();
  WriteZeroedFile("AnimeSet.dat", c.words);
  std::vector<cEdAnimeSet> list(2);
  list[1].m_strName = "kept";
  const std::clock_t before = std::clock();
  EXPECT_EQ(LoadDatabaseFile(list, "AnimeSet.dat"), 0);
  // Reading 64 MB costs a fraction of a second (about one under the
  // sanitizers on a busy machine); making millions of entries costs tens.
  EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 3.0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].m_strName, "kept");
  const std::string report = ReadTextFile("Report_Game.txt");
  EXPECT_NE(report.find(std::string("AnimeSet.dat : ") + c.reason), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ZeroedDatabaseFile,
    testing::Values(
        ZeroedFile{"Entries", {DATA_VERSION, kEightBytesEach}, "count 8388604 larger than the rest of the file"},
        ZeroedFile{"SlotsOfOneEntry", {DATA_VERSION, 1, 0, 0, kEightBytesEach},
                   "count 8388604 larger than the rest of the file"},
        ZeroedFile{"MoreEntriesThanNumbersName", {DATA_VERSION, 65537},
                   "count 65537 larger than the 65536 entries a database list may have"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseListCeiling, AListOfAsManyEntriesAsNumbersNameIsReadAndOneMoreRefused) {
  g_nDataVersion = DATA_VERSION;
  const struct {
    std::size_t entries;
    const char* error;  // nullptr: read
  } cases[] = {{kLargestDatabaseList, nullptr},
               {kLargestDatabaseList + 1, "count 65537 larger than the 65536 entries a database list may have"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    std::vector<cEdPicture> saved(c.entries);
    saved.back().m_strName = "last";
    const std::vector<std::uint8_t> bytes = SaveDatabaseBytes(saved);
    saved.clear();
    std::vector<cEdPicture> list(1);
    std::string error;
    EXPECT_EQ(LoadDatabaseBytes(list, bytes, &error), c.error == nullptr);
    if (c.error != nullptr) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(list.size(), 1u);
      continue;
    }
    ASSERT_EQ(list.size(), c.entries);
    EXPECT_EQ(list.back().m_strName, "last");
  }
}

}  // namespace
