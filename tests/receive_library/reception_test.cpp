// The receive library through its four entry points, on loopback only.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "loopback.h"
#include "ovelric.h"

#if defined(_WIN32)
#include <winsock2.h>
// These are the codes the start entry points are expected to return for a port in use, bad
// geometry and a failed allocation.
constexpr int32_t kAddressInUse = WSAEADDRINUSE;
constexpr int32_t kInvalidArgument = 87;  // ERROR_INVALID_PARAMETER
constexpr int32_t kOutOfMemory = 8;       // ERROR_NOT_ENOUGH_MEMORY
#else
constexpr int32_t kAddressInUse = EADDRINUSE;
constexpr int32_t kInvalidArgument = EINVAL;
constexpr int32_t kOutOfMemory = ENOMEM;
#endif

// Lets the out-of-memory case get a null allocation instead of a sanitizer abort.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

using namespace ovelric_test;
using Clock = std::chrono::steady_clock;

// The default wait for one receive. It is long enough for datagrams already sent to arrive.
constexpr uint32_t kWaitMs = 1000;

// Each test gets a port that was just free and its own sender. TearDown stops any reception, so a
// failing test does not leave one running for the next.
class ReceptionTest : public ::testing::Test {
 protected:
  void TearDown() override { stopReceive(); }

  int32_t start(int32_t slotSize, int32_t slotCount, int32_t timeLimitMs = -1) {
    return startReceive(loopbackAddress(), port, slotSize, slotCount, timeLimitMs);
  }
  // Receives one datagram and returns its bytes, or the result as the only element when <= 0.
  std::vector<uint8_t> next(uint32_t bufferSize = 2000, uint32_t waitMs = kWaitMs) {
    std::vector<uint8_t> buffer(bufferSize);
    const int32_t n = receive(buffer.data(), bufferSize, waitMs);
    // A result of 0 or below comes back as one byte: 0 stays {0} and -1 becomes {0xFF}, which the
    // later checks compare against.
    if (n <= 0) return {static_cast<uint8_t>(n)};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
  }
  void sendSequence(uint32_t count, size_t size = 1460) {
    for (uint32_t seq = 0; seq < count; ++seq) sender.sendTo(port, datagram(seq, size));
  }
  void expectSequence(uint32_t count, size_t size = 1460) {
    for (uint32_t seq = 0; seq < count; ++seq) {
      ASSERT_EQ(next(), datagram(seq, size)) << "datagram " << seq;
    }
  }

  // port is declared before sender and so is set first; the sender binds its own system-chosen
  // port.
  int32_t port = freePort();
  LoopbackSocket sender;
};

TEST_F(ReceptionTest, StartsOnceAndStopsAnyNumberOfTimes) {
  char byte;
  EXPECT_EQ(receive(&byte, 1, 0), 0) << "before any start";
  EXPECT_EQ(stopReceive(), 0) << "without a reception";
  ASSERT_EQ(start(2000, 10), 0);
  // While a reception runs, any further start returns 1, including a multicast start on another
  // port.
  EXPECT_EQ(start(2000, 10), 1);
  EXPECT_EQ(startReceiveMC(0, port + 1, 100, 1, -1, 0), 1);
  EXPECT_EQ(stopReceive(), 0);
  EXPECT_EQ(stopReceive(), 0);
  EXPECT_EQ(receive(&byte, 1, 0), 0) << "after the stop";
  ASSERT_EQ(start(2000, 10), 0) << "a new start after the stop";
}

TEST_F(ReceptionTest, RefusesBadGeometryAndLeavesNothingRunning) {
  // A slot size or slot count of zero or below is refused. A size of 0x7FFFFFFF times 0x7FFFFFFF
  // slots cannot be allocated, and the allocator options above turn that into a null result rather
  // than an abort.
  EXPECT_EQ(start(0, 10), kInvalidArgument);
  EXPECT_EQ(start(2000, 0), kInvalidArgument);
  EXPECT_EQ(start(-1, 10), kInvalidArgument);
  EXPECT_EQ(start(0x7FFFFFFF, 0x7FFFFFFF), kOutOfMemory);
  // Another socket already holds the port, so the bind inside start collides.
  LoopbackSocket holder(port);
  ASSERT_TRUE(holder.bound());
  EXPECT_EQ(start(2000, 10), kAddressInUse);
#if !defined(_WIN32)  // Windows lets a bind to any address share the port with this one
  EXPECT_EQ(startReceive(0, port, 2000, 10, -1), kAddressInUse) << "any address collides too";
#endif
  char byte;
  // After every refused start, receive still reports that no reception is running.
  EXPECT_EQ(receive(&byte, 1, 0), 0);
}

TEST_F(ReceptionTest, TimeLimitEndsDeliveryEvenWithDatagramsWaiting) {
  ASSERT_EQ(start(2000, 10, 200), 0);
  // The second start is refused, so the 200 ms limit from the first stays in force.
  EXPECT_EQ(start(2000, 10, -1), 1) << "the first time limit stays";
  sendSequence(2);
  EXPECT_EQ(next(), datagram(0, 1460));
  // The sleep runs past the 200 ms limit while datagram 1 is still held, and receive then returns
  // -1.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(next(), std::vector<uint8_t>{0xFF}) << "-1 although datagram 1 is held";
  stopReceive();

  ASSERT_EQ(start(2000, 10, -1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  // With no limit, a 20 ms wait on an empty ring only times out and returns 0.
  EXPECT_EQ(next(2000, 20), std::vector<uint8_t>{0}) << "no limit: only a time-out";
  sendSequence(1);
  EXPECT_EQ(next(), datagram(0, 1460));
}

TEST_F(ReceptionTest, SmallBufferGetsTheHeadAndTheNextCallTheNextDatagram) {
  ASSERT_EQ(start(2000, 10), 0);
  sendSequence(2);
  const std::vector<uint8_t> first = datagram(0, 1460);
  // A 100-byte buffer gets the head of the datagram; the rest of that datagram is not returned by
  // the next call.
  EXPECT_EQ(next(100), std::vector<uint8_t>(first.begin(), first.begin() + 100));
  EXPECT_EQ(next(), datagram(1, 1460));
}

TEST_F(ReceptionTest, RingWrapsAndKeepsOrderUnderBurstsLargerThanTheRing) {
  // A one-slot ring must still deliver 20 datagrams in order. The check demands every one, so none
  // may be lost while the ring is full.
  ASSERT_EQ(start(2000, 1), 0);
  sendSequence(20);
  expectSequence(20);
  stopReceive();

  port = freePort();
  ASSERT_EQ(start(2000, 4), 0);
  sendSequence(300);
  expectSequence(300);
  EXPECT_EQ(next(2000, 20), std::vector<uint8_t>{0}) << "nothing more";
}

TEST_F(ReceptionTest, OversizedAndEmptyDatagramsDoNotEndTheReception) {
  // A 1000-byte datagram is cut to the 500-byte slot, and the next receive still works.
  ASSERT_EQ(start(500, 8), 0);
  const std::vector<uint8_t> big = datagram(1, 1000);
  sender.sendTo(port, big);
  EXPECT_EQ(next(), std::vector<uint8_t>(big.begin(), big.begin() + 500)) << "cut to the slot";
  // Empty ones between others, likely taken in one batch: the rest must stay in order.
  for (uint32_t seq : {2u, 0xFFu, 3u, 0xFFu, 0xFFu, 4u}) {
    // 0xFF marks where an empty datagram is sent in place of a numbered one.
    sender.sendTo(port, seq == 0xFF ? std::vector<uint8_t>{} : datagram(seq, 10));
  }
  for (uint32_t seq : {2u, 3u, 4u}) EXPECT_EQ(next(), datagram(seq, 10));
  EXPECT_EQ(next(2000, 20), std::vector<uint8_t>{0});
}

TEST_F(ReceptionTest, StopIsPromptInEveryWait) {
  const auto timedStop = [] {
    const auto begin = Clock::now();
    EXPECT_EQ(stopReceive(), 0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
  };
  ASSERT_EQ(start(2000, 10), 0);
  // The 50 ms receive times out, so the library's thread is waiting in its socket receive when
  // stop is called.
  EXPECT_EQ(next(2000, 50), std::vector<uint8_t>{0});  // the thread waits in its receive
  EXPECT_LT(timedStop(), 100);

  ASSERT_EQ(start(2000, 1), 0);
  sendSequence(3);
  EXPECT_EQ(next(), datagram(0, 1460));
  // With one slot and three datagrams, taking the first lets the thread refill the slot and then
  // wait on a full ring. Stop must still return within 100 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // slot refilled, ring full
  EXPECT_LT(timedStop(), 100);
}

TEST_F(ReceptionTest, GroupsInTheMulticastRangeAreJoinedOnTheBindInterface) {
  const uint32_t group = address("239.255.73.17");
  const std::string listed = groupAsListed(group);
  // The test is skipped where the membership list cannot be read. The group must be absent before
  // the start, so the later find shows that the start joined it.
  if (groupsOnDevice("lo").empty()) GTEST_SKIP() << "no readable group membership list";
  ASSERT_EQ(groupsOnDevice("lo").find(listed), std::string::npos);
  ASSERT_EQ(startReceiveMC(loopbackAddress(), port, 2000, 10, -1, group), 0);
  EXPECT_NE(groupsOnDevice("lo").find(listed), std::string::npos);
  sendSequence(1);
  EXPECT_EQ(next(), datagram(0, 1460)) << "unicast still arrives";
  stopReceive();
  // Stopping the reception must also leave the group.
  EXPECT_EQ(groupsOnDevice("lo").find(listed), std::string::npos) << "left at the stop";
}

TEST_F(ReceptionTest, OtherGroupValuesGivePlainUnicast) {
  const std::string before = groupsOnDevice("lo");
  for (const char* group : {"240.1.2.3", "0.0.0.0", "223.255.255.255"}) {
    // Each round takes a fresh port before it starts again.
    port = freePort();
    ASSERT_EQ(startReceiveMC(loopbackAddress(), port, 2000, 10, -1, address(group)), 0);
    EXPECT_EQ(groupsOnDevice("lo"), before) << group;
    sendSequence(1);
    EXPECT_EQ(next(), datagram(0, 1460)) << group;
    stopReceive();
  }
}

}  // namespace
