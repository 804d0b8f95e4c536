// A stored text that the copies of its record share.
//
// A definition's records are copied for every object that uses them: a
// palette entry takes its parent's flows, and every character and item
// spawned on a stage holds a copy of its definition. A text that copies
// share costs its length once however many objects hold it. The text is
// never changed in place: assigning gives the holder a text of its own.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class cSharedText {
 public:
  cSharedText() = default;
  explicit cSharedText(std::string text) { *this = std::move(text); }
  cSharedText& operator=(std::string text) {
    if (text.empty()) {
      m_pText.reset();
    } else {
      m_pText = std::make_shared<const std::string>(std::move(text));
    }
    return *this;
  }

  const std::string& str() const { return m_pText ? *m_pText : Empty(); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  std::size_t size() const { return str().size(); }

  friend bool operator==(const cSharedText& text, std::string_view other) { return text.str() == other; }
  friend std::ostream& operator<<(std::ostream& out, const cSharedText& text) { return out << text.str(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<const std::string> m_pText;
};
