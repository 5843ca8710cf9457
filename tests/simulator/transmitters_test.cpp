// Transmitters on air: the option text, and a demodulator locking only near one, in stages, with
// what the controller then decodes from the status block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/program_encoder.h"
#include "options.h"
#include "protocol/messages.h"
#include "status/status_decoder.h"
#include "unit_harness.h"

namespace unitsim::testing {
namespace {

using quadctl::DemodStatus;

// The frequency, time and TPS lock bits together; a clean demodulation reads 0x0F, one bit more.
constexpr uint8_t kFrequencyTimeTps = 0x07;

// Writes `text` into the system temp directory and returns the path; the temporary stream is
// closed at the end of the statement, so the file is complete before any parse reads it.
std::string WriteFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Transmitters come out in the order given: the first option, then the file's lines with its
// comment and blank line skipped, then the last option.
TEST(TransmitterOptions, TextAndFileGiveTheTransmittersWithTheirDefaults) {
  const std::string file = WriteFile("unitsim_tx_good.txt",
                                     "# a site\n\n  474166.667  # raster +1\n"
                                     "177500:bw=7,constellation=16qam,mode=2K,guard=1/8\n");
  const ParseResult r = ParseOptions({"--transmitter", "506000", "--transmitters", file,
                                      "--transmitter=858000:hp=3/4,lp=7/8,snr=17.25,bw=6"});
  ASSERT_EQ(r.error, "");
  const auto& on_air = r.options.unit.transmitters;
  ASSERT_EQ(on_air.size(), 4u);
  // A bare frequency in kHz takes every default field of Transmitter.
  EXPECT_EQ(on_air[0], Transmitter{.frequency_hz = 506000000});  // 8 MHz 64QAM 2/3 1/2 1/4 8k 22
  // 474166.667 kHz is kept to the hertz: 474166667 Hz.
  EXPECT_EQ(on_air[1].frequency_hz, 474166667);
  // 16qam maps to 1, guard 1/8 to 2, and 2K in capitals to mode_8k false.
  EXPECT_EQ(on_air[2], (Transmitter{.frequency_hz = 177500000,
                                    .bandwidth_mhz = 7,
                                    .constellation = 1,
                                    .guard_interval = 2,
                                    .mode_8k = false}));
  // hp 3/4 maps to code 2 and lp 7/8 to code 4; the fractional snr is kept as written.
  EXPECT_EQ(on_air[3], (Transmitter{.frequency_hz = 858000000,
                                    .bandwidth_mhz = 6,
                                    .hp_code_rate = 2,
                                    .lp_code_rate = 4,
                                    .snr_db = 17.25}));
}

TEST(TransmitterOptions, RefusalsNameTheValueAndTheFileLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"49999", "50000..860000 kHz"},
      {"860000.001", "50000..860000 kHz"},
      {"474000.0001", "at most three decimals"},
      {"-474000", "50000..860000 kHz"},
      {"474000:bw=5", "unknown bw '5'"},
      {"474000:constellation=256QAM", "unknown constellation '256QAM'"},
      {"474000:hp=4/5", "unknown hp '4/5'"},
      {"474000:guard=1/2", "unknown guard '1/2'"},
      {"474000:mode=4k", "unknown mode '4k'"},
      {"474000:snr=24.5", "snr expects dB 0..24"},
      {"474000:power=10", "unknown field 'power'"},
      {"474000:", "'' is not FIELD=VALUE"},
      {"474000:bw=8,", "'' is not FIELD=VALUE"},
  };
  for (const auto& [text, expected] : bad) {
    const ParseResult r = ParseOptions({"--transmitter", text});
    // Every refusal starts with the option name and the offending text, followed by ": ".
    EXPECT_NE(r.error.find(std::string("--transmitter ") + text + ": "), std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find(expected), std::string::npos) << text << " gave " << r.error;
  }
  const std::string file =
      WriteFile("unitsim_tx_bad.txt", "# site\n474000\n\n482000:mode=8k,guard=1/5\n490000\n");
  EXPECT_EQ(ParseOptions({"--transmitters", file}).error,
            "--transmitters " + file + " line 4: unknown guard '1/5' (1/32, 1/16, 1/8, 1/4)");
  // An unreadable path is refused rather than taken as empty.
  EXPECT_NE(ParseOptions({"--transmitters", file + ".missing"}).error.find("cannot be read"),
            std::string::npos);
}

// A unit with `on_air`, whose demodulators can be programmed and read as the controller does.
class OnAir {
 public:
  // Transmitters are added to the config before the harness is built from it; a text that does not
  // parse fails the test.
  explicit OnAir(std::vector<std::string> transmitters, UnitConfig config = {})
      : harness_(WithTransmitters(std::move(config), transmitters)) {}

  // Programs `demod` to ten_mhz * 10 MHz + steps * 1/6 MHz, as a scan would: Use TPS on,
  // automatic mode and guard interval.
  void Program(int demod, int32_t ten_mhz, int32_t steps, int32_t bandwidth_code = 0) {
    // Every other record and slot stays zero; only this demodulator's panel is in programming
    // mode, so only its block is taken by the unit.
    quadctl::ConfigRecords records{};
    // `demod` is 1-based while the records are indexed from 0.
    quadctl::ChannelSlot& slot = records[static_cast<std::size_t>(demod - 1)].slots[0];
    slot.Frequency = ten_mhz;
    slot.RasterSteps = steps;
    slot.Bandwidth = bandwidth_code;
    quadctl::PanelFactsSet panels{};
    panels[static_cast<std::size_t>(demod - 1)].programming_mode = true;
    harness_.Send(quadctl::BuildLoadData(quadctl::EncodeProgramData(records, panels, 46100.25)));
  }

  DemodStatus Read(int demod) {
    // Each read asks the unit for a fresh reply and decodes the block of `demod` from its payload.
    const std::vector<uint8_t> reply = harness_.Ask(quadctl::BuildReadData());
    const std::span<const uint8_t> data(reply);
    return quadctl::DecodeStatusBlock(data.subspan(quadctl::kReadDataPayloadOffset), demod, 0x0F);
  }

  // Reads every 10 ms from now on; the milliseconds until `demod` shows all of `flags`, -1 if
  // not within `limit_ms`. A stage once reached is never lost on the way.
  int64_t MsUntil(int demod, uint8_t flags, int64_t limit_ms = 2000) {
    uint8_t reached = 0;
    // The first read happens before any time passes, and the harness clock is not rewound, so
    // successive calls each count from where the previous one stopped.
    for (int64_t ms = 0; ms <= limit_ms; ms += 10, harness_.Advance(10)) {
      const uint8_t now = Read(demod).lockFlags;
      // Every flag seen at the previous read must still be set now.
      EXPECT_EQ(now & reached, reached) << "a stage was lost at " << ms << " ms";
      reached = now;
      if ((now & flags) == flags) return ms;
    }
    return -1;
  }

  UnitHarness& harness() { return harness_; }

 private:
  static UnitConfig WithTransmitters(UnitConfig config, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      EXPECT_EQ(AddTransmitter(config.transmitters, text), "");
    }
    return config;
  }

  UnitHarness harness_;
};

TEST(TransmitterLock, LocksInStagesAndReportsTheTransmittersTpsSnrAndOffset) {
  // 1/6 MHz above 474 MHz, where a scan programs the channel's centre with no offset.
  OnAir unit({"474166.667:constellation=16QAM,hp=3/4,lp=5/6,guard=1/8,mode=2k,snr=18"});
  // The unit runs for 5 s first; the timings below count from the programming, not from start-up.
  unit.harness().Advance(5000);
  unit.Program(1, 47, 24);
  EXPECT_EQ(unit.Read(1).lockFlags, 0);
  const int64_t frequency_ms = unit.MsUntil(1, quadctl::kLockFrequencyRecovery);
  // Each call counts from where the last stopped, so the sums are times since programming; e.g.
  // frequency at 200 ms and 300 ms more until time lock gives time_ms 500.
  const int64_t time_ms = unit.MsUntil(1, quadctl::kLockTimeRecovery) + frequency_ms;
  const int64_t tps_ms = unit.MsUntil(1, kFrequencyTimeTps) + time_ms;
  EXPECT_GT(frequency_ms, 0);
  EXPECT_GT(time_ms, frequency_ms);
  EXPECT_GT(tps_ms, time_ms);
  // The full TPS lock of a 2k transmitter lands between 600 and 800 ms.
  EXPECT_GE(tps_ms, 600);
  EXPECT_LE(tps_ms, 800) << "2k takes the shorter half";

  const DemodStatus s = unit.Read(1);
  EXPECT_EQ(s.lockFlags, 0x0F) << "16QAM 3/4 at 18 dB demodulates cleanly";
  EXPECT_EQ(s.tps.constellation, 1);
  EXPECT_EQ(s.tps.hpCodeRate, 2);
  EXPECT_EQ(s.tps.lpCodeRate, 3);
  EXPECT_EQ(s.tps.guardInterval, 2);
  EXPECT_FALSE(s.tps.mode8k);
  EXPECT_NEAR(s.snrDb, 18.0, 0.6);
  // Tuned to 470 MHz + 24 × 1/6 MHz = 474 MHz, so a transmitter at 474166.667 kHz is about +166667
  // Hz off.
  EXPECT_NEAR(s.window->frequencyErrorHz, 166667.0, 7.0) << "the transmitter minus the tuning";
  EXPECT_EQ(s.carrierOffsetCode, 2) << "+167 kHz";
}

TEST(TransmitterLock, LockTimesSpreadOverTheDocumentedRange) {
  // Twelve seeds for each mode, each on a fresh unit, so the lock time varies with the seed.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    for (const char* mode : {"2k", "8k"}) {
      UnitConfig config;
      config.seed = seed;
      OnAir unit({std::string("474000:mode=") + mode}, config);
      unit.Program(1, 47, 24);
      const int64_t ms = unit.MsUntil(1, kFrequencyTimeTps);
      // 8k locks within 800..1000 ms, 2k within 600..800 ms.
      EXPECT_GE(ms, std::string(mode) == "8k" ? 800 : 600) << "seed " << seed << " " << mode;
      EXPECT_LE(ms, std::string(mode) == "8k" ? 1000 : 800) << "seed " << seed << " " << mode;
    }
  }
}

TEST(TransmitterLock, OnlyWithinTheCaptureRangeAndOfTheSameBandwidth) {
  struct Case {
    const char* transmitter;
    int32_t steps;  // above 470 MHz, 1/6 MHz each
    int32_t bandwidth_code;
    bool locks;
    double error_hz;
    int carrier_offset_code;  // the nearest 1/6 MHz step: 1 -167 kHz, 4 +333 kHz
  };
  // The cases put the capture range at ±300 kHz from the tuning; the offset codes seen are 1 -167
  // kHz, 2 +167 kHz, 3 -333 kHz and 4 +333 kHz.
  const Case cases[] = {
      {"474300", 24, 0, true, 300000.0, 4},   // the upper edge of the capture range
      {"473700", 24, 0, true, -300000.0, 3},  // the lower edge
      {"474300.001", 24, 0, false, 0.0, 0},   // just outside
      {"474000", 25, 0, true, -166667.0, 1},  // tuned a step above: the error is negative
      {"474000", 26, 0, false, 0.0, 0},       // two steps, 333 kHz: too far
      {"474000:bw=7", 24, 0, false, 0.0, 0},  // a 7 MHz transmitter, tuned for 8 MHz
      {"474000:bw=7", 24, 1, true, 0.0, 0},   // and tuned for 7 MHz
      {"474000", 24, 2, false, 0.0, 0},       // an 8 MHz transmitter, tuned for 6 MHz
  };
  for (const Case& c : cases) {
    // A second transmitter at 490 MHz is on air in every case, some 16 MHz from any tuning used
    // here.
    OnAir unit({c.transmitter, "490000"});
    unit.Program(1, 47, c.steps, c.bandwidth_code);
    // 1500 ms is past the longest lock time of 1000 ms seen above.
    unit.harness().Advance(1500);
    const DemodStatus s = unit.Read(1);
    const std::string what = std::string(c.transmitter) + " at step " + std::to_string(c.steps);
    if (c.locks) {
      EXPECT_EQ(s.lockFlags & kFrequencyTimeTps, kFrequencyTimeTps) << what;
      EXPECT_NEAR(s.window->frequencyErrorHz, c.error_hz, 7.0) << what;
      EXPECT_EQ(s.carrierOffsetCode, c.carrier_offset_code) << what;
    } else {
      EXPECT_EQ(s.lockFlags, 0) << what;
      // Without lock the S/N reads exactly 0 dB.
      EXPECT_EQ(s.snrDb, 0.0) << what;
    }
  }
}

TEST(TransmitterLock, ProgrammingOrResettingStartsTheLockAgainForThatDemodulatorOnly) {
  UnitConfig config;
  config.reset_silence_ms = 200;
  // Demodulators 1 and 2 leave the factory on 474 and 498 MHz.
  OnAir unit({"474000", "498000"}, config);
  // 1200 ms is past the 8k lock time of up to 1000 ms for both factory channels.
  unit.harness().Advance(1200);
  ASSERT_EQ(unit.Read(1).lockFlags & kFrequencyTimeTps, kFrequencyTimeTps);
  ASSERT_EQ(unit.Read(2).lockFlags & kFrequencyTimeTps, kFrequencyTimeTps);

  // Programming restarts the lock even when the channel is unchanged, while demodulator 2 keeps
  // its lock.
  unit.Program(1, 47, 24);  // the same channel again
  EXPECT_EQ(unit.Read(1).lockFlags, 0);
  EXPECT_EQ(unit.Read(2).lockFlags & kFrequencyTimeTps, kFrequencyTimeTps);
  EXPECT_GE(unit.MsUntil(1, kFrequencyTimeTps), 600);

  unit.harness().Send(quadctl::BuildAllReset());
  // Advancing exactly the reset silence brings the unit back to answering reads.
  unit.harness().Advance(200);
  EXPECT_EQ(unit.Read(2).lockFlags, 0) << "locking again after the reset";
  EXPECT_GE(unit.MsUntil(2, kFrequencyTimeTps), 600);
}

TEST(TransmitterLock, ScheduledConditionsActOnTopOfTheTransmitter) {
  UnitConfig config;
  // The assertions below expect these entries to unlock demodulator 1, set demodulator 2 to 9.5 dB
  // and make it report QPSK.
  for (const char* entry : {"0-:unlock=1", "0-:snr=2:9.5", "0-:tps=2:constellation=qpsk"}) {
    ASSERT_EQ(AddScheduleEntry(config.schedule, entry), "");
  }
  OnAir unit({"474000", "498000:constellation=16QAM,hp=1/2"}, config);
  unit.harness().Advance(1500);
  EXPECT_EQ(unit.Read(1).lockFlags, 0);
  const DemodStatus s = unit.Read(2);
  EXPECT_EQ(s.lockFlags & kFrequencyTimeTps, kFrequencyTimeTps);
  EXPECT_NEAR(s.snrDb, 9.5, 0.2);
  EXPECT_EQ(s.tps.constellation, 0);
  // hp=1/2 of the transmitter gives code 0, left untouched by the schedule.
  EXPECT_EQ(s.tps.hpCodeRate, 0) << "what the schedule leaves is the transmitter's";
  EXPECT_EQ(unit.Read(3).lockFlags, 0) << "522 MHz: nothing on air";
}

}  // namespace
}  // namespace unitsim::testing
