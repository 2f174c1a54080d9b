#include <gtest/gtest.h>

#include <vector>

#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

TEST(UnitsInRooms, RoomByRoomMostRecentFirst) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> rooms;
    std::vector<StampedRoomEntry> entries;
    std::vector<std::int32_t> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"empty lists", {}, {}, {}},
      {"no rooms", {}, {{0, true, 1}}, {}},
      {"equal stamps: highest index first", {0}, {{0, true, 4}, {0, true, 4}, {0, true, 4}},
       {2, 1, 0}},
      {"stamps order a room, ties keep the backward scan",
       {0},
       {{0, true, 1}, {0, true, 9}, {0, true, 4}, {0, true, 9}, {0, true, 4}},
       {3, 1, 4, 2, 0}},
      {"room order of the list, unlisted and other rooms left out",
       {2, 0},
       {{0, true, 7}, {2, true, 1}, {0, false, 9}, {1, true, 9}, {2, true, 3}, {0, true, 2}},
       {4, 1, 0, 5}},
      {"a room named twice lists its units twice", {1, 1}, {{1, true, 0}}, {0, 0}},
      {"room -1 holds the units standing in no room", {-1}, {{-1, true, 0}, {3, true, 0}}, {0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(units_in_rooms(c.rooms, c.entries), c.expected);
  }
}

TEST(UnitsInRooms, IndexOnlyRuleIgnoresNoStamp) {
  // The index-only entries carry no stamp: the order is the plain backward scan per room.
  const std::vector<std::int32_t> rooms = {3, 1};
  const UnitRoomEntry plain[] = {{1, true}, {3, true}, {1, false}, {3, true}, {1, true}};
  EXPECT_EQ(units_in_rooms(rooms, plain), (std::vector<std::int32_t>{3, 1, 4, 0}));
}

// Two rooms side by side, one tile each: 'h' and 'a' in room 0, 'b' in room 1.
std::unique_ptr<test::FightFixture> two_room_fight() {
  test::FightSetup s;
  s.picture = "..........\n.h..a..b..\n..........\n..........\n..........\n";
  auto f = test::make_fight(s);
  test::add_room(f->level.level, 0, 0, 1, 1);
  test::add_room(f->level.level, 1, 0, 1, 1);
  return f;
}

void move_to(Motion& m, SubtilePoint p) {
  m.x = fixed_from_subtile(p.x);
  m.y = fixed_from_subtile(p.y);
}

TEST(FightUpdateRooms, StampsEveryUnitInOrderOnce) {
  auto f = two_room_fight();
  Fight& fight = f->fight;
  Monster& merc = test::add_mercenary(*f, 0, f->level.at('b'), 7);
  (void)merc;
  Fight::Hero::Pet here;
  here.monster.class_id = 0;
  move_to(here.monster.motion, f->level.at('a'));
  here.level = f->level_slot;
  Fight::Hero::Pet away = here;
  Level other;
  away.level = &other;
  f->hero.pets = {here, away};

  fight.update_rooms();
  const Motion& h = f->hero.motion;
  const Motion& m = f->hero.mercenary->motion;
  const Motion& p = f->hero.pets[0].monster.motion;
  const Motion& q = f->hero.pets[1].monster.motion;
  const Motion& a = f->monster('a').motion;
  const Motion& b = f->monster('b').motion;
  // The hero, its mercenary, its pets on the level, then the monsters.
  EXPECT_EQ(h.room, 0);
  EXPECT_EQ(h.room_level, f->level_slot);
  EXPECT_EQ(h.room_sequence, 1u);
  EXPECT_EQ(m.room, 1);
  EXPECT_EQ(m.room_sequence, 2u);
  EXPECT_EQ(p.room_sequence, 3u);
  EXPECT_EQ(a.room_sequence, 4u);
  EXPECT_EQ(b.room, 1);
  EXPECT_EQ(b.room_sequence, 5u);
  EXPECT_EQ(b.first_room_sequence, 5u);
  // The pet on another level is not looked at.
  EXPECT_EQ(q.room, -1);
  EXPECT_EQ(q.room_sequence, 0u);
  EXPECT_EQ(fight.room_changes, 5u);

  // Nobody moved: nothing changes.
  fight.update_rooms();
  EXPECT_EQ(fight.room_changes, 5u);
  EXPECT_EQ(b.room_sequence, 5u);

  // A monster walks into the other room: the next stamp, its first-room stamp kept.
  move_to(f->monster('a').motion, f->level.at('b'));
  fight.update_rooms();
  EXPECT_EQ(a.room, 1);
  EXPECT_EQ(a.room_sequence, 6u);
  EXPECT_EQ(a.first_room_sequence, 4u);
  EXPECT_EQ(fight.room_changes, 6u);
}

TEST(FightUpdateRooms, LevelChangeAloneRestamps) {
  auto f = two_room_fight();
  Fight& fight = f->fight;
  f->fight.monsters.resize(1);
  fight.update_rooms();
  const Motion& a = f->monster('a').motion;
  ASSERT_EQ(a.room_sequence, 2u);
  // Same room index, another level pointer.
  test::AsciiLevel copy =
      test::ascii_level("..........\n.h..a..b..\n..........\n..........\n..........\n");
  Level& other = copy.level;
  test::add_room(other, 0, 0, 1, 1);
  Level* slot = &other;
  fight.level_holder = &slot;
  fight.update_rooms();
  EXPECT_EQ(a.room, 0);
  EXPECT_EQ(a.room_level, &other);
  EXPECT_EQ(a.room_sequence, 4u);
  EXPECT_EQ(a.first_room_sequence, 2u);
}

TEST(FightUpdateRooms, NoLevelDoesNothing) {
  auto f = two_room_fight();
  Level* none = nullptr;
  f->fight.level_holder = &none;
  f->fight.update_rooms();
  EXPECT_EQ(f->fight.room_changes, 0u);
  EXPECT_EQ(f->hero.motion.room_sequence, 0u);
  f->fight.level_holder = nullptr;
  f->fight.update_rooms();
  EXPECT_EQ(f->fight.room_changes, 0u);
}

TEST(FightUpdateRooms, CounterWrapsUnsigned) {
  auto f = two_room_fight();
  f->fight.monsters.clear();
  f->fight.room_changes = 0xFFFFFFFFu;
  f->fight.update_rooms();
  // The wrapped stamp is 0, so the first-room stamp is still unset.
  EXPECT_EQ(f->hero.motion.room_sequence, 0u);
  EXPECT_EQ(f->hero.motion.first_room_sequence, 0u);
}

}  // namespace
}  // namespace krv::game
