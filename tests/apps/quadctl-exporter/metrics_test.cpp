/*
 * Checks what BuildMetricFamilies makes of unit snapshots and of the exporter's own status, by
 * serializing the families with prometheus-cpp's TextSerializer and searching the text for exact
 * series lines. Each test starts from Unit(), sets only the fields under test, and checks both the
 * series that must appear and those that must not, the latter by find returning npos.
 */
#include "apps/quadctl-exporter/metrics.h"

#include <gtest/gtest.h>
#include <prometheus/text_serializer.h>

namespace quadctl::exporter {
namespace {

std::string Exposition(const std::vector<UnitSnapshot>& units) {
  return prometheus::TextSerializer().Serialize(BuildMetricFamilies(units));
}

UnitSnapshot Unit(const std::string& name) {
  UnitSnapshot unit;
  // Only the configuration is set; the address string and 0x7F000002 name the same host.
  unit.config = UnitConfig{name, "127.0.0.2", 0x7F000002, 47311, 1, {}};
  return unit;
}

TEST(MetricsTest, ASilentUnitHasOnlyItsPollMetricsAndCounters) {
  UnitSnapshot unit = Unit("site-a");
  // Index 1 of polls comes out as outcome no_answer, and CommunicationError's slot as send_error.
  unit.polls[1] = 3;
  unit.polls[static_cast<std::size_t>(link::OutcomeKind::CommunicationError)] = 2;
  // Milliseconds become seconds: 3000 ms on row 0 is exported as 3 for demod 1, since the label
  // counts from 1.
  unit.covered[0] = {3000, 3000, 0};
  const std::string text = Exposition({unit});
  EXPECT_NE(text.find("quadctl_unit_up{unit=\"site-a\"} 0"), std::string::npos);
  EXPECT_NE(text.find("quadctl_unit_info{unit=\"site-a\",address=\"127.0.0.2\",type=\"\",name=\"\","
                      "controller_version=\"\"} 1"),
            std::string::npos);
  EXPECT_NE(text.find("quadctl_unit_polls_total{unit=\"site-a\",outcome=\"no_answer\"} 3"),
            std::string::npos);
  // The log's "communication_error", under the label the counter has always had.
  EXPECT_NE(text.find("quadctl_unit_polls_total{unit=\"site-a\",outcome=\"send_error\"} 2"),
            std::string::npos);
  EXPECT_NE(text.find("quadctl_demod_unavailable_seconds_total{unit=\"site-a\",demod=\"1\"} 3"),
            std::string::npos);
  // Without demodulator rows, no per-demodulator state series is exported.
  EXPECT_EQ(text.find("quadctl_demod_present"), std::string::npos);
  EXPECT_EQ(text.find("quadctl_demod_locked"), std::string::npos);
}

TEST(MetricsTest, DemodulatorSeriesFollowWhatTheLastPollFound) {
  UnitSnapshot unit = Unit("u");
  unit.up = true;
  std::array<monitoring::LogRow, 4> rows;
  rows[0].present = true;
  rows[0].powered = true;
  // Not locked, yet the TPS decoder is: only the tps_decoder stage shows 1, and no time_recovery
  // stage appears.
  rows[0].locked = false;
  rows[0].tpsDecoderLock = true;
  rows[0].snrDb = 21.25;
  rows[0].berReedSolomon = 3e-4;
  // Exported as 474000000 Hz.
  rows[0].frequencyKhz = 474000;
  rows[0].constellation = "16QAM";
  rows[0].codeRateHp = "2/3";
  rows[0].codeRateLp = "1/2";
  rows[0].guardInterval = "1/8";
  rows[0].transmissionMode = "8k";
  // A single differing field makes the mismatch series 1.
  rows[0].tpsMismatch = std::vector<TpsDifference>{{TpsField::Constellation, 1, 2}};
  rows[1].present = true;
  rows[1].powered = false;  // standby: present, powered, locked only
  // An SNR on an unpowered row is not exported, as checked below.
  rows[1].snrDb = 5;
  rows[2].present = false;
  unit.demods = rows;
  const std::string text = Exposition({unit});
  for (const char* line : {
           "quadctl_demod_lock{unit=\"u\",demod=\"1\",stage=\"tps_decoder\"} 1",
           "quadctl_demod_snr_db{unit=\"u\",demod=\"1\"} 21.25",
           "quadctl_demod_ber_reed_solomon{unit=\"u\",demod=\"1\"} 0.0003",
           "quadctl_demod_frequency_hz{unit=\"u\",demod=\"1\"} 474000000",
           // The whole series: no hierarchy, whose bits in the block are not known.
           "\nquadctl_demod_tps_info{unit=\"u\",demod=\"1\",constellation=\"16QAM\","
           "code_rate_hp=\"2/3\",code_rate_lp=\"1/2\",guard_interval=\"1/8\","
           "transmission_mode=\"8k\"} 1\n",
           "quadctl_demod_tps_mismatch{unit=\"u\",demod=\"1\"} 1",
           "quadctl_demod_powered{unit=\"u\",demod=\"2\"} 0",
           "quadctl_demod_present{unit=\"u\",demod=\"3\"} 0",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("quadctl_demod_snr_db{unit=\"u\",demod=\"2\"}"), std::string::npos);
  EXPECT_EQ(text.find("stage=\"time_recovery\""), std::string::npos);
  EXPECT_EQ(text.find("hierarchy"), std::string::npos);
}

// Limits only where the demodulator should be receiving, and only those the file set.
TEST(MetricsTest, ThresholdsOfPresentAndPoweredDemodulatorsOnly) {
  UnitSnapshot unit = Unit("u");
  unit.up = true;
  std::array<monitoring::LogRow, 4> rows;
  rows[0].present = rows[0].powered = rows[0].locked = true;
  rows[1].present = rows[1].powered = true;  // unlocked, still expected to receive
  rows[2].present = true;                    // standby
  rows[3].powered = true;                    // absent
  unit.demods = rows;
  // The same limits go to all four rows; 18.5 comes out as min_snr_db and 2e-4 as
  // max_ber_reed_solomon, and an unset limit gives no series.
  unit.config.thresholds.fill(Thresholds{18.5, std::nullopt, 2e-4, std::nullopt});
  // Index 1 is demod 2, so 30000 appears as max_frequency_error_hz there and nowhere else.
  unit.config.thresholds[1].maxFrequencyErrorHz = 30000;
  const std::string text = Exposition({unit});
  for (const char* line : {
           "quadctl_demod_threshold{unit=\"u\",demod=\"1\",quantity=\"min_snr_db\"} 18.5\n",
           "quadctl_demod_threshold{unit=\"u\",demod=\"1\",quantity=\"max_ber_reed_solomon\"} "
           "0.0002\n",
           "quadctl_demod_threshold{unit=\"u\",demod=\"2\",quantity=\"max_frequency_error_hz\"} "
           "30000\n",
           "# TYPE quadctl_demod_threshold gauge\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("quantity=\"min_mer_db\""), std::string::npos);
  EXPECT_EQ(text.find("demod=\"1\",quantity=\"max_frequency_error_hz\""), std::string::npos);
  // Demod 3 is present but unpowered and demod 4 powered but absent: neither gets limits.
  EXPECT_EQ(text.find("quadctl_demod_threshold{unit=\"u\",demod=\"3\""), std::string::npos);
  EXPECT_EQ(text.find("quadctl_demod_threshold{unit=\"u\",demod=\"4\""), std::string::npos);
  // A silent unit has no demodulator to compare.
  unit.demods.reset();
  EXPECT_EQ(Exposition({unit}).find("quadctl_demod_threshold"), std::string::npos);
}

// What each value is, as the measuring window and the help name it.
TEST(MetricsTest, HelpTextsSayWhatTheValuesAre) {
  UnitSnapshot unit = Unit("u");
  unit.up = true;
  std::array<monitoring::LogRow, 4> rows;
  rows[0].present = rows[0].powered = rows[0].locked = true;
  rows[0].berViterbi = 2e-3;
  rows[0].berReedSolomon = 1e-7;
  unit.demods = rows;
  const std::string text = Exposition({unit});
  for (const char* line : {
           "# HELP quadctl_demod_ber_viterbi BER before Viterbi decoding (v)\n",
           "# HELP quadctl_demod_ber_reed_solomon BER before Reed-Solomon decoding (r)\n",
           "# HELP quadctl_demod_locked 1 when time and frequency recovery are both locked",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(MetricsTest, TheExportersOwnState) {
  ExporterStatus status;
  status.capturesWaiting = 3;
  // dropped is indexed by DropReason; a reason left at zero still gets its series, as
  // unknown_source 0 shows.
  status.dropped[static_cast<std::size_t>(DropReason::Late)] = 7;
  status.lastReloadSuccessful = false;
  status.lastReloadSuccessSeconds = 1700000000.5;
  const std::string text =
      prometheus::TextSerializer().Serialize(BuildMetricFamilies({Unit("u")}, status));
  for (const std::string line : {
           "quadctl_exporter_build_info{version=\"" QUADCTL_VERSION "\"} 1\n",
           "quadctl_exporter_config_last_reload_successful 0\n",
           "quadctl_exporter_config_last_reload_success_timestamp_seconds 1700000000.5\n",
           "quadctl_exporter_captures_waiting 3\n",
           "quadctl_exporter_dropped_datagrams_total{reason=\"late\"} 7\n",
           "quadctl_exporter_dropped_datagrams_total{reason=\"unknown_source\"} 0\n",
           "# TYPE quadctl_exporter_dropped_datagrams_total counter\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(MetricsTest, PollDurationBucketsAreCumulative) {
  UnitSnapshot unit = Unit("u");
  // 0.0007 falls in le=0.001; 0.003 first in le=0.005, which counts both; 0.4 exceeds 0.25, so
  // that bucket stays 2; +Inf counts all 3.
  unit.pollDuration.Observe(0.0007);
  unit.pollDuration.Observe(0.003);
  unit.pollDuration.Observe(0.4);
  const std::string text = Exposition({unit});
  EXPECT_NE(text.find("quadctl_unit_poll_duration_seconds_bucket{unit=\"u\",le=\"0.001\"} 1"),
            std::string::npos);
  EXPECT_NE(text.find("quadctl_unit_poll_duration_seconds_bucket{unit=\"u\",le=\"0.005\"} 2"),
            std::string::npos);
  EXPECT_NE(text.find("quadctl_unit_poll_duration_seconds_bucket{unit=\"u\",le=\"0.25\"} 2"),
            std::string::npos);
  EXPECT_NE(text.find("quadctl_unit_poll_duration_seconds_bucket{unit=\"u\",le=\"+Inf\"} 3"),
            std::string::npos);
}

}  // namespace
}  // namespace quadctl::exporter
