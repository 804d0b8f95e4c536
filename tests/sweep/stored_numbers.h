// Every number a record stores, by its name, and where its bytes lie in the
// saved image of the file that holds the record.
//
// The numbers are the records' registered fields and what their visitors
// report of their tails (lists, raw members), element by element; text is
// left out. A number is located by saving the file twice with two
// different bit patterns in it: the bytes that differ are the number's. A
// number that the writer does not store as it holds it (a validation on
// save bounds it, or it is not stored at all) has no place and is listed
// as unreachable with that reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cEdRecord;

struct StoredNumber {
  std::string name;        // "m_vChara[2].m_vFlow[0].m_nParam[1]"
  // The name without its list indices and with the kind of each record on
  // the way that has one (commands, conditions, effects): numbers of one
  // shape are read by the same code ("m_vChara[].m_vFlow[].{12}m_nParam[1]").
  std::string shape;
  void* address = nullptr;  // in the record it was collected from
  int size = 4;             // 1, 2, 4; 8 is a double
  bool isSigned = true;
};

// The numbers of a record and of every record in its tail, named under
// prefix, their shapes under shape. Of a value array longer than kSampledArray, only its first two,
// middle and last elements (the readers treat every element of one array
// alike); the count of those left out is added to skipped.
constexpr int kSampledArray = 8;
void CollectNumbers(cEdRecord& record, const std::string& prefix, const std::string& shape,
                    std::vector<StoredNumber>& out, std::size_t& skipped);

// The offset in the saved image of the number's bytes; -1 when the save
// does not store what the number holds. save() saves the file that holds
// the number's record. The number keeps its value.
long LocateNumber(const StoredNumber& number, const std::function<std::vector<std::uint8_t>()>& save);

// The extreme values a number of its size takes, as little-endian bytes,
// with a label each ("INT_MIN", "2^26", "NaN"); an unsigned number
// takes the same bit patterns.
struct ExtremeValue {
  std::string label;
  std::vector<std::uint8_t> bytes;
};
std::vector<ExtremeValue> ExtremeValues(int size);
