// After a good Read Data reply: presence check, then decoding and report of every panel in Read
// Only mode, and the measuring window's lines for the demodulator it shows.
#include "config/settings.h"
#include "link/controller.h"
#include "status/device_name.h"
#include "status/measuring_report.h"
#include "status/status_decoder.h"
#include "status/status_report.h"

namespace quadctl::link {

void Controller::HandOverToDecoding(const ReadReply& reply) {
  state_.PresenceMask = reply.presence.mask;
  const std::array<std::vector<std::string>, 4> memos = PresenceReportMemos(reply.presence);
  for (int d = 1; d <= kDemodCount; ++d) {
    PanelReport report;
    report.memoLines = memos[static_cast<std::size_t>(d - 1)];
    view_.ShowPanelReport(d, report);
  }
  // The outcome carries every demodulator with its measuring values, whatever its panel shows.
  const ReadResult& result = reply.read;
  for (int d = 1; d <= kDemodCount; ++d) {
    if (Panel(d).programming_mode) continue;
    const DemodStatus& status = result.demods[static_cast<std::size_t>(d - 1)];
    WriteBackToSlot0(status, records_[static_cast<std::size_t>(d - 1)]);
    const PanelReport report = BuildPanelReport(status, formats_);
    if (report.powerIndicator.tag) Panel(d).power_tag = *report.powerIndicator.tag;
    view_.ShowPanelReport(d, report);
    if (d == state_.measuringDemod) ShowMeasuringPart(status);
  }
  if (Outcome* outcome = Current()) outcome->read = result;
}

void Controller::ShowMeasuringPart(const DemodStatus& status) {
  MeasuringStatus shown;
  if (!status.present) {
    const MeasuringNoData noData = MeasuringNoDataReport();
    shown.lines = noData.lines;
    shown.lockPanel = noData.lockPanel;
    shown.comment = noData.comment;
    if (feed_ != nullptr) feed_->ShowMeasuringStatus(shown);
    return;
  }
  const std::optional<MeasuringReport> report = BuildMeasuringReport(status, formats_);
  if (!report) return;  // standby: the window is not touched
  shown.lines = report->lines;
  shown.lengthIndicatorTag = report->lengthIndicatorTag;
  shown.snBarPosition = report->snrBarPosition;
  shown.berSample = MeasuringStatus::BerSample{report->viterbiBer,
                                               static_cast<std::int32_t>(report->reedSolomonCount)};
  shown.lockPanel = report->lockPanel;
  if (feed_ != nullptr) feed_->ShowMeasuringStatus(shown);
}

std::string Controller::LookupName(std::int32_t deviceType) const {
  return LookupDeviceName(deviceType, DefaultSettingsPath(state_.AppDir));
}

}  // namespace quadctl::link
