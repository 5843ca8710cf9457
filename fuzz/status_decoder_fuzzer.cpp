// Any bytes as a Read Data reply: presence check, the four block decodes with their write-back,
// and every report text built from what came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/regional_formats.h"
#include "status/measuring_report.h"
#include "status/presence.h"
#include "status/status_decoder.h"
#include "status/status_report.h"

namespace {

// The data part follows a 32-byte head in the reply, as far as the decoder cares.
constexpr std::size_t kHeadSize = 32;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quadctl;
  const std::span<const std::uint8_t> reply(data, size);
  const PresenceResult presence = DecodePresence(reply);
  const auto memos = PresenceReportMemos(presence);
  for (int i = 0; i < 4; ++i) Require(memos[i].empty() != presence.reportDue[i]);

  const auto read_data = size > kHeadSize ? reply.subspan(kHeadSize) : reply.subspan(size);
  const FixedRegionalFormats formats(size > 1 && (data[1] & 1) ? ',' : '.');
  ConfigRecords records{};
  const DemodStatuses statuses = DecodeStatusBlocks(read_data, presence.mask);
  for (int demod = 1; demod <= 4; ++demod) {
    const ConfigRecord before = records[demod - 1];
    const DemodStatus& status = statuses[demod - 1];
    WriteBackToSlot0(status, records[demod - 1]);
    Require(status.present == presence.IsPresent(demod));
    Require(status.window.has_value() == (status.present && status.powered));
    if (!status.present) Require(records[demod - 1] == before);
    Require(status.carrierOffsetCode >= 0 && status.carrierOffsetCode <= 10);
    Require(status.channelName.size() <= kChannelNameSize);
    const PanelReport panel = BuildPanelReport(status, formats);
    Require(panel.powerIndicator.tag == (status.powered ? 1 : 0));
    if (const auto window = BuildMeasuringReport(status, formats)) {
      Require(window->snrBarPosition >= 0 && window->snrBarPosition <= kSnrBarMaximum);
      Require(window->viterbiBer > 0);
      Require(window->reedSolomonCount <= 126975u);
    }
  }
  return 0;
}
