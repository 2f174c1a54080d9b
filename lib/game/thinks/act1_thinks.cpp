// The thinks of the act 1 AIs. Every draw, its order and every threshold is part of the rules:
// a roll is drawn only where the decision reaches it.
#include "game/thinks/act1_thinks.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "game/thinks/think_registry.hpp"

namespace krv::rules {

namespace {

using A = ThinkAction;

Think of(A action, std::int32_t arg = 0) { return make_think(action, arg); }

// The Think aimed at the second unit.
Think at_second(A action, std::int32_t arg = 0) {
  Think t = make_think(action, arg);
  t.unit = 2;
  return t;
}

// AI variables may hold anything a table put there: their sums wrap instead of overflowing.
void add_to(std::int32_t& v, std::int32_t delta) {
  v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(delta));
}

std::int32_t clamp_to_int(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The AIs of this table find the four AI variables always set; a missing one reads as a local.
struct Vars {
  explicit Vars(const ThinkIn& in)
      : v1(in.ai_var1 != nullptr ? *in.ai_var1 : spare[0]),
        v2(in.ai_var2 != nullptr ? *in.ai_var2 : spare[1]),
        v3(in.ai_var3 != nullptr ? *in.ai_var3 : spare[2]),
        v4(in.ai_var4 != nullptr ? *in.ai_var4 : spare[3]) {}
  Vars(const Vars&) = delete;

  std::array<std::int32_t, 4> spare{};
  std::int32_t& v1;
  std::int32_t& v2;
  std::int32_t& v3;
  std::int32_t& v4;
};

void set_rally(const ThinkIn& in) {
  if (in.rally != nullptr) *in.rally = true;
}

constexpr std::int32_t kApproachArg = 7;

}  // namespace

// ----- Row functions that decide inline.

Think skeleton_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  const std::int32_t r = a.roll();
  if (in.in_reach) {
    if (r < in.aip[2]) return a.chance(in.aip[3]) ? of(A::attack1) : of(A::attack2);
    return of(A::idle, in.aip[1]);
  }
  return r < in.aip[0] ? of(A::approach, kApproachArg) : of(A::idle, in.aip[1]);
}

Think zombie_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  if (in.in_reach) return a.chance(in.aip[3]) ? of(A::attack1) : of(A::attack2);
  const bool engage =
      in.just_hit || (in.distance < in.aip[1] && a.chance(in.aip[0])) || in.level_id == 17;
  if (engage) {
    a.set_speed(100);
    return of(A::run_to);
  }
  return a.walk(3);
}

Think bighead_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).bighead();
}

Think blood_hawk_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).blood_hawk();
}

Think brute_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).brute();
}

// Shared by "Wraith" and "Goatman": only the exact name "Wraith" keeps its distance.
Think wraith_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  const std::int32_t r = a.roll();
  if (in.in_reach) return r < in.aip[2] ? of(A::attack1) : of(A::idle, in.aip[1]);
  if (r < in.aip[0]) {
    return name == "Wraith" ? of(A::keep_distance, 12) : of(A::approach, kApproachArg);
  }
  return of(A::idle, in.aip[1]);
}

Think corrupt_rogue_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).corrupt_rogue();
}

Think quill_rat_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).quill_rat();
}

Think corrupt_archer_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).corrupt_archer();
}

Think corrupt_lancer_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).corrupt_lancer();
}

Think skeleton_bow_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).skeleton_bow();
}

Think fallen_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).fallen();
}

Think fallen_shaman_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).fallen_shaman();
}

Think foul_crow_nest_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  Vars v(in);
  if (in.distance > 20) return of(A::idle, 25);
  if (v.v2 >= in.aip[2]) return of(A::die);
  if (in.has_skill1) {
    const std::int64_t since = std::llabs(std::int64_t{in.frame} - v.v1);
    if (since >= in.aip[0]) {
      // The release time is taken as soon as the wait is over, even when the nest is blocked.
      v.v1 = in.frame;
      if (in.fits) {
        add_to(v.v2, 1);
        return of(A::use_skill, 0);
      }
    }
  }
  return of(A::idle, static_cast<std::int32_t>(rng.next() % 10u) + 20);
}

Think dodov_aviro_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).dodov_aviro();
}

Think skeleton_mage_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).skeleton_mage();
}

Think gargoyle_trap_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  Vars v(in);
  const std::int32_t pause = v.v1;
  if (pause > 0) {
    v.v1 = 0;
    return of(A::idle, pause);
  }
  // The trap fires only along its own row or column band.
  if (std::llabs(in.target_dx) > 5 && std::llabs(in.target_dy) > 5) return of(A::idle, in.aip[3]);
  if (in.has_skill1 && in.distance < in.aip[0] && a.chance(in.aip[1])) {
    v.v1 = in.aip[2];
    return of(A::use_skill, 0);
  }
  return of(A::idle, in.aip[3]);
}

Think arach_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).arach();
}

Think vampire_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).vampire();
}

Think fetish_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).fetish();
}

Think razozide_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  const std::int32_t r = a.roll();
  if (in.in_reach) return r < 80 ? of(A::attack1) : of(A::idle, 10);
  return r < 50 ? of(A::approach, kApproachArg) : of(A::idle, 10);
}

Think smith_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act1Thinks a(name, in, rng, flee);
  if (in.in_reach) return of(A::attack1);
  const std::int32_t c = std::clamp(in.life_percent, 0, 100);
  a.set_speed((100 - c) / 2);
  return of(A::approach, kApproachArg);
}

Think duzezave_think(std::string_view, const ThinkIn& in, Rng& rng, const FleeHook*) {
  switch (roll_think_outcome(in.in_reach, in.aip[0], in.aip[1], in.aip[2], in.aip[3], rng)) {
    case 0:
      return of(A::use_skill, 164);
    case 1:
      return of(A::attack1);
    case 2:
      return of(A::idle, 5);
    case 3:
      return of(A::use_skill, 201);
    default:
      return of(A::approach, kApproachArg);
  }
}

Think elemental_beast_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).elemental_beast();
}

Think flying_scimitar_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).flying_scimitar();
}

Think town_rogue_think(std::string_view, const ThinkIn& in, Rng&, const FleeHook*) {
  if (in.has_second_unit && in.second_distance < 25) return at_second(A::attack1);
  return of(A::idle, 50);
}

Think good_npc_ranged_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).good_npc_ranged();
}

Think quill_mother_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return Act1Thinks(name, in, rng, flee).quill_mother();
}

// ----- Members.

Think Act1Thinks::bighead() {
  const ThinkIn& i = *in;
  if (!i.in_reach && i.just_hit) return of(A::attack2);
  if (i.life_percent < i.aip[0]) {
    if (i.distance <= 2) {
      set_speed(50);
      return try_flee(5) ? of(A::nothing) : of(A::attack2);
    }
    if (i.distance < 16) {
      if (i.has_second_unit && chance(i.aip[3])) return of(A::attack2);
      return roll() < i.aip[1] ? sidestep(3) : of(A::idle, 10);
    }
    return of(A::approach_plain, 6);
  }
  if (i.in_reach) return of(A::attack1);
  if (i.distance >= 15 || !i.has_second_unit || roll() >= i.aip[2]) return approach_think;
  return of(A::attack2);
}

Think Act1Thinks::blood_hawk() {
  const ThinkIn& i = *in;
  Vars v(i);
  const std::int32_t began = v.v1;
  v.v1 = 0;
  if (began == 1 && i.in_reach) return of(A::attack1);
  const std::int32_t r = roll();
  if (!i.in_reach) {
    if (r < i.aip[0]) {
      v.v1 = 1;
      set_speed(i.aip[4]);
      return of(A::approach, 0);
    }
    if (i.distance > 3) {
      if (roll() < i.aip[1]) {
        set_speed(-50);
        return walk(4);
      }
      return walk(3);
    }
  } else if (r < i.aip[2]) {
    return of(A::attack1);
  }
  set_speed(i.aip[3]);
  return try_flee(4) ? of(A::nothing) : of(A::attack1);
}

Think Act1Thinks::brute() {
  const ThinkIn& i = *in;
  if (!i.in_reach) {
    set_speed(100 - std::clamp(i.life_percent, 40, 100));
    return approach_think;
  }
  if (roll() < i.aip[2]) return chance(i.aip[3]) ? of(A::attack1) : of(A::attack2);
  return roll() < i.aip[2] ? sidestep(4) : of(A::idle, 15);
}

Think Act1Thinks::corrupt_rogue() {
  const ThinkIn& i = *in;
  if (std::int64_t{i.distance} > 20 - std::int64_t{3} * i.difficulty) {
    set_speed(i.aip[3]);
    return of(A::run_to);
  }
  const std::int32_t r = roll();
  if (i.in_reach) return r < i.aip[2] ? of(A::attack1) : idle_think;
  if (r < i.aip[0]) {
    if (chance(i.aip[4])) {
      set_speed(i.aip[3]);
      return of(A::run_to);
    }
    return approach_think;
  }
  return idle_think;
}

Think Act1Thinks::corrupt_lancer() {
  const ThinkIn& i = *in;
  Vars v(i);
  if (i.aip[4] < i.distance) {
    v.v1 = 1;
    set_speed(100);
    return of(A::run_to);
  }
  if (i.in_reach) {
    if (v.v1 != 0 || chance(i.aip[1])) {
      v.v1 = 0;
      const bool has[3] = {i.has_skill1, i.has_skill2, i.has_skill3};
      for (std::int32_t slot = 0; slot < 3; ++slot) {
        if (has[slot] && chance(i.aip[5 + slot])) return of(A::use_skill, slot);
      }
      return of(A::attack1);
    }
    return of(A::idle, i.aip[2]);
  }
  if (roll() < i.aip[0]) {
    if (chance(i.aip[3])) {
      set_speed(100);
      return of(A::run_to);
    }
    return of(A::approach_plain, 3);
  }
  return of(A::idle, i.aip[2]);
}

Think Act1Thinks::quill_rat() {
  const ThinkIn& i = *in;
  if (i.in_reach) return of(A::attack1);
  if (i.just_hit) return of(A::attack2);
  const std::int32_t n = std::max(i.aip[3], 3);
  if (i.distance >= i.aip[0]) return walk(n);
  if (chance(i.aip[1])) return of(A::attack2);
  const auto step = static_cast<std::int32_t>(static_cast<std::uint32_t>(i.aip[3]) & 0xFFu);
  if (try_flee(step)) return of(A::nothing);
  return i.distance > 3 ? walk(n) : of(A::attack2);
}

Think Act1Thinks::quill_mother() {
  const ThinkIn& i = *in;
  if (i.just_hit) {
    set_rally(i);
    return i.in_reach ? of(A::attack1) : approach_think;
  }
  const std::int32_t r = roll();
  if (i.in_reach) return r < i.aip[0] ? of(A::attack1) : of(A::idle, i.aip[2]);
  return r < i.aip[1] ? approach_think : of(A::idle, i.aip[3]);
}

Think Act1Thinks::skeleton_bow() {
  const ThinkIn& i = *in;
  if (i.just_hit) return of(A::attack1);
  const std::int32_t r = roll();
  if (i.distance < 20) {
    if (r < i.aip[0]) return of(A::attack1);
    return roll() >= 20 ? idle_think : sidestep(3);
  }
  if (r < i.aip[2]) {
    Think t = of(A::keep_distance, i.aip[3]);
    t.x = i.aip[4];
    return t;
  }
  return of(A::idle, 20);
}

Think Act1Thinks::skeleton_mage() {
  const ThinkIn& i = *in;
  const std::int32_t a = i.has_second_unit ? i.second_distance : kLargestValue;
  if (i.has_second_unit) {
    if (i.aip[1] < a && chance(i.aip[2])) {
      set_speed(10);
      return at_second(A::approach_plain, i.aip[1]);
    }
    if (i.aip[3] >= a && chance(i.aip[4])) {
      set_speed(25);
      return try_flee_from_second(5) ? of(A::nothing) : of(A::attack1);
    }
    if (a < i.aip[5] && chance(i.aip[0])) return at_second(A::attack1);
  }
  if (i.aip[1] < a && chance(i.aip[2])) {
    set_speed(10);
    return of(A::approach_plain, i.aip[1]);
  }
  if (chance(i.aip[6])) return sidestep(4);
  return of(A::idle, i.aip[7]);
}

Think Act1Thinks::flying_scimitar() {
  const ThinkIn& i = *in;
  const std::int32_t r = roll();
  if (i.in_reach) {
    if (r < i.aip[1]) return of(A::attack1);
    return chance(i.aip[3]) ? sidestep(2) : of(A::idle, i.aip[2]);
  }
  if (r < i.aip[0]) {
    Think t = of(A::keep_distance, 8);
    t.x = 1;
    t.y = 2;
    return t;
  }
  return chance(i.aip[0]) ? approach_think : of(A::idle, i.aip[2]);
}

Think Act1Thinks::good_npc_ranged() {
  const ThinkIn& i = *in;
  if (!i.mode_nu) return of(A::idle, 5);
  if (i.town || !i.has_second_unit || i.second_distance >= 20) {
    return roll() < 20 ? walk(5) : of(A::idle, 10);
  }
  if (roll() < 30) return at_second(A::attack1);
  if (chance(30)) {
    Think t = sidestep(4);
    t.unit = 2;
    return t;
  }
  return of(A::idle, 10);
}

Think Act1Thinks::elemental_beast() {
  const ThinkIn& i = *in;
  Vars v(i);
  switch (v.v1) {
    case 2:
      return of(A::die);
    case 1:
      if (!i.in_reach) return roll() < i.aip[0] ? approach_plain_think : walk(8);
      v.v1 = 2;
      push_effect(18, 1, 0);  // hold "S1" one frame
      return of(A::skill1);
    case 0:
      if (i.distance < i.aip[1] || i.just_hit) {
        v.v1 = 1;
        return of(A::skill1);
      }
      return of(A::idle, i.aip[2]);
    default:
      return of(A::idle, i.aip[2]);
  }
}

Think Act1Thinks::corrupt_archer() {
  const ThinkIn& i = *in;
  if (!i.has_second_unit) return roll() < 50 ? sidestep(3) : of(A::idle, i.aip[2]);
  if (!i.in_reach && i.just_hit) return at_second(A::attack1);
  const std::int32_t a = i.second_distance;
  if (a < 6 && chance(i.aip[3])) {
    set_speed(100);
    if (try_flee_from_second(12, true)) return of(A::nothing);
  }
  if (i.aip[7] > 0 && i.aip[7] < a && chance(i.aip[0])) {
    set_speed(10);
    return at_second(A::approach_plain, i.aip[7]);
  }
  if (i.aip[4] >= a) {
    if (roll() >= i.aip[1]) return of(A::idle, i.aip[2]);
    if (i.has_skill2 && chance(i.aip[5])) return at_second(A::use_skill, 1);
    if (i.has_skill3 && chance(i.aip[6])) return at_second(A::use_skill, 2);
    return i.has_skill1 ? at_second(A::use_skill, 0) : at_second(A::attack1);
  }
  set_speed(100);
  return at_second(A::run_to, i.aip[4]);
}

Think Act1Thinks::fallen() {
  const ThinkIn& i = *in;
  Vars v(i);
  if (i.dying_near) {
    v.v1 = 1;
    v.v4 = 0;
    set_speed(50);
    if (try_flee(12)) {
      rng->next();  // drawn and not used
      return of(A::nothing);
    }
  }
  if (v.v4 == 1) {
    if (!i.in_reach) return of(A::approach, 0);
    if (roll() < i.aip[2]) return chance(i.aip[3]) ? of(A::attack1) : of(A::attack2);
    return of(A::idle, 5);
  }
  if (!i.in_reach && i.just_hit) return of(A::approach, 0);
  if (i.distance < 15 && i.is_leader && chance(i.aip[0])) {
    set_rally(i);
    return of(A::skill2);
  }
  if (i.in_reach) {
    // A Fallen that fled strikes at once; otherwise it may hesitate.
    if (v.v1 == 0 && roll() >= i.aip[2]) return chance(30) ? of(A::skill2) : of(A::idle, 10);
    v.v1 = 0;
    return chance(i.aip[3]) ? of(A::attack1) : of(A::attack2);
  }
  if (i.distance <= i.aip[1]) return approach_think;
  return roll() < 30 ? walk(3) : of(A::idle, 10);
}

Think Act1Thinks::fallen_shaman() {
  const ThinkIn& i = *in;
  if (i.in_reach && chance(i.aip[2])) return of(A::attack1);
  if (chance(i.aip[0])) set_rally(i);
  if (i.corpse_found && chance(i.aip[0]) && i.has_skill1 && i.way_clear) {
    return of(A::use_skill, 0);
  }
  if (i.distance >= i.aip[4] || roll() >= i.aip[1]) {
    if (i.has_second_unit && i.second_distance < i.aip[4] && chance(i.aip[1])) {
      return at_second(A::use_skill, 1);
    }
    return roll() >= i.aip[2] ? of(A::idle, 10) : sidestep(3);
  }
  return of(A::use_skill, 1);
}

Think Act1Thinks::fetish() {
  const ThinkIn& i = *in;
  Vars v(i);
  if (v.v4 != 0) push_effect(4, 0, 0);  // clears the rally or call after the decision
  if (i.ai_var4_is_1) {
    const bool called = v.v4 == 14;
    v.v2 = 0;
    v.v1 = 0;
    set_speed(50);
    Think t = of(A::approach, 0);
    t.unit = called ? 3 : 0;
    return t;
  }
  switch (v.v1) {
    case 0:
      if (!i.in_reach) {
        set_speed(50);
        return approach_think;
      }
      v.v2 = 0;
      v.v1 = 1;
      return roll() < i.aip[0] ? of(A::attack1) : of(A::idle, i.aip[1]);
    case 1:
      add_to(v.v2, 1);
      if (v.v2 <= i.aip[2] || i.target_life_percent <= i.aip[3]) {
        if (i.in_reach) return roll() < i.aip[0] ? of(A::attack1) : of(A::idle, i.aip[1]);
        set_speed(50);
        return approach_think;
      }
      v.v1 = 2;
      v.v2 = 0;
      set_speed(50);
      try_flee(14);
      return of(A::nothing);
    case 2:
      if (i.distance > 12) {
        add_to(v.v2, 1);
        if (v.v2 > 1) {
          v.v2 = 0;
          v.v1 = 0;
        }
        return roll() >= 20 ? of(A::idle, 10) : sidestep(4);
      }
      set_speed(50);
      if (try_flee(14)) return of(A::nothing);
      v.v2 = 0;
      v.v1 = 0;
      return of(A::idle, 10);
    default:
      return of(A::idle, 10);
  }
}

Think Act1Thinks::arach() {
  const ThinkIn& i = *in;
  Vars v(i);
  if (v.v1 == 1) {
    v.v2 = 0;
    if (i.life_percent > 75) {
      v.v1 = 0;
      if (roll() < i.aip[2]) {
        v.v1 = 2;
        return of(A::approach, 0);
      }
      return sidestep(6);
    }
    if (i.in_reach && i.aip[0] > 25 && chance(i.aip[0] - 25)) return of(A::attack1);
    if (i.aip[3] > i.distance || i.just_hit) {
      return try_flee(4) ? of(A::nothing) : of(A::idle, i.aidel);
    }
    v.v1 = 0;
    return sidestep(12);
  }
  if (i.in_reach) {
    if (v.v1 == 2 && roll() < i.aip[0]) return of(A::attack1);
    if (i.aip[4] > i.life_percent) {
      v.v1 = 1;
      if (i.has_skill1 && !i.laying) return of(A::use_skill, 0);
      return try_flee(8) ? of(A::nothing) : of(A::idle, i.aidel);
    }
    return roll() < i.aip[1] ? sidestep(4) : of(A::idle, 15);
  }
  if (i.just_hit || v.v2 == 1) {
    v.v2 = 1;
    return of(A::approach, 0);
  }
  add_to(v.v3, 1);
  if (v.v3 > 20) v.v3 = 0;
  v.v2 = 0;
  if (v.v3 == 1 && chance(i.aip[2])) {
    v.v2 = 1;
    return of(A::approach, 0);
  }
  return roll() < 20 ? walk(6) : of(A::idle, 15);
}

Think Act1Thinks::vampire() {
  const ThinkIn& i = *in;
  Vars v(i);
  const std::int32_t bits = i.aip[4];
  const bool near = (bits & 1) != 0 && i.has_second_unit;
  const std::int32_t a = i.has_second_unit ? i.second_distance : kLargestValue;
  // The second and third skills wait out a pause of 11 decisions after each use.
  const auto pick = [&]() -> std::int32_t {
    if ((bits & 2) != 0 && v.v3 <= 0 && chance(i.aip[3])) {
      v.v3 = 11;
      return 1;
    }
    if ((bits & 4) != 0 && v.v3 <= 0 && chance(i.aip[3])) {
      v.v3 = 11;
      return 2;
    }
    return 0;
  };
  const auto drain = [&](std::uint8_t unit) {
    Think t = chance(50) ? of(A::use_skill, 0) : of(A::use_skill, 3);
    t.unit = unit;
    return t;
  };
  const auto retreat = [&]() {
    const std::int64_t s = i.velocity < 1 ? 0 : std::int64_t{i.run} * 100 / i.velocity - 100;
    set_speed(static_cast<std::int32_t>(std::clamp<std::int64_t>(s, 0, 120)));
    return try_flee(8);
  };

  if (v.v3 > 0) v.v3 -= 1;
  if (i.just_hit) {
    if (v.v1 == 0) v.v1 = 1;
    if (i.distance < 30 && v.v2 < i.distance) v.v2 = i.distance;
    if (i.in_reach) return roll() <= 30 && (bits & 1) != 0 ? drain(0) : of(A::attack1);
  }
  if (v.v1 == 2) {
    if (i.life_percent > 74) {
      v.v1 = 1;
      return approach_think;
    }
    if ((i.distance < 14 || i.distance <= v.v2) && retreat()) return of(A::nothing);
    if (i.aip[2] > i.distance && chance(i.aip[1])) {
      const std::int32_t p = pick();
      if (p > 0) return of(A::use_skill, p);
      if (near && a <= 20) return drain(2);
      return sidestep(4);
    }
    return of(A::idle, 15);
  }
  if (i.life_percent < 33) {
    v.v1 = 2;
    if (try_flee(8)) return of(A::nothing);
  }
  if (i.in_reach) {
    v.v1 = 1;
    if (roll() < i.aip[0]) {
      if (!near) return of(A::attack1);
      const std::int32_t r2 = roll();
      if (r2 > 30) return of(A::attack1);
      if (a <= 20) return drain(2);
    }
    return roll() < 33 ? sidestep(4) : of(A::idle, 10);
  }
  if (i.aip[2] <= i.distance) return v.v1 == 1 ? approach_think : of(A::idle, 15);
  v.v1 = 1;
  if (roll() < i.aip[1]) {
    const std::int32_t p = pick();
    if (p > 0) return of(A::use_skill, p);
    if (!near || a > 20) return approach_think;
    return roll() > 74 ? sidestep(4) : drain(2);
  }
  if (i.distance > 20) return approach_think;
  if (i.distance <= 8 && chance(50)) return try_flee(8) ? of(A::nothing) : of(A::idle, i.aidel);
  return roll() < 50 ? sidestep(4) : of(A::idle, 10);
}

Think Act1Thinks::dodov_aviro() { return dodov_aviro_from(0, in->distance); }

Think Act1Thinks::dodov_aviro_from(std::int32_t step, std::int32_t d) {
  const ThinkIn& i = *in;
  Vars v(i);
  step = std::clamp(step, 0, 4);
  // Queues the stage that runs should the walk of t fail, with d as it is now.
  const auto queue = [&](std::int32_t next_step, Think t) {
    if (i.pending != nullptr) {
      i.pending->push_back([ai = name, input = in, generator = rng,
                            hook = flee != nullptr ? *flee : FleeHook{}, next_step, carried = d] {
        Act1Thinks again(ai, *input, *generator, &hook);
        return again.dodov_aviro_from(next_step, carried);
      });
    }
    return t;
  };
  const auto walk_near = [&](std::int32_t n) {
    Think t = walk(n);
    t.action = static_cast<std::uint8_t>(A::walk_near_target);
    return t;
  };

  if (step <= 0) {
    if (i.distance > 45) return of(A::idle, 5);
    if (i.target_home_distance > 49 || i.home_distance > 50) {
      v.v4 = 1;
      set_speed(100);
      return queue(1, of(A::walk_home));
    }
  }
  if (step <= 1 && v.v4 != 0 && i.home_distance > 5) {
    set_speed(100);
    return queue(2, of(A::walk_home));
  }
  if (step <= 2) {
    v.v4 = 0;
    if (d > 20 && i.target_home_distance < 50) {
      d = d < 24 ? 12 : d / 2;
      set_speed(100);
      return queue(3, walk_near(d));
    }
  }
  if (step <= 3) {
    add_to(v.v1, 3);
    if (i.has_skill1 && !i.in_reach && v.v2 < std::int64_t{i.difficulty} * 2 + 8 && chance(v.v1)) {
      const auto e = static_cast<std::int32_t>(rng->next() % 15u) + 5;
      const std::uint32_t f = rng->next();
      const auto g = static_cast<std::int32_t>(rng->below(e));
      std::int32_t x = (f & 1u) != 0 ? e : g;
      std::int32_t y = (f & 1u) != 0 ? g : e;
      if ((rng->next() & 1u) != 0) x = -x;
      if ((rng->next() & 1u) != 0) y = -y;
      add_to(v.v2, 1);
      v.v1 = 0;
      Think t = of(A::use_skill, 0);
      t.x = x;
      t.y = y;
      return t;
    }
    if (d >= 6) {
      if (roll() < 5 && i.target_home_distance < 50) {
        set_speed(100);
        return walk_near(12);
      }
      if (!i.has_second_unit || i.just_hit || roll() >= 80) {
        set_speed(50);
        return queue(4, sidestep(4));
      }
      if (i.has_skill2 && chance(clamp_to_int(std::int64_t{i.difficulty} * 10 + 40))) {
        return at_second(A::use_skill, 1);
      }
      return at_second(A::attack1);
    }
  }
  if (roll() < 30 && d < 12) {
    set_speed(100);
    if (try_flee(clamp_to_int(std::int64_t{12} - d), true)) return of(A::nothing);
  }
  return of(A::attack1);
}

}  // namespace krv::rules
