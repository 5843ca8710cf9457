// Runs the poll engine on its own thread over one UDP socket bound to the controller port. The
// HTTP side only takes snapshots, under a lock the poller holds for microseconds at a time, so
// slow or many scrapers never delay a poll.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture_engine.h"
#include "link/protocol.h"
#include "poll_engine.h"

namespace quadctl::exporter {

class UdpPoller {
 public:
  explicit UdpPoller(bool loopbackOnly) : loopbackOnly_(loopbackOnly) {}
  ~UdpPoller();
  UdpPoller(const UdpPoller&) = delete;
  UdpPoller& operator=(const UdpPoller&) = delete;

  // Binds the controller port and starts polling; an error text when the port cannot be bound.
  std::string Start(ExporterConfig config);
  // Takes a new units file; an error text (and the old file kept) when its port cannot be bound.
  std::string Reload(ExporterConfig config);
  void Stop();

  std::vector<UnitSnapshot> Snapshot() const;
  std::uint64_t DroppedDatagrams() const;

 private:
  void Run();
  void SendDue(std::int64_t nowUs);
  void ReceiveAll();
  void ReceiveSamples();
  void SendCaptureMessages(std::int64_t nowUs);
  std::string OpenSampleSocket(const ExporterConfig& config);
  void Wait(std::int64_t nowUs);

  static constexpr std::size_t kBatch = 64;
  static constexpr std::int64_t kTickUs = 5000;
  using Buffers = std::array<std::array<std::uint8_t, kMaxDatagramLength>, kBatch>;

  bool loopbackOnly_;
  std::unique_ptr<Buffers> buffers_;
  int socket_ = -1;
  int wake_ = -1;  // eventfd: a reload or a stop
  std::atomic<bool> stop_{false};
  std::atomic<bool> batched_{false};
  mutable std::mutex mutex_;
  std::unique_ptr<PollEngine> engine_;
  std::unique_ptr<CaptureEngine> captures_;
  int samples_ = -1;  // the sample port, open only while some unit is captured
  std::thread thread_;
};

// Monotonic time in microseconds.
std::int64_t MonotonicUs();

}  // namespace quadctl::exporter
