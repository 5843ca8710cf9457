// Runs the poll engine on its own thread over one UDP socket bound to the controller port. The
// HTTP side only takes snapshots, under a lock the poller holds for microseconds at a time, so
// slow or many scrapers never delay a poll. The poller waits on its sockets outside that lock, so
// a socket a reload replaces is closed by the poller thread itself, once it has left the wait.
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
#include "metrics.h"
#include "poll_engine.h"
#include "protocol/messages.h"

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
  // A running capture is ended with its stream stop first.
  std::string Reload(ExporterConfig config);
  // A units file that could not be read or was refused, for the reload metrics.
  void ReloadFailed();
  // Ends polling; a running capture is ended with its stream stop.
  void Stop();

  ExporterConfig Config() const;
  std::vector<UnitSnapshot> Snapshot() const;
  Scrape ScrapeState() const;
  std::uint64_t DroppedDatagrams() const;

 private:
  void Run();
  void SendDue(std::int64_t nowUs);
  void ReceiveAll();
  void ReceiveSamples();
  void RunCaptures(std::int64_t nowUs);
  void SendCaptureMessages(const std::vector<CaptureMessage>& messages);
  void SendBatch(const std::vector<DueSend>& due, std::int64_t nowUs);
  int SampleSocketFor(const ExporterConfig& config, std::string& error);
  void Retire(int fd);
  void CloseRetired();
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
  int samples_ = -1;          // the sample port, open only while some unit is captured
  std::vector<int> retired_;  // replaced sockets, closed by the poller thread after its wait
  // Commands the kernel could not take (a full send buffer), sent at the next tick.
  std::vector<DueSend> deferred_;
  bool lastReloadOk_ = true;
  double lastReloadSeconds_ = 0;
  std::thread thread_;
};

// Monotonic time in microseconds.
std::int64_t MonotonicUs();

}  // namespace quadctl::exporter
