/*
 * Turns the player's frame log into a recording text and compares two recordings frame by frame.
 * ParseFrameLog reads the log's tab-separated lines into PlayFrame records. RecordingText flattens
 * each frame's stage digest with JsonFlattener, writes only what changed against the previous
 * frame's flattened digest (Changes), and folds runs of identical request-free frames into one
 * "FIRST-LAST" line. FirstDifference and RecordedPictures expand those runs back to one text per
 * frame (ReadFrames); Describe then names which columns of the first differing pair disagree.
 */
#include "support/play_recording.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Flattens the digest's JSON into (path, value) in the text's order; a
// value's spaces are written as JSON escapes, so that the fields of a
// recording's line are separated by spaces.
class JsonFlattener {
 public:
  explicit JsonFlattener(const std::string& text) : m_Text(text) {}
  // Reads one top-level value and then requires nothing but whitespace to the end; on false, the
  // fields emitted before the error stay in `fields`.
  bool Flatten(Fields& fields) {
    m_pFields = &fields;
    Value("");
    Skip();
    return m_bGood && m_nAt == m_Text.size();
  }

 private:
  void Skip() {
    while (m_nAt < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_nAt]))) ++m_nAt;
  }
  bool Take(char c) {
    Skip();
    if (m_nAt < m_Text.size() && m_Text[m_nAt] == c) {
      ++m_nAt;
      return true;
    }
    return false;
  }
  // Called with m_nAt on the opening quote; a backslash and the character after it are kept as
  // written, so an escaped quote does not end the string, and escapes are never decoded. A string
  // with no closing quote clears m_bGood.
  std::string String() {
    std::string out;
    ++m_nAt;  // the opening quote
    while (m_nAt < m_Text.size() && m_Text[m_nAt] != '"') {
      if (m_Text[m_nAt] == '\\' && m_nAt + 1 < m_Text.size()) out += m_Text[m_nAt++];
      out += m_Text[m_nAt++];
    }
    if (m_nAt >= m_Text.size()) m_bGood = false;
    ++m_nAt;
    return out;
  }
  // Object keys join with "." and array positions with "[i]": {"hero":{"x":3},"c":[1,2]} gives
  // hero.x=3, c[0]=1, c[1]=2. An empty object or array adds no field at all.
  void Value(const std::string& path) {
    Skip();
    if (m_nAt >= m_Text.size()) {
      m_bGood = false;
      return;
    }
    const char c = m_Text[m_nAt];
    if (c == '{') {
      ++m_nAt;
      if (Take('}')) return;
      do {
        Skip();
        if (m_nAt >= m_Text.size() || m_Text[m_nAt] != '"') {
          m_bGood = false;
          return;
        }
        const std::string key = String();
        if (!Take(':')) {
          m_bGood = false;
          return;
        }
        Value(path.empty() ? key : path + "." + key);
      } while (m_bGood && Take(','));
      if (!Take('}')) m_bGood = false;
    } else if (c == '[') {
      ++m_nAt;
      if (Take(']')) return;
      int index = 0;
      do {
        Value(path + "[" + std::to_string(index++) + "]");
      } while (m_bGood && Take(','));
      if (!Take(']')) m_bGood = false;
    } else if (c == '"') {
      std::string value = "\"";
      for (char v : String()) value += v == ' ' ? std::string("\\u0020") : std::string(1, v);
      m_pFields->emplace_back(path, value + "\"");
    } else {
      // Numbers, true, false and null are taken as raw text up to the next delimiter, without
      // checking the token; an empty token is an error.
      const std::size_t start = m_nAt;
      while (m_nAt < m_Text.size() && !std::strchr(",]} \t\n", m_Text[m_nAt])) ++m_nAt;
      if (m_nAt == start) m_bGood = false;
      m_pFields->emplace_back(path, m_Text.substr(start, m_nAt - start));
    }
  }

  const std::string& m_Text;
  std::size_t m_nAt = 0;
  bool m_bGood = true;
  Fields* m_pFields = nullptr;
};

// What changed from `before` to `now`, as a recording writes it.
std::string Changes(const std::map<std::string, std::string>& before, const Fields& now) {
  std::string out;
  std::map<std::string, bool> present;
  for (const auto& [path, value] : now) {
    present[path] = true;
    const auto it = before.find(path);
    if (it != before.end() && it->second == value) continue;
    out += (out.empty() ? "" : " ") + path + "=" + value;
  }
  for (const auto& [path, value] : before) {
    if (!present.count(path)) out += (out.empty() ? "" : " ") + path + "~";
  }
  return out.empty() ? "=" : out;
}

// Always returns at least one part: an empty text gives one empty part, and adjacent separators
// give empty parts between them.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + separator.size())
    parts.push_back(text.substr(at, next - at));
  parts.push_back(text.substr(at));
  return parts;
}

// A recording's frames, each the text after its frame number; false when a
// line's numbers do not follow on.
bool ReadFrames(const std::string& recording, std::vector<std::string>& frames) {
  // A line "3-5 text" adds its text three times. Its first number must be one past the frames read
  // so far; atol stops at the dash, so "3-5" gives first 3. On false, the frames read before the
  // failing line remain.
  std::istringstream lines(recording);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    const std::string numbers = line.substr(0, space);
    const std::size_t dash = numbers.find('-');
    const long first = std::atol(numbers.c_str());
    const long last = dash == std::string::npos ? first : std::atol(numbers.c_str() + dash + 1);
    if (first != static_cast<long>(frames.size()) + 1 || last < first) return false;
    for (long frame = first; frame <= last; ++frame) frames.push_back(line.substr(space + 1));
  }
  return true;
}

// path -> value of a STAGE column ("=" and "-" have none).
std::map<std::string, std::string> ChangedFields(const std::string& column) {
  // A vanished path is given the value "(gone)", so it differs from any recorded value; entries
  // with neither "=" nor a trailing "~" are dropped.
  std::map<std::string, std::string> fields;
  if (column == "=" || column == "-") return fields;
  for (const std::string& entry : Split(column, " ")) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) {
      fields[entry.substr(0, equals)] = entry.substr(equals + 1);
    } else if (!entry.empty() && entry.back() == '~') {
      fields[entry.substr(0, entry.size() - 1)] = "(gone)";
    }
  }
  return fields;
}

// Names what differs between two frames' texts of the same frame number,
// each "SCENE STATE PICTURE | REQUESTS | STAGE".
std::string Describe(const std::string& recorded, const std::string& actual, bool& picture) {
  const std::vector<std::string> r = Split(recorded, " | "), a = Split(actual, " | ");
  // A line without exactly three " | " columns cannot be compared by column, so both whole lines
  // are quoted.
  if (r.size() != 3 || a.size() != 3) return "the line \"" + actual + "\", recorded \"" + recorded + "\"";
  std::ostringstream out;
  const std::vector<std::string> rh = Split(r[0], " "), ah = Split(a[0], " ");
  if (rh.size() != 3 || ah.size() != 3) return "the line \"" + actual + "\", recorded \"" + recorded + "\"";
  if (rh[0] != ah[0] || rh[1] != ah[1])
    out << "\n  scene " << ah[0] << " in state " << ah[1] << ", recorded " << rh[0] << " in state " << rh[1];
  // `picture` is set only once both heads split into three words.
  picture = rh[2] != ah[2];
  if (picture) out << "\n  the picture " << ah[2] << ", recorded " << rh[2];
  if (r[1] != a[1]) out << "\n  the requests \"" << a[1] << "\", recorded \"" << r[1] << "\"";
  if (r[2] != a[2]) {
    if (r[2] == "-" || a[2] == "-") {
      out << "\n  a stage " << (a[2] == "-" ? "runs in the recording only" : "runs in the play only");
    } else {
      const auto rf = ChangedFields(r[2]), af = ChangedFields(a[2]);
      std::map<std::string, bool> paths;
      for (const auto& field : rf) paths[field.first] = true;
      for (const auto& field : af) paths[field.first] = true;
      out << "\n  the stage digest's fields (value now, recorded; \"same\": as the frame before):";
      for (const auto& [path, unused] : paths) {
        const auto ri = rf.find(path), ai = af.find(path);
        // "same" marks a path that only one side changed, meaning that side kept the value of its
        // previous frame.
        const std::string rv = ri == rf.end() ? "same" : ri->second, av = ai == af.end() ? "same" : ai->second;
        if (rv != av) out << "\n    " << path << " " << av << ", recorded " << rv;
      }
    }
  }
  return out.str();
}

}  // namespace

// A line needs six tab-separated columns, the first being its frame number counted on from the
// frames already in `frames`; the error quotes at most 200 characters of the line.
bool ParseFrameLog(const std::string& text, std::vector<PlayFrame>& frames, std::string& error) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> columns = Split(line, "\t");
    if (columns.size() != 6 || std::atol(columns[0].c_str()) != static_cast<long>(frames.size()) + 1) {
      error = "frame log line " + std::to_string(frames.size() + 1) + ": " + line.substr(0, 200);
      return false;
    }
    frames.push_back({columns[1], columns[2], columns[3], columns[4], columns[5]});
  }
  return true;
}

std::string RecordingText(const std::vector<PlayFrame>& frames, const std::string& header) {
  std::string text;
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) text += "# " + line + "\n";
  text += "# FRAME SCENE STATE PICTURE | REQUESTS | STAGE (changes of the digest)\n";
  std::map<std::string, std::string> stage;
  std::string lastBody;
  std::size_t runStart = 0;
  // Writes the pending run of frames runStart + 1 to end, using lastBody; end 0 means no frame has
  // been seen yet.
  const auto endRun = [&](std::size_t end) {  // frames runStart + 1 .. end
    if (end == 0) return;
    text += std::to_string(runStart + 1);
    if (end > runStart + 1) text += "-" + std::to_string(end);
    text += " " + lastBody + "\n";
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PlayFrame& frame = frames[i];
    std::string changes = "-";
    if (frame.stage != "-") {
      Fields fields;
      // An unreadable digest becomes a single "unreadable" field holding the raw text, so it still
      // shows in the recording.
      if (!JsonFlattener(frame.stage).Flatten(fields)) fields = {{"unreadable", frame.stage}};
      changes = Changes(stage, fields);
      // The current digest becomes the base for the next frame; a frame with no stage clears that
      // base, so a stage that starts again writes every one of its fields.
      stage.clear();
      for (auto& [path, value] : fields) stage[path] = value;
    } else {
      stage.clear();
    }
    const std::string body =
        frame.scene + " " + frame.state + " " + frame.picture + " | " + frame.requests + " | " + changes;
    // Only request-free frames whose stage column is "-" or "=" are folded. Frame 1 with stage
    // "x=1" followed by frames 2 to 4 with "=" writes "1 ..." and then "2-4 ...", because the
    // bodies of frames 1 and 2 differ.
    const bool repeats = i > 0 && body == lastBody && frame.requests == "-" && (changes == "-" || changes == "=");
    if (repeats) continue;
    endRun(i);
    runStart = i;
    lastBody = body;
  }
  endRun(frames.size());
  return text;
}

PlayDifference FirstDifference(const std::string& recorded, const std::string& actual) {
  PlayDifference difference;
  std::vector<std::string> r, a;
  // Only the recording's unreadability is reported; the play's text is compared as far as
  // ReadFrames read it.
  if (!ReadFrames(recorded, r)) {
    difference.frame = 1;
    difference.what = "the recording cannot be read (its frame numbers do not follow on)";
    return difference;
  }
  ReadFrames(actual, a);
  std::size_t i = 0;
  while (i < r.size() && i < a.size() && r[i] == a[i]) ++i;
  // Equal frame counts with every frame equal leave frame 0 and an empty `what`.
  if (i == r.size() && i == a.size()) return difference;
  difference.frame = static_cast<int>(i) + 1;
  // When one side ends first, the frame reported is the first one past the shorter side.
  if (i == r.size() || i == a.size()) {
    difference.what = "the play has " + std::to_string(a.size()) + " frames, the recording " +
                      std::to_string(r.size());
    return difference;
  }
  difference.what = Describe(r[i], a[i], difference.picture);
  // Split always yields at least one part, so [0] exists even when the line has no " | ".
  const std::vector<std::string> head = Split(Split(r[i], " | ")[0], " ");
  if (head.size() == 3) difference.recordedPicture = head[2];
  return difference;
}

// A frame whose head does not split into three words gets an empty hash, so the indexes stay
// aligned with frame numbers.
std::vector<std::string> RecordedPictures(const std::string& recording) {
  std::vector<std::string> frames, pictures;
  ReadFrames(recording, frames);
  for (const std::string& frame : frames) {
    const std::vector<std::string> head = Split(Split(frame, " | ")[0], " ");
    pictures.push_back(head.size() == 3 ? head[2] : "");
  }
  return pictures;
}
