/*
 * Builds the Read Data reply of a simulated unit, then times the controller consuming it through
 * Measure. Each round first clears the fake view's and link's records and issues ReadCommand,
 * untimed. It then times OnDatagram with the reply followed by Write_T2_Csenget. Because the
 * records are cleared before every round, the report counts read after the last run describe a
 * single run.
 */
#include "read_bench.h"

#include "link_fakes.h"
#include "protocol/messages.h"
#include "unit.h"

namespace quadctl::bench {

std::vector<std::uint8_t> SimulatedReadDataReply() {
  unitsim::UnitConfig config;
  unitsim::Unit unit(config, 0);
  const unitsim::Endpoint controller{0x7F000001u, 56925};
  // Let the simulated reception settle for a while, as a unit that has been running does.
  const std::int64_t now_ms = 60000;
  unit.OnDatagram(BuildReadData(), controller, now_ms);
  // The first queued datagram at least kReadDataReplyLength long is taken as the reply; if none
  // is, the result is empty.
  for (const unitsim::Outgoing& out : unit.TakeDue(now_ms)) {
    if (out.bytes.size() >= kReadDataReplyLength) return out.bytes;
  }
  return {};
}

ReadResult BenchRead(int runs) {
  using link::testing::Bench;
  const std::vector<std::uint8_t> reply = SimulatedReadDataReply();
  Bench b;
  b.state().measuringDemod = 1;
  ReadResult result;
  result.reply_bytes = reply.size();
  result.figures = Measure(
      runs, 5,
      [&] {
        b.view.panelReports.clear();
        b.view.measuringStatuses.clear();
        b.view.statusLines.clear();
        b.link.sent.clear();
        // ReadCommand runs in the untimed part, so the timed step starts with a Read Data exchange
        // already open.
        b.controller.ReadCommand();
      },
      [&] {
        b.controller.OnDatagram(reply);
        b.controller.Write_T2_Csenget();
      });
  result.panel_reports = b.view.panelReports.size();
  result.measuring_reports = b.view.measuringStatuses.size();
  return result;
}

}  // namespace quadctl::bench
