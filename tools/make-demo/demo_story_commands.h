// Commands of the story stages' presentation: messages, pictures, effects,
// tones, sounds and music, status operations and warps, each as a flow
// command or as an item command of the same kind (the two sets share their
// parameter layouts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/definitions/command.h"
#include "model/definitions/item_command.h"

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

// Where a message window stands (CMD_MESSAGE parameter 0).
enum eMessagePlace {
  MESSAGE_SCREEN_CENTRE,
  MESSAGE_ABOVE_SELF,
  MESSAGE_BELOW_SELF,
  MESSAGE_OVER_SELF,
  MESSAGE_ABOVE_HERO,
  MESSAGE_BELOW_HERO,
  MESSAGE_OVER_HERO,
  MESSAGE_SCREEN_CELL,
  MESSAGE_STAGE_CELL,
};
// How long a message or a picture is shown (parameter 6 of a message, 8 of a picture).
enum eShowFor { SHOW_UNTIL_KEY, SHOW_UNTIL_STAGE_END, SHOW_FOR_TIME };

struct Placement {
  int place;
  int column = 0;
  int row = 0;
  int dx = 0;
  int dy = 0;
};

// A message window; with `pause` the game waits for it (for the advance
// key or for its time).
cEdCommand Message(CommandSet set, const std::string& text, Placement where, eShowFor showFor, int tenths,
                   bool pause);

// Where a picture or an effect stands (GetEffectPosition's modes).
enum eAnchor { ANCHOR_SCREEN_CENTRE, ANCHOR_SELF, ANCHOR_HERO, ANCHOR_SCREEN_CELL, ANCHOR_STAGE_CELL };

cEdCommand Picture(CommandSet set, int picture, Placement where, int percent, eShowFor showFor, int tenths,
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

// Status operations (ApplyStatusOperation). Subjects: self, the target,
// the system; operations: set, add, subtract, multiply, divide,
// remainder, percent.
enum eStatusSubject { SUBJECT_SELF, SUBJECT_TARGET, SUBJECT_SYSTEM };
enum eStatusOperation { STATUS_SET, STATUS_ADD, STATUS_SUB, STATUS_MUL, STATUS_DIV, STATUS_MOD, STATUS_PERCENT };
// The statuses of an actor and of the system.
enum eActorStatus {
  STATUS_CHARA_VAR, STATUS_HP, STATUS_SP, STATUS_MAX_HP, STATUS_MAX_SP, STATUS_CHARA_ID, STATUS_LAYER,
  STATUS_MARK, STATUS_SIGHT, STATUS_POWER, STATUS_IMPACT, STATUS_DEFENSE, STATUS_IMPACT_RESIST, STATUS_STOP,
  STATUS_SCORE_GIVEN,
};
enum eSystemStatus { SYSTEM_TIME, SYSTEM_SCROLL_X, SYSTEM_SCROLL_Y, SYSTEM_SCORE, SYSTEM_LIVES };
// A constant applied to a status; the HP and SP ones show their gauge.
cEdCommand StatusOp(CommandSet set, eStatusSubject subject, int status, eStatusOperation op, int value);
// A constant applied to a common (0) or stage (1) variable.
cEdCommand VariableOp(CommandSet set, int varKind, int index, eStatusOperation op, int value);
// The status-2 items: vanish, transparent, fixed facing, flying, invincible,
// size, scroll sync (for the system: automatic scroll x and y).
enum eStatus2 { STATUS2_VANISH, STATUS2_TRANSPARENT, STATUS2_FIXED_FACING, STATUS2_FLYING, STATUS2_INVINCIBLE,
                STATUS2_SCALE, STATUS2_SCROLL_SYNC };
// For the system: the automatic scroll switches.
enum eSystemStatus2 { SYSTEM2_AUTO_SCROLL_X, SYSTEM2_AUTO_SCROLL_Y };
cEdCommand Status2(CommandSet set, eStatusSubject subject, int item, int value);

// Moves the actor at once to a stage cell.
cEdCommand WarpToCell(CommandSet set, int column, int row);

}  // namespace demo
