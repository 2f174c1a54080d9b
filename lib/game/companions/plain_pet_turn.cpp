// The built-in turn of pets that are neither necromancer minions nor of a listed kind: they keep
// near the hero, step aside and wander, and fight through the monster AI or strike what comes
// close.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/companions/pet_time.hpp"
#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_helpers.hpp"
#include "game/monsters/unit_points.hpp"
#include "game/thinks/monster_frame.hpp"

namespace krv::game {

namespace {

// How far a pet steps aside from the hero and wanders around it, in sub-tiles; how close a pet
// that cannot walk lets monsters come, in tiles; the shortest decision delay of such a pet.
constexpr std::int32_t kStepAside = 19;
constexpr float kStrikeRange = 6.0f;
constexpr std::int32_t kStrikeDelay = 15;
constexpr std::int32_t kDefaultDelay = 15;
// Where the stand-in foe of an empty fight stands, in tiles beyond the pet.
constexpr float kNoFoeOffset = 1000.0f;

float tile_x(const Monster& m) { return from_subtile_fixed(m.motion.x); }
float tile_y(const Monster& m) { return from_subtile_fixed(m.motion.y); }

float tile_distance(const Monster& a, const Monster& b) {
  const float dx = tile_x(b) - tile_x(a);
  const float dy = tile_y(b) - tile_y(a);
  return std::sqrt(dx * dx + dy * dy);
}

// The walking distance of one step, in the order the game evaluates it in float.
std::int32_t walk_step(std::int32_t velocity, std::int32_t speed_bonus, float dt) {
  const std::int64_t percent = std::max<std::int64_t>(std::int64_t{speed_bonus} + 75, 25);
  float v = static_cast<float>(velocity) * 0.0625f;
  v = v * 25.0f;
  v = v / 5.0f;
  v = v * static_cast<float>(percent);
  v = v / 100.0f;
  v = v * dt;
  v = v * 5.0f;
  v = v * 4096.0f;
  if (std::isnan(v)) return 0;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return static_cast<std::int32_t>(std::lroundf(std::clamp(v, -kLimit, kLimit)));
}

std::int32_t row_delay(const MonStatsRow& row, const Monster& m) {
  return row.difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))].aidel;
}

// Plans a walk to the centre of the sub-tile; true when a path was found.
bool walk_to_subtile(const Level& level, Monster& m, SubtilePoint to, const Crowd& crowd) {
  return plan_walk(level, m.motion, (static_cast<float>(to.x) + 0.5f) / 5.0f,
                   (static_cast<float>(to.y) + 0.5f) / 5.0f, 0, &crowd);
}

}  // namespace

std::int32_t Fight::player_count() const {
  const std::int64_t with_heroes =
      std::int64_t{extra_players} + static_cast<std::int64_t>(heroes.size());
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::max<std::int64_t>(configured_players, with_heroes),
      std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void Fight::plain_pet_turn(Hero::Pet& pet, std::uint32_t tick, float dt, const Crowd& crowd,
                           std::vector<Monster>& spawned) {
  if (game == nullptr || current_hero == nullptr) return;
  Level* here = level();
  Monster& m = pet.monster;
  const MonStatsRow* row = class_row(*game, m.class_id);
  if (here == nullptr || row == nullptr) return;
  const Hero& hero = *current_hero;

  const std::int32_t delay = row_delay(*row, m);
  const std::int32_t step = walk_step(row->velocity, pet.speed_bonus, dt);
  const SubtilePoint own{m.motion.x >> 16, m.motion.y >> 16};
  const SubtilePoint hero_at{hero.motion.x >> 16, hero.motion.y >> 16};
  const std::int32_t gap = rules::gap_distance(std::int64_t{hero_at.x} - own.x,
                                               std::int64_t{hero_at.y} - own.y, row->size_x);

  // A pet that cannot walk strikes at its action frame as the other kinds' basic attack does.
  if (row->velocity == 0 && m.mode == "A1" && !m.action_done && pet.target >= 0 &&
      static_cast<std::size_t>(pet.target) < monsters.size() &&
      mode_has_action_frame(*game, m, m.mode) &&
      tick >= std::uint64_t{m.motion.mode_start_tick} + action_frame_delay(*game, m, m.mode)) {
    m.action_done = true;
    if (monsters[static_cast<std::size_t>(pet.target)].is_active()) pet_basic_melee(pet, tick);
  }

  const auto stop = [&] {
    pet.walking = false;
    set_mode(*game, m, "NU", tick);
    if (m.last_action_tick >= m.next_action_tick || tick >= m.next_action_tick) {
      m.next_action_tick = tick_after_frames(tick, delay < 1 ? kDefaultDelay : delay);
    }
  };
  const auto walk_mode = [&] {
    if (m.mode != "WL") set_mode(*game, m, "WL", tick);
  };

  if (pet.walking && !m.motion.tile_points.empty()) {
    if (advance_on_path(*here, m.motion, step, &crowd, nullptr)) {
      walk_mode();
    } else {
      stop();
    }
    return;
  }

  pet.walking = false;
  if (m.last_action_tick < m.next_action_tick && tick >= m.next_action_tick && !m.is_busy() &&
      tick >= m.chilled_until && tick >= m.stun_until) {
    bool stepped = false;
    if (!m.alert && row->m_wl && !hero_dead() && gap <= 1) {
      const auto aside = [](std::int32_t pet_at, std::int32_t hero_coord) {
        if (pet_at < hero_coord) return pet_at - kStepAside;
        if (pet_at > hero_coord) return pet_at + kStepAside;
        return pet_at;
      };
      stepped =
          walk_to_subtile(*here, m, {aside(own.x, hero_at.x), aside(own.y, hero_at.y)}, crowd);
    }
    rules::FollowFlags flags;
    rules::think_flags(flags, m.alert ? -1 : 0, false, row->m_wl, true, hero_dead(), gap, stepped);
    if (flags.lose != 0) m.alert = true;
    if (flags.act != 0) {
      if (flags.walk != 0) {
        walk_to_subtile(*here, m, rules::random_point_near(m.rng, hero_at.x, hero_at.y, kStepAside),
                        crowd);
      }
      pet.target = -1;
      m.last_action_tick = tick;
      if (!m.motion.tile_points.empty() &&
          advance_on_path(*here, m.motion, step, &crowd, nullptr)) {
        pet.walking = true;
        walk_mode();
      } else {
        stop();
      }
      return;
    }
  }

  if (pet.target >= 0 && (static_cast<std::size_t>(pet.target) >= monsters.size() ||
                          monsters[static_cast<std::size_t>(pet.target)].life < 1 ||
                          monsters[static_cast<std::size_t>(pet.target)].removed)) {
    pet.target = -1;
  }

  if (row->velocity > 0) {
    update_rooms();
    std::vector<Foe> foes;
    foes.reserve(std::max<std::size_t>(monsters.size(), 1));
    for (Monster& other : monsters) foes.push_back(monster_foe(other, tick));
    if (foes.empty()) {
      Foe none;
      none.x = tile_x(m) + kNoFoeOffset;
      none.y = tile_y(m) + kNoFoeOffset;
      none.alive = false;
      foes.push_back(none);
    }
    m.last_hit_foe = -1;
    m.speed_bonus = pet.speed_bonus;
    m.damage_bonus = std::max(pet.stat(25), -90);
    if (rng != nullptr) {
      monster_update(*game, *here, m, foes, *rng, tick, dt, crowd, missiles, monsters, &spawned,
                     nullptr, nullptr, &spawning.state_of(*here), player_count(), &spawning);
    }
    pet.target = monsters.empty() ? -1 : m.target_foe;
    for (std::size_t i = 0; i < monsters.size() && i < foes.size(); ++i) {
      const Foe& entry = foes[i];
      if (entry.queued_hits.empty() && entry.crushing_blows.empty() &&
          !entry.knock_back_from.has_value()) {
        continue;
      }
      apply_foe_hits_to_monster(i, foes[i], tick, true);
    }
    return;
  }

  if (pet.target < 0) {
    update_rooms();
    std::vector<Foe> candidates;
    candidates.reserve(monsters.size());
    for (Monster& other : monsters) {
      Foe c;
      c.x = tile_x(other);
      c.y = tile_y(other);
      c.level = other.stats.level;
      c.alive = other.is_active() && other.mode != "DT";
      if (const MonStatsRow* other_row = class_row(*game, other.class_id)) {
        c.size = other_row->size_x;
        c.threat = other_row->threat;
      }
      c.monster = &other;
      c.foe_id = other.id;
      c.room_stamp = static_cast<std::int32_t>(other.motion.room_sequence);
      c.rng = &other.rng;
      candidates.push_back(c);
    }
    pet.target = target_foe_index(*game, *here, m, candidates, &crowd);
  }
  if (pet.target >= 0 &&
      (static_cast<std::size_t>(pet.target) >= monsters.size() ||
       tile_distance(m, monsters[static_cast<std::size_t>(pet.target)]) > kStrikeRange)) {
    pet.target = -1;
  }
  if (pet.target < 0) {
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      if (monsters[i].is_active() && tile_distance(m, monsters[i]) <= kStrikeRange) {
        pet.target = static_cast<std::int32_t>(i);
        break;
      }
    }
  }
  if (pet.target < 0 || tick < m.next_action_tick) return;
  const Monster& target = monsters[static_cast<std::size_t>(pet.target)];
  m.motion.face(target.motion.x >> 16, target.motion.y >> 16);
  set_mode(*game, m, cof_frame_field(unit_cof(*game, m.graphics, "A1")) > 0 ? "A1" : "NU", tick);
  m.action_done = false;
  m.next_action_tick = tick_after_frames(tick, std::max(delay, kStrikeDelay));
}

}  // namespace krv::game
