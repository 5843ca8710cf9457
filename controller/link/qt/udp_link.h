// The controller socket over QUdpSocket: bound to the command port on all interfaces with
// SO_REUSEADDR, delivering datagrams to the core on the thread of the event loop.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "link/link.h"

namespace quadctl::link {

class UdpLink final : public QObject, public Link {
  Q_OBJECT

 public:
  // `loopbackOnly` refuses every destination outside 127.0.0.0/8 (LoopbackOnlyRequested()).
  explicit UdpLink(bool loopbackOnly, QObject* parent = nullptr);
  ~UdpLink() override;

  // Usually Controller::OnDatagram; called once per datagram (at most 8192 bytes).
  void setDatagramHandler(std::function<void(std::span<const std::uint8_t>)> handler) {
    handler_ = std::move(handler);
  }
  // Told the host name of every send the loopback guard refuses, so the owner can say why.
  void setRefusalHandler(std::function<void(const std::string& host)> handler) {
    refusalHandler_ = std::move(handler);
  }

  bool Activate(std::uint16_t localPort) override;
  void Deactivate() override;
  bool IsActive() const override;
  bool Send(std::span<const std::uint8_t> bytes, const std::string& host,
            std::uint16_t port) override;

 private:
  void readPending();

  QUdpSocket* socket_ = nullptr;
  bool loopbackOnly_ = false;
  std::optional<std::uint32_t> ownAddress_;  // source address of our own sends
  std::function<void(std::span<const std::uint8_t>)> handler_;
  std::function<void(const std::string&)> refusalHandler_;
};

// Resolves a dotted address or host name to an IPv4 address (host byte order).
std::optional<std::uint32_t> ResolveIpv4(const std::string& host);

}  // namespace quadctl::link
