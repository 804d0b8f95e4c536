// The 8-bit blend table is read as a fixed record of 65536 bytes: a longer
// file gives its first bytes, and anything but a regular file in its place
// is refused at once, with the reason in the report, instead of holding the
// start until a writer comes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "graphics/surface_effects.h"
#include "platform/files.h"
#include "support/graphics_device.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Member order matters: m_Current takes m_Folder's path, so it is built after it and, in reverse,
// restores the current folder before the temporary folder goes away; relative names such as
// "hbt01.dat" land in that folder.
class BlendTableFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    ASSERT_TRUE(m_Device.Started());
  }
  // The unnamed stream closes at the end of the statement, so the whole file is on disk before the
  // load opens it.
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedGraphicsDevice m_Device{kGraphicsModes[0]};  // DirectDraw, 8 bits
};

TEST_F(BlendTableFile, ALongerFileGivesItsFirst65536Bytes) {
  std::vector<std::uint8_t> bytes(kBlendTableSize + 1000);
  // i * 13 alone repeats every 256 bytes; adding i / 256 makes byte 256 hold 1 rather than byte
  // 0's 0, so a read from a shifted offset fails.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
  Write("hbt01.dat", bytes);
  std::vector<std::uint8_t> table(kBlendTableSize, 0);
  ASSERT_EQ(DDLoadBlendTable(table.data(), "hbt01.dat"), 1);
  EXPECT_TRUE(std::equal(table.begin(), table.end(), bytes.begin()));
}

// make creates the object at the path, and reason is the text expected after "hbt02.dat : " in the
// report.
struct NotAFile {
  const char* name;
  void (*make)(const fs::path& path);
  const char* reason;
};

// Lets the test print a case by its name.
void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class BlendTableNotAFile : public BlendTableFile, public testing::WithParamInterface<NotAFile> {};

TEST_P(BlendTableNotAFile, IsRefusedAtOnceAndTheReportSaysWhy) {
  const NotAFile& c = GetParam();
  c.make("hbt02.dat");
  // Filled with 7 so that any byte a refused load writes shows.
  std::vector<std::uint8_t> table(kBlendTableSize, 7);
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(DDLoadBlendTable(table.data(), "hbt02.dat"), 0);
  // std::time counts whole seconds, so 1 allows one tick boundary; a load blocked on a pipe with
  // no writer would never get here.
  EXPECT_LE(std::time(nullptr) - before, 1);
  EXPECT_EQ(table, std::vector<std::uint8_t>(kBlendTableSize, 7));
  const std::string report = ReadTextFile("Report_Game.txt");
  EXPECT_NE(report.find(std::string("hbt02.dat : ") + c.reason), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    InItsPlace, BlendTableNotAFile,
    testing::Values(NotAFile{"Pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                             "not a regular file"},
                    NotAFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
