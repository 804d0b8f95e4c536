/*
 * Gathers which flow command kinds, trigger kinds and item command kinds the common palette and
 * each stage file in data\stg4 use, then reports per kind how many files use it and which kinds
 * none uses. Each source fills one Uses, whose sets walk flows and commands down through every
 * level they nest. The count lambda then adds that Uses to the three Family tallies, which Report
 * turns into text in the order the families are declared. The common palette counts as one file
 * alongside the stages.
 */
#include "census.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <set>
#include <system_error>
#include <vector>

#include "model/definitions/chara.h"
#include "model/definitions/command.h"
#include "model/definitions/flow.h"
#include "model/definitions/item.h"
#include "model/definitions/item_command.h"
#include "model/settings/paths.h"
#include "model/stage/common_palette.h"
#include "model/stage/stage.h"
#include "platform/files.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// The captions of the triggers, as the editor lists them (CP932, as the
// build compiles text).
constexpr std::array<const char*, FLOW_TRIGGER_COUNT> kTriggerCaptions = {
    "常時",
    "ダメージを受けた時",
    "衝撃を受けた時",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
};

// The kinds one file uses, by family.
struct Uses {
  // Sets, so a kind used many times within one file adds only one to that kind's file count.
  std::set<int> flowCommands, triggers, itemCommands;

  // Flows and Commands call each other: a flow's commands may carry flows of their own, and the
  // walk goes down until a command carries none.
  void Flows(const std::vector<cEdFlow>& flows) {
    for (const cEdFlow& flow : flows) {
      triggers.insert(flow.m_nTrigger);
      Commands(flow.m_vCommand);
    }
  }
  void Commands(const std::vector<cEdCommand>& commands) {
    for (const cEdCommand& command : commands) {
      (command.m_nSet == COMMAND_SET_ITEM ? itemCommands : flowCommands).insert(command.m_nKind);
      // Triggers and commands of flows nested inside commands are gathered as well.
      Flows(command.m_vFlow);
    }
  }
  void Entries(const std::vector<cEdChara>& charas, const std::vector<cEdItem>& items) {
    for (const cEdChara& chara : charas) Flows(chara.m_vFlow);
    for (const cEdItem& item : items) Commands(item.m_vCommand);
  }
};

// One family: its kinds from `first` to `last` with their names, and per
// kind the number of files that use it.
struct Family {
  const char* title;
  int first, last;
  std::string (*Name)(int kind);
  std::vector<int> files;

  void Count(const std::set<int>& kinds) {
    // Resizing to the same size keeps earlier counts, so tallies build up across calls; for first
    // 3 and last 5 the vector holds three slots and kind 4 goes in slot 1.
    files.resize(static_cast<std::size_t>(last - first + 1));
    for (int kind : kinds) {
      // Kinds outside first to last are dropped without a count.
      if (kind >= first && kind <= last) ++files[static_cast<std::size_t>(kind - first)];
    }
  }
  std::string Report() const {
    const int total = last - first + 1;
    std::string used, missing;
    int count = 0;
    for (int kind = first; kind <= last; ++kind) {
      // Guards a Family whose Count never ran, reading each kind as unused.
      const int n = files.empty() ? 0 : files[static_cast<std::size_t>(kind - first)];
      const std::string label = std::to_string(kind) + " " + Name(kind);
      if (n > 0) {
        ++count;
        used += "  " + label + ": " + std::to_string(n) + (n == 1 ? " file\n" : " files\n");
      } else {
        missing += "  " + label + "\n";
      }
    }
    std::string text = std::string(title) + ": " + std::to_string(count) + " of " + std::to_string(total) + " used\n";
    text += used;
    if (!missing.empty()) text += "  missing:\n" + missing;
    return text;
  }
};

std::string FlowCommandName(int kind) {
  // at() throws std::out_of_range for a kind beyond the table, so first and last must stay inside
  // it.
  return platform::Cp932ToUtf8(g_FlowCommandInfo.at(static_cast<std::size_t>(kind)).m_pszName);
}
std::string TriggerName(int kind) { return platform::Cp932ToUtf8(kTriggerCaptions.at(static_cast<std::size_t>(kind))); }
std::string ItemCommandName(int kind) {
  return platform::Cp932ToUtf8(g_ItemCommandInfo.at(static_cast<std::size_t>(kind)).m_pszName);
}

// The stage files of the project's stage folder by name, sorted.
bool StageFiles(std::vector<std::string>& names, std::string& error) {
  const fs::path folder = platform::MapPath("data\\stg4");
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) {
    error = "the project has no data/stg4 folder";
    return false;
  }
  // Matches the whole name, in any letter case, ending in ".stg4_" and exactly three digits, such
  // as "a.STG4_012".
  static const std::regex stageName(R"(.*\.stg4_[0-9]{3})", std::regex::icase);
  // The error_code overloads report a failed read through failure instead of throwing, and the
  // loop stops at the first one.
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && std::regex_match(name, stageName)) names.push_back(name);
  }
  if (failure) {
    error = "data/stg4 cannot be read: " + failure.message();
    return false;
  }
  // Sorting fixes the load order, so the first unreadable file named in the error is the same on
  // every run.
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

bool TakeCensus(std::string& report, std::string& error) {
  std::vector<std::string> names;
  if (!StageFiles(names, error)) return false;
  // The count lambda reaches the families by index, so this order must match its three lines.
  Family families[] = {
      {"flow commands", CMD_WAIT, FLOW_COMMAND_COUNT - 1, FlowCommandName, {}},
      {"triggers", TRIGGER_ALWAYS, FLOW_TRIGGER_COUNT - 1, TriggerName, {}},
      {"item commands", ICMD_CHANGE_FLOW, ITEM_COMMAND_COUNT - 1, ItemCommandName, {}},
  };
  const auto count = [&families](const Uses& uses) {
    families[0].Count(uses.flowCommands);
    families[1].Count(uses.triggers);
    families[2].Count(uses.itemCommands);
  };

  Uses common;
  common.Entries(g_CommonPalette.m_vCharas, g_CommonPalette.m_vItems);
  count(common);
  for (const std::string& name : names) {
    const std::string path = "data\\stg4\\" + name;
    cEdStage stage;
    // A zero return ends the whole census: no partial report is produced.
    if (stage.LoadFile(path.c_str()) == 0) {
      error = "data/stg4/" + name + ": cannot be read or is damaged";
      return false;
    }
    Uses uses;
    // Palette and placed entries go into the same Uses, so a kind used in both still counts this
    // file once.
    uses.Entries(stage.m_vPaletteCharas, stage.m_vPaletteItems);
    uses.Entries(stage.m_vPlacedCharas, stage.m_vPlacedItems);
    count(uses);
  }

  report = "stage files: " + std::to_string(names.size()) + ", and the common palette\n";
  for (const Family& family : families) report += family.Report();
  return true;
}
