/*
 * Sums the heap bytes a record's tail holds by walking it with a visitor. Each list element counts
 * at its full record size plus its own tail, and each value array and text counts its bytes.
 */
#include "model/record/held_bytes.h"

#include <string>

#include "model/record/record.h"

namespace {

class cHeldBytes final : public cRecordVisitor {
 public:
  void BeginList(const char*, std::size_t) override {}
  void Element(cEdRecord& element) override {
    m_nBytes += element.RecordBytes();
    // Recursing into the element's tail counts the lists nested inside it, at any depth.
    element.VisitTail(*this);
  }
  void EndList() override {}
  void Value(const char*, const void*, int size, int count, bool) override {
    // For example, three 4-byte values add 12.
    m_nBytes += static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
  }
  void Text(const char*, const std::string& text) override { m_nBytes += text.size(); }
  std::size_t m_nBytes = 0;
};

}  // namespace

std::size_t HeldBytes(const cEdRecord& record) {
  cHeldBytes held;
  // The visitor only reads.
  const_cast<cEdRecord&>(record).VisitTail(held);
  return held.m_nBytes;
}
