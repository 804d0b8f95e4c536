/*
 * Builds the editor records for the demo's flows. MakeCommand is the shared core: every command
 * gets the parameter count of its set and kind. FlowCommand adds the duration, and MoveCommand and
 * ShotCommand start from a parameterless FlowCommand and then attach their move or shot record.
 * KeyFlow builds on MakeFlow by adding a key condition and the repeat flag. StageVarIs builds an
 * equality condition on a stage variable.
 */
#include "tools/make-demo/demo_flows.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace demo {

namespace {

// The vector holds exactly CommandParamCount(set, kind) entries, all zero, and the listed values
// fill it from the front. If the count is 5, {7, 2} gives {7, 2, 0, 0, 0}, and six listed values
// keep only the first five.
cEdCommand MakeCommand(int set, int kind, std::initializer_list<std::int32_t> params) {
  cEdCommand command;
  command.m_nSet = static_cast<std::uint8_t>(set);
  command.m_nKind = static_cast<std::uint8_t>(kind);
  command.m_vParam.assign(static_cast<std::size_t>(CommandParamCount(set, kind)), 0);
  // The copy is bounded by the smaller of the two sizes, so extra values are dropped and the copy
  // never writes past the sized vector.
  std::copy_n(params.begin(), std::min(params.size(), command.m_vParam.size()), command.m_vParam.begin());
  return command;
}

}  // namespace

cEdCommand FlowCommand(eFlowCommand kind, std::int16_t time, std::initializer_list<std::int32_t> params) {
  cEdCommand command = MakeCommand(COMMAND_SET_FLOW, kind, params);
  command.m_nTime = time;
  return command;
}

cEdCommand ItemCommand(eItemCommand kind, std::initializer_list<std::int32_t> params) {
  return MakeCommand(COMMAND_SET_ITEM, kind, params);
}

// No parameters are passed, so every parameter of the kind stays 0; the movement itself lives in
// the attached move record.
cEdCommand MoveCommand(eFlowCommand kind, std::int16_t time, std::shared_ptr<cEdMove> move) {
  cEdCommand command = FlowCommand(kind, time);
  command.m_pMove = std::move(move);
  return command;
}

cEdCommand ShotCommand(std::int16_t time, std::shared_ptr<cEdShot> shot, eFlowCommand kind) {
  cEdCommand command = FlowCommand(kind, time);
  command.m_pShot = std::move(shot);
  return command;
}

std::shared_ptr<cEdMove> StraightMove(eMoveDirection direction, std::int16_t speed) {
  std::shared_ptr<cEdMove> move;
  NewMove(move);
  move->m_nDirection = static_cast<std::uint8_t>(direction);
  move->m_nSpeed = speed;
  return move;
}

std::shared_ptr<cEdShot> SingleShot(std::int16_t graphic, std::int16_t speed, std::int16_t rangeHbl,
                                    std::int32_t power) {
  std::shared_ptr<cEdShot> shot = cEdShot::Create();
  shot->m_nShotCount = 1;
  shot->m_nPattern = PATTERN_STRAIGHT_A;
  shot->m_nDirection = SHOTDIR_FRONT;
  shot->m_nGraphicNo = graphic;
  shot->m_nLayer = 5;
  shot->m_nSpeed = speed;
  shot->m_bRange = 1;
  shot->m_nRange = rangeHbl;
  shot->m_nPower = power;
  return shot;
}

cEdKeyCondition KeysPressed(std::initializer_list<int> keys) {
  cEdKeyCondition condition;
  // at() throws std::out_of_range for a key index beyond the condition's key states instead of
  // writing out of bounds.
  for (int key : keys) condition.m_vKeyState.at(static_cast<std::size_t>(key)) = KEY_PRESSED;
  condition.m_bAnyHold = 1;
  condition.m_nKeyMode = 1;  // one of the keys is enough
  return condition;
}

cEdFlow MakeFlow(eFlowTrigger trigger, std::initializer_list<cEdCommand> commands) {
  cEdFlow flow = cEdFlow::ListElement();
  flow.m_nTrigger = static_cast<std::uint8_t>(trigger);
  flow.m_vCommand.assign(commands);
  return flow;
}

cEdFlow KeyFlow(std::initializer_list<int> keys, bool repeat, std::initializer_list<cEdCommand> commands) {
  // The trigger is always on, so the key condition alone decides when the flow starts.
  cEdFlow flow = MakeFlow(TRIGGER_ALWAYS, commands);
  flow.m_bKeyRepeat = repeat ? 1 : 0;
  flow.m_vKeyCondition.push_back(KeysPressed(keys));
  return flow;
}

cEdCondition StageVarIs(int index, std::int32_t value) {
  cEdCondition condition;
  condition.m_nKind = COND_STAGE_VAR;
  condition.m_nVarIndex = static_cast<std::int16_t>(index);
  condition.m_nOperator = CMP_EQ;
  condition.m_nValue = value;
  return condition;
}

}  // namespace demo
