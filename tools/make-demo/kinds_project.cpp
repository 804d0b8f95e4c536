/*
 * Writes the kinds project in order: the demo's images, the kinds bitmaps as project files, then
 * the demo data built from the kinds stage list and settings.
 */
#include "tools/make-demo/kinds_project.h"

#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_series.h"
#include "tools/make-demo/kinds_stages.h"

namespace demo {

namespace {

// The kinds stages come first, then the series' two parts, then the challenge's miss stage.
std::vector<StoryStageFile> KindsStages(const cDatabase& database) {
  std::vector<StoryStageFile> files = KindsStageFiles(database);
  for (StoryStageFile& part : KindsSeriesFiles()) files.push_back(std::move(part));
  for (StoryStageFile& stage : KindsChallengeFiles()) files.push_back(std::move(stage));
  return files;
}

}  // namespace

// && stops at the first write that fails, leaving its reason in error.
bool WriteKindsProject(const std::filesystem::path& root, std::string& error) {
  return WriteDemoImages(root, error) && WriteProjectFiles(root, KindsBitmaps(), error) &&
         WriteDemoData(root, error, KindsStages, KindsSettings);
}

}  // namespace demo
