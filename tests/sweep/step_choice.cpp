/*
 * Reads a tab-separated table that maps each field to the play steps and modes that read it, and
 * uses it to choose the plays a case runs. Load fills m_Reads with "STEP (MODE)" names per field
 * and m_Plays with every name seen. ChoosePlays looks up the case's fields through Reads and keeps
 * the plays that read them or that are not measured. An empty choice means every play.
 */
#include "sweep/step_choice.h"

#include <fstream>
#include <sstream>

bool FieldSteps::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream parts(line);
    std::string field, reads;
    std::getline(parts, field, '\t');
    // The entry is made even when no reads follow, so a field listed alone gets an empty set, and
    // ChoosePlays then returns its default choice.
    std::set<std::string>& plays = m_Reads[field];
    while (std::getline(parts, reads, '\t')) {
      // "STEP: MODE,MODE": a mode's name holds no ": " and no comma.
      const std::size_t colon = reads.rfind(": ");
      if (colon == std::string::npos) {
        error = path + ":" + std::to_string(number) + ": not \"STEP: MODE,...\": " + reads;
        return false;
      }
      std::istringstream modes(reads.substr(colon + 2));
      // "Start: A,B" yields "Start (A)" and "Start (B)".
      for (std::string mode; std::getline(modes, mode, ',');) plays.insert(reads.substr(0, colon) + " (" + mode + ")");
      m_Plays.insert(plays.begin(), plays.end());
    }
  }
  return true;
}

// The first of the given fields that has a row decides; later fields are not merged in.
const std::set<std::string>* FieldSteps::Reads(const std::vector<std::string>& fields) const {
  for (const std::string& field : fields) {
    const auto found = m_Reads.find(field);
    if (found != m_Reads.end()) return &found->second;
  }
  return nullptr;
}

bool PlayChoice::Plays(const PlayStep& step, const SweepMode& mode) const {
  return every || plays.contains(PlayName(step, mode));
}

PlayChoice ChoosePlays(const FieldSteps& table, const std::vector<std::string>& fields,
                       const std::vector<PlayStep>& plays, const std::vector<const SweepMode*>& modes,
                       const SweepMode& programMode) {
  PlayChoice choice;
  const std::set<std::string>* reads = table.Reads(fields);
  if (reads == nullptr || reads->empty()) return choice;
  bool read = false;
  const auto choose = [&](const PlayStep& step, const SweepMode& mode) {
    const std::string name = PlayName(step, mode);
    read = read || reads->contains(name);
    // A play is kept when it reads the field, or when table.Measured is false for it, so plays
    // without a measure are never dropped.
    if (reads->contains(name) || !table.Measured(name)) choice.plays.insert(name);
  };
  for (const PlayStep& step : plays) {
    // Steps that run the program are played only in programMode; the others are played once in
    // each of modes.
    if (RunsProgram(step)) {
      choose(step, programMode);
      continue;
    }
    for (const SweepMode* mode : modes) choose(step, *mode);
  }
  // Read elsewhere but in none of these: the first play alone, so that the
  // value still meets the file's reader and the start-up.
  if (!read && !plays.empty()) {
    choice.plays.insert(PlayName(plays.front(), RunsProgram(plays.front()) ? programMode : *modes.front()));
  }
  // Nothing chosen (no play reads the field and every play is measured, with plays empty) means
  // playing every play.
  choice.every = choice.plays.empty();
  return choice;
}
