/*
 * Wraps one QUdpSocket for the controller link. Activate binds the port. Send resolves the host,
 * applies the loopback guard, records the local source address for that route and writes the
 * datagram. readPending drops datagrams that carry that source address and port, and passes every
 * other datagram to the handler.
 */
#include "link/qt/udp_link.h"

#include <QHostInfo>
#include <QNetworkDatagram>

#include "link/qt/loopback_guard.h"

namespace quadctl::link {

namespace {
// At most this many bytes of each datagram are read.
constexpr qint64 kMaxDatagram = 8192;
}  // namespace

// A literal address is parsed without a lookup; an IPv6 literal gives nullopt. A host name is
// looked up with QHostInfo::fromName, which blocks, and the first IPv4 result is used. Empty or
// all-whitespace input gives nullopt.
std::optional<std::uint32_t> ResolveIpv4(const std::string& host) {
  const QString name = QString::fromStdString(host).trimmed();
  if (name.isEmpty()) return std::nullopt;
  QHostAddress address;
  if (address.setAddress(name)) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? std::optional<std::uint32_t>(v4) : std::nullopt;
  }
  const QHostInfo info = QHostInfo::fromName(name);
  for (const QHostAddress& a : info.addresses()) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    if (ok) return v4;
  }
  return std::nullopt;
}

UdpLink::UdpLink(bool loopbackOnly, QObject* parent)
    : QObject(parent), loopbackOnly_(loopbackOnly) {}

UdpLink::~UdpLink() {
  Deactivate();
}

bool UdpLink::Activate(std::uint16_t localPort) {
  // If the same port is already bound, the socket is kept; any other port replaces it.
  if (socket_ != nullptr && socket_->localPort() == localPort) return true;
  Deactivate();
  socket_ = new QUdpSocket(this);
  // ShareAddress sets SO_REUSEADDR: a unit on another loopback address may hold the same port.
  if (!socket_->bind(QHostAddress::AnyIPv4, localPort,
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
    Deactivate();
    return false;
  }
  connect(socket_, &QUdpSocket::readyRead, this, &UdpLink::readPending);
  return true;
}

void UdpLink::Deactivate() {
  if (socket_ == nullptr) return;
  // Signals are cut before deleteLater, so no readyRead reaches readPending after deactivation.
  // The deletion is deferred because this may run inside the socket's own signal.
  socket_->disconnect(this);
  socket_->close();
  socket_->deleteLater();
  socket_ = nullptr;
}

bool UdpLink::IsActive() const {
  return socket_ != nullptr;
}

bool UdpLink::Send(std::span<const std::uint8_t> bytes, const std::string& host,
                   std::uint16_t port) {
  if (socket_ == nullptr) {
    return false;
  }
  const std::optional<std::uint32_t> address = ResolveIpv4(host);
  if (!address) {
    return false;
  }
  if (!SendAllowed(*address, loopbackOnly_)) {
    if (refusalHandler_) refusalHandler_(host);
    return false;
  }
  // The source address is recomputed before every write, so the echo test matches the route of the
  // latest send.
  ownAddress_ = LocalAddressToward(*address, port);
  const qint64 written =
      socket_->writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qint64>(bytes.size()), QHostAddress(*address), port);
  // A short write or an error (-1) counts as failure.
  if (written != static_cast<qint64>(bytes.size())) {
    return false;
  }
  return true;
}

void UdpLink::readPending() {
  // socket_ is checked on every pass because the handler may deactivate the link.
  while (socket_ != nullptr && socket_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_->receiveDatagram(kMaxDatagram);
    bool ok = false;
    const quint32 source = datagram.senderAddress().toIPv4Address(&ok);
    const auto sourcePort = static_cast<std::uint16_t>(datagram.senderPort());
    // A sender whose address does not convert to IPv4 is never treated as an echo.
    if (ok && IsOwnEcho(source, sourcePort, ownAddress_, socket_->localPort())) continue;
    const QByteArray data = datagram.data();
    if (handler_) {
      handler_(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()),
                                             static_cast<std::size_t>(data.size())));
    }
  }
}

}  // namespace quadctl::link
