#include "monitoring/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quadctl::monitoring {
namespace {

link::Outcome Read(std::uint8_t lockFlagsOf2) {
  link::Outcome o;
  o.cycle = link::CycleKind::Read;
  o.read.emplace();
  for (int d = 1; d <= 4; ++d) {
    DemodStatus& s = o.read->demods[static_cast<std::size_t>(d - 1)];
    s.demodulator = d;
    s.present = s.powered = true;
    s.lockFlags = d == 2 ? lockFlagsOf2 : 0x0F;
  }
  return o;
}

TEST(Recorder, ReadsBecomeRowsAndEventsInBothLogsAndAFailedWriteIsKept) {
  const std::string dir = (std::filesystem::temp_directory_path() / "quadctl_recorder").string();
  std::filesystem::remove_all(dir);
  Recorder recorder(dir, "127.0.0.2");
  recorder.Record(Read(0x0F), 1796723881250);
  EXPECT_EQ(recorder.rows().size(), 4u);
  EXPECT_TRUE(recorder.events().empty());
  link::Outcome reset;
  reset.cycle = link::CycleKind::Reset;
  recorder.Record(reset, 1796723882250);
  ASSERT_EQ(recorder.events().size(), 1u);
  EXPECT_TRUE(recorder.rows().empty());
  recorder.Record(Read(0x09), 1796723883250);
  ASSERT_EQ(recorder.events().size(), 1u);
  EXPECT_EQ(recorder.events()[0].event, "lock_lost");
  EXPECT_FALSE(recorder.lastError());
  EXPECT_EQ(recorder.eventsPath(0), dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl");
  std::ifstream events(recorder.eventsPath(0));
  std::string line;
  int lines = 0;
  while (std::getline(events, line)) ++lines;
  EXPECT_EQ(lines, 2);

  // The folder turns into a file: the error names it, and recording goes on.
  recorder.Close();
  std::filesystem::remove_all(dir);
  std::ofstream(dir) << "in the way";
  recorder.Record(Read(0x0F), 1796723884250);
  ASSERT_TRUE(recorder.lastError());
  EXPECT_EQ(recorder.lastError()->path, dir);
  EXPECT_EQ(recorder.events().size(), 1u);  // lock_regained, though not written
  std::filesystem::remove(dir);
  recorder.Record(Read(0x0F), 1796723885250);
  EXPECT_FALSE(recorder.lastError());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quadctl::monitoring
