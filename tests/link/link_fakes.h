// A fake clock driving fake timers, a fake socket with a scriptable unit behind it, a fake
// receive library and a view that records what the operator would see. No sleeps: time moves
// only through Bench::Advance.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/regional_formats.h"
#include "link/controller.h"

namespace quadctl::link::testing {

using ByteVec = std::vector<std::uint8_t>;

class FakeTimers : public TimerService {
 public:
  struct Slot {
    bool active = false;
    int interval = 0;
    long long due = 0;
  };
  long long now = 0;
  std::array<Slot, kTimerCount + 1> slots{};
  std::vector<std::pair<long long, std::string>> log;  // "start T2 50", "stop T3"

  void Start(TimerId id, int intervalMs) override {
    Slot& s = slots[Index(id)];
    s.active = true;
    s.interval = intervalMs;
    s.due = now + intervalMs;
    log.emplace_back(now, "start T" + std::to_string(Index(id)) + " " + std::to_string(intervalMs));
  }
  void Stop(TimerId id) override { slots[Index(id)].active = false; }
  bool IsActive(TimerId id) const override { return slots[Index(id)].active; }
  int interval(TimerId id) const { return slots[Index(id)].interval; }

  static std::size_t Index(TimerId id) { return static_cast<std::size_t>(id); }
};

// The socket. Each send asks `unit` for the replies it makes, each after a delay in ms.
class FakeLink : public Link {
 public:
  struct Sent {
    long long at = 0;
    ByteVec bytes;
    std::string host;
    std::uint16_t port = 0;
  };
  struct Reply {
    int delayMs = 0;
    ByteVec bytes;
  };
  const long long* now = nullptr;
  bool active = false;
  bool failActivate = false;
  bool failSend = false;
  // Fails the sends whose first bytes match (for a cycle's later steps).
  std::function<bool(const ByteVec&)> failIf;
  std::function<std::vector<Reply>(const ByteVec&)> unit;
  std::vector<Sent> sent;
  std::vector<std::pair<long long, ByteVec>> pending;  // delivery time, datagram
  int activations = 0;

  bool Activate(std::uint16_t) override {
    if (failActivate) return false;
    active = true;
    ++activations;
    return true;
  }
  void Deactivate() override { active = false; }
  bool IsActive() const override { return active; }
  bool Send(std::span<const std::uint8_t> bytes, const std::string& host,
            std::uint16_t port) override {
    ByteVec copy(bytes.begin(), bytes.end());
    if (failSend || (failIf && failIf(copy))) return false;
    sent.push_back({*now, copy, host, port});
    if (unit) {
      for (Reply& r : unit(copy)) pending.emplace_back(*now + r.delayMs, std::move(r.bytes));
    }
    return true;
  }
  // Replies also reach a closed socket's owner only if it is open at delivery time.
  void Inject(long long at, ByteVec bytes) { pending.emplace_back(at, std::move(bytes)); }
};

class FakeReceiver : public SampleReceiver {
 public:
  bool isBound = true;
  std::int32_t startResult = 0;
  std::deque<ByteVec> datagrams;  // handed out one per receive; then `whenEmpty`
  std::int32_t whenEmpty = 0;
  std::vector<std::string> calls;
  long long* now = nullptr;  // receive() advances it by the wait when nothing is left

  bool Bound() const override { return isBound; }
  std::int32_t StartReceive(std::uint32_t bindAddress, std::int32_t port, std::int32_t slotSize,
                            std::int32_t slotCount, std::int32_t timeLimitMs) override {
    calls.push_back("start " + std::to_string(bindAddress) + " " + std::to_string(port) + " " +
                    std::to_string(slotSize) + " " + std::to_string(slotCount) + " " +
                    std::to_string(timeLimitMs));
    return startResult;
  }
  std::int32_t Receive(std::span<std::uint8_t> buffer, std::uint32_t waitMs) override {
    calls.push_back("receive " + std::to_string(buffer.size()) + " " + std::to_string(waitMs));
    if (datagrams.empty()) return whenEmpty;
    ByteVec d = std::move(datagrams.front());
    datagrams.pop_front();
    const std::size_t n = std::min(d.size(), buffer.size());
    std::copy(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin());
    return static_cast<std::int32_t>(n);
  }
  std::int32_t StopReceive() override {
    calls.push_back("stop");
    return 0;
  }
};

// Records both windows' parts; the measuring part is also handed on to `next` when set (the
// measuring window's logic).
class RecordingView : public MainView, public MeasuringFeed {
 public:
  const long long* now = nullptr;
  MeasuringFeed* next = nullptr;
  std::vector<std::pair<long long, std::string>> statusLines;
  std::string typeLabel = "Type:";
  std::string nameLabel = "Name:";
  std::string controllerLabel = "NQ-Net Controller:";
  std::vector<Rgb> mainActivity;
  std::vector<Rgb> measuringActivity;
  std::vector<std::pair<Rgb, bool>> resetIndicator;
  std::vector<std::pair<long long, bool>> windowEnabled;
  std::optional<bool> asiVisible;
  std::optional<int> pressedOutput;
  std::vector<bool> monitoring;
  std::vector<std::pair<int, PanelReport>> panelReports;
  std::vector<std::string> measuringComments;
  std::vector<std::string> outputLabels;
  std::vector<MeasuringStatus> measuringStatuses;
  std::vector<std::pair<std::size_t, std::size_t>> captures;  // bytes, samples
  int capturesStarted = 0;
  int firstLayouts = 0;

  std::string Status() const { return statusLines.empty() ? "Comment" : statusLines.back().second; }

  void ApplyFirstLayout() override { ++firstLayouts; }
  void SetStatusLine(const std::string& text) override { statusLines.emplace_back(*now, text); }
  void SetConnectionLabels(const ConnectionLabels& labels) override {
    if (labels.type) typeLabel = *labels.type;
    if (labels.name) nameLabel = *labels.name;
    if (labels.controller) controllerLabel = *labels.controller;
  }
  void SetActivityIndicator(Rgb colour) override { mainActivity.push_back(colour); }
  void SetResetIndicator(Rgb colour, bool enabled) override {
    resetIndicator.emplace_back(colour, enabled);
  }
  void SetMainWindowEnabled(bool enabled) override { windowEnabled.emplace_back(*now, enabled); }
  void SetOutputSelector(const OutputSelectorView& s) override {
    if (s.asiVisible) asiVisible = s.asiVisible;
    if (s.pressedOutput) pressedOutput = s.pressedOutput;
  }
  void ShowMonitoringMode(bool on) override { monitoring.push_back(on); }
  void ShowPanelReport(int demod, const PanelReport& report) override {
    panelReports.emplace_back(demod, report);
  }
  void SetMeasuringActivity(Rgb colour) override {
    measuringActivity.push_back(colour);
    if (next != nullptr) next->SetMeasuringActivity(colour);
  }
  void SetMeasuringMonitoring(bool on) override {
    if (next != nullptr) next->SetMeasuringMonitoring(on);
  }
  void SetMeasuringComment(const std::string& text) override {
    measuringComments.push_back(text);
    if (next != nullptr) next->SetMeasuringComment(text);
  }
  void SetMeasuringOutputLabel(const std::string& text) override {
    outputLabels.push_back(text);
    if (next != nullptr) next->SetMeasuringOutputLabel(text);
  }
  void ShowMeasuringStatus(const MeasuringStatus& status) override {
    measuringStatuses.push_back(status);
    if (next != nullptr) next->ShowMeasuringStatus(status);
  }
  void CaptureStarted() override {
    ++capturesStarted;
    if (next != nullptr) next->CaptureStarted();
  }
  void ShowConstellationCapture(std::size_t bytes,
                                const quadctl::ConstellationCapture& decoded) override {
    captures.emplace_back(bytes, decoded.samples.size());
    if (next != nullptr) next->ShowConstellationCapture(bytes, decoded);
  }
};

// The controller with all fakes wired, at time 0, addressed to a loopback unit.
struct Bench {
  ConfigRecords records{};
  FixedRegionalFormats formats{'.'};
  FakeTimers timers;
  FakeLink link;
  FakeReceiver receiver;
  RecordingView view;
  Controller controller{records, formats, timers, link, receiver, view};
  std::vector<Outcome> outcomes;  // every outcome handed over, in order

  Bench() {
    link.now = &timers.now;
    view.now = &timers.now;
    receiver.now = &timers.now;
    controller.setMeasuringFeed(&view);
    controller.setMonotonicClock([this] { return timers.now; });
    controller.AddOutcomeListener([this](const Outcome& o) { outcomes.push_back(o); });
    controller.state().DeviceAddress = "127.0.0.9";
    controller.setClock([] { return LocalDateTime{2026, 12, 7, 12, 0, 0, 0}; });
  }

  ControllerState& state() { return controller.state(); }
  long long Now() const { return timers.now; }

  // Lets a running capture poll until it ends.
  void FinishCapture() {
    while (controller.captureRunning()) Advance(kCapturePollMs);
  }

  // Moves time forward to now + ms, delivering datagrams and firing timers in time order
  // (a datagram due at the same instant as a tick arrives first).
  void Advance(long long ms) {
    const long long end = timers.now + ms;
    for (;;) {
      long long next = end + 1;
      for (const auto& p : link.pending) next = std::min(next, p.first);
      for (const auto& s : timers.slots) {
        if (s.active) next = std::min(next, s.due);
      }
      if (next > end) break;
      timers.now = next;
      if (DeliverDue()) continue;
      FireDue();
    }
    timers.now = end;
  }

 private:
  bool DeliverDue() {
    for (std::size_t i = 0; i < link.pending.size(); ++i) {
      if (link.pending[i].first != timers.now) continue;
      ByteVec bytes = std::move(link.pending[i].second);
      link.pending.erase(link.pending.begin() + static_cast<std::ptrdiff_t>(i));
      if (link.active) controller.OnDatagram(bytes);
      return true;
    }
    return false;
  }
  void FireDue() {
    for (std::size_t i = 1; i < timers.slots.size(); ++i) {
      FakeTimers::Slot& s = timers.slots[i];
      if (!s.active || s.due != timers.now) continue;
      s.due = timers.now + s.interval;  // a repeating timer; the handler may stop or restart it
      controller.OnTimer(static_cast<TimerId>(i));
      return;
    }
  }
};

// A 25-byte answer: header, device type in bytes 16-17, version in 23-24, output mask in byte 8.
inline ByteVec ShortAnswer(const std::string& header, int deviceType, std::uint8_t major,
                           std::uint8_t minor, std::uint8_t outputMask = 0x01,
                           std::size_t length = 25) {
  ByteVec b(length, 0);
  for (std::size_t i = 0; i < header.size() && i < b.size(); ++i) b[i] = header[i];
  if (b.size() > 24) {
    b[8] = outputMask;
    b[16] = static_cast<std::uint8_t>(deviceType >> 8);
    b[17] = static_cast<std::uint8_t>(deviceType);
    b[23] = major;
    b[24] = minor;
  }
  return b;
}

// A Read Data answer: tag, presence bytes, then `data` (1000 bytes) at offset 32.
inline ByteVec ReadDataAnswer(const std::array<std::uint8_t, 1000>& data,
                              std::array<std::uint8_t, 6> presence = {0x45, 0x31, 1, 2, 3, 4},
                              std::uint8_t subCode = 0x07) {
  ByteVec b(1032, 0);
  const std::string tag = "NQ-Net";
  std::copy(tag.begin(), tag.end(), b.begin());
  b[6] = 0x09;
  b[7] = subCode;
  std::copy(presence.begin(), presence.end(), b.begin() + 8);
  std::copy(data.begin(), data.end(), b.begin() + 32);
  return b;
}

inline bool StartsWith(const ByteVec& bytes, std::initializer_list<std::uint8_t> head) {
  return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

// Bytes 6-7 of an NQ-Net command.
inline std::pair<int, int> Code(const ByteVec& bytes) {
  if (bytes.size() < 8) return {-1, -1};
  return {bytes[6], bytes[7]};
}

}  // namespace quadctl::link::testing
