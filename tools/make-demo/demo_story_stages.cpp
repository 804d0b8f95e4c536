/*
 * Pairs each story stage after the first with the stage file the world map enters, in village,
 * mansion, corridor order.
 */
#include "tools/make-demo/demo_story_stages.h"

#include "tools/make-demo/demo_stage_names.h"

namespace demo {

std::vector<StoryStageFile> StoryStageFiles(const cDatabase& database) {
  // Looked up once and shared by all three stage builders.
  const StoryMedia media = FindStoryMedia(database);
  std::vector<StoryStageFile> files;
  files.push_back({kVillageStageFile, VillageStage(media)});
  files.push_back({kMansionStageFile, MansionStage(media)});
  files.push_back({kCorridorStageFile, CorridorStage(media)});
  return files;
}

}  // namespace demo
