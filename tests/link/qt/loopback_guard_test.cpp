// The link's network safety rules: the loopback-only switch, the own-echo test, the address probe.
#include "link/qt/loopback_guard.h"

#include <gtest/gtest.h>

#include "link/qt/udp_link.h"

namespace quadctl::link {
namespace {

TEST(LinkAddressRules, LoopbackOnlyAndOwnEcho) {
  EXPECT_TRUE(SendAllowed(0x7F000002, true));
  EXPECT_TRUE(SendAllowed(0x7FFFFFFF, true));
  EXPECT_FALSE(SendAllowed(0x80000001, true));
  EXPECT_FALSE(SendAllowed(0x0A7B0D65, true));
  EXPECT_TRUE(SendAllowed(0x0A7B0D65, false));
  EXPECT_TRUE(IsOwnEcho(0x7F000001, 5000, 0x7F000001, 5000));
  EXPECT_FALSE(IsOwnEcho(0x7F000002, 5000, 0x7F000001, 5000));
  EXPECT_FALSE(IsOwnEcho(0x7F000001, 5001, 0x7F000001, 5000));
  EXPECT_FALSE(IsOwnEcho(0x7F000001, 5000, std::nullopt, 5000));
  // The probe finds the source of a loopback send without sending anything.
  const std::optional<std::uint32_t> local = LocalAddressToward(0x7F000063, 9);
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(IsLoopbackV4(*local));
  EXPECT_EQ(ResolveIpv4(" 127.0.0.2 "), std::optional<std::uint32_t>(0x7F000002));
  EXPECT_EQ(ResolveIpv4(""), std::nullopt);
}

}  // namespace
}  // namespace quadctl::link
