// quadctl-cli report on a folder of logs: its JSON object and when it fails.
#include "apps/quadctl-cli/cli_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "apps/quadctl-cli/cli_options.h"
#include "monitoring/recorder.h"

namespace quadctl::link {
namespace {

constexpr std::int64_t kStartUtcMs = 1796723881250;  // 2026-12-08T09:58:01.250Z

struct CliReport : ::testing::Test {
  // A folder of each case's own: the cases run in parallel, and one's TearDown removed the
  // folder another was reading (seen: "cannot read" in place of "no readings").
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("quadctl_cli_report_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "_" + std::to_string(::getpid())))
                        .string();
  // Both streams are shared by every Run within a case, which is why a case clears `out` between
  // runs.
  std::ostringstream out, err;

  // Two reads of 127.0.0.2 a second apart.
  void SetUp() override {
    // Emptying the folder first keeps readings from an earlier run under the same case name and
    // pid out of the count.
    std::filesystem::remove_all(dir);
    monitoring::Recorder recorder(dir, "127.0.0.2");
    Outcome read;
    read.cycle = CycleKind::Read;
    read.read.emplace();
    for (int d = 1; d <= 4; ++d) read.read->demods[static_cast<std::size_t>(d - 1)].demodulator = d;
    recorder.Record(read, kStartUtcMs);
    // The two readings are one second apart, and both fall before the later --from day used below.
    recorder.Record(read, kStartUtcMs + 1000);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int Run(std::vector<std::string> options, const ReportPngWriter& writePng = {}) {
    options.insert(options.begin(), {"report", "--log-dir", dir});
    const CliOptions o = ParseCliArguments(options);
    // A parse error only marks the case as failed. commands.at(0) still throws if no command was
    // parsed.
    EXPECT_TRUE(o.error.empty()) << o.error;
    return RunReport(o.commands.at(0), writePng, out, err);
  }
};

TEST_F(CliReport, JsonBeginsWithTheKeysOfEveryCommand) {
  EXPECT_EQ(Run({"--json"}), 0) << err.str();
  EXPECT_EQ(out.str().rfind(
                "{\"ok\":true,\"command\":\"report\",\"outcome\":\"ok\",\"logDir\":\"" + dir, 0),
            0u)
      << out.str();
  EXPECT_TRUE(out.str().ends_with("\"errors\":[]}\n")) << out.str();
}

TEST_F(CliReport, AUnitWithoutReadingsIsAFailureWithItsReason) {
  EXPECT_EQ(Run({"--unit", "127.0.0.2"}), 0) << err.str();
  out.str("");
  // `out` was cleared and `err` has been empty so far, so the checks below see only this run's
  // output. In text mode a failure writes nothing to standard output.
  EXPECT_EQ(Run({"--unit", "127.0.0.3"}), 1);
  EXPECT_EQ(err.str(), "quadctl-cli: report: no readings of 127.0.0.3 in " + dir + "\n");
  EXPECT_EQ(out.str(), "");
  // Readings outside the window are none either.
  EXPECT_EQ(Run({"--unit", "127.0.0.2", "--from", "2026-12-09", "--json"}), 1);
  EXPECT_EQ(out.str(),
            "{\"ok\":false,\"command\":\"report\",\"outcome\":\"no_readings\",\"error\":\"no "
            "readings of 127.0.0.2 in " +
                dir + " from 2026-12-09T00:00:00.000Z\"}\n");
}

TEST_F(CliReport, APictureNotWrittenFailsTheReportsObject) {
  const auto refuse = [](const monitoring::ReportRequest&, const monitoring::Report&,
                         const std::string& path) {
    // Returning a message means the picture was not written; returning nullopt would mean success.
    return std::optional<std::string>("cannot write " + path + ": Permission denied");
  };
  EXPECT_EQ(Run({"--json", "--png", "x.png"}, refuse), 1);
  EXPECT_EQ(
      out.str().rfind("{\"ok\":false,\"command\":\"report\",\"outcome\":\"png_not_written\"", 0),
      0u)
      << out.str();
  EXPECT_TRUE(out.str().ends_with(",\"error\":\"cannot write x.png: Permission denied\"}\n"))
      << out.str();
  // Even in JSON mode the reason is also written to standard error.
  EXPECT_EQ(err.str(), "quadctl-cli: report: cannot write x.png: Permission denied\n");
}

}  // namespace
}  // namespace quadctl::link
