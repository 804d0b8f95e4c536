// The versioned record: base of every data file and of every file the
// player writes for itself.
//
// A record registers its saved members, in file order, in a field table and
// a string table; which members it registers depends on the data version it
// is declared for (DeclareFields). A data file is the u32 data version of its
// writer followed by records; each record is
//   u32 field count, each field's bytes (count x size, little-endian),
//   u32 string count, each string as u32 (length + 1) then text and a 0 byte
//   (an empty string is the length word 1 alone),
// then the record's own tail (raw members, lists), written by its class.
// A list is a u32 element count followed by each element's record.
//
// Rules every record class follows:
// - DeclareFields(nVersion) starts with ClearTables() and registers members
//   behind comparisons of nVersion with constants; a member that a version
//   stored and a later one dropped is registered with AddDiscard.
// - Load(f): cEdRecord::Load first, then the tail, then the upgrades keyed on
//   g_nFileVersion, then the validation hook; false as soon as a read fails.
// - Save(f): the validation hook, then cEdRecord::Save, then the tail.
// - Members are copied by the class's ordinary copy operations. The tables
//   are not part of a record: every operation that uses them declares them
//   for the record it works on into scratch tables of its thread, so records
//   carry no tables and reading a list allocates none per element.
// - What DeclareFields registers depends on nVersion alone, never on the
//   record's values: the tables of a class whose fields all lie inside its
//   records are declared once per version and thread and kept as offsets,
//   and every later record of that class and version takes them from there.
// - A loader never resets a record before reading: a member that the file's
//   version lacks keeps the value it had.
//
// LoadFile reads into a copy of the record and commits it only when the
// whole record was read: a damaged file leaves the record as it was, is
// reported with its path, and makes LoadFile return 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/record/data_stream.h"
#include "model/record/shared_text.h"

constexpr std::uint32_t DATA_VERSION = 566;

// The largest data file of a project that is read (stage, database, system
// and map files, replays): far beyond what an editor writes, and a bound on
// the memory that reading one takes.
constexpr std::size_t kLargestDataFile = std::size_t{256} << 20;

// The data version written into every file (DATA_VERSION once start-up ran).
extern std::uint32_t g_nDataVersion;
// The data version of the file being read; upgrades test it.
extern std::uint32_t g_nFileVersion;
// While nonzero, carriage returns are removed from loaded strings.
extern int g_bConvertText;

class cEdRecord;

// One entry of a field table. A null address marks a stored value that is
// read and dropped (a member that older versions had).
struct cEdField {
  void* address = nullptr;
  std::int32_t count = 0;
  std::int8_t size = 0;
  const char* name = "";
  bool isSigned = true;  // integers only
};

struct cEdStringField {
  void* address = nullptr;  // a std::string, or a cSharedText where shared
  bool shared = false;
  const char* name = "";
  // The text, of an entry that holds its member's address (StringTable).
  const std::string& Text() const {
    return shared ? static_cast<const cSharedText*>(address)->str() : *static_cast<const std::string*>(address);
  }
};

// Walks what a record holds beyond its tables (lists and raw tail members),
// for tools that print records.
class cRecordVisitor {
 public:
  virtual ~cRecordVisitor() = default;
  virtual void BeginList(const char* name, std::size_t count) = 0;
  virtual void Element(cEdRecord& element) = 0;
  virtual void EndList() = 0;
  // count elements of size bytes each (1, 2, 4: integers, signed or not;
  // 8: doubles).
  virtual void Value(const char* name, const void* address, int size, int count, bool isSigned) = 0;
  // The same for count values of type T.
  template <class T>
  void Values(const char* name, const T* values, std::size_t count) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    Value(name, values, static_cast<int>(sizeof(T)), static_cast<int>(count), std::is_signed_v<T>);
  }
  virtual void Text(const char* name, const std::string& text) = 0;
};

class cEdRecord {
 public:
  cEdRecord() = default;
  cEdRecord(const cEdRecord&) = default;
  cEdRecord& operator=(const cEdRecord&) = default;
  virtual ~cEdRecord() = default;

  virtual void DeclareFields(int /*nVersion*/) { ClearTables(); }
  virtual bool Load(cDataReader& f);
  virtual void Save(cDataWriter& f);
  // Describes the lists and raw members of the tail; the base has none.
  virtual void VisitTail(cRecordVisitor& /*visitor*/) {}
  // The display name (model/record/code_names.h) of the code that element
  // `element` of member `member` holds (element 0 of a single value), for
  // tools that print records; null when it holds no named code.
  virtual const char* CodeName(std::string_view /*member*/, int /*element*/) const { return nullptr; }
  // The same for a member of `record`, a record in this one's tail whose
  // codes mean what this record makes of them; null leaves the name to the
  // record's own CodeName.
  virtual const char* CodeNameIn(const cEdRecord& /*record*/, std::string_view /*member*/, int /*element*/) const {
    return nullptr;
  }

  // A fresh copy of the whole record, and the commit of such a copy.
  virtual std::unique_ptr<cEdRecord> Clone() const = 0;
  virtual void TakeFrom(cEdRecord&& other) = 0;

  // 1 when the file was read whole, else 0 with the record unchanged.
  int LoadFile(const char* path);
  // The same for the bytes already read from the file at path.
  int LoadFileBytes(const char* path, const std::vector<std::uint8_t>& bytes);
  // 1 when the file was written, else 0 with the old file unchanged; an
  // image larger than LargestFile is not written (CheckWrittenSize).
  int SaveFile(const char* path);
  // Loads a whole data file image (version word first) with the same
  // commit rule as LoadFile; the reason of a failure goes to error.
  bool LoadBytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
  // The data file image that SaveFile writes.
  std::vector<std::uint8_t> SaveBytes();

  void Clear();
  void CopyValues(const cEdRecord& src);
  void StripCR();

  // The tables as declared for nVersion (for tools and tests).
  std::vector<cEdField> FieldTable(int nVersion);
  std::vector<cEdStringField> StringTable(int nVersion);

  // The size of the whole record (of its most derived class).
  virtual std::size_t RecordBytes() const = 0;
  // The largest file of this record that LoadFile reads: what its fields
  // can hold. A larger file is refused as damaged before it is read.
  virtual std::size_t LargestFile() const { return kLargestDataFile; }

 protected:
  // The first step of every DeclareFields.
  void ClearTables();
  template <class T>
  void AddField(T& member, int count, const char* name);
  // One entry of two adjacent members of one type, as stored together.
  template <class T>
  void AddFieldPair(T& first, T& second, const char* name);
  // A stored value of older versions, read and dropped.
  void AddDiscard(int size, int count, const char* name);
  void AddString(std::string& member, const char* name);
  void AddString(cSharedText& member, const char* name);
  void AddRawField(void* address, int size, int count, const char* name, bool isSigned = true);

  // The shared DeclareFields bodies.
  void DeclareNothing() { ClearTables(); }
  void DeclareTwoInts(std::int32_t& first, const char* firstName, std::int32_t& second,
                      const char* secondName);
};

#define ED_FIELD(member) AddField(member, 1, #member)
#define ED_ARRAY(member, count) AddField(member, count, #member)
#define ED_STRING(member) AddString(member, #member)

template <class T>
void cEdRecord::AddField(T& member, int count, const char* name) {
  using Element = std::remove_all_extents_t<T>;
  // A bool holding a stored byte other than 0 or 1 would be undefined.
  static_assert(std::is_arithmetic_v<Element> && !std::is_same_v<Element, bool>,
                "only numbers are stored as fields");
  static_assert(sizeof(Element) == 1 || sizeof(Element) == 2 || sizeof(Element) == 4 ||
                sizeof(Element) == 8);
  // A table entry can never reach past its member.
  if (count < 0 || static_cast<std::size_t>(count) * sizeof(Element) > sizeof(T)) {
    throw std::logic_error(std::string("field larger than its member: ") + name);
  }
  AddRawField(&member, sizeof(Element), count, name, std::is_signed_v<Element>);
}

template <class T>
void cEdRecord::AddFieldPair(T& first, T& second, const char* name) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (&second != &first + 1) throw std::logic_error(std::string("members not adjacent: ") + name);
  AddRawField(&first, sizeof(T), 2, name, std::is_signed_v<T>);
}

// Gives a record class its Clone and TakeFrom:
//   class cEdBlock : public cEdRecordOf<cEdBlock> { ... };
template <class Derived, class Base = cEdRecord>
class cEdRecordOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<cEdRecord> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  void TakeFrom(cEdRecord&& other) override {
    static_cast<Derived&>(*this) = std::move(static_cast<Derived&>(other));
  }
  std::size_t RecordBytes() const override { return sizeof(Derived); }
};

// The bytes of the whole file at a program path, read into a buffer of this
// thread that the next call reuses: a load reads its files one after
// another, and none of them allocates once the buffer has grown. Null when
// the file cannot be read or is larger than largestFile.
const std::vector<std::uint8_t>* ReadDataFile(const char* path, std::size_t largestFile);

// 1 when a file of `bytes` bytes is no larger than largestFile, the largest
// its reader takes. Otherwise 0 and the report line "<path> : N bytes, larger
// than M bytes": the writer fails before it writes, so that the old file
// stays and no file is written that the player would refuse to read.
int CheckWrittenSize(const char* path, std::size_t bytes, std::size_t largestFile);

// The reason of a load that an allocation refused.
constexpr char kNotEnoughMemory[] = "not enough memory to read it";

// Runs read, which reads from f. A refused allocation fails f as damage
// does (kNotEnoughMemory), so that the file's load fails and is reported
// with its path. What read reads into lives in its own scope and commits
// only on success, so that it is freed before the failure is recorded.
template <class Read>
bool ReadWithinMemory(cDataReader& f, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return f.Fail(kNotEnoughMemory);
  }
}

// Reads count elements into list, each starting as prototype (the last is
// the prototype itself) and read by readElement. The list grows as its
// elements are read and is never reserved by its count: the count, checked
// against the bytes left, claims the same bytes as every list nested in its
// first element, so reserving by it would take that memory once per level.
// Grown, the list holds at most twice the elements read and never more than
// its count, and each of them took bytes of the file of its own.
template <class T, class ReadElement>
bool LoadElements(std::vector<T>& list, std::uint32_t count, T prototype, ReadElement readElement) {
  // Growing moves the elements read so far instead of copying them.
  static_assert(std::is_nothrow_move_constructible_v<T>);
  list.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    // Doubling, but never past the count: the last growth makes room for
    // the elements left, not for twice those read.
    if (list.size() == list.capacity()) {
      list.reserve(std::min<std::size_t>(count, std::max<std::size_t>(1, 2 * list.capacity())));
    }
    // The last element is the prototype itself, one copy less to allocate.
    if (i + 1 < count) {
      list.push_back(prototype);
    } else {
      list.push_back(std::move(prototype));
    }
    if (!readElement(list.back())) return false;
  }
  return true;
}

// The fewest bytes an element of T takes in a file: its field and string
// counts (a file may store fewer fields than the class has, down to none),
// the values that T's Load reads after them whatever the version
// (T::kValueBytesAlwaysStored) and the count word of each list it reads
// whatever the version (T::kListsAlwaysStored), when T declares them.
template <class T>
constexpr std::size_t SmallestStoredBytes() {
  std::size_t bytes = 8;
  if constexpr (requires { T::kValueBytesAlwaysStored; }) bytes += std::size_t{T::kValueBytesAlwaysStored};
  if constexpr (requires { T::kListsAlwaysStored; }) bytes += 4 * std::size_t{T::kListsAlwaysStored};
  return bytes;
}

// Reads a list by the list convention: a u32 count, then each element's
// record. New elements start as copies of the prototype that makePrototype
// returns (declared for the current version and set to the class's
// defaults); an empty list makes none. The count is checked against the
// bytes left at the element's smallest stored size, and elements are made
// as they are read (LoadElements), so memory follows what the file holds,
// not its count.
template <class T, class MakePrototype>
bool LoadRecordList(cDataReader& f, std::vector<T>& list, MakePrototype makePrototype) {
  std::uint32_t count = 0;
  if (!f.ReadCount(count, SmallestStoredBytes<T>())) return false;
  if (count == 0) {
    list.clear();
    return true;
  }
  return LoadElements(list, count, makePrototype(), [&f](T& element) { return element.Load(f); });
}

// The same with new elements as the class's defaults.
template <class T>
bool LoadRecordList(cDataReader& f, std::vector<T>& list) {
  return LoadRecordList(f, list, [] { return T(); });
}

template <class T>
void SaveRecordList(cDataWriter& f, std::vector<T>& list) {
  f.WriteU32(static_cast<std::uint32_t>(list.size()));
  for (T& element : list) element.Save(f);
}

template <class T>
void VisitRecordList(cRecordVisitor& visitor, const char* name, std::vector<T>& list) {
  visitor.BeginList(name, list.size());
  for (T& element : list) visitor.Element(element);
  visitor.EndList();
}
