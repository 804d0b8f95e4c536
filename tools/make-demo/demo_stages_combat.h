// The demo's challenge stages after the first and its second free stage:
// stages of machinery, creatures and fights, whose characters, blocks and
// items show the game's moves, shots, swords, summons, flow control and
// triggers.
//
//   c02-1 "からくり砦": block characters to stand on, ride and be pushed by,
//         conveyor, mud and healing floors, a switch that opens a gate and
//         lays a bridge, a hidden exit.
//   c03-1 "魔物の森": creatures that circle both ways, charge, home in,
//         swoop at an angle, keep on screen, bounce, hop and drop rocks.
//   c04-1 "弾幕の塔": aimed, homing, wave, lightning, ring and burst shots,
//         a knight whose sword goes round it, a charm that teaches the hero
//         that sword, hives and a chest.
//   free02 "決戦の間": a boss in three phases driven by flow control, which
//         warps, calls helpers, and opens the goal's cage when it falls.
//
// The hero of these stages is the common hero with a dash (button 4),
// a pause on every hit and a point for every item it touches.
#pragma once

#include <vector>

#include "tools/make-demo/demo_stages.h"

namespace demo {

std::vector<DemoStageFile> CombatStageFiles();

}  // namespace demo
