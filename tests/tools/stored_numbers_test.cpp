// The extreme-value sweep's view of a record: every stored number with its
// name and shape, found at its place in the saved image, and none where the
// writer does not store what the number holds.
#include "sweep/stored_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/record/record.h"

namespace {

class cStep : public cEdRecordOf<cStep> {
 public:
  std::int8_t m_nKind = 0;
  std::int8_t m_nOperation = 0;  // selects what the amount means
  std::int16_t m_nParam = 1000;
  std::int16_t m_nSizeW = 3, m_nSizeH = 4;
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nKind);
    ED_FIELD(m_nOperation);
    ED_FIELD(m_nParam);
    AddFieldPair(m_nSizeW, m_nSizeH, "m_nSize");
  }
};

class cRoute : public cEdRecordOf<cRoute> {
 public:
  std::int32_t m_nPlain = 0;
  std::int32_t m_nBounded = 0;  // the writer keeps it within 0..9
  std::int32_t m_nFixed = 0;    // the writer always stores 0
  double m_dSpeed = 0;
  std::string m_strName = "route";
  std::int32_t m_anLong[12] = {};
  std::vector<cStep> m_vSteps;
  std::vector<std::string> m_vTexts = {"go", "", "stop here"};
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nPlain);
    ED_FIELD(m_nBounded);
    ED_FIELD(m_nFixed);
    ED_FIELD(m_dSpeed);
    ED_STRING(m_strName);
  }
  bool Load(cDataReader& f) override {
    return cEdRecord::Load(f) && f.Read(m_anLong, sizeof m_anLong) && LoadRecordList(f, m_vSteps) &&
           f.ReadStringList(m_vTexts);
  }
  void Save(cDataWriter& f) override {
    m_nBounded = std::clamp(m_nBounded, 0, 9);
    m_nFixed = 0;
    cEdRecord::Save(f);
    f.Write(m_anLong, sizeof m_anLong);
    SaveRecordList(f, m_vSteps);
    f.WriteStringList(m_vTexts);
  }
  void VisitTail(cRecordVisitor& v) override {
    v.Values("m_anLong", m_anLong, 12);
    VisitRecordList(v, "m_vSteps", m_vSteps);
    for (std::size_t i = 0; i < m_vTexts.size(); ++i) v.Text(("m_vTexts[" + std::to_string(i) + "]").c_str(), m_vTexts[i]);
  }
};

class StoredNumbers : public testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    m_Route.m_vSteps.resize(4);
    m_Route.m_vSteps[0].m_nKind = m_Route.m_vSteps[2].m_nKind = m_Route.m_vSteps[3].m_nKind = 4;
    m_Route.m_vSteps[1].m_nKind = 7;
    m_Route.m_vSteps[3].m_nOperation = 2;
    CollectNumbers(m_Route, "", "", m_Numbers, m_nSkipped);
  }
  const StoredNumber& Number(const std::string& name) const {
    const auto found = std::find_if(m_Numbers.begin(), m_Numbers.end(),
                                    [&](const StoredNumber& number) { return number.name == name; });
    if (found == m_Numbers.end()) throw std::runtime_error("no number " + name);
    return *found;
  }
  long Locate(const StoredNumber& number) {
    return LocateNumber(number, [this] {
      cRoute copy = m_Route;
      return copy.SaveBytes();
    });
  }

  cRoute m_Route;
  std::vector<StoredNumber> m_Numbers;
  std::size_t m_nSkipped = 0;
};

TEST_F(StoredNumbers, EachNumberIsFoundWhereAnExtremeWrittenIntoTheImageLoadsIntoIt) {
  const struct {
    const char* name;
    int size;
  } rows[] = {{"m_nPlain", 4},     {"m_dSpeed", 8},         {"m_anLong[0]", 4},          {"m_anLong[11]", 4},
              {"m_vSteps[1].m_nKind", 1}, {"m_vSteps[2].m_nParam", 2}, {"m_vSteps[3].m_nOperation", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const StoredNumber& number = Number(row.name);
    EXPECT_EQ(number.size, row.size);
    const long offset = Locate(number);
    ASSERT_GE(offset, 0);
    for (const ExtremeValue& value : ExtremeValues(number.size)) {
      cRoute copy = m_Route;
      std::vector<std::uint8_t> image = copy.SaveBytes();
      std::memcpy(image.data() + offset, value.bytes.data(), value.bytes.size());
      cRoute loaded;
      ASSERT_TRUE(loaded.LoadBytes(image));
      // The same number of the loaded record holds the value; nothing else changed.
      std::vector<StoredNumber> numbers;
      std::size_t skipped = 0;
      CollectNumbers(loaded, "", "", numbers, skipped);
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool changed = std::memcmp(numbers[i].address, m_Numbers[i].address, numbers[i].size) != 0;
        EXPECT_EQ(changed, numbers[i].name == row.name) << numbers[i].name << " at " << value.label;
      }
    }
  }
}

TEST_F(StoredNumbers, ANumberTheWriterBoundsIsFoundByValuesItKeepsAndOneItFixesHasNoPlace) {
  // The fields before it: the version word, the field count, m_nPlain.
  EXPECT_EQ(Locate(Number("m_nBounded")), 12);
  EXPECT_EQ(Locate(Number("m_nFixed")), -1);
  EXPECT_EQ(m_Route.m_nBounded, 0);  // and they keep their values
}

TEST_F(StoredNumbers, SizeWordsAreFoundFromTheirRecordsPlaceAndHoldWhatTheyCount) {
  cRoute copy = m_Route;
  const std::vector<std::uint8_t> image = copy.SaveBytes();
  std::vector<StoredNumber> words;
  std::set<std::string> seen;
  CollectSizeWords(m_Route, "", "", image, [this] {
    cRoute saved = m_Route;
    return saved.SaveBytes();
  }, seen, words);
  const auto word = [&](const std::string& name) {
    const auto found = std::find_if(words.begin(), words.end(), [&](const StoredNumber& n) { return n.name == name; });
    if (found == words.end()) throw std::runtime_error("no word " + name);
    std::uint32_t value = 0;
    std::memcpy(&value, image.data() + found->offset, 4);
    return std::make_pair(found->values, value);
  };
  EXPECT_EQ(word("#fields"), std::make_pair(eValues::Extremes, 4u));
  EXPECT_EQ(word("#strings"), std::make_pair(eValues::Extremes, 1u));
  EXPECT_EQ(word("m_strName#length"), std::make_pair(eValues::Length, 6u));
  EXPECT_EQ(word("m_vSteps#count"), std::make_pair(eValues::Count, 4u));
  // A record list's count knows its element's size in memory: the records
  // that 2^20 claims are held as that many elements.
  const auto steps = std::find_if(words.begin(), words.end(), [](const StoredNumber& n) { return n.name == "m_vSteps#count"; });
  EXPECT_EQ(steps->elementBytes, sizeof(cStep));
  const std::vector<ExtremeValue> values = ValuesOf(*steps, image);
  const auto million = std::find_if(values.begin(), values.end(), [](const ExtremeValue& v) { return v.label == "2^20 records"; });
  ASSERT_NE(million, values.end());
  EXPECT_EQ(million->heldBytes, sizeof(cStep) << 20);
  // Each text of a list by itself.
  EXPECT_EQ(word("m_vTexts[0]#length"), std::make_pair(eValues::Length, 3u));
  EXPECT_EQ(word("m_vTexts[1]#length"), std::make_pair(eValues::Length, 1u));
  EXPECT_EQ(word("m_vTexts[2]#length"), std::make_pair(eValues::Length, 10u));
  // Each step's words once (one shape per kind), and no count for the
  // fixed array, which is stored without one.
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const StoredNumber& n) { return n.name.ends_with("#fields"); }),
            3);
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const StoredNumber& n) { return n.name.starts_with("m_anLong"); }),
            0);
}

// A number is named by the member that holds it, under its record's class
// and each class that one derives from (a member declared in a base is
// named by the base), a pair's by each member too; a record's own words by
// none.
TEST_F(StoredNumbers, EachNumberIsNamedByItsMemberUnderItsClassAndItsBases) {
  cRoute copy = m_Route;
  const std::vector<std::uint8_t> image = copy.SaveBytes();
  std::vector<StoredNumber> numbers = m_Numbers;
  std::set<std::string> seen;
  CollectSizeWords(m_Route, "", "", image, [this] {
    cRoute saved = m_Route;
    return saved.SaveBytes();
  }, seen, numbers);
  const std::vector<std::string> none;
  const struct {
    const char* name;
    std::vector<std::string> fields;
  } rows[] = {{"m_nPlain", {"cRoute::m_nPlain", "cEdRecordOf::m_nPlain"}},
              {"m_anLong[11]", {"cRoute::m_anLong", "cEdRecordOf::m_anLong"}},
              {"m_vSteps[1].m_nSize[1]", {"cStep::m_nSize", "cEdRecordOf::m_nSize", "cStep::m_nSizeH", "cEdRecordOf::m_nSizeH"}},
              {"m_vSteps[2].m_nParam", {"cStep::m_nParam", "cEdRecordOf::m_nParam"}},
              {"m_vSteps#count", {"cRoute::m_vSteps", "cEdRecordOf::m_vSteps"}},
              {"m_strName#length", {"cRoute::m_strName", "cEdRecordOf::m_strName"}},
              {"m_vTexts[2]#length", {"cRoute::m_vTexts", "cEdRecordOf::m_vTexts"}},
              {"#fields", none}};
  for (const auto& row : rows) {
    const auto found = std::find_if(numbers.begin(), numbers.end(),
                                    [&](const StoredNumber& number) { return number.name == row.name; });
    ASSERT_NE(found, numbers.end()) << row.name;
    EXPECT_EQ(found->fields, row.fields) << row.name;
  }
}

TEST_F(StoredNumbers, ACountOrLengthClaimsWhatTheBytesAfterItHold) {
  cRoute copy = m_Route;
  const std::vector<std::uint8_t> image = copy.SaveBytes();
  StoredNumber name{"m_strName#length", "", nullptr, 4, false, eValues::Length};
  name.offset = 4 + 4 + 4 * 3 + 8 + 4;  // the version, the field count, the fields, the string count
  StoredNumber steps{"m_vSteps#count", "", nullptr, 4, false, eValues::Count};
  steps.offset = static_cast<long>(image.size()) - (4 + 4 + 3 + 4 + 4 + 10) - 4 * (4 + 4 + 4) - 4;
  // What the loaded record then holds: the text's length, the list's.
  const struct {
    const StoredNumber& number;
    const char* label;
    std::size_t size;  // of the image with the value
    bool loads;
    std::size_t held;
  } rows[] = {
      {name, "rest", image.size(), false, 0},
      {name, "2^27 characters", image.size() - 6 + (std::size_t{1} << 27) + 1, true, std::size_t{1} << 27},
      {name, "2^32-1", image.size(), false, 0},
      {steps, "rest/8", image.size(), false, 0},
      // Read (the memory asked for), then the bytes after the list misread.
      {steps, "2^20 records", image.size() + (std::size_t{8} << 20), false, 0},
      {steps, "2^31-1", image.size(), false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::vector<ExtremeValue> values = ValuesOf(row.number, image);
    const auto value = std::find_if(values.begin(), values.end(), [&](const ExtremeValue& v) { return v.label == row.label; });
    ASSERT_NE(value, values.end());
    const std::vector<std::uint8_t> changed = WithValue(image, row.number.offset, 4, *value);
    EXPECT_EQ(changed.size(), row.size);
    cRoute loaded;
    EXPECT_EQ(loaded.LoadBytes(changed), row.loads);
    if (row.loads) {
      EXPECT_EQ(&row.number == &name ? loaded.m_strName.size() : loaded.m_vSteps.size(), row.held);
    }
  }
}

TEST_F(StoredNumbers, ShapesDropListIndicesAndKeepKindsAndLongArraysAreSampled) {
  EXPECT_EQ(Number("m_vSteps[0].m_nParam").shape, Number("m_vSteps[2].m_nParam").shape);
  EXPECT_NE(Number("m_vSteps[0].m_nParam").shape, Number("m_vSteps[1].m_nParam").shape);
  // Of one kind, two steps whose operations differ are not alike.
  EXPECT_NE(Number("m_vSteps[0].m_nParam").shape, Number("m_vSteps[3].m_nParam").shape);
  EXPECT_EQ(Number("m_vSteps[1].m_nParam").shape, "m_vSteps[].{7}m_nParam(0,*,3,4,)");
  EXPECT_EQ(Number("m_vSteps[3].m_nOperation").shape, "m_vSteps[].{4}m_nOperation(*,*,3,4,)");
  std::vector<std::string> kept;
  for (const StoredNumber& number : m_Numbers)
    if (number.name.starts_with("m_anLong")) kept.push_back(number.name);
  EXPECT_EQ(kept, (std::vector<std::string>{"m_anLong[0]", "m_anLong[1]", "m_anLong[6]", "m_anLong[11]"}));
  EXPECT_EQ(m_nSkipped, 8u);
}

// A shot: no kind, its pattern and movement select what its other numbers
// mean.
class cAim : public cEdRecordOf<cAim> {
 public:
  std::int8_t m_nPattern = 0;
  std::int8_t m_nMoveKind = 0;
  std::int32_t m_nSpeed = 100;
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nPattern);
    ED_FIELD(m_nMoveKind);
    ED_FIELD(m_nSpeed);
  }
};

// A command: a kind, its parameters kept in its tail, and the shots it holds.
class cOrder : public cEdRecordOf<cOrder> {
 public:
  std::int8_t m_nKind = 4;
  std::int8_t m_nSet = 1;
  std::vector<std::int32_t> m_vParam = std::vector<std::int32_t>(12, 5000);
  std::vector<cAim> m_vAims;
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nKind);
    ED_FIELD(m_nSet);
  }
  void VisitTail(cRecordVisitor& v) override {
    VisitRecordList(v, "m_vAims", m_vAims);
    v.Values("m_vParam", m_vParam.data(), m_vParam.size());
  }
};

// The numbers of a record with a kind: every element of its tail's lists
// (visited after the records they hold) is its own number, none sampled,
// under the kind and the kind's selectors; shots shaped by their own
// pattern and movement, alone.
TEST(StoredNumberShapes, AKindKeepsEveryParameterAndARecordsOwnSelectorsShapeItsNumbers) {
  g_nDataVersion = DATA_VERSION;
  cOrder order;
  order.m_vAims.resize(3);
  order.m_vAims[2].m_nPattern = 2;
  order.m_vAims[1].m_nSpeed = 7;  // not selecting: the same shape
  std::vector<StoredNumber> numbers;
  std::size_t skipped = 0;
  CollectNumbers(order, "", "", numbers, skipped);
  const auto shape = [&](const std::string& name) {
    for (const StoredNumber& number : numbers)
      if (number.name == name) return number.shape;
    throw std::runtime_error("no number " + name);
  };
  std::vector<std::string> params;
  for (const StoredNumber& number : numbers)
    if (number.name.starts_with("m_vParam")) params.push_back(number.name);
  EXPECT_EQ(params.size(), 12u);
  EXPECT_EQ(skipped, 0u);
  const struct {
    const char* name;
    const char* shape;
  } rows[] = {
      {"m_vParam[9]", "{4}m_vParam[9](1,)"},
      {"m_vAims[0].m_nSpeed", "{4}m_vAims[].{Pattern=0,MoveKind=0}m_nSpeed"},
      {"m_vAims[1].m_nSpeed", "{4}m_vAims[].{Pattern=0,MoveKind=0}m_nSpeed"},
      {"m_vAims[2].m_nSpeed", "{4}m_vAims[].{Pattern=2,MoveKind=0}m_nSpeed"},
      {"m_vAims[2].m_nPattern", "{4}m_vAims[].{Pattern=2,MoveKind=0}m_nPattern"},
  };
  for (const auto& row : rows) EXPECT_EQ(shape(row.name), row.shape) << row.name;
  // No other parameter selects: each parameter is swept once for its shape.
  std::set<std::string> met;
  EXPECT_TRUE(MeetsUnmetShape(met, "{4}m_vParam[9]", numbers[0]));
  EXPECT_FALSE(MeetsUnmetShape(met, "{4}m_vParam[9]", numbers[0]));
  // A parameter's shape is swept again for each value of another parameter
  // that selects what it means (an operand, by its operation), and once for
  // a value met before, whatever else the parameters hold.
  const struct {
    int operation, other;
    bool swept;
  } orders[] = {{0, 5000, true}, {0, 5000, false}, {3, 5000, true}, {3, 7, true}, {0, 7, false}, {3, 5000, false}};
  met.clear();
  for (const auto& row : orders) {
    cOrder one;
    one.m_vParam[2] = row.operation;
    one.m_vParam[4] = row.other;
    std::vector<StoredNumber> collected;
    CollectNumbers(one, "", "", collected, skipped);
    const auto operand = std::find_if(collected.begin(), collected.end(),
                                      [](const StoredNumber& number) { return number.name == "m_vParam[9]"; });
    ASSERT_NE(operand, collected.end());
    EXPECT_EQ(MeetsUnmetShape(met, operand->shape, *operand), row.swept) << row.operation << " " << row.other;
  }
  // A record with neither a kind nor a selecting field keeps its plain shape.
  cRoute route;
  numbers.clear();
  CollectNumbers(route, "", "", numbers, skipped);
  EXPECT_EQ(numbers.front().shape, "m_nPlain");
}

TEST(ExtremeValuesTest, EachSizeTakesTheExtremesOfItsWidth) {
  const auto labels = [](int size) {
    std::vector<std::string> out;
    for (const ExtremeValue& value : ExtremeValues(size)) {
      EXPECT_EQ(value.bytes.size(), static_cast<std::size_t>(size)) << value.label;
      out.push_back(value.label);
    }
    return out;
  };
  EXPECT_EQ(labels(4), (std::vector<std::string>{"INT_MIN", "INT_MIN+1", "-1", "2^26", "2^27", "INT_MAX"}));
  EXPECT_EQ(labels(1), (std::vector<std::string>{"0x7F", "0x80", "0xFF"}));
  EXPECT_EQ(ExtremeValues(4)[0].bytes, (std::vector<std::uint8_t>{0, 0, 0, 0x80}));
  EXPECT_EQ(ExtremeValues(2)[1].bytes, (std::vector<std::uint8_t>{0, 0x80}));
}

}  // namespace
