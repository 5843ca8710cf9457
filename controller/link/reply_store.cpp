/*
 * Appends a reply datagram to a store of fixed capacity, cut at the room left, and records the
 * datagram's whole length, capped at INT_MAX, as ReplyLength.
 */
#include "link/reply_store.h"

#include <algorithm>
#include <climits>

#include "protocol/messages.h"

namespace quadctl::link {

bool ReplyStore::Store(std::span<const std::uint8_t> datagram, std::size_t count) {
  if (!IsStorableReply(datagram.size(), count)) return false;
  const std::size_t room = kReplyBufferCapacity - bytes_.size();
  // With 6000 bytes already held and a count of 1032, room is 400, so only 400 bytes are appended.
  const std::size_t n = std::min(count, room);
  bytes_.insert(bytes_.end(), datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(n));
  length_ = static_cast<int>(std::min<std::size_t>(datagram.size(), INT_MAX));
  return true;
}

}  // namespace quadctl::link
