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

}  // namespace
}  // namespace krv::game
