// Every number a record stores, by its name, and where its bytes lie in the
// saved image of the file that holds the record.
//
// The numbers are the records' registered fields and what their visitors
// report of their tails (lists, raw members), element by element, and the
// words that give the size of what follows them: each record's field and
// string counts, each string's length, each list's count. A number is
// located by saving the file twice with two different values in it: the
// bytes that differ are the number's. The values are first two bit patterns
// that differ in every bit, then, for a number whose writer validates it
// (and so rewrites those patterns), 1 and 2, which a validator keeps. A
// number that the writer does not store as it holds it (it is bounded to
// one value, or not stored at all) has no place and is listed as
// unreachable with that reason. A size word is found from its record's
// place: a located field, the known layout of the record's fields before
// it, the strings after them and the list's first element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class cEdRecord;
struct cEdField;

// What values a number takes in the sweep.
enum class eValues {
  Extremes,  // the extremes of its size
  Header,    // a media header's number: the extremes and 0 and 1
  Count,     // a list's count: the most the bytes left can claim, 2^20 with the bytes for them, 2^31 - 1, 2^32 - 1
  Length,    // a string's length word: the bytes left, 2^31 - 1, 2^32 - 1, a text of 2^27 characters
  Decimal,   // a number written as text: its extremes in decimal
};

struct StoredNumber {
  std::string name;        // "m_vChara[2].m_vFlow[0].m_nParam[1]"
  // The name without its list indices and with the kind of each record on
  // the way that has one (commands, conditions, effects), the small values
  // of a kind record's fields for its own numbers, and the values of the
  // selecting fields of the number's own record when it has no kind (a
  // shot's pattern and movement): numbers of one shape are read by the
  // same code ("m_vChara[].m_vFlow[].{12}m_nParam[1](0,3,*,)",
  // "m_vCommand[].{9}m_pShot[].{Pattern=2,MoveKind=1}m_nSpeed").
  std::string shape;
  void* address = nullptr;  // in the record it was collected from
  int size = 4;             // 1, 2, 3, 4 or 8 bytes (8 of a record is a double)
  bool isSigned = true;
  eValues values = eValues::Extremes;
  // Where its bytes are when that is known without saving (size words,
  // numbers of files that are not records); -1 when not.
  long offset = -1;
  bool bigEndian = false;
  // The member it is stored in, as "class::member", the record's own class
  // first and then each class it derives from (a member declared in a base
  // is named by the base); empty where no member holds it (a record's field
  // count, a database's list count, a media header).
  std::vector<std::string> fields{};
  // A record list's count: the bytes one element takes in memory (0 for
  // other numbers).
  std::size_t elementBytes = 0;
  // Of a parameter of a record with a kind (an element of its parameter
  // list): each other parameter of the list at a selecting value, as
  // "m_vParam[2]=3". A parameter means what such a value makes of it (a
  // status operation's operand, by its operation), so the sweep takes a
  // parameter of a shape again for each such value it has not met with
  // the parameter yet: one shape per selector value, not per combination.
  std::vector<std::string> selectedBy{};
};

// The numbers of a record and of every record in its tail, named under
// prefix, their shapes under shape. Of a value array longer than
// kSampledArray, only its first two, middle and last elements (the readers
// treat every element of one array alike); the count of those left out is
// added to skipped. The values of a record that has a kind (a command, a
// condition), its fields' and its tail's (a command's parameter list), are
// all kept: each means what the kind makes of it. A record without a kind
// whose fields select what its others mean (one value named ...Kind,
// ...Pattern or ...Mode: a shot's pattern and movement, a move's position
// mode and coordinate kind) has those fields' values in its own numbers'
// shapes, not in those of the records it holds.
constexpr int kSampledArray = 8;

// Whether number is swept: its key (its file and shape) not met yet, or
// one of its selecting values (selectedBy) not met yet with that key; all
// of them met from now on.
bool MeetsUnmetShape(std::set<std::string>& met, const std::string& key, const StoredNumber& number);
void CollectNumbers(cEdRecord& record, const std::string& prefix, const std::string& shape,
                    std::vector<StoredNumber>& out, std::size_t& skipped);

// The offset in the saved image of the number's bytes; -1 when the save
// does not store what the number holds. save() saves the file that holds
// the number's record. The number keeps its value.
long LocateNumber(const StoredNumber& number, const std::function<std::vector<std::uint8_t>()>& save);

// The offset of a record of these fields (its field count word) in image,
// from the first of its fields that locate() places; -1 when none is.
long PlaceRecord(const std::vector<cEdField>& fields, const std::vector<std::uint8_t>& image,
                 const std::function<long(const StoredNumber&)>& locate);

// The size words of a record and of every record in its tail (eValues
// Count and Length, with their offsets), found in image, the saved image of
// the file that holds the record, which save() saves again. Records of a
// shape in seen, or whose place cannot be found (no field of theirs is
// located), add nothing; neither does a word that does not hold what it
// should. The shapes met are added to seen. Each text of a text list is
// found by itself (saved empty and as one character, the first byte that
// differs is its length word's), as each is used at its own place.
void CollectSizeWords(cEdRecord& record, const std::string& prefix, const std::string& shape,
                      const std::vector<std::uint8_t>& image, const std::function<std::vector<std::uint8_t>()>& save,
                      std::set<std::string>& seen, std::vector<StoredNumber>& out);

// One value of a case: the bytes written over the number's, followed by
// padCount bytes of padByte and then tail (a text of that many characters,
// the elements a count claims), and the number of stored bytes that the
// value replaces (the number's, and a text's old characters).
struct ExtremeValue {
  std::string label;
  std::vector<std::uint8_t> bytes;
  std::size_t padCount = 0;
  std::uint8_t padByte = 0;
  std::vector<std::uint8_t> tail{};
  std::size_t replaced = 0;  // 0: the number's size
  // The memory the records the value adds take as the player holds them:
  // an empty record is 8 bytes stored and a whole element in memory.
  std::size_t heldBytes = 0;
};

// A number's bytes as a file stores them: the low `size` bytes of value,
// little-endian; a double's.
std::vector<std::uint8_t> LittleEndian(std::uint64_t value, int size);
std::vector<std::uint8_t> DoubleBytes(double value);

// The extreme values a number of its size takes, as little-endian bytes,
// with a label each ("INT_MIN", "2^26", "NaN"); an unsigned number
// takes the same bit patterns.
std::vector<ExtremeValue> ExtremeValues(int size);

// The values of a number in the sweep, given the image that holds it.
std::vector<ExtremeValue> ValuesOf(const StoredNumber& number, const std::vector<std::uint8_t>& image);

// The image with the value written over the number at offset.
std::vector<std::uint8_t> WithValue(const std::vector<std::uint8_t>& image, long offset, int size,
                                    const ExtremeValue& value);
