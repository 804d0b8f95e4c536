// The bitmaps of the kinds project: one small picture in each depth and
// compression of the format that the demo's pictures (8 and 24 bits,
// uncompressed, bottom-up) leave out, shown by the kinds stages as their
// backgrounds. The same bytes on every run.
#pragma once

#include <vector>

#include "tools/make-demo/demo_images.h"

namespace demo {

std::vector<DemoFile> KindsBitmaps();

}  // namespace demo
