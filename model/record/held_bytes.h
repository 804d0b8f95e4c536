// The heap a copy of a record's tail holds: each record of its lists at its
// full size with their own tails, and the values and texts of its lists.
// What the set-up measures a placed object's copy by, and a stage's read
// what inheritance copies.
#pragma once

#include <cstddef>

class cEdRecord;

// Visits record's tail only: it is not changed (the visitor interface is
// shared with the writers that change what they visit).
std::size_t HeldBytes(const cEdRecord& record);
