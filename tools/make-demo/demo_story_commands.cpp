/*
 * Builds the editor commands that the demo's stages use. Command picks an item-command or
 * flow-command form from the set and copies positional parameters into it. Each other helper lays
 * out one command's parameter list in the order that command expects, taking placement, timing and
 * display choices from its arguments. Message and Code also fill the command's text, and
 * WarpToCell gives the command a move naming the target cell.
 */
#include "tools/make-demo/demo_story_commands.h"

#include <algorithm>
#include <memory>

#include "model/definitions/move.h"
#include "tools/make-demo/demo_flows.h"

namespace demo {

namespace {

// Message parameters past the placement: the window draws its box and
// refreshes every frame it refreshes at all.
constexpr std::int32_t kBoxed = 1;
constexpr std::int32_t kRefreshInterval = 1;
// Pictures are drawn in front of the characters, those on a stage cell
// behind them (as signboards stand).
constexpr std::int32_t kPictureBehind = 0;
constexpr std::int32_t kPictureInFront = 1;
// A flash lights the screen twice, as lightning does.
constexpr std::int32_t kFlashes = 2;

// Marks the left side of a status operation as a variable rather than a character or system
// status.
constexpr std::int32_t kLeftVariable = 1;

}  // namespace

// Copies only as many parameters as the command holds. Extras are dropped, and if the list is
// shorter the later slots keep the values the command was built with. So an empty list leaves
// every slot as built.
cEdCommand Command(CommandSet set, CommandKind kind, const std::vector<std::int32_t>& params) {
  // An item set builds the item form with kind.item. Otherwise the flow form is built with
  // kind.flow and the set's time.
  cEdCommand command = set.item ? ItemCommand(kind.item) : FlowCommand(kind.flow, set.time);
  std::copy_n(params.begin(), std::min(params.size(), command.m_vParam.size()), command.m_vParam.begin());
  return command;
}

cEdCommand Message(CommandSet set, const std::string& text, Placement where, eDisplayMode showFor, int tenths,
                   bool pause) {
  // The window is fixed when it is placed on the screen itself, either its centre or one of its
  // cells, rather than on the stage or over a character.
  const bool fixed = where.place == MSGPOS_SCREEN_CENTRE || where.place == MSGPOS_SCREEN_CELL;
  // A window on a stage cell stays there; one over a character is kept on the screen.
  const bool keepOnScreen = where.place != MSGPOS_STAGE_CELL;
  // Slot order is fixed by the command, and unused slots are passed as zero.
  cEdCommand command =
      Command(set, {CMD_MESSAGE, ICMD_MESSAGE},
              {where.place, where.column, where.row, where.dx, where.dy, keepOnScreen ? 1 : 0, showFor, tenths, pause ? 1 : 0,
               0, fixed ? 1 : 0, 0, 0, 0, kBoxed, 0, kRefreshInterval});
  command.m_strText = text;
  return command;
}

cEdCommand Picture(CommandSet set, int picture, Placement where, int percent, eDisplayMode showFor, int tenths,
                   bool pause) {
  // As for messages, only the two screen placements count as fixed.
  const bool fixed = where.place == EFFECTPOS_SCREEN_CENTRE || where.place == EFFECTPOS_SCREEN_CELL;
  return Command(set, {CMD_SHOW_PICTURE, ICMD_SHOW_PICTURE},
                 {picture, where.place, where.column, where.row, where.dx, where.dy,
                  where.place == EFFECTPOS_STAGE_CELL ? kPictureBehind : kPictureInFront, percent, showFor,
                  tenths, pause ? 1 : 0, fixed ? 1 : 0});
}

cEdCommand Effect(CommandSet set, int effect, Placement where, int percent) {
  return Command(set, {CMD_PLAY_EFFECT, ICMD_PLAY_EFFECT},
                 {effect, where.place, where.column, where.row, where.dx, where.dy, percent, 0});
}

cEdCommand CharaEffect(CommandSet set, int effect, int mode) {
  return Command(set, {CMD_PLAY_CHARA_EFFECT, ICMD_PLAY_CHARA_EFFECT}, {effect, mode, 0});
}

cEdCommand ScreenEffect(CommandSet set, int effect, int mode) {
  return Command(set, {CMD_PLAY_SCREEN_EFFECT, ICMD_PLAY_SCREEN_EFFECT}, {effect, mode, 0});
}

// A flash sets the flash count to kFlashes; without one the count is zero.
cEdCommand Tone(CommandSet set, int red, int green, int blue, int intensity, int tenths, bool flash, bool back) {
  return Command(set, {CMD_CHANGE_SCREEN_COLOR, ICMD_CHANGE_SCREEN_COLOR},
                 {red, green, blue, intensity, back ? 1 : 0, tenths, flash ? 1 : 0, flash ? kFlashes : 0});
}

cEdCommand Sound(CommandSet set, int sound) { return Command(set, {CMD_PLAY_SOUND, ICMD_PLAY_SOUND}, {sound}); }

cEdCommand Music(CommandSet set, int entry, bool loop) {
  return Command(set, {CMD_PLAY_BGM, ICMD_PLAY_BGM}, {entry, loop ? 1 : 0});
}

cEdCommand Code(CommandSet set, const std::string& text) {
  cEdCommand command = Command(set, {CMD_RUN_CODE, ICMD_RUN_CODE});
  command.m_strText = text;
  return command;
}

// Starts from the command's built slots and sets only the fields by name. The gauge is shown only
// for HP or SP of a target other than the system. For example, HP of a character shows it, while
// any system status does not.
cEdCommand StatusOp(CommandSet set, eStatusTarget subject, int status, eStatusOp op, int value) {
  cEdCommand command = Command(set, {CMD_STATUS_OPERATION, ICMD_STATUS_OPERATION});
  command.m_vParam.at(OP_SUBJECT) = subject;
  command.m_vParam.at(OP_STATUS) = status;
  command.m_vParam.at(OP_OPERATION) = op;
  command.m_vParam.at(OP_CONSTANT) = value;
  const bool gauge = subject != STATUS_TARGET_SYSTEM && (status == CHARA_STATUS_HP || status == CHARA_STATUS_SP);
  command.m_vParam.at(OP_SHOW_GAUGE) = gauge ? 1 : 0;
  return command;
}

// Writes the variable at index of kind varKind, applying op with the constant. The subject and
// status slots keep their built values.
cEdCommand VariableOp(CommandSet set, int varKind, int index, eStatusOp op, int value) {
  cEdCommand command = Command(set, {CMD_STATUS_OPERATION, ICMD_STATUS_OPERATION});
  command.m_vParam.at(OP_LEFT_KIND) = kLeftVariable;
  command.m_vParam.at(OP_VAR_KIND) = varKind;
  command.m_vParam.at(OP_INDEX) = index;
  command.m_vParam.at(OP_OPERATION) = op;
  command.m_vParam.at(OP_CONSTANT) = value;
  return command;
}

cEdCommand Status2(CommandSet set, eStatusTarget subject, int item, int value) {
  return Command(set, {CMD_STATUS_OPERATION2, ICMD_STATUS_OPERATION2}, {subject, item, value});
}

// NewMove must give the command its move before the fields below are set on it. The column and row
// are narrowed to 16 bits, so they must fit that range.
cEdCommand WarpToCell(CommandSet set, int column, int row) {
  cEdCommand command = Command(set, {CMD_WARP, ICMD_WARP});
  NewMove(command.m_pMove);
  command.m_pMove->m_nPositionMode = WARP_TO_COORDINATES;
  command.m_pMove->m_nCoordKind = WARPCOORD_STAGE_CELL;
  command.m_pMove->m_nTargetCellX = static_cast<std::int16_t>(column);
  command.m_pMove->m_nTargetCellY = static_cast<std::int16_t>(row);
  return command;
}

}  // namespace demo
