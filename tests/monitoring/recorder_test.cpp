/*
 * Drives a Recorder with read and reset outcomes and checks both what it keeps in memory and what
 * reaches its files. rows() and events() hold what the latest Record call produced: four rows per
 * read, an event for a reset, and lock_lost or lock_regained when demodulator 2's flags change
 * between reads. A write failure is reported through lastError with the failing path, but the
 * in-memory rows and events are still filled, and the next successful record clears the error.
 * Capture figures go onto the matching demodulator's row and into the trailing CSV columns.
 */
#include "monitoring/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quadctl::monitoring {
namespace {

// All four demodulators are present and powered with 0x0F, except demodulator 2, which takes the
// given flags so a test can drop or restore only its lock.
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
  // Removing leftovers from an earlier run lets the event file start empty, so the line count
  // below is exact.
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
  // Against the earlier 0x0F read, 0x09 on demodulator 2 produces lock_lost, so 0x09 does not
  // count as locked.
  recorder.Record(Read(0x09), 1796723883250);
  ASSERT_EQ(recorder.events().size(), 1u);
  EXPECT_EQ(recorder.events()[0].event, "lock_lost");
  EXPECT_FALSE(recorder.lastError());
  EXPECT_EQ(recorder.EventsPath(0), dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl");
  std::ifstream events(recorder.EventsPath(0));
  std::string line;
  int lines = 0;
  while (std::getline(events, line)) ++lines;
  // Two lines, one per event: the reset's and the lock_lost.
  EXPECT_EQ(lines, 2);

  // The folder turns into a file: the error names it, and recording goes on.
  recorder.Close();
  std::filesystem::remove_all(dir);
  std::ofstream(dir) << "in the way";
  recorder.Record(Read(0x0F), 1796723884250);
  ASSERT_TRUE(recorder.lastError());
  EXPECT_EQ(recorder.lastError()->path, dir);
  // The event is still derived from the change back to 0x0F, even though nothing could be written.
  EXPECT_EQ(recorder.events().size(), 1u);  // lock_regained, though not written
  std::filesystem::remove(dir);
  recorder.Record(Read(0x0F), 1796723885250);
  // Once the path is free again, the next record writes and clears the error.
  EXPECT_FALSE(recorder.lastError());
  std::filesystem::remove_all(dir);
}

TEST(Recorder, ACapturesFiguresGoOnItsDemodulatorsRowOnly) {
  const std::string dir = (std::filesystem::temp_directory_path() / "quadctl_capture").string();
  std::filesystem::remove_all(dir);
  Recorder recorder(dir, "127.0.0.2");
  const CaptureFigures captures[] = {{.demod = 3, .merDb = 27.4, .evmPercent = 3.1}};
  recorder.Record(Read(0x0F), 1796723881250, captures);
  recorder.Close();
  ASSERT_EQ(recorder.rows().size(), 4u);
  // Rows are in demodulator order, so index 2 is demodulator 3, the only one given capture
  // figures.
  EXPECT_EQ(recorder.rows()[2].merDb, 27.4);
  std::ifstream csv(recorder.CsvPath(0));
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  // One header line plus one line per demodulator.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].ends_with(",frequency_khz,mer_db,evm_percent")) << lines[0];
  EXPECT_TRUE(lines[3].ends_with(",27.4,3.1")) << lines[3];
  for (std::size_t i : {1u, 2u, 4u}) EXPECT_TRUE(lines[i].ends_with(",,")) << lines[i];
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quadctl::monitoring
