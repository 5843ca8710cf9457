// After a good Read Data reply: presence check, then decoding and report of every panel in Read
// Only mode, and the measuring window's lines for the demodulator it shows.
#include "config/settings.h"
#include "link/controller.h"
#include "status/device_name.h"
#include "status/measuring_report.h"
#include "status/presence.h"
#include "status/status_decoder.h"
#include "status/status_report.h"

namespace quadctl::link {

namespace {

IndicatorUpdate Copy(const quadctl::IndicatorUpdate& from) {
  return IndicatorUpdate{from.caption, from.colour, from.tag};
}

PanelReport Copy(const quadctl::PanelReport& from) {
  PanelReport to;
  to.memoLines = from.memoLines;
  to.lockIndicator = Copy(from.lockIndicator);
  to.powerIndicator = Copy(from.powerIndicator);
  for (std::size_t i = 0; i < to.boxes.size() && i < from.boxes.size(); ++i) {
    to.boxes[i] = BoxUpdate{from.boxes[i].selectedIndex, from.boxes[i].text};
  }
  to.useTps = from.useTps;
  to.pulseKiller = from.pulseKiller;
  to.modulationBoxEnabled = from.modulationBoxEnabled;
  to.identifier = from.identifier;
  return to;
}

std::vector<NamedText> Copy(const std::vector<quadctl::NamedText>& from) {
  std::vector<NamedText> to;
  to.reserve(from.size());
  for (const quadctl::NamedText& line : from) to.push_back(NamedText{line.widget, line.text});
  return to;
}

}  // namespace

void Controller::HandOverToDecoding() {
  const PresenceResult presence = DecodePresence(reply_.Bytes());
  state_.PresenceMask = presence.mask;
  const std::array<std::vector<std::string>, 4> memos = PresenceReportMemos(presence);
  for (int d = 1; d <= kDemodCount; ++d) {
    PanelReport report;
    report.memoLines = memos[static_cast<std::size_t>(d - 1)];
    view_.showPanelReport(d, report);
  }
  for (int d = 1; d <= kDemodCount; ++d) {
    if (panel(d).programming_mode) continue;
    const DemodStatus status =
        DecodeStatusBlock(state_.ReadData, d, state_.PresenceMask, state_.measuringDemod,
                          records_[static_cast<std::size_t>(d - 1)]);
    const PanelReport report = Copy(BuildPanelReport(status, formats_));
    if (report.powerIndicator.tag) panel(d).power_tag = *report.powerIndicator.tag;
    view_.showPanelReport(d, report);
    if (d == state_.measuringDemod) ShowMeasuringPart(status);
  }
}

void Controller::ShowMeasuringPart(const DemodStatus& status) {
  MeasuringStatus shown;
  if (!status.present) {
    const MeasuringNoData noData = MeasuringNoDataReport();
    shown.lines = Copy(noData.lines);
    shown.lockPanel = Copy(noData.lockPanel);
    shown.comment = noData.comment;
    view_.showMeasuringStatus(shown);
    return;
  }
  const std::optional<MeasuringReport> report = BuildMeasuringReport(status, formats_);
  if (!report) return;  // standby: the window is not touched
  shown.lines = Copy(report->lines);
  shown.lengthIndicatorTag = report->lengthIndicatorTag;
  shown.snBarPosition = report->snrBarPosition;
  shown.berSample = MeasuringStatus::BerSample{report->viterbiBer,
                                               static_cast<std::int32_t>(report->reedSolomonCount)};
  shown.lockPanel = Copy(report->lockPanel);
  view_.showMeasuringStatus(shown);
}

std::string Controller::LookupName(std::int32_t deviceType) const {
  return LookupDeviceName(deviceType, DefaultSettingsPath(state_.AppDir));
}

}  // namespace quadctl::link
