#include "monitoring/reading.h"

#include <gtest/gtest.h>

#include <clocale>

#include "monitoring/csv_log.h"

namespace quadctl::monitoring {
namespace {

constexpr std::int64_t kTime = 1796723881250;  // 2026-12-08T09:58:01.250Z

// A read of four demodulators: 1 locked with TPS, 2 absent, 3 in standby, 4 unlocked.
link::Outcome GoodRead() {
  link::Outcome o;
  o.cycle = link::CycleKind::Read;
  o.read.emplace();
  for (int d = 1; d <= 4; ++d) {
    DemodStatus& s = o.read->demods[static_cast<std::size_t>(d - 1)];
    s.demodulator = d;
    s.present = d != 2;
    s.powered = d != 3;
    s.lockFlags = d == 4 ? 0x00 : 0x0F;
    s.snrDb = 23.5;
    s.tps = {.constellation = 1,
             .guardInterval = 2,
             .hierarchy = 3,
             .mode8k = true,
             .hpCodeRate = 1,
             .lpCodeRate = 6};
    s.programmed.Frequency = 47;
    s.programmed.RasterSteps = 24;
    s.programmed.RasterDivisor = 60;
    s.window = WindowValues{};
    s.window->viterbiBer = 2.5e-3;
    s.window->reedSolomonCount = 3000;
    s.window->digitalGainDb = -1.25;
    s.window->frequencyErrorHz = 120;
    s.window->timeErrorPpm = 0.5;
  }
  return o;
}

TEST(ReadingRows, GoodReadGivesEachDemodulatorItsFields) {
  const std::vector<LogRow> rows = ReadingRows(GoodRead(), "127.0.0.2", kTime);
  ASSERT_EQ(rows.size(), 4u);
  const LogRow& locked = rows[0];
  EXPECT_EQ(locked.demod, 1);
  EXPECT_EQ(locked.locked, true);
  EXPECT_EQ(locked.constellation, "16QAM");
  EXPECT_EQ(locked.codeRateHp, "2/3");
  EXPECT_EQ(locked.codeRateLp, "h06");
  EXPECT_EQ(locked.guardInterval, "1/8");
  EXPECT_EQ(locked.transmissionMode, "8k");
  // The unit's hierarchy code shares its bits with the guard interval: not logged as one.
  EXPECT_FALSE(locked.hierarchy);
  EXPECT_EQ(locked.frequencyKhz, 474000);
  EXPECT_DOUBLE_EQ(*locked.berReedSolomon, 3e-4);
  EXPECT_EQ(locked.rsCount, 3000u);
  // Programmed 64QAM, HP 5/6 and automatic guard and mode.
  EXPECT_EQ(locked.tpsMismatch, (std::vector<TpsDifference>{{TpsField::Constellation, 1, 2},
                                                            {TpsField::HpCodeRate, 1, 3}}));

  EXPECT_EQ(rows[1].present, false);  // absent: nothing more
  EXPECT_FALSE(rows[1].powered || rows[1].locked || rows[1].snrDb);
  EXPECT_EQ(rows[2].powered, false);  // standby: no lock, no measurement
  EXPECT_FALSE(rows[2].locked || rows[2].snrDb || rows[2].frequencyKhz);
  EXPECT_EQ(rows[3].locked, false);  // unlocked: measured, but no TPS
  EXPECT_TRUE(rows[3].snrDb);
  EXPECT_FALSE(rows[3].constellation || rows[3].hierarchy);
  EXPECT_FALSE(rows[3].tpsMismatch);  // no comparison without TPS lock
}

TEST(ReadingRows, FailedReadGivesFourBareRowsAndOtherCyclesNone) {
  link::Outcome failed;
  failed.cycle = link::CycleKind::Read;
  failed.kind = link::OutcomeKind::NoAnswer;
  const std::vector<LogRow> rows = ReadingRows(failed, "127.0.0.2", kTime);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].demod, 4);
  EXPECT_EQ(CsvLine(rows[3]),
            "2026-12-08T09:58:01.250Z,127.0.0.2,4,no_answer,,,,,,,,,,,,,,,,,,,,,,,\n");

  // The exporter's poll whose Read Data could not be sent gives the same bare rows.
  const auto unsent = FailedReadRows("127.0.0.2", link::OutcomeKind::CommunicationError, kTime);
  for (std::size_t i = 0; i < unsent.size(); ++i) {
    EXPECT_EQ(CsvLine(unsent[i]), "2026-12-08T09:58:01.250Z,127.0.0.2," + std::to_string(i + 1) +
                                      ",communication_error,,,,,,,,,,,,,,,,,,,,,,,\n");
  }

  failed.kind = link::OutcomeKind::Superseded;
  EXPECT_TRUE(ReadingRows(failed, "127.0.0.2", kTime).empty());
  link::Outcome reset;
  reset.cycle = link::CycleKind::Reset;
  EXPECT_TRUE(ReadingRows(reset, "127.0.0.2", kTime).empty());
}

TEST(CsvLine, NumbersUseAPointWhateverTheLocale) {
  // A locale with a decimal comma (scripts/setup-deps generates it). Without it the test would
  // pass in the C locale whatever the writer does.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the locale de_DE.UTF-8 is missing: run scripts/setup-deps";
  const std::string decimalPoint = std::localeconv()->decimal_point;
  const std::string line = CsvLine(ReadingRows(GoodRead(), "127.0.0.2", kTime)[0]);
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_EQ(decimalPoint, ",");
  EXPECT_EQ(line,
            "2026-12-08T09:58:01.250Z,127.0.0.2,1,ok,1,1,1,1,1,1,1,23.5,0.0025,0.0003,3000,-1.25,"
            "120,0.5,16QAM,2/3,h06,1/8,8k,,474000,,\n");
  EXPECT_EQ(CsvHeader().substr(0, 24), "time,unit,demod,outcome,");
}

}  // namespace
}  // namespace quadctl::monitoring
