// Changes one data file of a project by what its records hold, found as
// the extreme-value sweep finds it (sweep/stored_numbers.h): one number at
// an extreme, small or random value; every number of one shape (the same
// field of each entry of a list) at one value, each at the index of its
// own entry (every entry naming itself) or all at one entry's (every entry
// naming one); one number at the index of an entry it lies in or of the
// next (an item's command naming its own item, or another); a list's count
// or a text's length at the sweep's claims, or a list made longer by empty
// records before its first.
//
// The file (a program path) is written into the project in the current
// folder, read with the player's reader and saved with its writer, and put
// back as it was; the project's data must be loaded (a stage file is saved
// against its common palette). False when the bytes do not load.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

bool MutateRecords(const std::string& path, std::vector<std::uint8_t>& bytes, std::minstd_rand& random);
