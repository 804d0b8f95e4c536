// Building blocks of the demo's flows: commands with their parameter
// vectors sized to their kind, movement and shot records, key conditions
// on the hero's input and the stage-variable condition.
//
// Everything returned is a complete record as the editor would store it:
// a command's parameters have the count of its kind (listed values first,
// the rest 0), a flow starts as a list element (key tolerance 3).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "model/definitions/command.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/condition.h"
#include "model/definitions/flow.h"
#include "model/definitions/item_command.h"
#include "model/definitions/move.h"
#include "model/definitions/shot.h"
#include "model/record/code_names.h"

namespace demo {

// Indices of the key states of a key condition (ten directions, then no
// button and buttons 1 to 8).
enum eDemoKey {
  KEY_LEFT = 1,
  KEY_RIGHT = 2,
  KEY_DOWN = 4,
  KEY_UP_LEFT = 5,
  KEY_DOWN_LEFT = 6,
  KEY_UP_RIGHT = 7,
  KEY_DOWN_RIGHT = 8,
  KEY_BUTTON1 = 11,
  KEY_BUTTON2 = 12,
  KEY_BUTTON3 = 13,
  KEY_BUTTON4 = 14,
};

// Parameters of the status operation command (ApplyStatusOperation): the
// left side's kind, variable kind and index, the subject (self, target,
// system), its status, the operation and the constant, and whether a gauge
// shows the change.
enum eStatusOpParam {
  OP_LEFT_KIND = 0,
  OP_VAR_KIND = 1,
  OP_INDEX = 2,
  OP_SUBJECT = 3,
  OP_STATUS = 4,
  OP_OPERATION = 5,
  OP_CONSTANT = 7,
  OP_SHOW_GAUGE = 16,
};

// A flow command of `kind` lasting `time` tenths of a second.
cEdCommand FlowCommand(eFlowCommand kind, std::int16_t time, std::initializer_list<std::int32_t> params = {});
// An item command of `kind`.
cEdCommand ItemCommand(eItemCommand kind, std::initializer_list<std::int32_t> params = {});

// A command of a movement kind lasting `time` tenths of a second, with its
// move record.
cEdCommand MoveCommand(eFlowCommand kind, std::int16_t time, std::shared_ptr<cEdMove> move);
// A command of a launching kind (shot, sword, summons) with its shot record.
cEdCommand ShotCommand(std::int16_t time, std::shared_ptr<cEdShot> shot, eFlowCommand kind = CMD_SHOT);

// A straight move in a fixed direction at `speed` tenths of a pixel per frame.
std::shared_ptr<cEdMove> StraightMove(eMoveDirection direction, std::int16_t speed);
// A command's shot record: one shot per volley, straight out of the front.
std::shared_ptr<cEdShot> SingleShot(std::int16_t graphic, std::int16_t speed, std::int16_t rangeHbl,
                                    std::int32_t power);

// A key condition that holds while any of `keys` is pressed, however long.
cEdKeyCondition KeysPressed(std::initializer_list<int> keys);

// A flow with trigger and commands and no conditions.
cEdFlow MakeFlow(eFlowTrigger trigger, std::initializer_list<cEdCommand> commands);
// A hero flow that starts while `keys` are pressed: on every frame they
// are held (repeat) or only on the frame they go down.
cEdFlow KeyFlow(std::initializer_list<int> keys, bool repeat, std::initializer_list<cEdCommand> commands);

// The condition "stage variable `index` equals `value`".
cEdCondition StageVarIs(int index, std::int32_t value);

}  // namespace demo
