/*
 * Checks that each of the four read outcome kinds named by OutcomeName parses back to itself and
 * that an unknown name is rejected. It also pins the lock test and the Reed-Solomon error-rate
 * floor.
 */
#include "monitoring/log_row.h"

#include <gtest/gtest.h>

#include "monitoring/definitions.h"

namespace quadctl::monitoring {
namespace {

TEST(LogRow, OutcomeNamesReadBack) {
  for (link::OutcomeKind o :
       {link::OutcomeKind::Ok, link::OutcomeKind::NoAnswer, link::OutcomeKind::UnknownMessage,
        link::OutcomeKind::CommunicationError}) {
    EXPECT_EQ(ParseReadOutcome(link::OutcomeName(o)), o);
  }
  // The name "superseded" is not one of the four read outcomes, so parsing it gives an empty
  // result rather than some fallback kind.
  EXPECT_FALSE(ParseReadOutcome("superseded"));
}

TEST(Definitions, LockedNeedsBothRecoveryBitsAndRHasAFloor) {
  EXPECT_TRUE(Locked(0x06));
  // 0x0D has more bits set than 0x06 and still does not count as locked.
  EXPECT_FALSE(Locked(0x0D));  // TPS and demodulation good without time recovery
  // Zero counts are held at a 1e-7 floor rather than 0, while 3000 counts give 3e-4.
  EXPECT_DOUBLE_EQ(ReedSolomonBer(0), 1e-7);
  EXPECT_DOUBLE_EQ(ReedSolomonBer(3000), 3e-4);
}

}  // namespace
}  // namespace quadctl::monitoring
