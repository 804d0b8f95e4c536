// The story stages after the first, each with the file the world map
// enters: the village (story02), the mansion of tricks (story03) and the
// wind corridor (story04). Their palettes add their own characters and
// items to the common ones; what they show comes from the demo's database
// with the entries of AddStoryMedia.
#pragma once

#include <vector>

#include "model/database/database.h"
#include "model/stage/stage.h"
#include "tools/make-demo/demo_story_media.h"

namespace demo {

cEdStage VillageStage(const StoryMedia& media);
cEdStage MansionStage(const StoryMedia& media);
cEdStage CorridorStage(const StoryMedia& media);

struct StoryStageFile {
  const char* path;
  cEdStage stage;
};

// Throws std::runtime_error when the database lacks an entry they show.
std::vector<StoryStageFile> StoryStageFiles(const cDatabase& database);

}  // namespace demo
