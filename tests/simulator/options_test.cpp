// The command line: defaults, every option reaching the unit, and refusals.
#include "options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace unitsim {
namespace {

ParseResult Parse(std::vector<std::string> args) {
  return ParseOptions(args);
}

TEST(Options, DefaultsAreTheUsualUnitOnItsLoopbackAddress) {
  const ParseResult r = Parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(FormatEndpoint(r.options.bind), "127.0.0.2:56925");
  EXPECT_EQ(r.options.unit.identity.device_type, 7316);
  EXPECT_EQ(r.options.unit.identity.version_major, 2);
  EXPECT_EQ(r.options.unit.identity.version_minor, 5);
  EXPECT_EQ(r.options.run_seconds, 0);
}

TEST(Options, ValuesReachTheUnitInBothSpellings) {
  // Mixes the `--opt=value` and `--opt value` spellings in a single command line.
  const ParseResult r = Parse({"--address=127.1.2.3",
                               "--port",
                               "0",
                               "--type",
                               "7402",
                               "--version",
                               "3.12",
                               "--output=3",
                               "--absent",
                               "2,4",
                               "--base-fault",
                               "--run-seconds",
                               "5",
                               "--wrong-tag",
                               "--no-load-ack",
                               "--delay",
                               "read,query:70",
                               "--garbage-ms",
                               "250",
                               "--log",
                               "x"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(FormatEndpoint(r.options.bind), "127.1.2.3:0");
  EXPECT_EQ(r.options.unit.identity.device_type, 7402);
  EXPECT_EQ(r.options.unit.identity.version_minor, 12);
  // `--output` is one-based on the command line, so `--output=3` gives output_index 2.
  EXPECT_EQ(r.options.unit.output_index, 2);
  // `--absent 2,4` marks the zero-based entries 1 and 3.
  EXPECT_EQ(r.options.unit.absent, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_TRUE(r.options.unit.base_fault);
  EXPECT_TRUE(r.options.unit.faults.wrong_read_tag);
  // `--no-load-ack` is recorded as dropping replies to Load Data.
  EXPECT_TRUE(r.options.unit.faults.For(Command::kLoadData).drop);
  // One `--delay` can name several commands. Commands it does not name keep a delay of 0.
  EXPECT_EQ(r.options.unit.faults.For(Command::kReadData).delay_ms, 70);
  EXPECT_EQ(r.options.unit.faults.For(Command::kQuery).delay_ms, 70);
  EXPECT_EQ(r.options.unit.faults.For(Command::kEnableOn).delay_ms, 0);
  EXPECT_EQ(r.options.unit.faults.garbage_period_ms, 250);
  EXPECT_EQ(r.options.log_path, "x");
}

TEST(Options, NonLoopbackAddressesAreRefusedAndMarkedForExitStatusTwo) {
  for (const char* address : {"10.123.13.101", "0.0.0.0", "128.0.0.1", "192.168.1.1"}) {
    const ParseResult r = Parse({"--address", address});
    EXPECT_NE(r.error, "") << address;
    EXPECT_TRUE(r.not_loopback) << address;
  }
  // Malformed addresses are errors too, but they are not counted as non-loopback.
  for (const char* address : {"localhost", "127.0.0", "127.0.0.256", "127.0.0.1.", "", "1271"}) {
    const ParseResult r = Parse({"--address", address});
    EXPECT_NE(r.error, "") << address;
    EXPECT_FALSE(r.not_loopback) << address;
  }
}

TEST(Options, BadValuesAndUnknownOptionsAreErrors) {
  // Each argument list must produce an error: out-of-range values, missing values, malformed
  // lists, unknown options, and a value given to a flag.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--port", "65536"},
           {"--port"},
           {"--version", "2"},
           {"--output", "5"},
           {"--absent", "0"},
           {"--absent", "1,,2"},
           {"--drop", "everything"},
           {"--frobnicate"},
           {"--base-fault=1"},
       }) {
    EXPECT_NE(Parse(args).error, "") << args[0];
  }
}

TEST(Options, HelpNamesEveryOption) {
  const std::string help = HelpText();
  for (const char* option : {"--address",     "--port",      "--type",           "--version",
                             "--output",      "--absent",    "--base-fault",     "--seed",
                             "--run-seconds", "--reset-ms",  "--stream-seconds", "--burst",
                             "--drop",        "--delay",     "--short",          "--wrong-header",
                             "--duplicate",   "--wrong-tag", "--no-load-ack",    "--garbage-ms",
                             "--log",         "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
    // Only `--help` and the three fault flags take no value. Every other option given alone must
    // report "needs a value".
    const bool takes_value =
        std::string(option) != "--help" && std::string(option) != "--base-fault" &&
        std::string(option) != "--wrong-tag" && std::string(option) != "--no-load-ack";
    if (takes_value) {
      EXPECT_NE(Parse({option}).error.find("needs a value"), std::string::npos) << option;
    } else {
      EXPECT_EQ(Parse({option}).error, "") << option;
    }
  }
  // Every command except the last in the Command enum must be named in the help text.
  for (int c = 0; c < kCommandCount - 1; ++c) {
    EXPECT_NE(help.find(CommandName(static_cast<Command>(c))), std::string::npos);
  }
}

// The whole --help text, byte for byte: it is built from the option table, and a row moved,
// a wrapped help line or a changed column would otherwise pass unnoticed.
TEST(Options, HelpTextIsTheCommittedText) {
  // Opened in binary mode so the comparison is byte for byte, with no newline translation.
  std::ifstream in(UNITSIM_HELP_GOLDEN, std::ios::binary);
  ASSERT_TRUE(in) << UNITSIM_HELP_GOLDEN;
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(HelpText(), golden.str());
}

}  // namespace
}  // namespace unitsim
