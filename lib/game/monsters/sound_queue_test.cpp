// Sounds queued without a source unit.
#include "game/monsters/sound_queue.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

TEST(SoundQueue, AddAtKeepsEventsInCallOrderAndDropsIdsBelowOne) {
  SoundQueue q;
  q.add_at(0, 10, 1.0f, 2.0f, 0);
  q.add_at(-5, 10, 1.0f, 2.0f, 0);
  EXPECT_TRUE(q.events.empty());
  q.add_at(7, 40, 1.5f, 2.5f, 3);
  q.add_at(7, 40, 1.5f, 2.5f, 3);
  q.add_at(1, 0, 0.0f, 0.0f, 0);
  const SoundEvent seven{40, 7, 1.5f, 2.5f, 3, 0, false};
  ASSERT_EQ(q.events.size(), 3u);
  EXPECT_EQ(q.events[0], seven);
  EXPECT_EQ(q.events[1], seven);
  EXPECT_EQ(q.events[2].sound, 1);
}

TEST(SoundQueue, AddNamedAtMatchesExactBytesAndSkipsIdsBelowOne) {
  GameData game;
  game.sound_ids = {{"item_flippy", 12}, {"silent", 0}, {"broken", -3}};
  SoundQueue q;
  q.add_named_at("item_flippy", 5, 1.0f, 1.0f);  // no game data: nothing
  EXPECT_TRUE(q.events.empty());
  q.game = &game;
  for (const char* name : {"Item_Flippy", "item_flippy ", "item_flipp", "", "silent", "broken"}) {
    SCOPED_TRACE(name);
    q.add_named_at(name, 5, 1.0f, 1.0f);
    EXPECT_TRUE(q.events.empty());
  }
  q.add_named_at("item_flippy", 480, 3.25f, -1.5f);
  ASSERT_EQ(q.events.size(), 1u);
  EXPECT_EQ(q.events[0], (SoundEvent{480, 12, 3.25f, -1.5f, 0, 0, false}));
}

TEST(SoundQueue, AddCarriesSourceAndFlagAndDropsIdsBelowOne) {
  SoundQueue q;
  q.add(unit_ref(1, 9), 0, 10, 1.0f, 1.0f, 0, true);
  q.add(unit_ref(1, 9), -5, 10, 1.0f, 1.0f, 0, true);
  EXPECT_TRUE(q.events.empty());
  q.add(unit_ref(1, 9), 3, 10, 1.0f, 2.0f, 77, true);
  q.add(unit_ref(1, 9), 3, 10, 1.0f, 2.0f, 77, true);
  const SoundEvent e{10, 3, 1.0f, 2.0f, 77, 0x2'0000'0009u, true};
  ASSERT_EQ(q.events.size(), 2u);
  EXPECT_EQ(q.events[0], e);
  EXPECT_EQ(q.events[1], e);
}

TEST(SoundQueue, AddNamedTakesValueZeroAndSkipsUnknownAndLowIds) {
  GameData game;
  game.sound_ids = {{"cry", 21}, {"silent", 0}};
  SoundQueue q;
  q.game = &game;
  q.add_named(unit_ref(0, 7), "Cry", 5, 0.0f, 0.0f, true);
  q.add_named(unit_ref(0, 7), "silent", 5, 0.0f, 0.0f, true);
  EXPECT_TRUE(q.events.empty());
  q.add_named(unit_ref(0, 7), "cry", 5, 2.0f, 3.0f, true);
  ASSERT_EQ(q.events.size(), 1u);
  EXPECT_EQ(q.events[0], (SoundEvent{5, 21, 2.0f, 3.0f, 0, unit_ref(0, 7), true}));
}

TEST(UnitRef, KindIndexPlusOneInTheHighWord) {
  struct Case {
    std::int32_t kind;
    std::uint32_t id;
    std::uint64_t want;
  };
  // clang-format off
  const Case kCases[] = {
      {0, 7, 0x1'0000'0007u},           // a hero
      {1, 12, 0x2'0000'000Cu},          // a monster
      {3, 12, 0x4'0000'000Cu},          // a missile
      {0, 0xFFFF'FFFFu, 0x1'FFFF'FFFFu},  // the id fills the low word alone
      {-1, 5, 5},                       // kind index -1: no kind
  };
  // clang-format on
  for (const Case& c : kCases) {
    EXPECT_EQ(unit_ref(c.kind, c.id), c.want) << c.kind << " " << c.id;
  }
}

}  // namespace
}  // namespace krv::game
