/*
 * Walks the batch from the front, advancing by each call's count until EAGAIN stops it or every
 * message has been sent or failed.
 */
#include "send_batch.h"

#include <cerrno>

namespace quadctl::exporter {

std::size_t SendInOrder(std::size_t count, const std::function<int(std::size_t)>& send,
                        const std::function<void(std::size_t)>& failed) {
  std::size_t done = 0;
  while (done < count) {
    const int n = send(done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == -EAGAIN) {  // EWOULDBLOCK is the same on Linux
      return done;
    } else {
      // Stepping past the failed message lets the next call start after it.
      failed(done);
      ++done;
    }
  }
  return done;
}

}  // namespace quadctl::exporter
