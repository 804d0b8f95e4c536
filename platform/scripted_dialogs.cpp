/*
 * Answers dialogs, file choosers and message boxes from a script instead of a person. The
 * constructor turns each line, with any '#' comment cut off, into one answer: a list of words
 * whose first word names the kind of request it answers. Take hands answers out strictly in order,
 * under the mutex. An answer is used only when its kind matches the request at hand, so a mismatch
 * stays for a later request. RunDialog, ChooseFile and Show turn the words after the kind into a
 * command, a path or a message-box result.
 */
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/program_names.h"
#include "platform/text.h"

namespace platform {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Join(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  // Rejoins the words from `from` with single spaces, so repeated spaces in the script collapse to
  // one. A `from` at or past the end gives empty text.
  for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
  return text;
}

// The code points of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone, and the bytes after it are not checked. A
    // sequence cut at the end comes out shorter, because substr stops at the end of the text.
    if (b >= 0xF0) length = 4;
    else if (b >= 0xE0) length = 3;
    else if (b >= 0xC0) length = 2;
    characters.push_back(utf8.substr(i, length));
    i += length;
  }
  return characters;
}

const DialogItem* FindByScriptKey(const DialogTemplate& dialog, std::string_view key) {
  for (const DialogItem& item : dialog.items)
    if (item.scriptKey != nullptr && key == item.scriptKey) return &item;
  return nullptr;
}

bool IsPushButton(const DialogItem& item) {
  return item.kind == DialogItemKind::PushButton || item.kind == DialogItemKind::DefaultPushButton;
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(std::string_view script) {
  std::istringstream in{std::string(script)};
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = Words(line);
    if (!words.empty()) m_Answers.push_back(std::move(words));
  }
}

ScriptedDialogs ScriptedDialogs::FromEnvironment() {
  const char* path = std::getenv("PLAYER_DIALOG_SCRIPT");
  // An unset or empty variable gives no answers, so Take finds nothing for any request.
  if (path == nullptr || *path == '\0') return ScriptedDialogs();
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "PLAYER_DIALOG_SCRIPT: cannot read %s\n", path);
    return ScriptedDialogs();
  }
  return ScriptedDialogs(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::size_t ScriptedDialogs::PendingAnswers() const {
  std::lock_guard lock(m_Mutex);
  return m_Answers.size() - m_nNext;
}

std::optional<std::vector<std::string>> ScriptedDialogs::Take(std::string_view kind) {
  std::lock_guard lock(m_Mutex);
  // Reading [0] is sound because the constructor stores only non-empty word lists. An answer of
  // another kind stays where it is and is not skipped.
  if (m_nNext >= m_Answers.size() || m_Answers[m_nNext][0] != kind) return std::nullopt;
  return m_Answers[m_nNext++];
}

int ScriptedDialogs::RunDialog(DialogRequest& request) {
  // Each matching answer is one command. When onCommand refuses it, the dialog stays open and the
  // next answer is tried. Running out of matching answers ends the dialog with 0.
  while (const auto answer = Take(request.dialog->scriptName)) {
    const int command = Command(request, *answer);
    if (command == 0) return 0;
    if (!request.onCommand || request.onCommand(command)) return command;
  }
  return 0;
}

// The command of one answer (0: the close box), with the items it sets.
int ScriptedDialogs::Command(DialogRequest& request, const std::vector<std::string>& words) {
  const DialogTemplate& dialog = *request.dialog;
  // close and escape are checked before button names, so an item keyed close or escape cannot be
  // pressed by name.
  if (words.size() >= 2 && words[1] == "close") return 0;
  if (words.size() >= 2 && words[1] == "escape") return IDCANCEL;

  // A named button, with items set first ("renderer=0", "hide=1").
  const DialogItem* button = words.size() >= 2 ? FindByScriptKey(dialog, words[1]) : nullptr;
  if (button != nullptr && IsPushButton(*button)) {
    for (std::size_t i = 2; i < words.size(); ++i) {
      const std::size_t equals = words[i].find('=');
      const std::string key = words[i].substr(0, equals);
      for (const DialogItem& item : dialog.items) {
        if (item.scriptKey == nullptr) continue;
        // A radio key holds group and value. For "renderer=0", the item keyed "renderer=0" is
        // checked and every other "renderer=..." item is cleared. A check box keyed "hide" is
        // checked by "hide=1" and cleared by "hide=0" or a bare "hide".
        if (item.kind == DialogItemKind::RadioButton &&
            std::string_view(item.scriptKey).starts_with(key + "="))
          request.items.checks[item.id] = words[i] == item.scriptKey ? 1 : 0;
        else if (item.kind == DialogItemKind::CheckBox && key == item.scriptKey)
          request.items.checks[item.id] = equals != std::string::npos && words[i].substr(equals + 1) != "0";
      }
    }
    return button->id;
  }

  // Otherwise the text typed into the first edit, one character at a time
  // (it replaces the selected text), then the default button.
  int pressed = 0;
  // Every edit item gets the same text. The last default push button found is returned; with none
  // the result is 0, which RunDialog takes as the close box.
  for (const DialogItem& item : dialog.items) {
    if (item.kind == DialogItemKind::DefaultPushButton) pressed = item.id;
    if (item.kind != DialogItemKind::Edit) continue;
    std::string text;
    for (const std::string& character : Characters(Join(words, 1))) {
      bool exact = false;
      // Each character is appended and then offered to onEditChange, which may rewrite the whole
      // text. A character without an exact CP932 form is dropped.
      const std::string typed = text + Utf8ToCp932(character, &exact);
      if (!exact) continue;  // no CP932 form: refused
      std::string changed = typed;
      if (request.onEditChange) request.onEditChange(item.id, changed);
      text = changed;
    }
    request.items.texts[item.id] = text;
  }
  return pressed;
}

std::optional<std::filesystem::path> ScriptedDialogs::ChooseFile(const FileRequest& request) {
  const auto answer = Take(request.save ? "save" : "open");
  if (!answer || answer->size() < 2 || Join(*answer, 1) == "cancel") return std::nullopt;
  // proposed takes the request's own suggestion, turned back into native bytes, inside its folder.
  // For an open request the word is taken as a path.
  if (request.save && Join(*answer, 1) == "proposed") return request.folder / NativeName(request.proposedName);
  return std::filesystem::path(Join(*answer, 1));
}

int ScriptedDialogs::Show(const std::string& text, const std::string& caption, unsigned type) {
  // SafeAnswer(type) stands when the next answer is not a message or its word is unknown. An
  // unknown word still uses up the answer.
  int result = SafeAnswer(type);
  if (const auto answer = Take("message"); answer && answer->size() >= 2) {
    const std::string& word = (*answer)[1];
    if (word == "ok") result = IDOK;
    else if (word == "yes") result = IDYES;
    else if (word == "no") result = IDNO;
    else if (word == "cancel") result = IDCANCEL;
  }
  WriteUnshownBox(text, caption);
  return result;
}

}  // namespace platform
