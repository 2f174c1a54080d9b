// Decision throughput of the monster thinks, their hooks and the whole monster decision, each
// beside the rate of bare generator draws measured in the same run. The whole decision runs for
// 200 monsters in think modes 10 and 13 round four hero foes on a 60 x 60 tile level of rooms,
// against the target choice alone for the same monsters. Not a test: run by hand
// (build-*/bench/think_bench).
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/thinks/act1_act2_hooks.hpp"
#include "game/thinks/act3_hooks.hpp"
#include "game/thinks/act5_hooks.hpp"
#include "game/thinks/crab_hooks.hpp"
#include "game/thinks/internal/monster_think.hpp"
#include "game/thinks/think_registry.hpp"
#include "support/hook_fixture.hpp"
#include "support/monster_fixture.hpp"
#include "support/think_fixture.hpp"
#include "support/think_scene.hpp"

namespace {

using krv::rules::Rng;

constexpr std::size_t kInputs = 64;
constexpr std::size_t kRounds = 2000;
constexpr std::size_t kHookCalls = 2000;
constexpr std::int32_t kMonsters = 400;
constexpr std::int32_t kRoomSide = 4;  // tiles
constexpr std::int32_t kRoomsPerSide = 3;
constexpr std::int32_t kSceneMonsters = 200;
constexpr std::size_t kSceneRounds = 200;

template <typename F>
double per_second(std::size_t count, F&& run) {
  const auto begin = std::chrono::steady_clock::now();
  run();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  return static_cast<double>(count) / took.count();
}

// A fixed cycle of decision inputs drawn once from a fixed seed.
std::vector<krv::rules::ThinkIn> input_cycle() {
  Rng rng(0x7417);
  std::vector<krv::rules::ThinkIn> cycle(kInputs);
  for (krv::rules::ThinkIn& in : cycle) {
    for (std::int32_t& p : in.aip) p = static_cast<std::int32_t>(rng.below(101));
    in.in_reach = rng.below(3) == 0;
    in.just_hit = rng.below(4) == 0;
    in.distance = static_cast<std::int32_t>(rng.below(50));
    in.life_percent = static_cast<std::int32_t>(rng.below(101));
    in.has_skill1 = rng.below(2) == 0;
    in.has_skill2 = rng.below(2) == 0;
    in.has_second_unit = rng.below(2) == 0;
    in.second_distance = static_cast<std::int32_t>(rng.below(40));
    in.home_distance = static_cast<std::int32_t>(rng.below(60));
    in.target_home_distance = static_cast<std::int32_t>(rng.below(60));
    in.dying_near = rng.below(5) == 0;
    in.velocity = 5;
    in.run = 9;
    in.target_x = static_cast<std::int32_t>(rng.below(200));
    in.target_y = static_cast<std::int32_t>(rng.below(200));
    in.target_is_hero = static_cast<std::int32_t>(rng.below(2));
  }
  return cycle;
}

krv::test::AsciiLevel nine_rooms() {
  krv::test::AsciiLevel map =
      krv::test::floor_level(kRoomSide * kRoomsPerSide, kRoomSide * kRoomsPerSide);
  map.level.id = 3;
  for (std::int32_t ry = 0; ry < kRoomsPerSide; ++ry) {
    for (std::int32_t rx = 0; rx < kRoomsPerSide; ++rx) {
      krv::test::add_room(map.level, rx * kRoomSide, ry * kRoomSide, kRoomSide, kRoomSide);
    }
  }
  return map;
}

// 400 monsters spread over the nine rooms: living and dead, undead and not, raisable kinds.
void populate(krv::test::HookFixture& h) {
  constexpr std::int32_t kUndead = 50;
  constexpr std::int32_t kRaisable = 51;
  h.row(kUndead).l_undead = true;
  h.row(kRaisable).base_id = 19;
  h.row(kRaisable).l_undead = true;
  Rng rng(0xB055);
  const std::int32_t side = kRoomSide * kRoomsPerSide * 5;
  h.add_monster(side / 2, side / 2, 229);
  for (std::int32_t i = 1; i < kMonsters; ++i) {
    const auto x = static_cast<std::int32_t>(rng.below(side));
    const auto y = static_cast<std::int32_t>(rng.below(side));
    const std::int32_t cls = i % 3 == 0 ? kRaisable : i % 3 == 1 ? kUndead : 0;
    const std::size_t m = rng.below(4) == 0 ? h.add_corpse(x, y, cls) : h.add_monster(x, y, cls);
    h.monsters[m].life = h.monsters[m].life > 0 ? 10 : 0;
    h.monsters[m].motion.room_sequence = rng.below(1000);
  }
  h.in.aip[3] = 30;
  h.in.aip[4] = 30;
}

// Eight foes round a boss: heroes near and far, the mercenary and pets of both sides.
void eight_foes(krv::test::HookFixture& h) {
  h.add_monster(30, 30);
  const std::size_t pet_monster = h.add_monster(33, 30);
  h.monsters[pet_monster].side = 1;
  Rng rng(0xF0E5);
  for (std::int32_t i = 0; i < 8; ++i) {
    const std::size_t f = h.add_foe(static_cast<std::int32_t>(rng.below(60)),
                                    static_cast<std::int32_t>(rng.below(60)));
    h.foes[f].attack_record.attack_value = static_cast<std::int32_t>(rng.below(500));
    h.foes[f].attack_record.flag = static_cast<std::uint8_t>(rng.below(2));
    h.foes[f].mercenary = i == 1;
    if (i >= 6) {
      h.foes[f].pet = true;
      h.foes[f].monster = &h.monsters[pet_monster];
    }
  }
  h.target(0);
}

// 200 monsters of alternating think modes 10 and 13 and four hero foes.
void fill_scene(krv::test::ThinkScene& scene) {
  for (const auto& [x, y] : {std::pair{50, 50}, {150, 50}, {50, 150}, {250, 250}})
    scene.foes.push_back(krv::test::hero_foe_at(x, y));
  for (std::int32_t i = 0; i < kSceneMonsters; ++i) {
    auto& m = krv::test::add_scene_monster(scene, krv::test::kWalkerClass, 10 + (i % 20) * 14,
                                           10 + (i / 20) * 28, static_cast<std::uint32_t>(i + 1));
    m.think_mode = i % 2 == 0 ? 10 : 13;
  }
}

// Seconds spent in step over the rounds; each round starts from the scene's first monsters,
// restored outside the timing.
template <typename F>
double scene_seconds(krv::test::ThinkScene& scene, F&& step) {
  const std::vector<krv::game::Monster> start = scene.monsters;
  std::chrono::duration<double> took{};
  for (std::size_t round = 0; round < kSceneRounds; ++round) {
    scene.monsters = start;
    const auto begin = std::chrono::steady_clock::now();
    for (krv::game::Monster& m : scene.monsters) step(m, round);
    took += std::chrono::steady_clock::now() - begin;
  }
  scene.monsters = start;
  return took.count();
}

}  // namespace

int main() {
  krv::set_log_level(krv::kLogError);
  std::uint32_t sink = 0;
  Rng draws(1);
  const std::size_t kDraws = 20'000'000;
  const double draw_rate = per_second(kDraws, [&] {
    for (std::size_t i = 0; i < kDraws; ++i) sink ^= draws.next();
  });

  const std::vector<krv::rules::ThinkIn> cycle = input_cycle();
  krv::test::ThinkFixture f;
  Rng rng(0x5EED);
  // Decisions per second of one think table's rows over the input cycle.
  const auto table_rate = [&](std::int32_t number) {
    const std::span<const krv::rules::ThinkEntry> table = krv::rules::think_table(number);
    f.vars = {};
    f.in.partner_found = true;  // the Rovo crab clone keeps fighting
    return per_second(kRounds * kInputs * table.size(), [&] {
      for (std::size_t round = 0; round < kRounds; ++round) {
        for (const krv::rules::ThinkIn& in : cycle) {
          f.in.aip = in.aip;  // the inputs, keeping the fixture's pointers
          f.in.in_reach = in.in_reach;
          f.in.in_reach_copy = in.in_reach;
          f.in.just_hit = in.just_hit;
          f.in.distance = in.distance;
          f.in.life_percent = in.life_percent;
          f.in.has_skill1 = in.has_skill1;
          f.in.has_skill2 = in.has_skill2;
          f.in.has_second_unit = in.has_second_unit;
          f.in.second_distance = in.second_distance;
          f.in.home_distance = in.home_distance;
          f.in.target_home_distance = in.target_home_distance;
          f.in.dying_near = in.dying_near;
          f.in.velocity = in.velocity;
          f.in.run = in.run;
          f.in.target_x = in.target_x;
          f.in.target_y = in.target_y;
          f.in.target_is_hero = in.target_is_hero;
          f.in.frame = static_cast<std::int32_t>(round);
          for (const krv::rules::ThinkEntry& row : table) {
            sink += f.decide(row.fn, row.name, rng).action;
          }
        }
      }
    });
  };
  const double think_rate = table_rate(1);
  const double act2_rate = table_rate(2);
  const double act3_rate = table_rate(3);
  const double act4_rate = table_rate(4);
  const double act5_rate = table_rate(5);

  krv::test::HookFixture mummy(nine_rooms());
  populate(mummy);
  const double mummy_rate = per_second(kHookCalls, [&] {
    for (std::size_t i = 0; i < kHookCalls; ++i) {
      mummy.picked2 = -1;
      mummy.skill_unit = -1;
      mummy.in.undead_near = 0;
      krv::rules::greater_mummy_think_inputs(mummy.context());
      sink += static_cast<std::uint32_t>(mummy.in.undead_near);
    }
  });

  krv::test::HookFixture shaman(nine_rooms());
  populate(shaman);
  shaman.self().class_id = 0;
  shaman.self().rank = krv::game::MonsterRank::kUnique;
  const double shaman_rate = per_second(kHookCalls, [&] {
    for (std::size_t i = 0; i < kHookCalls; ++i) {
      shaman.picked2 = -1;
      krv::rules::fallen_shaman_think_inputs(shaman.context());
      sink += static_cast<std::uint32_t>(shaman.picked2);
    }
  });

  // Every second monster a wisp.
  krv::test::HookFixture wisps(nine_rooms());
  populate(wisps);
  for (std::size_t i = 0; i < wisps.monsters.size(); i += 2) {
    wisps.monsters[i].class_id = krv::test::kTallClass;
  }
  const double wisp_rate = per_second(kHookCalls, [&] {
    for (std::size_t i = 0; i < kHookCalls; ++i) {
      wisps.unit_list.clear();
      krv::rules::will_o_wisp_think_inputs(wisps.context());
      sink += static_cast<std::uint32_t>(wisps.in.wisp_count);
    }
  });

  // The Overseer's kin are the plain class; its last attacker is a hero.
  krv::test::HookFixture overseer(nine_rooms());
  populate(overseer);
  overseer.game.minion_base_ids[0] = overseer.row(0).base_id;
  overseer.self().class_id = 0;
  overseer.self().last_attacker = 7;
  overseer.foes[overseer.add_foe(3, 3)].foe_id = 7;
  const double overseer_rate = per_second(kHookCalls, [&] {
    for (std::size_t i = 0; i < kHookCalls; ++i) {
      overseer.picked = -1;
      overseer.skill_unit = -1;
      overseer.in.kin_count = 0;
      krv::rules::overseer_attacker_inputs(overseer.context());
      sink += static_cast<std::uint32_t>(overseer.in.kin_count);
    }
  });

  krv::test::HookFixture boss(krv::test::floor_level(12, 12));
  eight_foes(boss);
  const double retarget_rate = per_second(kHookCalls, [&] {
    for (std::size_t i = 0; i < kHookCalls; ++i) {
      boss.target_foe = &boss.foes[0];
      krv::game::ThinkContext ctx = boss.context();
      krv::rules::korvan_after_target(ctx);
      sink += static_cast<std::uint32_t>(boss.target_foe - boss.foes.data());
    }
  });

  krv::test::ThinkScene scene(60, 60, 20, "Skeleton");
  fill_scene(scene);
  Rng scene_rng(5);
  const double decision_seconds =
      scene_seconds(scene, [&](krv::game::Monster& m, std::size_t round) {
        m.next_action_tick = 0;  // the decision is due each time
        const auto tick = static_cast<std::uint32_t>(1000 + 40 * round);
        sink += static_cast<std::uint32_t>(krv::game::think(
            scene.game, scene.map.level, m, scene.foes, scene_rng, tick, 6, 9, scene.crowd,
            scene.monsters, nullptr, nullptr, nullptr, &scene.state, 1, nullptr));
      });
  const double choice_seconds = scene_seconds(scene, [&](krv::game::Monster& m, std::size_t) {
    sink += static_cast<std::uint32_t>(
        krv::game::choose_target(scene.game, scene.map.level, m, scene.foes, nullptr, &scene.crowd)
            .distance);
  });
  const double scene_calls = static_cast<double>(kSceneRounds * kSceneMonsters);
  const double decision_rate = scene_calls / decision_seconds;
  const double choice_rate = scene_calls / choice_seconds;

  std::printf("baseline: %.0f generator draws/s\n", draw_rate);
  std::printf("table-1 thinks: %.0f decisions/s on a cycle of %zu inputs (%.4f of the draw rate)\n",
              think_rate, kInputs, think_rate / draw_rate);
  std::printf("table-2 thinks: %.0f decisions/s (%.4f)\n", act2_rate, act2_rate / draw_rate);
  std::printf("table-3 thinks: %.0f decisions/s (%.4f)\n", act3_rate, act3_rate / draw_rate);
  std::printf("table-4 thinks: %.0f decisions/s (%.4f)\n", act4_rate, act4_rate / draw_rate);
  std::printf("table-5 thinks: %.0f decisions/s (%.4f)\n", act5_rate, act5_rate / draw_rate);
  std::printf("overseer_attacker_inputs: %.0f calls/s, %d monsters in 9 rooms (%.6f)\n",
              overseer_rate, kMonsters, overseer_rate / draw_rate);
  std::printf("retarget_by_rating: %.0f calls/s over 8 foes (%.6f)\n", retarget_rate,
              retarget_rate / draw_rate);
  std::printf("greater_mummy_think_inputs: %.0f calls/s, %d monsters in 9 rooms (%.6f)\n",
              mummy_rate, kMonsters, mummy_rate / draw_rate);
  std::printf("unique fallen_shaman_think_inputs: %.0f calls/s, %d monsters in 9 rooms (%.6f)\n",
              shaman_rate, kMonsters, shaman_rate / draw_rate);
  std::printf("will_o_wisp_think_inputs: %.0f calls/s, %d monsters in 9 rooms (%.6f)\n", wisp_rate,
              kMonsters, wisp_rate / draw_rate);
  std::printf("monster decisions: %.0f/s, %d monsters in modes 10 and 13, 4 foes (%.6f)\n",
              decision_rate, kSceneMonsters, decision_rate / draw_rate);
  std::printf("choose_target: %.0f calls/s, same monsters (%.6f)\n", choice_rate,
              choice_rate / draw_rate);
  std::printf("decisions / choose_target time ratio: %.3f\n", decision_seconds / choice_seconds);
  std::printf("(checksum %u)\n", sink);
  return 0;
}
