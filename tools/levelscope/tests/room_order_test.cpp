// Room orders from an order word and a seed, and the level dump's order from the environment.
#include "levelscope/room_order.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace krv::game {
namespace {

// Sets or removes ORDER while it lives, and the "units" switch.
class OrderEnv {
 public:
  OrderEnv(std::optional<std::string> value, bool units) {
    if (const char* old = std::getenv("ORDER")) saved_ = old;
    if (value) {
      setenv("ORDER", value->c_str(), 1);
    } else {
      unsetenv("ORDER");
    }
    dump_switches().units = units;
  }
  ~OrderEnv() {
    if (saved_) {
      setenv("ORDER", saved_->c_str(), 1);
    } else {
      unsetenv("ORDER");
    }
    dump_switches().units = false;
  }
  OrderEnv(const OrderEnv&) = delete;
  OrderEnv& operator=(const OrderEnv&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(RoomOrder, Words) {
  struct Case {
    std::size_t count;
    std::uint32_t seed;
    const char* word;
    RoomOrder want;
  };
  const Case kCases[] = {
      {5, 1, "list", {4, 3, 2, 1, 0}},
      {5, 1, "reverse", {0, 1, 2, 3, 4}},
      {5, 1, "shuffle", {0, 2, 3, 1, 4}},
      {3, 77, "list", {2, 1, 0}},
      {3, 0xFFFFFFFF, "reverse", {0, 1, 2}},
      {5, 1, "Shuffle", {4, 3, 2, 1, 0}},
      {5, 1, "shuffle ", {4, 3, 2, 1, 0}},
      {5, 1, "anything", {4, 3, 2, 1, 0}},
      {0, 1, "shuffle", {}},
      {1, 1, "shuffle", {0}},
      {1, 1, "list", {0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.count));
    EXPECT_EQ(room_order(c.count, c.seed, c.word), c.want);
  }
}

TEST(RoomOrder, TwoRoomShuffleTakesOneStep) {
  for (const std::uint32_t seed : {0u, 1u, 2u, 3u, 12345u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    // The step in its other form: 12345 - x * 1043968403 in 32 bits, bit 31 cleared.
    const std::uint32_t x = (12345u - seed * 1043968403u) & 0x7FFFFFFFu;
    const RoomOrder want = x % 2 == 0 ? RoomOrder{0, 1} : RoomOrder{1, 0};
    EXPECT_EQ(room_order(2, seed, "shuffle"), want);
  }
}

TEST(EnvRoomOrder, OnlyTheUnitsDumpFollowsOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> order;
    bool units;
    RoomOrder want;
  };
  const Case kCases[] = {
      {"units off, shuffle", "shuffle", false, {}},
      {"units off, reverse", "reverse", false, {}},
      {"unset", std::nullopt, true, {}},
      {"list", "list", true, {}},
      {"reverse", "reverse", true, {4, 3, 2, 1, 0}},
      {"shuffle, not mirrored", "shuffle", true, {4, 2, 1, 3, 0}},
      {"other word", "sideways", true, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OrderEnv env(c.order, c.units);
    EXPECT_EQ(env_room_order(5, 1), c.want);
  }
  OrderEnv env(std::string("shuffle"), true);
  EXPECT_TRUE(env_room_order(0, 1).empty());
  EXPECT_EQ(env_room_order(1, 1), RoomOrder{0});
}

}  // namespace
}  // namespace krv::game
