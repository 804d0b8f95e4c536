// Codes that the parameters of flow and item commands store, each set with
// the captions that name its values (no screen of the player shows them;
// the records name their codes with them for the developer tools). Each
// caption table ends with an empty name; NameOfCode reads them.
#pragma once

#include <array>

// The flow-control command: parameter 0, the operation; parameter 1, the
// flows it acts on (parameter 2 is the flow ID of FLOWTARGET_BY_ID).
enum eFlowControlOp { FLOWOP_START, FLOWOP_END, FLOWOP_PAUSE, FLOWOP_RESUME, FLOWOP_DELETE, FLOWOP_STOP_FOR_GOOD };
enum eFlowControlTarget { FLOWTARGET_RUNNING, FLOWTARGET_OTHERS, FLOWTARGET_BY_ID };
extern const std::array<const char*, 7> g_astrFlowControlOpName;
extern const std::array<const char*, 4> g_astrFlowControlTargetName;

// The stage-clear command: where play goes next.
enum eNextPart { NEXTPART_FOLLOWING, NEXTPART_NUMBER, NEXTPART_WORLD_CLEAR };
extern const std::array<const char*, 4> g_astrNextPartName;

// The message command: parameter 0, where the window stands.
enum eMessagePosition {
  MSGPOS_SCREEN_CENTRE,
  MSGPOS_ABOVE_SELF,
  MSGPOS_BELOW_SELF,
  MSGPOS_CENTRE_OF_SELF,
  MSGPOS_ABOVE_HERO,
  MSGPOS_BELOW_HERO,
  MSGPOS_CENTRE_OF_HERO,
  MSGPOS_SCREEN_CELL,
  MSGPOS_STAGE_CELL
};
extern const std::array<const char*, 10> g_astrMessagePositionName;

// The message and picture commands: how long they show.
enum eDisplayMode { DISPLAY_UNTIL_KEY, DISPLAY_UNTIL_STAGE_END, DISPLAY_FOR_TIME };
extern const std::array<const char*, 4> g_astrDisplayModeName;

// The picture and effect commands: where they stand.
enum eEffectPositionMode {
  EFFECTPOS_SCREEN_CENTRE,
  EFFECTPOS_ACTOR_CENTRE,
  EFFECTPOS_HERO_CENTRE,
  EFFECTPOS_SCREEN_CELL,
  EFFECTPOS_STAGE_CELL
};
extern const std::array<const char*, 6> g_astrEffectPositionName;

// The set-target command: parameter 0, whom.
enum eTargetKind { TARGET_HERO, TARGET_SELF, TARGET_NEAREST, TARGET_FIRST_FOUND };
extern const std::array<const char*, 5> g_astrTargetKindName;

// The turn command: parameter 0.
enum eTurnMode { TURN_LEFT, TURN_RIGHT, TURN_TO_TARGET, TURN_FROM_TARGET, TURN_TO_WALL, TURN_FROM_WALL };
extern const std::array<const char*, 7> g_astrTurnModeName;

// The get-item command and the summons: the palette an entry is taken from.
enum eItemPalette { ITEMPALETTE_COMMON, ITEMPALETTE_STAGE };
extern const std::array<const char*, 3> g_astrItemPaletteName;

// The jump command: parameter 0, how its height is chosen: fixed, cut short
// when the key is let go, or also chosen by the horizontal added speed (the
// last two for the hero only).
enum eJumpControl { JUMP_AT_ONCE, JUMP_BY_KEY, JUMP_BY_KEY_AND_SPEED };
extern const std::array<const char*, 4> g_astrJumpControlName;

// The flow-change item command: parameter 0, what it does with the flows of
// the ID in parameter 1.
enum eFlowChangeOp { FLOW_CHANGE_ADD, FLOW_CHANGE_CHANGE, FLOW_CHANGE_DELETE };
extern const std::array<const char*, 4> g_astrFlowChangeOpName;

// The background command: parameter 1, what happens to the layer.
enum eBackgroundAction { BGACTION_SHOW, BGACTION_HIDE, BGACTION_TOGGLE };
extern const std::array<const char*, 4> g_astrBackgroundActionName;
