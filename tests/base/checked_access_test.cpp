// Checked element access: the report line, the close request, the element
// the caller goes on with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/report.h"

namespace {

class CheckedAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Path = std::filesystem::temp_directory_path() / ("checked_" + std::to_string(::getpid()) + ".txt");
    ASSERT_EQ(OpenReport(m_Path.string().c_str()), 1);
    ResetCloseRequests();
  }
  void TearDown() override { std::filesystem::remove(m_Path); }
  std::string Report() const {
    std::ifstream in(m_Path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path m_Path;
};

TEST_F(CheckedAccessTest, BadVectorIndexReportsClosesAndGivesElementZero) {
  struct Case {
    int index;
    const char* line;
  };
  for (const Case& c : {Case{-1, "err V[-1] ( 3 , 4 )"}, Case{3, "err V[3] ( 3 , 4 )"}}) {
    std::vector<int> v{10, 20, 30};
    ResetCloseRequests();
    int& element = CheckedAt(v, c.index);
    // A bad index, below zero or equal to the size 3, still gives back a reference to element 0,
    // so the caller goes on with a real element.
    EXPECT_EQ(&element, &v[0]);
    EXPECT_EQ(CloseRequestCount(), 1);
    // The report line carries the bad index and the vector's size 3.
    EXPECT_NE(Report().find(c.line), std::string::npos) << Report();
  }
  std::vector<int> v{1, 2};
  ResetCloseRequests();
  // The last good index of a two-element vector passes without a close request.
  EXPECT_EQ(&CheckedAt(v, 1), &v[1]);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// What a listener hears: each lookup's list and index, bad ones too; with
// none installed, nothing.
std::vector<std::pair<const void*, int>> g_Heard;
void Hear(const void* list, int index) { g_Heard.emplace_back(list, index); }

TEST_F(CheckedAccessTest, ListenerHearsEveryLookupWhileInstalled) {
  std::vector<int> v{10, 20, 30};
  const std::vector<int>& constant = v;
  g_Heard.clear();
  CheckedAt(v, 0);
  // The listener is installed after the first lookup and removed before the last, so only the
  // three lookups in between are heard, keyed by the vector's address. These include the const
  // overload and the bad index 7.
  g_pLookupListener = Hear;
  CheckedAt(v, 2);
  CheckedAt(constant, 1);
  CheckedAt(v, 7);
  g_pLookupListener = nullptr;
  CheckedAt(v, 1);
  const std::vector<std::pair<const void*, int>> heard = {{&v, 2}, {&v, 1}, {&v, 7}};
  EXPECT_EQ(g_Heard, heard);
}

TEST_F(CheckedAccessTest, EmptyVectorReportsThenThrows) {
  std::vector<int> empty;
  // An empty vector has no element 0 to fall back on, yet the report line and the close request
  // still come before the throw.
  EXPECT_THROW(CheckedAt(empty, 0), std::out_of_range);
  EXPECT_NE(Report().find("err V[0] ( 0 , 4 )"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(CheckedAccessTest, RemoveAllTakesEveryEqualElement) {
  int a = 0, b = 0;
  std::vector<int*> v{&a, &b, &b, &a};
  // RemoveAll returns true when it removed anything, so the second call, finding no &b left,
  // returns false.
  EXPECT_TRUE(RemoveAll(v, &b));
  EXPECT_EQ(v, (std::vector<int*>{&a, &a}));
  EXPECT_FALSE(RemoveAll(v, &b));
}

}  // namespace
