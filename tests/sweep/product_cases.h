// The sweep's product cases: stored values together, where a cost or an
// overflow follows from two values or from a list's shape rather than from
// one number (a count times a list, a size times a scale, entries naming
// one file, an entry naming itself). Each is a set of writes at the places
// the numbers were located in the file's saved image (so that a validating
// writer does not hide them), in four families:
//
// - every number of one record at once at one extreme of its size (the
//   signed max, the signed min, or 2^26: of a smaller number its unsigned
//   max; of a double 1e300, -1e300, 2^26), or at 1 (a step of one against
//   the clean play's counts and scores): "product/every-number/INT_MAX";
//   and of a record that holds the actors' sizes (a stage's own), those
//   numbers at INT_MAX or INT_MIN with every scale of the
//   file's actors at 2, a size times a scale:
//   "product/every-number/sizes-at-INT_MAX-by-scale-2";
// - a list grown by copies of one of its own elements to kGrownBytes or
//   kGrownElements: the copies alone ("product/grown-list/copies"), the
//   copies with every number of theirs at 2^26 ("product/grown-list/at-2^26"),
//   and the copies with their own inner lists grown too, the budget split
//   between the levels ("product/grown-list/nested"), and a database
//   file's entries grown by copies of one naming the largest file that any
//   of them names, all of them naming it ("product/grown-list/largest-file");
//   and two lists grown together, in two files: a list that a stage's
//   actors use (a database file's entries or an entry's own list, the
//   common palette's) and the stage's placed characters, each actor then
//   holding or drawing the grown list ("product/grown-list/together": a
//   cost of the list times the actors, which neither list shows alone);
//   and a list grown by copies with every number of the record that holds
//   it at 2^26, a count with the lists it multiplies
//   ("product/grown-list/owner-at-2^26");
// - every number of one shape naming one entry: the first entry
//   ("product/one-entry/first"), the last of its list at a depth
//   ("product/one-entry/last@D"), the end of its list, a reference equal to
//   the list's count ("product/one-entry/count@D"), or the count of another
//   list of the file ("product/one-entry/count-of/m_vBlocks"), and every
//   file name of a database list naming the largest file any of them names
//   ("product/one-entry/largest-file");
// - every number of one shape naming its own entry at a list depth
//   ("product/own-entry/own@D") or the next one, a chain
//   ("product/own-entry/next@D"), and that chain with its list grown by
//   copies that each name the next, a list naming itself and grown
//   ("product/own-entry/next-grown@D").
//
// Depth D counts the lists a number's name holds from the outermost (0):
// an item's command that names its own item is at the item's depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sweep/stored_numbers.h"
#include "sweep/swept_files.h"

// What a grown list may add to its file. The sweep's memory bound allows
// 64 MB, four times the bytes added and two and a half times the records
// held: at 16 MB a case has room above its own bytes to show a cost that
// grows faster than them, and stays cheap. Measured (the sweep's -O1
// build): an AnimeSet.dat grown by copies of an entry to 16 MB grew the
// heap by 74 to 97 MB against 29 to 44 MB clean, and its 22 plays took
// 16 to 27 s of processor time against 12 to 31 s clean (1 to 2.4 s a
// stage); a world map's chips grown so, 97 MB and 2.7 s for the new
// story's 1,944 frames. Each step loads, copies and may save the file, at
// about 0.08 s a MB under the sanitizer: four times the bytes would cost
// minutes a case over the few thousand cases.
constexpr std::size_t kGrownBytes = std::size_t{16} << 20;
constexpr std::size_t kGrownElements = std::size_t{1} << 20;

struct GrowthBudget {
  std::size_t bytes = kGrownBytes, elements = kGrownElements;
};
// Of two lists grown together: the used list takes half the budget, the
// placements 256 actors, more than a stage's screen holds in play and few
// enough that their own work stays within the step's time bound (each one
// stepped and drawn every frame is work the rule allows: 4,096 of them
// took 6 to 12 s of processor time in the first demo stage's 1,639
// frames against 1 to 2 s clean, over the bound).
constexpr GrowthBudget kTogetherListBudget{kGrownBytes / 2, kGrownElements / 2};
constexpr GrowthBudget kTogetherPlacementsBudget{kGrownBytes / 16, 256};

// A number that each copy of a write holds at its own value: the c-th copy
// (from 0) holds first + c in `size` bytes at `at` of its bytes (copies
// that each name the next: a chain).
struct CopyNumber {
  std::size_t at;
  int size;
  long long first;
};

// One write: `bytes` written `copies` times in a row over `size` bytes at
// offset (0: inserted there), each copy with its numbered values.
struct ProductWrite {
  long offset;
  int size;
  std::vector<std::uint8_t> bytes;
  std::size_t copies = 1;
  std::vector<CopyNumber> numbered{};
};

struct ProductCase {
  std::string field;  // what it changes: "[3].*" (a record), "m_vCharas#count" (a list), a shape
  std::string value;  // "product/every-number/INT_MAX"
  std::vector<ProductWrite> writes;
  // The members of the numbers it changes (StoredNumber::fields), whose
  // plays it plays.
  std::vector<std::vector<std::string>> members;
  // The memory the elements it adds take as the player holds them.
  std::size_t heldBytes = 0;
  // Another file's writes made with these (two lists grown together), by
  // its place among the sweep's files.
  struct Beside {
    std::size_t file = 0;
    std::vector<ProductWrite> writes;
  };
  std::optional<Beside> beside = std::nullopt;
};

// Its family ("every-number", "grown-list", "one-entry", "own-entry", "media": sweep/media_variants.h): 0..4.
int ProductFamily(const ProductCase& product);

// The writes made over image, the highest place first so that each lower
// place stands, the lowest through written (a file's Written: a format with
// checksums gets them anew).
using WriteValue = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& image, long offset,
                                                           int size, const ExtremeValue& value)>;
std::vector<std::uint8_t> ProductImage(const std::vector<std::uint8_t>& image, const std::vector<ProductWrite>& writes,
                                       const WriteValue& written = WithValue);

// The offsets of numbers in the saved image, found together (two saves)
// where the writer stores them as held, else each by itself
// (LocateNumber) when they are at most mostAlone; -1 for a number without a
// place. The numbers keep their values.
std::vector<long> LocateTogether(const std::vector<const StoredNumber*>& numbers,
                                 const std::function<std::vector<std::uint8_t>()>& save, std::size_t mostAlone);

// What the builders need of a file: its numbers (CollectNumbers, with their
// addresses, in the order whose first of a shape stands for the others),
// its records, its saved image and its save; and the key under which a
// shape counts once (the sweep's: one key for every stage file's list
// elements).
struct ProductSource {
  const std::vector<StoredNumber>& numbers;
  std::vector<SweptRecord> records;
  const std::vector<std::uint8_t>& image;
  std::function<std::vector<std::uint8_t>()> save;
  std::function<std::string(const std::string& shape)> keyOf;
};

// The families' cases, each shape's once (its key added to seen).
void EveryNumberCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out);
void GrownListCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out,
                    const GrowthBudget& budget = {});
// Of the integers of a shape inside list elements that the file holds
// more than once and that look like indices at a list depth: their clean
// values all lie in -1..the count of their own list at that depth, and one
// is 2 or more (not a flag); cases by the depths that fit.
void OneEntryCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out);
void OwnEntryCases(const ProductSource& source, std::set<std::string>& seen, std::vector<ProductCase>& out,
                   const GrowthBudget& budget = {});
// A database file's entries' file names (strings named "...File..."), each
// naming the largest of the files they name, by sizeOf (bytes; 0 for none);
// and the same with the entries grown by copies of one naming it
// ("product/grown-list/largest-file").
void LargestFileCases(const ProductSource& source, const std::function<std::size_t(const std::string&)>& sizeOf,
                      std::vector<ProductCase>& out, const GrowthBudget& budget = {});
// Two cases of two files made together, played as the first's, under
// value: "m_vPlacedCharas#count with FILE [1].m_vSlots#count". A stage
// file's placed characters grown (its "m_vPlacedCharas" case of
// GrownListCases at kTogetherPlacementsBudget) with another file's list
// grown (a "copies" case at kTogetherListBudget) is
// "product/grown-list/together"; the project's settings of extra lives by
// score (its numbers whose names hold "Score": the switch and the step) at
// 1, a life a point, with a stage file's score at 2^26, gained at once, is
// "product/every-number/1-with-2^26".
ProductCase MadeTogether(const ProductCase& played, const ProductCase& beside, std::size_t besideFile,
                         const std::string& besideFileName, const std::string& value);
