// datadump --census on a small project made in code: which flow commands,
// triggers and item commands its common palette and stage files use, found
// also inside the flows that an item command carries, each counted once per
// file; and the folders it refuses.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/definitions/item_command.h"
#include "model/record/record.h"
#include "model/stage/common_palette.h"
#include "model/stage/stage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/definition_builders.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
}

cEdChara CharaWith(const cEdFlow& flow) {
  cEdChara chara;
  chara.m_strName = "キャラ";
  chara.m_vFlow.push_back(flow);
  return chara;
}

cEdItem ItemWith(const cEdCommand& command) {
  cEdItem item;
  item.m_strName = "アイテム";
  item.m_vCommand.push_back(command);
  return item;
}

std::string FlowName(int kind) { return platform::Cp932ToUtf8(g_FlowCommandInfo.at(kind).m_pszName); }
std::string ItemName(int kind) { return platform::Cp932ToUtf8(g_ItemCommandInfo.at(kind).m_pszName); }
// The report is UTF-8; the trigger names below are the program's own (CP932) texts.
std::string Cp932AsUtf8(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

class DatadumpCensusTest : public testing::Test {
 protected:
  // The common palette: a character that waits, always; an item that
  // clears the stage. The stage: a character that waits and runs code when
  // a flow command starts it; an item that changes the hero's flows to one
  // that turns when a block hits from above.
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    cEdCommonPalette palette;
    palette.m_vCharas = {cEdChara(), CharaWith(FlowBuilder(TRIGGER_ALWAYS).Command(CommandBuilder(CMD_WAIT)))};
    palette.m_vItems = {cEdItem(), ItemWith(CommandBuilder(ICMD_STAGE_CLEAR).AsItemCommand())};
    WriteBytes(m_Folder.path() / "data/CommonPalette.cplt4", palette.SaveBytes());

    cEdStage stage;
    stage.m_strName = "ステージ";
    stage.m_vPaletteCharas.push_back(
        CharaWith(FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_WAIT)).Command(CommandBuilder(CMD_RUN_CODE))));
    CommandBuilder change = CommandBuilder(ICMD_CHANGE_FLOW).AsItemCommand();
    change.Get().m_vFlow.push_back(FlowBuilder(TRIGGER_BLOCK_UP).Command(CommandBuilder(CMD_TURN)));
    stage.m_vPaletteItems.push_back(ItemWith(change));
    WriteBytes(m_Folder.path() / "data/stg4/s01.stg4_000", stage.SaveBytes());
    // Not a stage file by its name: left out.
    WriteBytes(m_Folder.path() / "data/stg4/notes.txt", {'x'});
  }

  TempFolder m_Folder;
};

TEST_F(DatadumpCensusTest, CountsTheKindsEachFileUsesAndNamesTheMissingOnes) {
  const ProgramResult result = RunProgram(DATADUMP_PROGRAM, {"--census", m_Folder.path().string()});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& out = result.out;
  EXPECT_EQ(out.find("stage files: 1, and the common palette\n"), 0u) << out;

  const std::string flows = "flow commands: 3 of 36 used\n"
                            "  1 " + FlowName(CMD_WAIT) + ": 2 files\n"
                            "  9 " + FlowName(CMD_TURN) + ": 1 file\n"
                            "  36 " + FlowName(CMD_RUN_CODE) + ": 1 file\n"
                            "  missing:\n"
                            "  2 " + FlowName(CMD_MOVE_STRAIGHT) + "\n";
  EXPECT_NE(out.find(flows), std::string::npos) << out;
  const std::string triggers = "triggers: 3 of 20 used\n"
                               "  0 " + Cp932AsUtf8("常時") + ": 1 file\n"
                               "  14 " + Cp932AsUtf8("自分の上にブロックが当たった時") + ": 1 file\n"
                               "  19 " + Cp932AsUtf8("なし（フローの操作コマンドで実行）") + ": 1 file\n"
                               "  missing:\n"
                               "  1 " + Cp932AsUtf8("ダメージを受けた時") + "\n";
  EXPECT_NE(out.find(triggers), std::string::npos) << out;
  const std::string items = "item commands: 2 of 21 used\n"
                            "  1 " + ItemName(ICMD_CHANGE_FLOW) + ": 1 file\n"
                            "  2 " + ItemName(ICMD_STAGE_CLEAR) + ": 1 file\n"
                            "  missing:\n"
                            "  3 " + ItemName(ICMD_GAME_WAIT) + "\n";
  EXPECT_NE(out.find(items), std::string::npos) << out;
  // Every kind not used is named, on a line of its own without a count.
  std::size_t missing = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 2 && line.starts_with("  ") && std::isdigit(static_cast<unsigned char>(line[2])) &&
        line.find(": ") == std::string::npos)
      ++missing;
  }
  EXPECT_EQ(missing, 33u + 17u + 19u) << out;
}

TEST_F(DatadumpCensusTest, RefusesAFolderThatIsNoProjectOrHasADamagedStage) {
  const fs::path empty = m_Folder.path() / "empty";
  fs::create_directories(empty);
  ProgramResult result = RunProgram(DATADUMP_PROGRAM, {"--census", empty.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("not a project folder"), std::string::npos) << result.err;

  WriteBytes(m_Folder.path() / "data/stg4/s02.stg4_000", {1, 2, 3});
  result = RunProgram(DATADUMP_PROGRAM, {"--census", m_Folder.path().string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("data/stg4/s02.stg4_000: cannot be read or is damaged"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
