#include "protocol/tps_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::protocol {
namespace {

TEST(TpsCodes, EveryNamedCodeRoundTripsBothWays) {
  for (const TpsName& entry : kTpsNames) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(TpsCodeName(entry.field, entry.code), entry.name);
    EXPECT_EQ(TpsNameCode(entry.field, entry.name), entry.code);
  }
}

// The names are what the log, the metrics and the memo line carry: each field's codes run from 0
// without a gap, and the first code past them has no name.
TEST(TpsCodes, EachFieldNamesItsCodesInOrder) {
  const struct {
    TpsField field;
    std::vector<std::string_view> names;
  } fields[] = {
      {TpsField::Constellation, {"QPSK", "16QAM", "64QAM"}},
      {TpsField::CodeRate, {"1/2", "2/3", "3/4", "5/6", "7/8"}},
      {TpsField::GuardInterval, {"1/32", "1/16", "1/8", "1/4"}},
      {TpsField::TransmissionMode, {"2k", "8k"}},
  };
  std::size_t total = 0;
  for (const auto& f : fields) {
    for (std::size_t code = 0; code < f.names.size(); ++code) {
      EXPECT_EQ(TpsCodeName(f.field, static_cast<int>(code)), f.names[code]);
    }
    EXPECT_EQ(TpsCodeName(f.field, static_cast<int>(f.names.size())), std::nullopt);
    total += f.names.size();
  }
  EXPECT_EQ(kTpsNames.size(), total);
}

TEST(TpsCodes, CodesWithoutANameAreRefused) {
  EXPECT_EQ(TpsCodeName(TpsField::Constellation, 3), std::nullopt);  // reserved
  EXPECT_EQ(TpsCodeName(TpsField::CodeRate, 7), std::nullopt);       // received, no rate
  EXPECT_EQ(TpsCodeName(TpsField::GuardInterval, 4), std::nullopt);  // programmed automatic
  EXPECT_EQ(TpsCodeName(TpsField::TransmissionMode, 2), std::nullopt);
  EXPECT_EQ(TpsCodeName(TpsField::Constellation, -1), std::nullopt);
}

TEST(TpsCodes, NamesAreTakenOnlyAsWrittenAndOnlyInTheirField) {
  EXPECT_EQ(TpsNameCode(TpsField::Constellation, "16qam"), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::Constellation, ""), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::CodeRate, " 1/2"), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::CodeRate, "1/3"), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::TransmissionMode, "8K"), std::nullopt);
  // A guard interval's name is no code rate, though both are fractions.
  EXPECT_EQ(TpsNameCode(TpsField::CodeRate, "1/4"), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::GuardInterval, "1/2"), std::nullopt);
  EXPECT_EQ(TpsNameCode(TpsField::GuardInterval, "QPSK"), std::nullopt);
}

}  // namespace
}  // namespace quadctl::protocol
