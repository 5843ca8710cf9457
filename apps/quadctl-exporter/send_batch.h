// The sending of a batch of due commands with a call that works like sendmmsg: it takes the
// messages from the front until one fails, and says how many went or why the first did not.
#pragma once

#include <cstddef>
#include <functional>

namespace quadctl::exporter {

// send(first) sends from message `first` on: the number sent (> 0), or minus the errno of the
// one that failed. A full send buffer (EAGAIN) passes: the batch stops there, and the rest goes at
// the next tick. Any other error fails that one message (failed(index)), and the rest are tried.
// Returns how many messages from the front were dealt with: count, or where EAGAIN stopped.
std::size_t SendInOrder(std::size_t count, const std::function<int(std::size_t)>& send,
                        const std::function<void(std::size_t)>& failed);

}  // namespace quadctl::exporter
