/*
 * Tests the exporter's units-file parser and three helpers. ParseUnitsFile turns YAML text into an
 * ExporterConfig, or into an error string that starts with "line N: field path:".
 * DescribeUnitChanges summarises a reload, SendRefusal decides which IPv4 targets are refused, and
 * ParseDurationMs reads compound durations. Every ParseUnitsFile call here passes true as its
 * second argument. Successful parses are checked field by field, while error cases compare only a
 * prefix of the message.
 */
#include "apps/quadctl-exporter/units_file.h"

#include <gtest/gtest.h>

namespace quadctl::exporter {
namespace {

TEST(UnitsFileTest, ReadsTheExampleWithDefaults) {
  // Defaults at work: site-b gives no port, so it takes controllerPort, which is 56925 when the
  // file sets none. Also, 1m30s adds up to 60000 + 30000 = 90000 ms.
  const UnitsFileResult r = ParseUnitsFile(
      "poll_interval: 2s\n"
      "query_interval: 1m30s\n"
      "device_names:\n"
      "  7316: Quad\n"
      "units:\n"
      "  - name: site-a\n"
      "    address: 127.0.0.2\n"
      "    port: 47311\n"
      "  - name: site-b\n"
      "    address: 127.0.0.3\n",
      true);
  ASSERT_TRUE(r.config) << r.error;
  EXPECT_EQ(r.config->pollIntervalMs, 2000);
  EXPECT_EQ(r.config->queryIntervalMs, 90000);
  EXPECT_EQ(r.config->controllerPort, 56925);
  EXPECT_EQ(r.config->deviceNames.at(7316), "Quad");
  ASSERT_EQ(r.config->units.size(), 2u);
  EXPECT_EQ(r.config->units[0].ipv4, 0x7F000002u);
  EXPECT_EQ(r.config->units[0].port, 47311);
  EXPECT_EQ(r.config->units[1].port, 56925);
  EXPECT_EQ(r.config->units[1].line, 9);
}

TEST(UnitsFileTest, ErrorsNameTheLineAndTheField) {
  const std::string head = "units:\n  - name: a\n    address: 127.0.0.2\n";
  const std::pair<std::string, std::string> cases[] = {
      {head + "  - name: a\n    address: 127.0.0.3\n",
       "line 4: units[1].name: \"a\" is named twice"},
      {head + "  - name: b\n    address: 127.0.0.2\n",
       "line 5: units[1].address: \"127.0.0.2\" is listed twice"},
      {head + "  - name: b\n    address: 10.123.13.101\n",
       "line 5: units[1].address: \"10.123.13.101\": outside 127.0.0.0/8"},
      {head + "  - name: b\n    address: 127.0.0\n",
       "line 5: units[1].address: \"127.0.0\" is not an IPv4"},
      {head + "  - name: b\n    address: 127.0.0.3\n    port: 70000\n", "line 6: units[1].port:"},
      {head + "  - name: b\n    adress: 127.0.0.3\n", "line 5: units[1].adress: unknown field"},
      {head + "  - name: b\n", "line 4: units[1].address: missing"},
      {"poll_interval: 1 s\n" + head, "line 1: poll_interval: \"1 s\" is not a duration"},
      {"poll_interval: 10ms\n" + head, "line 1: poll_interval: \"10ms\" is shorter than 100ms"},
      {head + "    capture: [1, 5]\n", "line 4: units[0].capture: \"5\" is not a demodulator"},
      {head + "    capture: [2, 2]\n", "line 4: units[0].capture: demodulator 2 is listed twice"},
      {"units: []\n", "line 1: units: the list of units is empty"},
      {"units: site-a\n", "line 1: units: expected a list of units"},
      {"capture_interval: 9999ms\n" + head, "line 1: capture_interval: \"9999ms\" is shorter"},
      {"poll_interval: 1s\n", "line 1: units: missing"},
      {head + "  - name: [b\n", "line 5"},
  };
  // Only the first expected.size() characters are compared, so each case fixes the line, the field
  // path and the start of the reason, and nothing after that.
  for (const auto& [text, expected] : cases) {
    const UnitsFileResult r = ParseUnitsFile(text, true);
    EXPECT_FALSE(r.config) << text;
    EXPECT_EQ(r.error.substr(0, expected.size()), expected) << text;
  }
}

// These are the lowest values the test expects to pass. In the error table, 10ms polling fails
// against the 100ms bound and 9999ms capture fails as shorter, so 100ms and 10s are accepted as
// exact bounds.
TEST(UnitsFileTest, TheShortestDurationsAreAccepted) {
  const UnitsFileResult r = ParseUnitsFile(
      "poll_interval: 100ms\nquery_interval: 1s\ncapture_interval: 10s\n"
      "units:\n  - name: a\n    address: 127.0.0.2\n",
      true);
  ASSERT_TRUE(r.config) << r.error;
  EXPECT_EQ(r.config->pollIntervalMs, 100);
  EXPECT_EQ(r.config->queryIntervalMs, 1000);
  EXPECT_EQ(r.config->captureIntervalMs, 10000);
}

// The fleet's limits, a unit's over them and a demodulator's over its unit's; only the BER limit
// has a default.
TEST(UnitsFileTest, ThresholdsLayerFleetUnitAndDemodulator) {
  // Fleet values apply first, then a unit's thresholds, then a demodulator's entry under demods.
  // An empty {} entry inherits everything, just as a demodulator that is not listed does.
  const UnitsFileResult r = ParseUnitsFile(
      "thresholds:\n"
      "  min_snr_db: 18\n"
      "  max_frequency_error_hz: 5e4\n"
      "units:\n"
      "  - name: city\n"
      "    address: 127.0.0.2\n"
      "  - name: rural\n"
      "    address: 127.0.0.3\n"
      "    thresholds:\n"
      "      min_snr_db: 12.5\n"
      "      max_ber_reed_solomon: 1e-4\n"
      "      demods:\n"
      "        3: {min_snr_db: 20, min_mer_db: 24}\n"
      "        4: {}\n",
      true);
  ASSERT_TRUE(r.config) << r.error;
  // thresholds is indexed by demodulator number minus one, so rural[2] is demodulator 3.
  const auto& city = r.config->units[0].thresholds;
  const auto& rural = r.config->units[1].thresholds;
  for (const Thresholds& t : city) {
    // Fields go in the order minimum SNR, minimum MER, maximum Reed-Solomon BER, maximum frequency
    // error. The fleet sets no MER, so it stays empty for every city demodulator.
    EXPECT_EQ(t, (Thresholds{18.0, std::nullopt, kQefBerReedSolomon, 5e4}));
  }
  // rural overrides SNR and BER but keeps the fleet's 5e4 frequency limit. Its listed-but-empty
  // demodulator 4 ends up equal to the unlisted demodulator 1.
  EXPECT_EQ(rural[0], (Thresholds{12.5, std::nullopt, 1e-4, 5e4}));
  EXPECT_EQ(rural[3], rural[0]);
  // Demodulator 3 lays its own SNR of 20 and MER of 24 over the unit's values and inherits the
  // rest.
  EXPECT_EQ(rural[2], (Thresholds{20.0, 24.0, 1e-4, 5e4}));

  const UnitsFileResult bare =
      ParseUnitsFile("units:\n  - name: a\n    address: 127.0.0.2\n", true);
  ASSERT_TRUE(bare.config) << bare.error;
  // With no thresholds anywhere, only the BER default remains, 2e-4. The city expectation names
  // the same default kQefBerReedSolomon.
  EXPECT_EQ(bare.config->units[0].thresholds[1],
            (Thresholds{std::nullopt, std::nullopt, 2e-4, std::nullopt}));
}

TEST(UnitsFileTest, ImpossibleThresholdsNameTheLineAndTheField) {
  const std::string unit = "units:\n  - name: a\n    address: 127.0.0.2\n    thresholds:\n";
  // Non-finite values such as inf and .nan count as not a number. SNR must lie within 0 to 60 dB,
  // BER within 0 to 1, and frequency error must not be negative. Demodulator keys must be 1 to 4
  // and may appear only once.
  const std::pair<std::string, std::string> cases[] = {
      {"thresholds:\n  min_snr: 18\n" + unit + "      {}\n",
       "line 2: thresholds.min_snr: unknown field"},
      {"thresholds:\n  min_snr_db: -3\n" + unit + "      {}\n",
       "line 2: thresholds.min_snr_db: \"-3\" is outside 0 to 60 dB"},
      {"thresholds:\n  max_ber_reed_solomon: 2\n" + unit + "      {}\n",
       "line 2: thresholds.max_ber_reed_solomon: \"2\" is outside 0 to 1"},
      {"thresholds:\n  min_mer_db: 18dB\n" + unit + "      {}\n",
       "line 2: thresholds.min_mer_db: \"18dB\" is not a number"},
      {"thresholds:\n  min_mer_db: .nan\n" + unit + "      {}\n",
       "line 2: thresholds.min_mer_db: \".nan\" is not a number"},
      {"thresholds: 18\n" + unit + "      {}\n", "line 1: thresholds: expected limits"},
      {unit + "      max_frequency_error_hz: inf\n",
       "line 5: units[0].thresholds.max_frequency_error_hz: \"inf\" is not a number"},
      {unit + "      max_frequency_error_hz: -1\n",
       "line 5: units[0].thresholds.max_frequency_error_hz: \"-1\" is outside"},
      {unit + "      demods:\n        5: {min_snr_db: 20}\n",
       "line 6: units[0].thresholds.demods.5: not a demodulator (1 to 4)"},
      {unit + "      demods:\n        2: {min_snr_db: 20}\n        2: {min_snr_db: 21}\n",
       "line 7: units[0].thresholds.demods.2: listed twice"},
      {unit + "      demods:\n        2: {max_snr_db: 20}\n",
       "line 6: units[0].thresholds.demods.2.max_snr_db: unknown field"},
      {unit + "      demods:\n        2: {min_snr_db: 99}\n",
       "line 6: units[0].thresholds.demods.2.min_snr_db: \"99\" is outside 0 to 60 dB"},
      {unit + "      demods: [2]\n", "line 5: units[0].thresholds.demods: expected demodulator"},
      {unit + "      demods:\n        2: 20\n", "line 6: units[0].thresholds.demods.2: expected"},
      {unit + "      min_snr_db: [1, 2]\n",
       "line 5: units[0].thresholds.min_snr_db: expected a single value"},
  };
  for (const auto& [text, expected] : cases) {
    const UnitsFileResult r = ParseUnitsFile(text, true);
    EXPECT_FALSE(r.config) << text;
    EXPECT_EQ(r.error.substr(0, expected.size()), expected) << text;
  }
}

// A unit that moves (same name, another address) loses its counters: removed and added.
TEST(UnitsFileTest, AReloadNamesTheUnitsAddedRemovedAndKept) {
  // Units are matched by name and packed address. b keeps its name and address text but its ipv4
  // changes, so it counts as both removed and added. a changed only its capture list, so it is
  // kept.
  ExporterConfig before;
  before.units = {UnitConfig{"a", "127.0.0.2", 0x7F000002, 47311, 3, {}},
                  UnitConfig{"b", "127.0.0.3", 0x7F000003, 47311, 6, {}}};
  ExporterConfig after = before;
  after.units[0].capture = {1};
  after.units[1].ipv4 = 0x7F000004;
  after.units.push_back(UnitConfig{"c", "127.0.0.5", 0x7F000005, 47311, 9, {}});
  EXPECT_EQ(DescribeUnitChanges(before, after), "2 added (b, c), 1 removed (b), 1 kept (a)");
  EXPECT_EQ(DescribeUnitChanges(after, after), "0 added, 0 removed, 3 kept (a, b, c)");
  ExporterConfig fleet;
  // Twelve new units show how a list is cut: ten names, then "and 2 more". An empty list drops its
  // parentheses, as "0 kept" shows.
  for (int i = 0; i < 12; ++i) {
    fleet.units.push_back(UnitConfig{"u" + std::to_string(i), "", 0x7F000100u + i, 1, 0, {}});
  }
  EXPECT_EQ(DescribeUnitChanges(before, fleet),
            "12 added (u0, u1, u2, u3, u4, u5, u6, u7, u8, u9 and 2 more), 2 removed (a, b), "
            "0 kept");
}

TEST(UnitsFileTest, NeverSendsToMulticastBroadcastOrThisNetwork) {
  EXPECT_EQ(SendRefusal(0x0A7B0D65, false), "");  // allowed without the loopback switch
  EXPECT_NE(SendRefusal(0x0A7B0D65, true), "");
  EXPECT_NE(SendRefusal(0xEF000001, false), "");  // 239.0.0.1
  // The all-ones broadcast and the all-zero address are refused even with the switch off.
  EXPECT_NE(SendRefusal(0xFFFFFFFF, false), "");
  EXPECT_NE(SendRefusal(0x00000000, false), "");
  EXPECT_EQ(SendRefusal(0x7F0000FE, true), "");
}

TEST(UnitsFileTest, Durations) {
  EXPECT_EQ(ParseDurationMs("250ms"), 250);
  // Units combine within one string: 3600000 + 120000 + 3000 = 3723000 ms.
  EXPECT_EQ(ParseDurationMs("1h2m3s"), 3'723'000);
  EXPECT_EQ(ParseDurationMs("1d"), 86'400'000);
  // Each of these gives an empty optional: empty text, a number without a unit, a unit without a
  // number, an unknown unit, a sign, a fraction, and a value too large for the result.
  for (const char* bad : {"", "1", "s", "1x", "-1s", "1.5s", "99999999999999999999d"}) {
    EXPECT_FALSE(ParseDurationMs(bad)) << bad;
  }
}

}  // namespace
}  // namespace quadctl::exporter
