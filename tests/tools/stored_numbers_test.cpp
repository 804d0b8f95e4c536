// The extreme-value sweep's view of a record: every stored number with its
// name and shape, found at its place in the saved image, and none where the
// writer does not store what the number holds.
#include "sweep/stored_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/record/record.h"

namespace {

class cStep : public cEdRecordOf<cStep> {
 public:
  std::int8_t m_nKind = 0;
  std::int16_t m_nParam = 0;
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nKind);
    ED_FIELD(m_nParam);
  }
};

class cRoute : public cEdRecordOf<cRoute> {
 public:
  std::int32_t m_nPlain = 0;
  std::int32_t m_nBounded = 0;  // the writer keeps it within 0..9
  double m_dSpeed = 0;
  std::int32_t m_anLong[12] = {};
  std::vector<cStep> m_vSteps;
  void DeclareFields(int) override {
    ClearTables();
    ED_FIELD(m_nPlain);
    ED_FIELD(m_nBounded);
    ED_FIELD(m_dSpeed);
  }
  bool Load(cDataReader& f) override {
    return cEdRecord::Load(f) && f.Read(m_anLong, sizeof m_anLong) && LoadRecordList(f, m_vSteps);
  }
  void Save(cDataWriter& f) override {
    m_nBounded = std::clamp(m_nBounded, 0, 9);
    cEdRecord::Save(f);
    f.Write(m_anLong, sizeof m_anLong);
    SaveRecordList(f, m_vSteps);
  }
  void VisitTail(cRecordVisitor& v) override {
    v.Values("m_anLong", m_anLong, 12);
    VisitRecordList(v, "m_vSteps", m_vSteps);
  }
};

class StoredNumbers : public testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    m_Route.m_vSteps.resize(3);
    m_Route.m_vSteps[0].m_nKind = m_Route.m_vSteps[2].m_nKind = 4;
    m_Route.m_vSteps[1].m_nKind = 7;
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
              {"m_vSteps[1].m_nKind", 1}, {"m_vSteps[2].m_nParam", 2}};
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

TEST_F(StoredNumbers, ANumberTheWriterBoundsHasNoPlace) {
  EXPECT_EQ(Locate(Number("m_nBounded")), -1);
  EXPECT_EQ(m_Route.m_nBounded, 0);  // and keeps its value
}

TEST_F(StoredNumbers, ShapesDropListIndicesAndKeepKindsAndLongArraysAreSampled) {
  EXPECT_EQ(Number("m_vSteps[0].m_nParam").shape, Number("m_vSteps[2].m_nParam").shape);
  EXPECT_NE(Number("m_vSteps[0].m_nParam").shape, Number("m_vSteps[1].m_nParam").shape);
  EXPECT_EQ(Number("m_vSteps[1].m_nParam").shape, "m_vSteps[].{7}m_nParam");
  std::vector<std::string> kept;
  for (const StoredNumber& number : m_Numbers)
    if (number.name.starts_with("m_anLong")) kept.push_back(number.name);
  EXPECT_EQ(kept, (std::vector<std::string>{"m_anLong[0]", "m_anLong[1]", "m_anLong[6]", "m_anLong[11]"}));
  EXPECT_EQ(m_nSkipped, 8u);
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
