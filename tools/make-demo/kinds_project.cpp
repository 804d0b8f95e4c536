#include "tools/make-demo/kinds_project.h"

#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_stages.h"

namespace demo {

bool WriteKindsProject(const std::filesystem::path& root, std::string& error) {
  return WriteDemoImages(root, error) && WriteProjectFiles(root, KindsBitmaps(), error) &&
         WriteDemoData(root, error, KindsStageFiles);
}

}  // namespace demo
