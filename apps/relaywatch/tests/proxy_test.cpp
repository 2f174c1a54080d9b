// Address and range parsing, the admission list and the net-log file name.
#include "relaywatch/proxy.hpp"

#include <gtest/gtest.h>

namespace krv::relaywatch {
namespace {

TEST(ParseIpv4, DottedQuadsOnly) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> address;
  };
  const Case kCases[] = {
      {"192.168.1.20", 0xC0A80114u},
      {"0.0.0.0", 0u},
      {"255.255.255.255", 0xFFFFFFFFu},
      {"010.000.000.001", 0x0A000001u},
      {"10.0.0.1.", 0x0A000001u},
      {"10.0.0.", std::nullopt},
      {"", std::nullopt},
      {"10.0.0", std::nullopt},
      {"10.0.0.1.2", std::nullopt},
      {"10..0.1", std::nullopt},
      {"256.0.0.1", std::nullopt},
      {"1.2.3.0001", std::nullopt},
      {"+1.2.3.4", std::nullopt},
      {"1.2.3.4 ", std::nullopt},
      {"localhost", std::nullopt},
      {"1.2.3.4..", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_ipv4(c.text), c.address);
  }
}

TEST(ParseIpv4Range, MasksTheAddress) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
  };
  const Case kCases[] = {
      {"192.168.1.77/24", true, 0xC0A80100u, 0xFFFFFF00u},
      {"0.0.0.0/0", true, 0, 0},
      {"10.1.2.3/0", true, 0, 0},
      {"10.1.2.3", true, 0x0A010203u, 0xFFFFFFFFu},
      {"10.0.0.1/32", true, 0x0A000001u, 0xFFFFFFFFu},
      {"172.16.0.0/12", true, 0xAC100000u, 0xFFF00000u},
      {"10.0.0.1/33", false},
      {"10.0.0.1/", false},
      {"10.0.0.1/008", false},
      {"10.0.0.1/x", false},
      {"/8", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::optional<AllowRange> r = parse_ipv4_range(c.text);
    ASSERT_EQ(r.has_value(), c.ok);
    if (!r) continue;
    EXPECT_EQ(r->address, c.address);
    EXPECT_EQ(r->mask, c.mask);
  }
}

TEST(AllowList, PiecesAndAdmission) {
  struct Case {
    const char* text;
    std::size_t ranges;
    std::optional<std::string> bad;
  };
  const Case kCases[] = {
      {"", 0, std::nullopt},
      {"10.0.0.0/8,127.0.0.1", 2, std::nullopt},
      {"10.0.0.0/8,", 1, std::nullopt},
      {"10.0.0.0/8,,127.0.0.1", 1, ""},
      {",10.0.0.0/8", 0, ""},
      {"10.0.0.0/8,nope", 1, "nope"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const AllowList list = parse_allow_list(c.text);
    EXPECT_EQ(list.bad_piece, c.bad);
    if (!c.bad) {
      EXPECT_EQ(list.ranges.size(), c.ranges);
    }
  }
  const AllowList list = parse_allow_list("10.0.0.0/8,192.168.1.77/24");
  EXPECT_TRUE(is_admitted(list.ranges, "10.200.3.4"));
  EXPECT_TRUE(is_admitted(list.ranges, "192.168.1.5"));
  EXPECT_FALSE(is_admitted(list.ranges, "192.168.2.5"));
  EXPECT_FALSE(is_admitted(list.ranges, "::1"));
  EXPECT_FALSE(is_admitted({}, "10.0.0.1"));
  EXPECT_TRUE(is_admitted(parse_allow_list("0.0.0.0/0").ranges, "203.0.113.9"));
}

TEST(ParseLogLevel, ExactWords) {
  EXPECT_EQ(parse_log_level("error"), 0);
  EXPECT_EQ(parse_log_level("warning"), 1);
  EXPECT_EQ(parse_log_level("info"), 2);
  EXPECT_EQ(parse_log_level("debug"), 3);
  EXPECT_EQ(parse_log_level("trace"), 4);
  EXPECT_EQ(parse_log_level("INFO"), std::nullopt);
  EXPECT_EQ(parse_log_level("warn"), std::nullopt);
  EXPECT_EQ(parse_log_level(""), std::nullopt);
}

TEST(NetLogFileName, UtcSecondAndClient) {
  using namespace std::chrono;
  const sys_days day = year{2026} / December / 17;
  const auto t = day + hours{10} + minutes{25} + seconds{23} + milliseconds{999};
  EXPECT_EQ(net_log_file_name(t, "192.168.1.20"), "relaywatch-20261217T102523Z-192.168.1.20.log");
}

}  // namespace
}  // namespace krv::relaywatch
