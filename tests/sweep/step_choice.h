// Which of a case's plays the sweep plays: the steps and graphics modes in
// which a line that reads the case's stored field runs, as line coverage of
// the clean plays found them (scripts/sweep-reach writes the table,
// tests/sweep/field_steps.txt). A play that never reads the field on the
// clean files meets the damaged value nowhere, and is left out; a field the
// table does not know, or that no play reads, keeps every play; one that
// other plays read but none of the case's plays its first play alone (the
// file's reader and the start-up still meet the value).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sweep/sweep_plays.h"

// The table: "class::member" -> the plays ("STEP (MODE)", as progress
// names a step) in which a line reading it runs.
class FieldSteps {
 public:
  // Reads the table; false, with error, when it cannot be read or a line
  // is not "FIELD<TAB>STEP: MODE,MODE...<TAB>...".
  bool Load(const std::string& path, std::string& error);
  // The plays reading the first of the fields the table knows (a number's
  // member, named by its class and then by the classes it derives from);
  // nullptr when it knows none.
  const std::set<std::string>* Reads(const std::vector<std::string>& fields) const;
  // Whether the table measured the play (some field is read in it): a play
  // added since it was made is played whatever it says.
  bool Measured(const std::string& play) const { return m_Plays.contains(play); }

 private:
  std::map<std::string, std::set<std::string>> m_Reads;
  std::set<std::string> m_Plays;
};

// The plays a case chooses, by their names; every play when `every`.
struct PlayChoice {
  bool every = true;
  std::set<std::string> plays;
  bool Plays(const PlayStep& step, const SweepMode& mode) const;
};

// Of the file's plays, in-process steps in each of the modes and program
// steps in programMode, those that the table lists for the fields (and
// those it never measured); every play when it does not know the fields or
// lists no play for them, the first when it lists none of these.
PlayChoice ChoosePlays(const FieldSteps& table, const std::vector<std::string>& fields,
                       const std::vector<PlayStep>& plays, const std::vector<const SweepMode*>& modes,
                       const SweepMode& programMode);
