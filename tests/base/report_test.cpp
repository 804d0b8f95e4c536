#include "base/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/close_request.h"
#include "platform/files.h"
#include "platform/program_names.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ReportTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetCloseRequests();
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  }
  // No log file: the next test starts its own log anew.
  void TearDown() override { SetErrorLog(0, ""); }

  std::string Report() const { return ReadTextFile(m_Folder / "Report_Game.txt"); }
  std::string ErrorLogText() const { return ReadTextFile(m_Folder / "EC_Game.txt"); }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

TEST_F(ReportTest, OpenReportEmptiesTheFileAndEachReportIsOneUtf8Line) {
  WriteTextFile(m_Folder / "Report_Game.txt", "from the last start\n");
  ASSERT_EQ(OpenReport("report_game.TXT"), 1);  // the existing file, whatever its case
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(ReportF("App : ver %s", "566"), 1);
  EXPECT_EQ(ReportF("%s の読み込みに失敗…", "data\\表示.dat"), 1);
  EXPECT_EQ(Report(), "App : ver 566\n" + Utf8(u8"data\\表示.dat の読み込みに失敗…") + "\n");
}

// The report opens with its first line written, so that a disk without a
// free block (where an empty file can still be made) is found at once.
TEST_F(ReportTest, AFirstLineThatCannotBeWrittenFailsTheOpen) {
  ASSERT_EQ(OpenReport("Report_Game.txt", nullptr, "App : ver 566"), 1);
  EXPECT_EQ(Report(), "App : ver 566\n");
  platform::SetWriteFunctionForTests([](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  platform::WriteProblem problem;
  const int opened = OpenReport("Report_Game.txt", &problem, "App : ver 566");
  platform::SetWriteFunctionForTests(nullptr);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(problem.error, ENOSPC);
  EXPECT_EQ(problem.reason, std::strerror(ENOSPC));
}

// Names CP932 cannot spell show as the system spells them; a byte that is
// no UTF-8 as U+FFFD: the report stays UTF-8.
TEST_F(ReportTest, FileNamesShowAsTheSystemSpellsThem) {
  ReportF("%s : x", platform::ProgramName("/T\xC3\xA9l\xC3\xA9" "chargements/a\\b/jeu\xE9/s.dat").c_str());
  EXPECT_EQ(Report(), "/T\xC3\xA9l\xC3\xA9" "chargements/a\\b/jeu\xEF\xBF\xBD/s.dat : x\n");
}

TEST_F(ReportTest, LongTextsAreNotCut) {
  const std::string longText(6000, 'x');
  ReportF("%s|%s", longText.c_str(), "end");
  ErrorBoxF("%s|%s", longText.c_str(), "end");
  EXPECT_EQ(Report(), longText + "|end\n");
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(m_Boxes.Shown()[0].text, longText + "|end");
}

// A line keeps its first kLongestReportLine bytes, cut at the start of the
// character that passes them.
TEST_F(ReportTest, ALineIsCutAtTheCharacterThatPassesTheLongestLine) {
  const std::string most(kLongestReportLine, 'x');
  const std::string lessOne(kLongestReportLine - 1, 'x');
  struct Case {
    std::string text;
    std::string line;
  } const cases[] = {
      {most, most},
      {most + "y", most},
      {lessOne + "\x82\xa0", lessOne},           // a pair across the bound
      {lessOne + "a\x82\xa0", lessOne + "a"},
      {std::string(kLongestReportLine - 2, 'x') + "\x82\xa0y",  // a pair that ends at it
       std::string(kLongestReportLine - 2, 'x') + Utf8(u8"あ")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    ReportF("%s", c.text.c_str());
    EXPECT_EQ(Report(), c.line + "\n") << c.text.size();
  }
}

TEST_F(ReportTest, ReportingFailsQuietlyWhenTheFileIsGone) {
  std::filesystem::remove(m_Folder / "Report_Game.txt");
  EXPECT_EQ(ReportF("lost"), 0);
  EXPECT_FALSE(std::filesystem::exists(m_Folder / "Report_Game.txt"));
  WriteTextFile(m_Folder / "data", "a file, not a folder");
  EXPECT_EQ(OpenReport("data\\Report_Game.txt"), 0);
}

// In a game's folder the report and the error log are written only there: a
// report replaced by a link that leads out of the folder loses its lines,
// and an error log that is such a link is not made, which the report says
// once.
TEST_F(ReportTest, NoLineIsWrittenThroughALinkOutOfTheGamesFolder) {
  TempFolder outside;
  WriteTextFile(outside / "a.txt", "precious");
  ASSERT_TRUE(platform::ConfineWritesTo(m_Folder.path()));
  std::filesystem::create_symlink(outside / "a.txt", m_Folder / "EC_Game.txt");
  SetErrorLog(1, "EC_Game.txt");
  EXPECT_EQ(ErrorLog("first"), 0);
  EXPECT_EQ(ErrorLog("second"), 0);
  const std::vector<std::string> lines = Lines(Report());
  std::filesystem::remove(m_Folder / "Report_Game.txt");
  std::filesystem::create_symlink(outside / "a.txt", m_Folder / "Report_Game.txt");
  const int written = ReportF("lost");
  platform::EndWriteConfinementForTests();
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadTextFile(outside / "a.txt"), "precious");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("EC_Game.txt : outside the game's folder"), std::string::npos) << lines[0];
}

TEST_F(ReportTest, TheErrorLogIsOffUntilSwitchedOn) {
  SetErrorLog(0, "EC_Game.txt");
  EXPECT_EQ(ErrorLog("a"), 0);
  EXPECT_EQ(ErrorLogF("%d", 1), 0);
  EXPECT_EQ(DebugErrorBoxF("diagnostic %d", 2), 0);
  EXPECT_EQ(ReportLogF("both %d", 3), 1);
  EXPECT_FALSE(std::filesystem::exists(m_Folder / "EC_Game.txt"));
  EXPECT_TRUE(m_Boxes.Shown().empty());
  EXPECT_EQ(Report(), "both 3\n");

  WriteTextFile(m_Folder / "EC_Game.txt", "old run\n");
  SetErrorLog(1, "EC_Game.txt");
  EXPECT_EQ(ErrorLog("100%d unchanged"), 1);  // the first line empties the file
  EXPECT_EQ(ErrorLog("second"), 1);
  EXPECT_EQ(ErrorLogF("third %d", 3), 1);
  EXPECT_EQ(ReportLogF("fourth"), 1);
  EXPECT_EQ(DebugErrorBoxF("diagnostic %d", 5), 1);
  EXPECT_EQ(ErrorLogText(), "100%d unchanged\nsecond\nthird 3\nfourth\n");
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(m_Boxes.Shown()[0].text, "diagnostic 5");
}

// The first line of a process empties the log, later lines append, also
// after the log is switched off and on again; the same relative name in
// another folder is another file, which its first line empties.
TEST_F(ReportTest, OnlyTheFirstLineToEachLogFileEmptiesIt) {
  WriteTextFile(m_Folder / "EC_Game.txt", "old run\n");
  SetErrorLog(1, "EC_Game.txt");
  ErrorLog("first");
  SetErrorLog(0, "EC_Game.txt");
  SetErrorLog(1, "ec_game.TXT");
  ErrorLog("second");
  EXPECT_EQ(ErrorLogText(), "first\nsecond\n");

  TempFolder other;
  WriteTextFile(other.path() / "EC_Game.txt", "old run\n");
  {
    ScopedCurrentFolder enter(other.path());
    SetErrorLog(1, "EC_Game.txt");
    ErrorLog("elsewhere");
  }
  EXPECT_EQ(ReadTextFile(other.path() / "EC_Game.txt"), "elsewhere\n");
  EXPECT_EQ(ErrorLogText(), "first\nsecond\n");
}

TEST_F(ReportTest, ErrorBoxesAndOrderlyStops) {
  EXPECT_EQ(ReportErrorF("データベースの読み込みに失敗…"), 1);
  OutOfMemoryError();
  EXPECT_EQ(CloseRequestCount(), 1);
  ErrorLogAndClose("thrown: %s", "text");  // closes although the log is off
  EXPECT_EQ(CloseRequestCount(), 2);

  const auto shown = m_Boxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "データベースの読み込みに失敗…");
  EXPECT_EQ(shown[1].text, "メモリが不足しています！");
  for (const auto& box : shown) {
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.type, platform::MB_OK);
  }
  EXPECT_EQ(Report(), Utf8(u8"データベースの読み込みに失敗…") + "\n");
}

// The display registers its own box once it is ready; until then, and after
// the sink is withdrawn, boxes go to the platform.
TEST_F(ReportTest, BoxesGoToTheRegisteredSinkOrElseThePlatform) {
  static std::vector<std::string> s_SinkTexts;
  s_SinkTexts.clear();
  SetMessageBoxSink([](const char* text, const char* caption, unsigned type) {
    s_SinkTexts.push_back(std::string(caption) + ":" + text + ":" + std::to_string(type));
    return 7;
  });
  EXPECT_EQ(ErrorBox("over the display"), 7);
  SetMessageBoxSink(nullptr);
  ErrorBox("before the display");

  EXPECT_EQ(s_SinkTexts, std::vector<std::string>{"エラー:over the display:0"});
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(m_Boxes.Shown()[0].text, "before the display");
}

TEST_F(ReportTest, LinesFromSeveralThreadsNeverMix) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string filler(3000 + t * 500, static_cast<char>('a' + t));
      // Each line a cause of its own: none is left out.
      for (int i = 0; i < kLines; ++i) {
        const std::string line = std::to_string(t) + " " + std::to_string(i) + " " + filler;
        ReportF("%s", line.c_str());
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const auto lines = Lines(Report());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::set<std::pair<int, int>> seen;
  for (const std::string& line : lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &t, &i), 2);
    ASSERT_TRUE(t >= 0 && t < kThreads);
    const std::string expected = std::to_string(t) + " " + std::to_string(i) + " " +
                                 std::string(3000 + t * 500, static_cast<char>('a' + t));
    ASSERT_EQ(line, expected);
    seen.insert({t, i});
  }
  EXPECT_EQ(seen.size(), lines.size());
}

// One door bounds the lines of each cause, the same format or the same
// text, in both files, for as long as the report is open; the closing line
// says how many were left out.
TEST_F(ReportTest, EachCauseWritesABoundedNumberOfLines) {
  ASSERT_EQ(SetErrorLog(1, "EC_Game.txt"), 1);
  struct Case {
    const char* name;
    void (*write)(int i);
    std::string first;  // the cause's first line
  };
  const Case cases[] = {
      {"a format", [](int i) { ReportF("refused %d", i); }, "refused 0"},
      {"a format to both files", [](int i) { ReportLogF("both %d", i); }, "both 0"},
      {"a bare text", [](int) { ReportF("%s", "the same text"); }, "the same text"},
      {"a load failure", [](int) { ReportLoadFailure("a.bmp", "not found"); }, "a.bmp : not found"},
      {"an error-log text", [](int) { ErrorLog("trace"); }, "trace"},
      {"an error-log format", [](int i) { ErrorLogF("log %d", i); }, "log 0"},
  };
  for (const Case& c : cases) {
    for (const int n : {kLinesPerCause - 1, kLinesPerCause, kLinesPerCause + 1, 3 * kLinesPerCause}) {
      ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
      ASSERT_EQ(SetErrorLog(0, "") + SetErrorLog(1, "EC_Game.txt"), 2);
      for (int i = 0; i < n; ++i) c.write(i);
      // A text of another cause still writes.
      ReportF("%s", "another cause");
      const std::vector<std::string> report = Lines(Report());
      const std::vector<std::string> log = Lines(ErrorLogText());
      const std::vector<std::string>& lines = report.size() > 1 ? report : log;
      const int written = std::min(n, kLinesPerCause);
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(written + (&lines == &report ? 1 : 0))) << c.name << " " << n;
      EXPECT_EQ(lines.front(), c.first) << c.name;
      EXPECT_NE(Report().find("another cause"), std::string::npos) << c.name;
      ReportLinesLeftOut();
      const std::string closing = std::to_string(n - written) + " lines left out: the lines of 1 causes past the first 64 of each";
      EXPECT_EQ(Report().find(closing) != std::string::npos, n > written) << c.name << " " << n << "\n" << Report();
    }
  }
}

}  // namespace
