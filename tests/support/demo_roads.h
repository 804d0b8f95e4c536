// The roads of the recorded plays through the demo project: each plays the
// input script tests/plays/roads/NAME.txt in the player program, headless
// on the virtual clock, with its dialog answers; and the stage plays, each
// stage started from the command line with its clearing script of
// tests/demo/stage_scripts/. The recorded plays compare them frame by frame;
// the extreme-value sweep plays them on damaged projects.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

struct DemoRoad {
  const char* name;
  const char* dialogs;  // PLAYER_DIALOG_SCRIPT text, empty for none
  const char* before;   // a road played first in the same project, or empty
  int frames;           // PLAYER_FRAMES
  const char* ini = "";  // System.ini keys set ("KEY=VALUE" lines), empty for the demo's own
};

// The roads through the front end.
inline const DemoRoad kDemoRoads[] = {
    // The title's items and their cursor sounds, waited on, left alone.
    {"title", "", "", 1200},
    // A new story: the first stage cleared with every coin (ten lives), its
    // score registered in the story's ranking of one kind and shown on the
    // map, the story menu's save and auto-save prompts answered both ways,
    // the second stage entered and left by the script's Escape.
    {"story", "name GHI\n", "", 2740},
    // A new story lost life by life: the continue menu's two answers, the
    // game over and the title after it.
    {"continue", "", "", 3000},
    // A challenge of two parts cleared, the replay saved, its ranking
    // registered under a typed name, the rankings on the stage list.
    {"challenge", "save user_data/rpl4/challenge\nname ABC\n", "", 2040},
    // The replay of "challenge" from the title's replay item.
    {"replay", "open user_data/rpl4/challenge.rpl4_566\n", "challenge", 1000},
    // A stage file opened from the title's free-play item.
    {"free", "open data/stg4/free01.stg4_000\n", "", 1250},
    // The options screen: each setting changed and heard.
    {"options", "name DEF\n", "", 1020},
    // The next start loads what "options" saved.
    {"options-kept", "", "options", 200},
    // A new story's world map walked to its edges; the story menu's
    // prompts without a save slot, and back to the title.
    {"map", "", "", 1200},
    // At 8 bits: the palette option, and the fades of the title, the
    // options, the map and the story menu over their colour cycles.
    {"palette", "", "", 720, "Direct3D=0\nWindowMode=0\nBpp=8"},
};

inline const DemoRoad* FindDemoRoad(const std::string& name) {
  for (const DemoRoad& road : kDemoRoads)
    if (name == road.name) return &road;
  return nullptr;
}

// The poll a stage script's frame 1 stands for when the stage is started from
// the command line: its load and start banner take 170 frames, its play
// (state 2) is first shown on frame 171, and the first poll of its play, the
// stage-script test's frame 1, is the next.
constexpr int kStagePlayStart = 172;
// Frames a stage play runs on after its script's end: the hero may walk on
// into the goal for ten seconds, as the stage-script test lets it.
constexpr int kStageClearAllowance = 600;

// The frames an input script needs: its last event, and two seconds more.
inline int ScriptFrames(const std::filesystem::path& script) {
  std::istringstream lines(ReadTextFile(script));
  int last = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) last = std::max(last, std::atoi(line.c_str()));
  }
  return last + 120;
}

// The frames of a stage's play from the command line: its script and the
// walk into the goal after it.
inline int StagePlayFrames(const std::filesystem::path& script) {
  return kStagePlayStart - 1 + ScriptFrames(script) + kStageClearAllowance;
}

// The script's text with its frames moved on by offset.
inline std::string ShiftedScript(const std::filesystem::path& script, int offset) {
  std::string text;
  std::istringstream lines(ReadTextFile(script));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int frame = 0;
    std::string rest;
    if (std::isdigit(static_cast<unsigned char>(line.empty() ? ' ' : line[0])) && words >> frame) {
      std::getline(words, rest);
      text += std::to_string(frame + offset) + rest + "\n";
    } else {
      text += line + "\n";
    }
  }
  return text;
}
