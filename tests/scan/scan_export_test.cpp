/*
 * Checks how scan results are written out. This covers a JSON object per channel and a summary
 * object, CSV rows with the same fields, dvbv5 channel sections, the channel identifier text, and
 * FillSlots, which places the best found channels in a config record's slots and returns the ones
 * left over.
 */
#include "scan/scan_export.h"

#include <gtest/gtest.h>

namespace quadctl::scan {
namespace {

// Builds a channel locked at the demodulation stage with fixed error rates. Its TPS codes {2, 1,
// 0, 3, 1} print as 64QAM, HP 2/3, LP 1/2, guard 1/4 and 8k.
ChannelResult FoundAt(const char* name, int centreKhz, int offsetSteps, double errorHz,
                      double snr) {
  ChannelResult r;
  r.channel = {name, StepsOfKhz(centreKhz), 8};
  r.demod = 2;
  r.found = true;
  r.lockStage = LockStage::Demodulation;
  r.offsetSteps = offsetSteps;
  r.frequencyErrorHz = errorHz;
  r.snrDb = snr;
  r.berViterbi = 2.5e-4;
  r.berReedSolomon = 1e-7;
  r.tps = ScanTps{2, 1, 0, 3, 1};
  r.seconds = 1.6634;
  return r;
}

TEST(ScanExport, JsonCarriesEveryKeyAndTheTpsOnlyForFoundChannels) {
  const ChannelResult found = FoundAt("34", 578000, 0, 166667, 22.04);
  // offsetKhz is offsetSteps * 166.667 plus frequencyErrorHz / 1000, here 0 + 166.667. The seconds
  // value 1.6634 is written to three decimals as 1.663.
  EXPECT_EQ(ChannelJson(found),
            "{\"command\":\"scan\",\"channel\":\"34\",\"frequencyKhz\":578000,\"bandwidthMhz\":8,"
            "\"demod\":2,\"found\":true,\"lockStage\":\"demodulation\",\"offsetKhz\":166.667,"
            "\"snrDb\":22.04,\"berViterbi\":0.00025,\"berReedSolomon\":1e-07,\"digitalGainDb\":0,"
            "\"frequencyErrorHz\":166667,\"timeErrorPpm\":0,\"tps\":{\"constellation\":\"64QAM\","
            "\"codeRateHp\":\"2/3\",\"codeRateLp\":\"1/2\",\"guardInterval\":\"1/4\","
            "\"transmissionMode\":\"8k\"},\"seconds\":1.663}");
  ChannelResult empty;
  empty.channel = {"35", StepsOfKhz(586000), 8};
  empty.demod = 1;
  empty.lockStage = LockStage::Frequency;
  const std::string json = ChannelJson(empty);
  // A channel that was not found has offset 0 and a null tps.
  EXPECT_NE(json.find("\"found\":false,\"lockStage\":\"frequency\",\"offsetKhz\":0,"), json.npos);
  EXPECT_NE(json.find("\"tps\":null,\"seconds\":0}"), json.npos);
  // The Silent outcome is written as "unit_silent" with ok false.
  EXPECT_EQ(SummaryJson({ScanOutcome::Silent, 12, 1, 30.5, {1, 3}}),
            "{\"command\":\"scan\",\"ok\":false,\"outcome\":\"unit_silent\",\"tried\":12,"
            "\"found\":1,\"seconds\":30.5,\"restored\":[1,3]}");
}

TEST(ScanExport, CsvHasTheJsonFieldsAsColumns) {
  EXPECT_EQ(CsvHeader(),
            "channel,frequencyKhz,bandwidthMhz,demod,found,lockStage,offsetKhz,snrDb,berViterbi,"
            "berReedSolomon,digitalGainDb,frequencyErrorHz,timeErrorPpm,constellation,codeRateHp,"
            "codeRateLp,guardInterval,transmissionMode,seconds\n");
  ChannelResult odd = FoundAt("K,1", 578000, -1, -20000, 9.5);
  odd.tps.reset();
  odd.found = false;
  // A name containing a comma is quoted. The offset is -1 step plus -20000 Hz, so -166.667 - 20 =
  // -186.667. With no TPS, its five columns stay empty.
  EXPECT_EQ(CsvRow(odd),
            "\"K,1\",578000,8,2,false,demodulation,-186.667,9.5,0.00025,1e-07,0,-20000,"
            "0,,,,,,1.663\n");
}

TEST(ScanExport, Dvbv5SectionsSitOnTheMultiplexCentreRoundedToTheRaster) {
  ChannelResult notFound;
  // A channel that was not found gets no section.
  notFound.channel = {"21", StepsOfKhz(474000), 8};
  // The unit measures 150 kHz above offset 0: the nearest raster point is +1/6 MHz.
  const std::string text = Dvbv5Text({notFound, FoundAt("34", 578000, 0, 150000, 20)});
  // The frequency is 578000 kHz plus one raster step, given in Hz: 578166667.
  EXPECT_EQ(text,
            "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBT\n\tFREQUENCY = 578166667\n"
            "\tBANDWIDTH_HZ = 8000000\n\tMODULATION = QAM/64\n\tCODE_RATE_HP = 2/3\n"
            "\tCODE_RATE_LP = 1/2\n\tGUARD_INTERVAL = 1/4\n\tTRANSMISSION_MODE = 8K\n"
            "\tHIERARCHY = AUTO\n\tINVERSION = AUTO\n\n");
  // Offset 1 step moves the identifier's frequency to 578.167 MHz.
  EXPECT_EQ(ChannelIdentifier("UHF", FoundAt("34", 578000, 1, 0, 20)),
            "UHF 34 578.167 MHz 64QAM 2/3 1/4 8k");
}

TEST(ScanExport, FillSlotsKeepsTheNineBestInFrequencyOrderAndNamesTheRest) {
  ConfigRecord record;
  record.slots[0].ChannelName = "read back";
  std::vector<ChannelResult> results;
  // S/N runs 20 down to 11 for i = 0 to 9, and i = 10 gets 25. That leaves channels 29 (S/N 12)
  // and 30 (S/N 11) as the two weakest of eleven.
  for (int i = 0; i < 11; ++i) {
    // S/N falls with frequency but for the last one: the two weakest are channels 29 and 30.
    results.push_back(
        FoundAt(std::to_string(21 + i).c_str(), 474000 + 8000 * i, 0, 0, i == 10 ? 25 : 20 - i));
  }
  ChannelResult empty;
  empty.channel = {"99", StepsOfKhz(850000), 8};
  // A channel that was not found sits among the results and takes no slot.
  results.insert(results.begin() + 3, empty);
  const std::vector<ChannelResult> rest = FillSlots(record, "UHF", results);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].channel.name, "29");
  EXPECT_EQ(rest[1].channel.name, "30");
  // Slot 0 keeps what was read back; the nine channels fill slots 1 to 9.
  EXPECT_EQ(record.slots[0].ChannelName, "read back");
  EXPECT_EQ(record.slots[1].ChannelName, "UHF 21 474.000 MHz 64QAM 2/3 1/4 8k");
  EXPECT_EQ(record.slots[8].ChannelName, "UHF 28 530.000 MHz 64QAM 2/3 1/4 8k");
  // Channels 29 and 30 are dropped, so slot 9 holds 31, right after 28 in frequency order.
  EXPECT_EQ(record.slots[9].ChannelName, "UHF 31 554.000 MHz 64QAM 2/3 1/4 8k");
  EXPECT_EQ(FrequencyKhz(record.slots[9]), 554000);
  // The TPS codes are copied into the slot fields as they stand.
  EXPECT_EQ(record.slots[9].FftMode, 1);
  EXPECT_EQ(record.slots[9].GuardInterval, 3);
  EXPECT_EQ(record.slots[9].HpCodeRate, 1);

  ConfigRecord few;
  few.slots[5].ChannelName = "kept";
  // A single result fills slot 1 and returns nothing. Slots it does not reach keep their names.
  EXPECT_TRUE(FillSlots(few, "UHF", {results[0]}).empty());
  EXPECT_EQ(few.slots[1].ChannelName, "UHF 21 474.000 MHz 64QAM 2/3 1/4 8k");
  EXPECT_EQ(few.slots[5].ChannelName, "kept");
}

}  // namespace
}  // namespace quadctl::scan
