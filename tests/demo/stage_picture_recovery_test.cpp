// Pictures a flow shows during the demo's story stage in Direct3D mode,
// through a lost device: each picture file's surface, shared by the
// pictures of that file, is listed for the recovery at its own record
// while one of them is shown, the device comes back with the pictures
// shown and draws them as before, and the record of a file no picture
// shows any more is no longer listed. A picture's file name is read as far as a path's
// size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/checked_access.h"
#include "game/commands/command_workers.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/device_recovery.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surface_data.h"
#include "model/database/database.h"
#include "model/definitions/command_codes.h"
#include "model/settings/system_data.h"
#include "platform/file_names.h"
#include "platform/frame_mailbox.h"
#include "platform/message_box.h"
#include "support/definition_builders.h"
#include "support/graphics_device.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_stage_names.h"

namespace {

constexpr int kFrontLayer = 1;

// The picture command with an ID: database picture `number` (0 removes the
// picture of the ID), in front, screen-fixed, shown until the stage ends.
void ShowPicture(cActor& hero, int number, int id, int offsetX) {
  CommandBuilder picture(CMD_SHOW_PICTURE);
  picture.Param(0, number).Param(1, 0).Param(4, offsetX).Param(5, -120).Param(6, kFrontLayer).Param(7, 100);
  picture.Param(8, DISPLAY_UNTIL_STAGE_END).Param(11, 1).Param(12, 1).Param(13, id);
  ExecShowPicture(&hero, picture);
}

long TimesListed(const DDSURFACEDATA* surface) {
  return std::count(g_listTexture.begin(), g_listTexture.end(), surface);
}

// The frame shown of the front-layer pictures alone, drawn paused on a
// back buffer filled with an opaque colour (colour 0 is the transparent
// one), or of the fill alone; empty when none was shown.
std::vector<std::uint32_t> PicturesShown(cStageScene& stage, bool pictures) {
  stage.DrawTarget().FillRectPal(kBackBuffer, 0, 0, 640, 480, 20);
  if (pictures) stage.DrawPictureLayer(kFrontLayer, 1);
  const std::uint64_t before = platform::TheFrameMailbox().Sequence();
  DDPresent();
  if (platform::TheFrameMailbox().Sequence() == before) return {};
  return platform::TheFrameMailbox().Latest().pixels;
}

// The demo's story stage in play on Direct3D, in a folder of its own.
class StagePictures : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteDemoImages(m_Folder.path(), error) && demo::WriteDemoData(m_Folder.path(), error)) << error;
    m_pHarness = std::make_unique<StageHarness>(kGraphicsModes[6]);
    ASSERT_TRUE(m_pHarness->Started()) << m_pHarness->Error();
    ASSERT_NE(g_lpD3DState, nullptr);
    g_SystemData.m_bRecordReplay = 0;
    ASSERT_TRUE(m_pHarness->StartStageFile(demo::kStoryStageFile));
    ASSERT_TRUE(m_pHarness->RunUntilState(STAGE_PLAY, 400));
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  std::unique_ptr<StageHarness> m_pHarness;
};

TEST_F(StagePictures, APictureIsListedAtItsRecordThroughADeviceLossAndUnlistedWhenRemoved) {
  cStageScene& stage = *m_pHarness->Stage();
  const std::size_t listedBefore = g_listTexture.size();
  // A second picture file.
  const std::string second = "second.bmp";
  std::filesystem::copy_file(platform::MapPath(demo::kPictureImage), platform::MapPath(second));
  g_Database.m_vPicture.resize(std::max<std::size_t>(g_Database.m_vPicture.size(), 3));
  g_Database.m_vPicture[2] = g_Database.m_vPicture[1];
  g_Database.m_vPicture[2].m_strFile = second;

  // IDs 1, 2 and 3 side by side, 1 and 3 of the first file, then ID 2
  // again: replaced in its place, in the middle of the list.
  ShowPicture(*stage.m_pHero, 1, 1, -200);
  ShowPicture(*stage.m_pHero, 2, 2, 0);
  ShowPicture(*stage.m_pHero, 1, 3, 200);
  ShowPicture(*stage.m_pHero, 2, 2, 20);
  ASSERT_EQ(stage.m_PictureList.size(), 3u);
  ASSERT_EQ(g_lstPictureSD.size(), 2u);
  EXPECT_EQ(g_listTexture.size(), listedBefore + 2);
  for (const DDSURFACEDATA& surface : g_lstPictureSD) EXPECT_EQ(TimesListed(&surface), 1);
  const std::vector<std::uint32_t> blank = PicturesShown(stage, false);
  const std::vector<std::uint32_t> before = PicturesShown(stage, true);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(before != blank);

  lpDevice->SimulateLoss();
  lpDevice->AllowReset();
  ASSERT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(lpDevice->TestCooperativeLevel(), platform::D3D_OK);
  for (const DDSURFACEDATA& surface : g_lstPictureSD) EXPECT_EQ(TimesListed(&surface), 1);
  EXPECT_TRUE(PicturesShown(stage, true) == before);
  m_pHarness->Frame();  // the play draws on

  // ID 2 goes from the middle, and its file's surface with it; ID 3 goes,
  // and the first file's surface stays for ID 1.
  const DDSURFACEDATA* removed = g_vPictureSurfaceAt.at(1);
  ShowPicture(*stage.m_pHero, 0, 2, 0);
  ASSERT_EQ(g_lstPictureSD.size(), 1u);
  EXPECT_EQ(TimesListed(removed), 0);
  for (const DDSURFACEDATA& surface : g_lstPictureSD) EXPECT_EQ(TimesListed(&surface), 1);
  EXPECT_EQ(g_listTexture.size(), listedBefore + 1);
  ShowPicture(*stage.m_pHero, 0, 3, 0);
  ASSERT_EQ(stage.m_PictureList.size(), 1u);
  ASSERT_EQ(g_lstPictureSD.size(), 1u);
  EXPECT_EQ(g_listTexture.size(), listedBefore + 1);
  EXPECT_EQ(PicturesShown(stage, true) != blank, true);
}

// A picture's file name is read as far as a path's size, as every picture
// the database names is: the load and its report never copy a longer name,
// and the error box shows no more than a box can.
TEST_F(StagePictures, APicturesNameIsReadAsFarAsAPathsSize) {
  cStageScene& stage = *m_pHarness->Stage();
  const std::string picture = demo::kPictureImage;
  // Appended rather than joined with +, which GCC 12 at -O1 takes for an overflow.
  const std::string cut = std::string(kPathSize - 2 - picture.size(), 'p').append("\\").append(picture);
  ASSERT_EQ(cut.size(), static_cast<std::size_t>(kPathSize - 1));
  std::filesystem::create_directories(platform::MapPath(cut).parent_path());
  std::filesystem::copy_file(platform::MapPath(picture), platform::MapPath(cut));
  const struct {
    const char* name;
    std::string file;
    std::size_t shown;  // pictures shown after it
  } cases[] = {
      {"a name whose first bytes name the picture", std::string(cut).append("\\more.bmp"), 1},
      {"a name of 2^24 characters", std::string(std::size_t{1} << 24, 'a'), 0},
  };
  for (const auto& c : cases) {
    ScopedMessageBoxes boxes;
    CheckedAt(g_Database.m_vPicture, 1).m_strFile = c.file;
    ShowPicture(*stage.m_pHero, 1, 1, 0);
    EXPECT_EQ(g_lstPictureSD.size(), c.shown) << c.name;
    for (const platform::ShownMessageBox& box : boxes.Shown()) EXPECT_LE(box.text.size(), platform::kLongestBoxText);
    EXPECT_EQ(boxes.Shown().size(), 1 - c.shown) << c.name;
  }
}

}  // namespace
