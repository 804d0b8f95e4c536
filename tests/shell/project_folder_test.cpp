// The box of a project folder the report cannot be created in.
#include "shell/project_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/scoped_message_boxes.h"

namespace {

// Write permission is asked for only when the system said it was missing;
// a full disk, a quota or a refused link is named as it is.
TEST(ProjectFolderUnwritable, TheBoxNamesWhatFailed) {
  constexpr const char* kPermission = "このフォルダへの書き込みの許可が必要です。";
  const struct {
    const char* name;
    platform::WriteProblem problem;
    std::string told;  // in the box; the permission text when empty
  } cases[] = {
      {"no permission", {EACCES, std::strerror(EACCES)}, ""},
      {"a read-only file system", {EROFS, std::strerror(EROFS)}, ""},
      {"no space or no inodes left", {ENOSPC, std::strerror(ENOSPC)},
       std::string("Report_Game.txt : ") + std::strerror(ENOSPC)},
      {"a quota", {EDQUOT, std::strerror(EDQUOT)}, std::string("Report_Game.txt : ") + std::strerror(EDQUOT)},
      {"a link out of the folder", {0, "outside the game's folder (/home/a.txt)"},
       "Report_Game.txt : outside the game's folder (/home/a.txt)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedMessageBoxes boxes;
    TellProjectFolderUnwritable("Report_Game.txt", c.problem);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0].text;
    EXPECT_NE(text.find("プロジェクトのフォルダに書き込めません！"), std::string::npos) << text;
    if (c.told.empty()) {
      EXPECT_NE(text.find(kPermission), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find(c.told), std::string::npos) << text;
      EXPECT_EQ(text.find(kPermission), std::string::npos) << text;
    }
  }
}

}  // namespace
