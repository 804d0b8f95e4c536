// Commands of the story stages' presentation: messages, pictures, effects,
// tones, sounds and music, status operations and warps, each as a flow
// command or as an item command of the same kind (the two sets share their
// parameter layouts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/definitions/command.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/condition.h"
#include "model/definitions/item_command.h"
#include "model/record/code_names.h"

namespace demo {

// A command's set: a flow command, or an item command. Every command here
// lasts one frame: their workers run again on every frame a command lasts.
struct CommandSet {
  bool item;
  std::int16_t time;
};
inline constexpr CommandSet kInFlow{false, 0};
inline constexpr CommandSet kInItem{true, 0};

// The same kind in both sets: the flow kind and its item twin.
struct CommandKind {
  eFlowCommand flow;
  eItemCommand item;
};

cEdCommand Command(CommandSet set, CommandKind kind, const std::vector<std::int32_t>& params = {});

// Where a message window (eMessagePosition), a picture or an effect
// (eEffectPositionMode) stands.
struct Placement {
  int place;
  int column = 0;
  int row = 0;
  int dx = 0;
  int dy = 0;
};

// A message window; with `pause` the game waits for it (for the advance
// key or for its time).
cEdCommand Message(CommandSet set, const std::string& text, Placement where, eDisplayMode showFor, int tenths,
                   bool pause);

cEdCommand Picture(CommandSet set, int picture, Placement where, int percent, eDisplayMode showFor, int tenths,
                   bool pause);
cEdCommand Effect(CommandSet set, int effect, Placement where, int percent);
// Character and screen effects: mode 0 normal, 1 reversed, 2 there and back.
cEdCommand CharaEffect(CommandSet set, int effect, int mode);
cEdCommand ScreenEffect(CommandSet set, int effect, int mode);
// The screen tone: a colour at `intensity` percent over `tenths`; a flash
// returns at once, `back` ramps back to no tone.
cEdCommand Tone(CommandSet set, int red, int green, int blue, int intensity, int tenths, bool flash, bool back);
cEdCommand Sound(CommandSet set, int sound);
cEdCommand Music(CommandSet set, int entry, bool loop);
cEdCommand Code(CommandSet set, const std::string& text);

// Status operations (ApplyStatusOperation) on the status items
// (eCharaStatus, eSystemStatus) of self, the target or the system.
// A constant applied to a status; the HP and SP ones show their gauge.
cEdCommand StatusOp(CommandSet set, eStatusTarget subject, int status, eStatusOp op, int value);
// A constant applied to a common (0) or stage (1) variable.
cEdCommand VariableOp(CommandSet set, int varKind, int index, eStatusOp op, int value);
// A status-2 item (eStatus2Item; for the system eSystemStatus2) switched.
cEdCommand Status2(CommandSet set, eStatusTarget subject, int item, int value);

// Moves the actor at once to a stage cell.
cEdCommand WarpToCell(CommandSet set, int column, int row);

}  // namespace demo
