// The screen's size for the layers above base/: its one definition is in
// platform/, which shows the frames.
#pragma once

#include "platform/screen_size.h"

using platform::kScreenHeight;
using platform::kScreenWidth;
