#include "game/fight/monster_sounds.hpp"

#include <gtest/gtest.h>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/monsters/hit_sounds.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

MonSoundsRow sound_row() {
  MonSoundsRow r;
  r.attack1 = 10;
  r.attack2 = 11;
  r.weapon1 = 12;
  r.weapon2 = 13;
  r.att1_del = 2;
  r.wea1_del = 1;
  r.att1_prb = 0;
  r.att2_prb = 100;
  r.hit_sound = 20;
  r.death_sound = 745;
  r.hit_delay = 1;
  r.skill1 = 31;
  r.skill2 = 32;
  r.skill3 = 33;
  r.skill4 = 34;
  r.neutral = 40;
  r.neu_time = 5;
  r.init = 41;
  r.taunt = 42;
  r.flee = 43;
  r.footstep = 50;
  r.footstep_layer = 51;
  r.fs_cnt = 2;
  r.fs_prb = 100;
  return r;
}

std::unique_ptr<test::FightFixture> sound_fight(MonSoundsRow row = sound_row(),
                                                std::uint32_t sound_seed = 5) {
  test::FightSetup setup;
  setup.picture = "....\n.hb.\n..a.\n....\n";
  MonStatsRow grunt = test::hostile_melee_class();
  grunt.mon_sound = "grunt";
  setup.monster_classes = {grunt, test::ally_class()};
  setup.monster_sounds["grunt"] = row;
  auto f = test::make_fight(setup);
  f->fight.sound_rng = rules::Rng(sound_seed, 666);
  return f;
}

std::vector<std::int32_t> sounds_of(const test::FightFixture& f) {
  std::vector<std::int32_t> out;
  for (const SoundEvent& e : f.events()) out.push_back(e.sound);
  return out;
}

TEST(MonsterSounds, RequestsAndFirstSight) {
  auto f = sound_fight();
  Fight& fight = f->fight;
  Monster& a = f->monster('a');
  a.flee_request = true;
  a.cry_request = true;
  a.taunt_request = true;
  a.repeat_sound = 60;
  a.repeat_sound_count = 2;
  const rules::Rng start = fight.sound_rng;
  fight.monster_sounds(a, 1000);
  EXPECT_EQ(sounds_of(*f), (std::vector<std::int32_t>{43, 4607, 42, 60, 60, 41}));
  EXPECT_EQ(f->events()[0].source, unit_ref(1, static_cast<std::uint32_t>(a.id)));
  EXPECT_FALSE(a.flee_request || a.cry_request || a.taunt_request);
  EXPECT_EQ(a.repeat_sound_count, 0);
  EXPECT_TRUE(a.first_seen);
  EXPECT_EQ(fight.sound_rng, test::advanced(start, 1));
  EXPECT_EQ(fight.idle_sound_wait,
            static_cast<std::int32_t>(test::advanced(start, 1).low % 90 + 30));
  EXPECT_EQ(fight.idle_sound_tick, 1000u);

  // Without a row: the fixed sound and the repeats still play, the rest is only cleared. A dead
  // monster's repeats are dropped.
  Monster& b = f->monster('b');
  b.class_id = -1;
  b.flee_request = true;
  b.cry_request = true;
  b.repeat_sound = 61;
  b.repeat_sound_count = 1;
  f->sound_queue.events.clear();
  fight.monster_sounds(b, 1000);
  EXPECT_EQ(sounds_of(*f), (std::vector<std::int32_t>{4607, 61}));
  EXPECT_FALSE(b.flee_request);
  a.life = 0;
  a.repeat_sound_count = 3;
  f->sound_queue.events.clear();
  fight.monster_sounds(a, 1040);
  EXPECT_TRUE(f->events().empty());
  EXPECT_EQ(a.repeat_sound_count, 0);
}

TEST(MonsterSounds, ModeChanges) {
  struct Case {
    const char* name;
    std::string_view mode;
    std::int32_t last_hit_class;
    std::vector<std::pair<std::int32_t, std::uint32_t>> want;  // {sound, tick}
    int draws;
  };
  const rules::HitSoundPair hit = rules::hit_class_sound_pair(0x21, false);
  const rules::HitSoundPair death = rules::hit_class_sound_pair(0x21, true);
  // clang-format off
  const Case cases[] = {
      {"A1 at chance 0 still draws", "A1", 0, {{12, 1040}}, 1},
      {"A2 at chance 100", "A2", 0, {{11, 1000}, {13, 1000}}, 1},
      {"GH", "GH", 0x21, {{hit.weapon, 1000}, {hit.impact, 1000}, {20, 1040}}, 0},
      {"DT 745", "DT", 0x21,
       {{death.weapon, 1000}, {death.impact, 1000}, {745, 1000}, {746, 5240}, {747, 8720}}, 0},
      {"S2 taunts", "S2", 0, {{32, 1000}, {42, 1000}}, 0},
      {"S4", "S4", 0, {{34, 1000}}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = sound_fight();
    Monster& a = f->monster('a');
    a.first_seen = true;
    a.mode = c.mode;
    a.last_hit_class = c.last_hit_class;
    const rules::Rng start = f->fight.sound_rng;
    f->fight.monster_sounds(a, 1000);
    std::vector<std::pair<std::int32_t, std::uint32_t>> got;
    for (const SoundEvent& e : f->events())
      if (e.sound > 0) got.emplace_back(e.sound, e.tick);
    std::vector<std::pair<std::int32_t, std::uint32_t>> want;
    for (const auto& w : c.want)
      if (w.first > 0) want.push_back(w);
    EXPECT_EQ(got, want);
    EXPECT_EQ(f->fight.sound_rng, test::advanced(start, c.draws));
    EXPECT_EQ(a.sound_mode, c.mode);
    EXPECT_EQ(a.sound_mode_start, 1000u);
    EXPECT_EQ(a.last_hit_class, 0);
    // The same mode again brings nothing.
    f->sound_queue.events.clear();
    f->fight.monster_sounds(a, 1040);
    EXPECT_TRUE(f->events().empty());
  }
}

TEST(MonsterSounds, OneIdleSoundAtATimeAcrossMonsters) {
  // A sound generator whose first draw passes the one-in-fifteen check.
  std::uint32_t seed = 1;
  while (rules::Rng(seed, 666).next() % 15 != 0) ++seed;
  auto f = sound_fight(sound_row(), seed);
  Fight& fight = f->fight;
  Monster& a = f->monster('a');
  Monster& b = f->monster('b');
  a.first_seen = b.first_seen = true;
  fight.idle_sound_tick = 0;
  fight.idle_sound_wait = 30;
  const rules::Rng start = fight.sound_rng;
  // Nothing before the fight's wait of 30 frames has passed.
  for (std::uint32_t tick = 40; tick < 1200; tick += 40) {
    fight.monster_sounds(a, tick);
    fight.monster_sounds(b, tick);
  }
  EXPECT_TRUE(f->events().empty());
  EXPECT_EQ(fight.sound_rng, start);
  fight.monster_sounds(a, 1200);
  ASSERT_EQ(sounds_of(*f), std::vector<std::int32_t>{40});
  EXPECT_EQ(fight.sound_rng, test::advanced(start, 2));
  const std::uint32_t wait = test::advanced(start, 2).low % 90 + 30;
  EXPECT_EQ(fight.idle_sound_wait, static_cast<std::int32_t>(wait));
  // The other monster stays silent, drawing nothing, until the new wait has passed.
  for (std::uint32_t tick = 1200; tick < 1200 + wait * 40; tick += 40)
    fight.monster_sounds(b, tick);
  EXPECT_EQ(f->events().size(), 1u);
  EXPECT_EQ(fight.sound_rng, test::advanced(start, 2));
  fight.monster_sounds(b, 1200 + wait * 40);
  EXPECT_EQ(fight.sound_rng, test::advanced(start, 3));
}

TEST(MonsterSounds, FootstepsKeepTheirGap) {
  MonSoundsRow row = sound_row();
  row.neutral = 0;
  auto f = sound_fight(row);
  Fight& fight = f->fight;
  Monster& a = f->monster('a');
  a.first_seen = true;
  a.mode = "WL";
  a.sound_mode = "WL";
  a.motion.mode_start_tick = 0;
  // 8 frames at speed 256 with two steps a cycle: a gap of (8 x 512) / (2 x 256) / 3 = 2 frames.
  test::set_unit_cof(f->game, a.graphics, "WL", 256, 8, -1);
  std::vector<std::uint32_t> steps;
  for (std::uint32_t tick = 40; tick <= 1600; tick += 40) {
    const rules::Rng before = fight.sound_rng;
    const std::size_t n = f->events().size();
    fight.monster_sounds(a, tick);
    fight.monster_sounds(a, tick + 10);  // never a second one in the frame
    const std::size_t added = f->events().size() - n;
    if (added == 0) {
      EXPECT_EQ(fight.sound_rng, before);
      continue;
    }
    ASSERT_EQ(added, 2u) << tick;
    // Ground kind 1 without rooms: 50 - 24 + 4 + 20; the layer at chance 100 after one draw.
    EXPECT_EQ(f->events()[n].sound, 50);
    EXPECT_EQ(f->events()[n + 1].sound, 51);
    EXPECT_EQ(fight.sound_rng, test::advanced(before, 1));
    steps.push_back(tick);
  }
  ASSERT_GE(steps.size(), 4u);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i] - steps[i - 1], 80u);
}

TEST(MonsterSounds, FloorKindsOfLinkedRooms) {
  auto f = sound_fight();
  Level& here = f->level.level;
  here.material_1 = 3;
  test::add_room(here, 0, 0, 8, 4);
  here.room_floor_words[0] = {{1, 1, 0x08}};
  Level next;
  next.origin_x = 4;
  test::add_room(next, 0, 0, 4, 4);
  next.room_flags.clear();  // a neighbour still being laid is looked at through the link
  next.room_floor_words[0] = {{0, 0, 0x40}, {1, 0, 0}};
  here.links.push_back({&next, 4, 0});
  const Fight& fight = f->fight;
  EXPECT_EQ(fight.floor_sound_kind(1.5f, 1.5f), 2);
  EXPECT_EQ(fight.floor_sound_kind(4.5f, 0.5f), 4);  // the neighbour's cell (0, 0)
  EXPECT_EQ(fight.floor_sound_kind(5.5f, 0.5f), 3);  // a cell without a kind
  EXPECT_EQ(fight.floor_sound_kind(6.5f, 2.5f), 3);  // no cell at all
  here.material_1 = 9;
  EXPECT_EQ(fight.floor_sound_kind(6.5f, 2.5f), 1);
  EXPECT_EQ(fight.floor_sound_kind(20.5f, 20.5f), 1);  // outside every room
}

}  // namespace
}  // namespace krv::game
