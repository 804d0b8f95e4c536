// The sweep's choice of the stages that draw a picture: those whose files
// name it, in any form the player would load it by; every stage when
// another file names it or none does.
#include "sweep/picture_stages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Case {
  const char* what;
  std::string first, second, third;  // what each stage file holds
  std::string other;                 // what a file that is no stage holds
  std::vector<std::string> chosen;
};

TEST(PictureStagesTest, ChoosesTheStagesThatNameThePicture) {
  const std::string a = "data\\stg4\\a.stg4", b = "data\\stg4\\b.stg4", c = "data\\stg4\\c.stg4";
  const std::vector<std::string> all = {a, b, c};
  const Case cases[] = {
      {"as listed", "..bmp\\Pic.bmp..", "", "", "", {a}},
      {"letters of the other case", "bmp\\Pic.bmp", "BMP\\pIC.BMP", "", "", {a, b}},
      {"'/' between folder and name", "bmp\\Pic.bmp", "", "bmp/Pic.bmp", "", {a, c}},
      {"another spelling of the folder", "", ".\\bmp\\.\\Pic.bmp", "", "", {b}},
      {"another picture's name", "bmp\\Pic2.bmp", "bmp\\Pic.bmp", "", "", {b}},
      {"named by a file that is no stage", "bmp\\Pic.bmp", "", "", "bmp\\Pic.bmp", all},
      {"named by no file", "", "", "", "", all},
  };
  for (const Case& c : cases) {
    TempFolder project;
    ScopedCurrentFolder inside(project.path());
    std::filesystem::create_directories(project / "data/stg4");
    std::filesystem::create_directories(project / "bmp");
    WriteTextFile(project / "bmp/Pic.bmp", "BM");
    WriteTextFile(project / "data/stg4/a.stg4", c.first);
    WriteTextFile(project / "data/stg4/b.stg4", c.second);
    WriteTextFile(project / "data/stg4/c.stg4", c.third);
    WriteTextFile(project / "data/System.dat", c.other);
    EXPECT_EQ(StagesNamingPicture("bmp\\Pic.bmp", all), c.chosen) << c.what;
  }
}

TEST(PictureStagesTest, FindsStageFilesWhateverTheCaseOfTheirPaths) {
  TempFolder project;
  ScopedCurrentFolder inside(project.path());
  std::filesystem::create_directories(project / "Data/Stg4");
  WriteTextFile(project / "Data/Stg4/One.stg4", "bmp\\Pic.bmp");
  WriteTextFile(project / "Data/Stg4/Two.stg4", "");
  const std::vector<std::string> stages = {"data\\stg4\\one.stg4", "DATA\\STG4\\TWO.STG4"};
  EXPECT_EQ(StagesNamingPicture("bmp\\Pic.bmp", stages), std::vector<std::string>{stages[0]});
}

}  // namespace
