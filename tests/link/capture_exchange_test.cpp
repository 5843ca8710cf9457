// One capture's exchange on a fake clock, fed as the controller feeds it (a reception polled on
// ticks, opened after the start message) and as the exporter does (datagrams as they arrive).
#include "link/capture_exchange.h"

#include <gtest/gtest.h>

namespace quadctl::link {
namespace {

using std::chrono::milliseconds;
using Time = CaptureExchange::Time;

const Bytes kDatagram(1460, 0x11);

TEST(CaptureExchange, PolledReceptionCountsFromItsOpeningAndEndsOnSilenceOrTheLimit) {
  CaptureExchange exchange;
  Time now{milliseconds{7000}};
  EXPECT_EQ(exchange.Start({.demod = 2, .tsPort = 59925}, kCaptureRequestBytes, now),
            BuildSendTs(59925, 2));
  exchange.ReceptionStarted(now += milliseconds{3});
  EXPECT_FALSE(exchange.Over(now + milliseconds{999}));
  EXPECT_TRUE(exchange.Over(now + milliseconds{1000})) << "nothing since the reception opened";
  exchange.Take(Bytes(5000, 0x22), now += milliseconds{600});
  EXPECT_EQ(exchange.bytes().size(), kCaptureChunkLength) << "an oversized datagram is cut";
  // Datagrams every 900 ms keep the silence away; the limit still ends it 2 s after the opening.
  exchange.Take(kDatagram, now += milliseconds{900});
  EXPECT_FALSE(exchange.Over(now + milliseconds{499}));
  EXPECT_TRUE(exchange.Over(now + milliseconds{500}));
  EXPECT_EQ(exchange.Deadline(), now + milliseconds{500});
}

TEST(CaptureExchange, DatagramsOnArrivalEndOnTheWantedBytesAndNothingIsKeptAfter) {
  CaptureExchange exchange;
  Time now{};
  EXPECT_EQ(
      exchange.Start({.demod = 1, .zentap = true, .tsPort = 47403}, kCaptureRequestBytes, now),
      BuildZentapStreamStart(1, 47403));
  for (int i = 0; i < 22; ++i) exchange.Take(kDatagram, now += milliseconds{1});
  EXPECT_FALSE(exchange.Over(now));
  exchange.Take(kDatagram, now += milliseconds{1});
  EXPECT_TRUE(exchange.Over(now)) << "the last datagram may take it past the wanted bytes";
  exchange.Take(kDatagram, now + milliseconds{500});
  EXPECT_EQ(exchange.Deadline(), now + CaptureExchange::kSilence) << "a late datagram is ignored";
  EXPECT_EQ(exchange.Stop(), BuildZentapStreamStop(1));
  exchange.Take(kDatagram, now);
  EXPECT_EQ(exchange.bytes().size(), 23 * kDatagram.size()) << "kept until the next start";
  exchange.Start({.demod = 3, .tsPort = 47403}, kCaptureRequestBytes, now);
  EXPECT_TRUE(exchange.bytes().empty());
}

// Over, cancelled, abandoned or a reception that would not open: every started stream is stopped
// once, in its own family; without a start there is nothing to stop.
TEST(CaptureExchange, TheStopComesOncePerStartedStream) {
  CaptureExchange exchange;
  EXPECT_EQ(exchange.Stop(), std::nullopt);
  for (const bool zentap : {false, true}) {
    exchange.Start({.demod = 4, .zentap = zentap, .tsPort = 50000}, 100, Time{});
    EXPECT_EQ(exchange.Stop(), zentap ? BuildZentapStreamStop(4) : BuildStopTs(50000));
    EXPECT_EQ(exchange.Stop(), std::nullopt);
  }
  // Asked for more than the buffer holds, the capture ends with the buffer full.
  exchange.Start({.demod = 1, .tsPort = 50000}, kCaptureBufferCapacity + 1, Time{});
  const Bytes chunk(kCaptureChunkLength, 0x33);
  for (std::size_t i = 0; i <= kCaptureBufferCapacity / chunk.size(); ++i) {
    exchange.Take(chunk, Time{});
  }
  EXPECT_TRUE(exchange.Full());
  EXPECT_EQ(exchange.bytes().size(), kCaptureBufferCapacity);
}

}  // namespace
}  // namespace quadctl::link
