// The memory that reading a data file takes follows the bytes the file
// holds, whatever its count words say, nested lists included; and an
// allocation refused while a file is read fails that file's load, reported
// with its path, instead of ending the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/report.h"
#include "counted_heap.h"
#include "model/database/anime.h"
#include "model/database/database_file.h"
#include "model/definitions/command.h"
#include "model/definitions/condition.h"
#include "model/record/record.h"
#include "model/settings/system_data.h"
#include "model/stage/common_palette.h"
#include "model/user/ranking.h"
#include "model/user/replay.h"
#include "model/user/save_data.h"
#include "platform/files.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace {

// A record holding one list, read by the program's own list reader.
template <class T, bool (*Reader)(std::vector<T>&, cDataReader&)>
class cListOwner : public cEdRecordOf<cListOwner<T, Reader>> {
 public:
  bool Load(cDataReader& f) override { return cEdRecord::Load(f) && Reader(m_vList, f); }
  std::vector<T> m_vList;
};

using cConditions = cListOwner<cEdCondition, LoadConditionList>;
using cKeyConditions = cListOwner<cEdKeyCondition, LoadKeyConditionList>;
using cFlows = cListOwner<cEdFlow, LoadFlowList>;
using cCommands = cListOwner<cEdCommand, LoadCommandList>;
bool LoadMenuItems(std::vector<cEdMenuItem>& list, cDataReader& f) { return LoadRecordList(f, list); }
using cMenuItems = cListOwner<cEdMenuItem, LoadMenuItems>;

// The smallest stored elements, in bytes.
constexpr std::size_t kCondition = 8, kKeyCondition = 12, kFlow = 20, kCommand = 24;

// A data file of a list owner, word by word. A claiming count is set, once
// the file has its size, to the most elements of its smallest size that the
// bytes after it can hold.
class cListFile {
 public:
  cListFile() { Word(DATA_VERSION).EmptyRecord(); }
  cListFile& Word(std::uint32_t word) {
    m_Writer.WriteU32(word);
    return *this;
  }
  // The field and string counts of a record that stores neither.
  cListFile& EmptyRecord() { return Word(0).Word(0); }
  cListFile& Claim(std::size_t smallest) {
    m_vClaims.push_back({m_Writer.Bytes().size(), smallest});
    return Word(0);
  }
  // The file filled with fill up to size bytes.
  std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t fill) const {
    std::vector<std::uint8_t> bytes = m_Writer.Bytes();
    bytes.resize(size, fill);
    for (const auto& [at, smallest] : m_vClaims) {
      const auto count = static_cast<std::uint32_t>((size - at - 4) / smallest);
      std::memcpy(bytes.data() + at, &count, 4);
    }
    return bytes;
  }

 private:
  cDataWriter m_Writer;
  std::vector<std::pair<std::size_t, std::size_t>> m_vClaims;
};

// A command list whose first command holds a flow whose first command holds
// a flow ..., eight commands deep, each count claiming all the bytes left,
// which no element can start with.
std::vector<std::uint8_t> NestedFile(std::size_t size) {
  cListFile file;
  file.Claim(kCommand);
  for (int depth = 0; depth < 8; ++depth) {
    file.EmptyRecord().Word(0).Word(0).Claim(kFlow);  // a command: no move, no shot, its flows
    if (depth < 7) file.EmptyRecord().Word(0).Word(0).Claim(kCommand);  // a flow: its commands
  }
  return file.Bytes(size, 0xFF);
}

// A list of count elements followed by payload bytes of fill.
std::vector<std::uint8_t> ListFile(std::uint32_t count, std::size_t payload, std::uint8_t fill) {
  return cListFile().Word(count).Bytes(16 + payload, fill);
}

struct cOutcome {
  bool loaded = false;
  std::string error;
  std::size_t elements = 0;
  std::size_t peak = 0;  // the most bytes in use at once, beyond those before
};

// Past this, an allocation while reading is refused: a list reserved by its
// count would fail here instead of taking the memory.
constexpr std::size_t kBudget = std::size_t{64} << 20;

template <class Owner>
cOutcome Load(const std::vector<std::uint8_t>& bytes) {
  Owner owner;
  cOutcome outcome;
  {
    const counted_heap::cMark mark(kBudget);
    outcome.loaded = owner.LoadBytes(bytes, &outcome.error);
    outcome.peak = mark.PeakBeyond();
  }
  outcome.elements = owner.m_vList.size();
  return outcome;
}

class ListMemoryTest : public testing::Test {
 protected:
  void SetUp() override { g_nDataVersion = DATA_VERSION; }
};

// What a file that fails before its elements takes: the record's copy and
// the reason, some bytes.
constexpr std::size_t kNothingRead = 4096;

TEST_F(ListMemoryTest, ACountTakesMemoryOnlyForTheElementsRead) {
  constexpr std::size_t kEightMegabytes = 8'000'000;
  const struct Case {
    const char* name;
    cOutcome (*load)(const std::vector<std::uint8_t>&);
    std::vector<std::uint8_t> bytes;
    const char* error;  // empty when the file loads
    std::size_t elements;
    std::size_t peak;  // the most the load may take
  } cases[] = {
      {"a million commands in 8 MB", Load<cCommands>, ListFile(1'000'000, kEightMegabytes, 0),
       "count 1000000 larger than the rest of the file (at byte 16)", 0, kNothingRead},
      // The largest count of each class that the bytes can hold, and one more.
      {"commands, all the bytes hold", Load<cCommands>, ListFile(1000, 1000 * kCommand, 0), "", 1000,
       16 * 1000 * kCommand},
      {"commands, one more", Load<cCommands>, ListFile(1001, 1000 * kCommand, 0),
       "count 1001 larger than the rest of the file (at byte 16)", 0, kNothingRead},
      {"flows, all the bytes hold", Load<cFlows>, ListFile(1000, 1000 * kFlow, 0), "", 1000, 16 * 1000 * kFlow},
      {"flows, one more", Load<cFlows>, ListFile(1001, 1000 * kFlow, 0),
       "count 1001 larger than the rest of the file (at byte 16)", 0, kNothingRead},
      {"key conditions, all the bytes hold", Load<cKeyConditions>, ListFile(1000, 1000 * kKeyCondition, 0), "",
       1000, 16 * 1000 * kKeyCondition},
      {"key conditions, one more", Load<cKeyConditions>, ListFile(1001, 1000 * kKeyCondition, 0),
       "count 1001 larger than the rest of the file (at byte 16)", 0, kNothingRead},
      {"conditions, all the bytes hold", Load<cConditions>, ListFile(1000, 1000 * kCondition, 0), "", 1000,
       16 * 1000 * kCondition},
      {"conditions, one more", Load<cConditions>, ListFile(1001, 1000 * kCondition, 0),
       "count 1001 larger than the rest of the file (at byte 16)", 0, kNothingRead},
      // Counts that the bytes admit, of elements the file does not hold.
      {"the most commands 8 MB can hold, unreadable", Load<cCommands>,
       ListFile(kEightMegabytes / kCommand, kEightMegabytes, 0xFF), "field count 4294967295", 0, kNothingRead},
      {"commands and flows eight deep, each claiming the rest", Load<cCommands>, NestedFile(kEightMegabytes),
       "field count 4294967295", 0, kNothingRead},
      {"2^31 - 1 commands", Load<cCommands>, ListFile(0x7FFFFFFF, 1000 * kCommand, 0),
       "count 2147483647 larger than the rest of the file", 0, kNothingRead},
      {"2^32 - 1 commands", Load<cCommands>, ListFile(0xFFFFFFFF, 1000 * kCommand, 0),
       "count 4294967295 larger than the rest of the file", 0, kNothingRead},
      {"2^32 - 1 conditions", Load<cConditions>, ListFile(0xFFFFFFFF, kEightMegabytes, 0),
       "count 4294967295 larger than the rest of the file", 0, kNothingRead},
  };
  for (const Case& c : cases) {
    const cOutcome outcome = c.load(c.bytes);
    const bool loads = *c.error == '\0';
    EXPECT_EQ(outcome.loaded, loads) << c.name << ": " << outcome.error;
    if (!loads) {
      EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.name << ": " << outcome.error;
    }
    EXPECT_EQ(outcome.elements, c.elements) << c.name;
    EXPECT_LE(outcome.peak, c.peak) << c.name;
  }
}

// A list grows to its count and no further: one past a doubling, the last
// growth makes room for the one element left, not for twice those read.
TEST_F(ListMemoryTest, AListGrowsNoFurtherThanItsCount) {
  constexpr std::uint32_t kCount = (1u << 15) + 1;
  const cOutcome outcome = Load<cMenuItems>(ListFile(kCount, std::size_t{8} * kCount, 0));
  ASSERT_TRUE(outcome.loaded) << outcome.error;
  EXPECT_EQ(outcome.elements, kCount);
  // The elements read and the room for all of them, while they move.
  EXPECT_LE(outcome.peak, (2 * std::size_t{kCount} + 64) * sizeof(cEdMenuItem));
}

// A stage's ranking file at its 1 MiB bound, read by the stage list's
// reader: tables made as they are read hold at most 15 bytes a stored byte
// (an empty table stores 12 bytes, an empty row 8), whatever the tables and
// rows stored.
TEST_F(ListMemoryTest, ARankingFileTakesMemoryByTheBytesItStores) {
  TempFolder folder;
  const ScopedCurrentFolder current(folder.path());
  std::filesystem::create_directories(folder / "user_data" / "challenge");
  constexpr std::size_t kFileBound = std::size_t{1} << 20;
  const struct Case {
    const char* name;
    std::uint32_t rows;  // of each table
  } cases[] = {{"empty tables", 0}, {"tables of 20 empty rows", 20}, {"tables of 1,000 empty rows", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t tableBytes = 12 + std::size_t{8} * c.rows;
    const auto tables = static_cast<std::uint32_t>((kFileBound - 16) / tableBytes);
    cListFile file;
    file.Word(tables);
    for (std::uint32_t t = 0; t < tables; ++t) {
      file.EmptyRecord().Word(c.rows);
      for (std::uint32_t r = 0; r < c.rows; ++r) file.EmptyRecord();
    }
    const std::vector<std::uint8_t> bytes = file.Bytes(16 + std::size_t{tables} * tableBytes, 0);
    ASSERT_LE(bytes.size(), kFileBound);
    ASSERT_TRUE(platform::WriteFileAtomic(folder / "user_data" / "challenge" / "c01.rkg", bytes));

    cRankingSet set;
    std::size_t peak = 0;
    {
      const counted_heap::cMark mark;
      ASSERT_EQ(LoadStageRanking(set, PLAY_CHALLENGE, "data\\stg4\\c01."), 1);
      peak = mark.PeakBeyond();
    }
    ASSERT_EQ(set.m_vLists.size(), tables);
    EXPECT_EQ(set.m_vLists.back().m_vEntries.size(), c.rows);
    EXPECT_LE(peak, 15 * bytes.size() + kNothingRead) << "file of " << bytes.size() << " bytes";
  }
}

// Each file is read once with the memory its reading takes, and once with a
// byte less: that load fails as a damaged file does, reported with the
// file's path, and what was loaded before stays.
class RefusedAllocationTest : public ListMemoryTest {
 protected:
  void SetUp() override {
    ListMemoryTest::SetUp();
    std::filesystem::create_directories(m_Folder / "data" / "database");
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  }
  void TearDown() override { ReportToStandardError(); }

  void WriteFile(const char* name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(m_Folder.path() / platform::MapPath(name), bytes));
  }
  std::string Report() const { return ReadTextFile(m_Folder / "Report_Game.txt"); }

  // Loads with the memory that load(), run before, took, then with a byte
  // less; the result of each.
  template <class LoadFile>
  std::pair<int, int> LoadWithinAndPastItsMemory(LoadFile load) {
    EXPECT_EQ(load(), 1) << Report();  // the tables of each class are made once
    std::size_t needed = 0;
    {
      const counted_heap::cMark mark;
      EXPECT_EQ(load(), 1) << Report();
      needed = mark.PeakBeyond();
    }
    std::pair<int, int> results;
    {
      const counted_heap::cMark mark(needed);
      results.first = load();
    }
    {
      const counted_heap::cMark mark(needed - 1);
      results.second = load();
    }
    return results;
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

// The common palette, read at start-up: a character with a flow of 300
// commands.
TEST_F(RefusedAllocationTest, AStartUpFileThatDoesNotFitFailsWithItsPath) {
  cEdCommonPalette palette;
  palette.m_vCharas.resize(2);
  cEdFlow flow = cEdFlow::ListElement();
  flow.m_vCommand.resize(300);
  palette.m_vCharas[1].m_vFlow.push_back(flow);
  WriteFile("data\\CommonPalette.cplt4", palette.SaveBytes());

  cEdCommonPalette loaded;
  const auto [within, past] = LoadWithinAndPastItsMemory([&] { return loaded.LoadFile("data\\CommonPalette.cplt4"); });
  EXPECT_EQ(within, 1);
  EXPECT_EQ(past, 0);
  EXPECT_NE(Report().find("data\\CommonPalette.cplt4 : not enough memory to read it (at byte"), std::string::npos)
      << Report();
  ASSERT_EQ(loaded.m_vCharas.size(), 2u);
  ASSERT_EQ(loaded.m_vCharas[1].m_vFlow.size(), 1u);
  EXPECT_EQ(loaded.m_vCharas[1].m_vFlow[0].m_vCommand.size(), 300u);
}

// A database file: animation sets of 40 animations each.
TEST_F(RefusedAllocationTest, ADatabaseFileThatDoesNotFitFailsWithItsPath) {
  std::vector<cEdAnimeSet> sets(20);
  for (cEdAnimeSet& set : sets) set.m_vSlots.resize(40);
  WriteFile("data\\database\\AnimeSet.dat", SaveDatabaseBytes(sets));

  std::vector<cEdAnimeSet> loaded;
  const auto [within, past] =
      LoadWithinAndPastItsMemory([&] { return LoadDatabaseFile(loaded, "data\\database\\AnimeSet.dat"); });
  EXPECT_EQ(within, 1);
  EXPECT_EQ(past, 0);
  EXPECT_NE(Report().find("data\\database\\AnimeSet.dat : not enough memory to read it (at byte"),
            std::string::npos)
      << Report();
  ASSERT_EQ(loaded.size(), 20u);
  EXPECT_EQ(loaded[19].m_vSlots.size(), 40u);
}

std::size_t OpenFileCount() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

// The file's bytes themselves, read on a thread that has not read a file
// before (each thread keeps the room of its last file); the file is closed.
TEST_F(RefusedAllocationTest, AFileWhoseBytesDoNotFitFailsWithItsPath) {
  WriteFile("big.dat", ListFile(0, 2'000'000, 0));
  const std::size_t openBefore = OpenFileCount();
  int result = -1;
  std::thread reader([&result] {
    cCommands owner;
    const counted_heap::cMark mark(1'000'000);
    result = owner.LoadFile("big.dat");
  });
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_NE(Report().find("big.dat : not enough memory to read it"), std::string::npos) << Report();
  EXPECT_EQ(OpenFileCount(), openBefore);
}

// A replay that does not fit says that it could not be read, not that it is
// damaged, and changes nothing.
TEST_F(RefusedAllocationTest, AReplayThatDoesNotFitSaysItCouldNotBeRead) {
  std::filesystem::create_directories(m_Folder / "user_data" / "rpl4");
  cEdStage played = MakeTestStage();
  cReplayLog log;
  cSaveData progress;
  constexpr char kPath[] = "user_data\\rpl4\\play.rpl4_566";
  ASSERT_EQ(log.SaveReplay(kPath, played, played, progress), 1);

  cReplayLog loaded;
  cEdStage stage, start;
  cSaveData loadedProgress;
  const auto [within, past] =
      LoadWithinAndPastItsMemory([&] { return loaded.LoadReplay(kPath, stage, start, loadedProgress); });
  EXPECT_EQ(within, 1);
  EXPECT_EQ(past, 0);
  const auto shown = m_Boxes.Shown();
  ASSERT_FALSE(shown.empty());
  const std::string& text = shown.back().text;
  EXPECT_NE(text.find("の読み込みに失敗しました！"), std::string::npos) << text;
  EXPECT_NE(text.find("not enough memory to read it"), std::string::npos) << text;
  EXPECT_EQ(stage.m_vPlacedCharas.size(), played.m_vPlacedCharas.size());
}

}  // namespace
