#include "udp_poller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "link/capture_limits.h"
#include "protocol/messages.h"
#include "send_batch.h"

namespace quadctl::exporter {

namespace {

constexpr int kReceiveBufferBytes = 8 << 20;

// From this many polls a second, sends and replies are handled once per tick.
constexpr double kBusyPollsPerSecond = 200;

bool IsBusy(const ExporterConfig& config) {
  return static_cast<double>(config.units.size()) * 1000.0 /
             static_cast<double>(config.pollIntervalMs) >=
         kBusyPollsPerSecond;
}

// A port of the exporter, on loopback only when sends may only go there.
int BindUdpPort(std::uint16_t port, bool loopbackOnly, std::string& error) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  // Asked for, not required: a smaller buffer only loses replies in bursts.
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    error = "cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

std::int64_t RealtimeUs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

// The kernel's arrival time of a datagram, on the monotonic clock.
std::optional<std::int64_t> ArrivalUs(msghdr& header, std::int64_t realToMonotonicUs) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec ts{};
      std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
      return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000 +
             realToMonotonicUs;
    }
  }
  return std::nullopt;
}

}  // namespace

std::int64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

UdpPoller::~UdpPoller() {
  Stop();
}

std::string UdpPoller::Start(ExporterConfig config) {
  std::string error;
  socket_ = BindUdpPort(config.controllerPort, loopbackOnly_, error);
  if (socket_ < 0) return error;
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  buffers_ = std::make_unique<Buffers>();
  batched_ = IsBusy(config);
  samples_ = SampleSocketFor(config, error);
  if (!error.empty()) return error;
  lastReloadSeconds_ = static_cast<double>(RealtimeUs()) / 1e6;
  captures_ = std::make_unique<CaptureEngine>(config, MonotonicUs());
  engine_ = std::make_unique<PollEngine>(std::move(config), MonotonicUs());
  thread_ = std::thread([this] { Run(); });
  return {};
}

std::string UdpPoller::Reload(ExporterConfig config) {
  std::lock_guard lock(mutex_);
  std::string error;
  int fd = socket_;
  if (config.controllerPort != engine_->Config().controllerPort) {
    fd = BindUdpPort(config.controllerPort, loopbackOnly_, error);
  }
  const int samples = fd < 0 ? -1 : SampleSocketFor(config, error);
  if (!error.empty()) {
    if (fd >= 0 && fd != socket_) close(fd);
    lastReloadOk_ = false;
    return error;
  }
  // From the port the unit knows, before its unit may leave the file: a unit left streaming
  // keeps its output moved.
  SendCaptureMessages(captures_->Abandon());
  if (fd != socket_) {
    Retire(socket_);
    socket_ = fd;
  }
  if (samples != samples_) {
    Retire(samples_);
    samples_ = samples;
  }
  deferred_.clear();  // their unit numbers belong to the old file
  batched_ = IsBusy(config);
  captures_ = std::make_unique<CaptureEngine>(config, MonotonicUs());
  engine_->Reconfigure(std::move(config), MonotonicUs());
  lastReloadOk_ = true;
  lastReloadSeconds_ = static_cast<double>(RealtimeUs()) / 1e6;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = write(wake_, &one, sizeof one);
  return {};
}

void UdpPoller::ReloadFailed() {
  std::lock_guard lock(mutex_);
  lastReloadOk_ = false;
}

void UdpPoller::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = write(wake_, &one, sizeof one);
  thread_.join();
  std::lock_guard lock(mutex_);
  SendCaptureMessages(captures_->Abandon());
  CloseRetired();
  close(socket_);
  close(wake_);
  if (samples_ >= 0) close(samples_);
  socket_ = wake_ = samples_ = -1;
}

ExporterConfig UdpPoller::Config() const {
  std::lock_guard lock(mutex_);
  return engine_ ? engine_->Config() : ExporterConfig{};
}

std::vector<UnitSnapshot> UdpPoller::Snapshot() const {
  std::lock_guard lock(mutex_);
  return engine_ ? engine_->Units() : std::vector<UnitSnapshot>{};
}

Scrape UdpPoller::ScrapeState() const {
  std::lock_guard lock(mutex_);
  Scrape scrape;
  if (!engine_) return scrape;
  scrape.units = engine_->Units();
  scrape.exporter.capturesWaiting = captures_->Waiting();
  scrape.exporter.dropped = engine_->DroppedByReason();
  scrape.exporter.lastReloadSuccessful = lastReloadOk_;
  scrape.exporter.lastReloadSuccessSeconds = lastReloadSeconds_;
  return scrape;
}

std::uint64_t UdpPoller::DroppedDatagrams() const {
  std::lock_guard lock(mutex_);
  return engine_ ? engine_->DroppedDatagrams() : 0;
}

// The sample socket a units file needs: none when nothing is captured, the open one while its
// port stays, else a new one (-1 and error when it cannot be bound).
int UdpPoller::SampleSocketFor(const ExporterConfig& config, std::string& error) {
  const bool wanted =
      std::ranges::any_of(config.units, [](const UnitConfig& u) { return !u.capture.empty(); });
  if (!wanted) return -1;
  if (samples_ >= 0 && engine_ && engine_->Config().tsPort == config.tsPort) return samples_;
  return BindUdpPort(config.tsPort, loopbackOnly_, error);
}

void UdpPoller::Retire(int fd) {
  if (fd >= 0) retired_.push_back(fd);
}

void UdpPoller::CloseRetired() {
  for (const int fd : retired_) close(fd);
  retired_.clear();
}

void UdpPoller::Run() {
  // Replies first: one that came within its time is taken before its time-out is looked at.
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      CloseRetired();  // no wait of this thread is on them any more
    }
    ReceiveAll();
    ReceiveSamples();
    SendDue(MonotonicUs());
    RunCaptures(MonotonicUs());
    Wait(MonotonicUs());
  }
}

void UdpPoller::ReceiveSamples() {
  std::lock_guard lock(mutex_);
  if (samples_ < 0) return;
  std::array<std::uint8_t, link::kCaptureChunkLength> chunk{};
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = recvfrom(samples_, chunk.data(), chunk.size(), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return;
    captures_->OnSample(ntohl(from.sin_addr.s_addr),
                        std::span(chunk.data(), static_cast<std::size_t>(n)), MonotonicUs());
  }
}

void UdpPoller::RunCaptures(std::int64_t nowUs) {
  std::lock_guard lock(mutex_);
  if (!captures_->Enabled()) return;
  SendCaptureMessages(captures_->TakeDue(nowUs, [this](std::size_t unit, int demod) {
    return engine_->FactsForCapture(unit, demod);
  }));
  for (const UnitCapture& r : captures_->TakeResults()) {
    engine_->RecordCapture(r.unit, r.capture.demod, r.error.mer_db);
  }
}

// Under the lock.
void UdpPoller::SendCaptureMessages(const std::vector<CaptureMessage>& messages) {
  for (const CaptureMessage& m : messages) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m.port);
    to.sin_addr.s_addr = htonl(m.address);
    sendto(socket_, m.bytes.data(), m.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);
  }
}

void UdpPoller::SendDue(std::int64_t nowUs) {
  std::lock_guard lock(mutex_);
  std::vector<DueSend> due = std::exchange(deferred_, {});
  // Held back longer than a reply may take, their exchange has ended in the engine already.
  std::erase_if(due, [nowUs](const DueSend& d) { return nowUs - d.atUs > kReplyTimeoutUs; });
  const std::vector<DueSend> fresh = engine_->TakeDue(nowUs);
  due.insert(due.end(), fresh.begin(), fresh.end());
  SendBatch(due, nowUs);
}

// Under the lock; what the kernel cannot take now goes to deferred_.
void UdpPoller::SendBatch(const std::vector<DueSend>& due, std::int64_t nowUs) {
  for (std::size_t first = 0; first < due.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, due.size() - first);
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> vectors{};
    std::array<sockaddr_in, kBatch> targets{};
    for (std::size_t i = 0; i < count; ++i) {
      const DueSend& d = due[first + i];
      const std::span<const std::uint8_t> bytes = link::CommandBytes(d.command);
      vectors[i] = {const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
      targets[i].sin_family = AF_INET;
      targets[i].sin_port = htons(d.port);
      targets[i].sin_addr.s_addr = htonl(d.address);
      messages[i].msg_hdr.msg_iov = &vectors[i];
      messages[i].msg_hdr.msg_iovlen = 1;
      messages[i].msg_hdr.msg_name = &targets[i];
      messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    const std::size_t dealt = SendInOrder(
        count,
        [&](std::size_t from) {
          const int n =
              sendmmsg(socket_, messages.data() + from, static_cast<unsigned>(count - from), 0);
          return n >= 0 ? n : -errno;
        },
        [&](std::size_t index) { engine_->SendFailed(due[first + index].unit, nowUs); });
    if (dealt < count) {
      deferred_.assign(due.begin() + static_cast<std::ptrdiff_t>(first + dealt), due.end());
      return;
    }
  }
}

void UdpPoller::Wait(std::int64_t nowUs) {
  std::int64_t wakeUs;
  int fd;
  int samples;
  {
    // The sockets are closed only by this thread (CloseRetired), so they stay open in the wait.
    std::lock_guard lock(mutex_);
    wakeUs = std::min(engine_->NextWakeUs(), captures_->NextWakeUs());
    if (!deferred_.empty()) wakeUs = std::min(wakeUs, nowUs + kTickUs);
    fd = socket_;
    samples = samples_;
  }
  std::int64_t waitUs = std::clamp<std::int64_t>(wakeUs - nowUs, 0, 1'000'000);
  std::array<pollfd, 3> fds = {pollfd{wake_, POLLIN, 0}, pollfd{fd, POLLIN, 0},
                               pollfd{samples, POLLIN, 0}};
  nfds_t watched = samples >= 0 ? 3 : 2;
  if (batched_) {
    // Hundreds of polls a second: one wake per tick for all sends and replies due, instead of
    // two per poll. Replies carry their arrival time, so the durations stay exact. The whole
    // tick, even with something due sooner: with units spread over the interval the next one
    // is always due within a millisecond, and waking for each cost six times the wakes.
    waitUs = kTickUs;
    watched = 1;
  }
  const timespec timeout{static_cast<time_t>(waitUs / 1'000'000),
                         static_cast<long>(waitUs % 1'000'000) * 1000};
  ppoll(fds.data(), watched, &timeout, nullptr);
  if (fds[0].revents & POLLIN) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = read(wake_, &count, sizeof count);
  }
}

void UdpPoller::ReceiveAll() {
  // On the heap: thread-local storage of this size would not fit the HTTP server's small stacks.
  auto& buffers = *buffers_;
  std::array<mmsghdr, kBatch> messages{};
  std::array<iovec, kBatch> vectors{};
  std::array<sockaddr_in, kBatch> sources{};
  std::array<std::array<char, CMSG_SPACE(sizeof(timespec))>, kBatch> controls{};
  for (;;) {
    for (std::size_t i = 0; i < kBatch; ++i) {
      vectors[i] = {buffers[i].data(), buffers[i].size()};
      messages[i].msg_hdr = {};
      messages[i].msg_hdr.msg_iov = &vectors[i];
      messages[i].msg_hdr.msg_iovlen = 1;
      messages[i].msg_hdr.msg_name = &sources[i];
      messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      messages[i].msg_hdr.msg_control = controls[i].data();
      messages[i].msg_hdr.msg_controllen = controls[i].size();
    }
    std::lock_guard lock(mutex_);
    const int n = recvmmsg(socket_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
    if (n <= 0) return;
    const std::int64_t nowUs = MonotonicUs();
    const std::int64_t realToMonotonicUs = nowUs - RealtimeUs();
    for (int i = 0; i < n; ++i) {
      const auto index = static_cast<std::size_t>(i);
      const sockaddr_in& from = sources[index];
      if (messages[index].msg_hdr.msg_namelen < sizeof(sockaddr_in) || from.sin_family != AF_INET) {
        continue;
      }
      const std::int64_t arrivalUs =
          ArrivalUs(messages[index].msg_hdr, realToMonotonicUs).value_or(nowUs);
      engine_->OnDatagram(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port),
                          std::span(buffers[index].data(), messages[index].msg_len),
                          std::min(arrivalUs, nowUs));
    }
    if (static_cast<std::size_t>(n) < kBatch) return;
  }
}

}  // namespace quadctl::exporter
