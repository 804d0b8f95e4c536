// The demo's world map: a road across a 33 x 15 island of grass and
// mountains, over a river by a bridge, with five points, and a path from
// its start along the shore to the map's west and east edges. The sea above
// and below the island, with an islet here and there, shows the map's
// background picture, which is the map's size: beyond the map's edges the
// map's own background colour, the deep sea, shows.
// The points enter the story's stages in turn (the first stage, the
// village, the mansion, the wind corridor) and last the free stage as the
// story's fifth; each later point blocks the road until the stage before it
// is cleared.
#pragma once

#include "model/stage/world_map.h"

namespace demo {

// The map's size in cells.
constexpr int kWorldMapWidth = 33, kWorldMapHeight = 15;

cEdWorldMap DemoWorldMap();

}  // namespace demo
