// A command's parameters as the code that runs it reads them.
#pragma once

#include <cstddef>

#include "base/checked_access.h"
#include "model/definitions/command.h"

// Parameter i; an index past the parameters is reported (CheckedAt).
inline int CommandParam(const cEdCommand& command, int i) { return CheckedAt(command.m_vParam, i); }

// Parameter i, or 0 past the parameters the command holds.
inline int CommandParamOrZero(const cEdCommand& command, std::size_t i) {
  return i < command.m_vParam.size() ? command.m_vParam[i] : 0;
}
