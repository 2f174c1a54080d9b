// The per-tick death pass: rising again, shattering, group and timed deaths, bug lightning,
// charged bolts and the effects that follow a death.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/unique_mods.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kFireEnchanted = 9;
constexpr std::int32_t kPoisonCloud = 10;
constexpr std::int32_t kGroupDeath = 15;
constexpr std::int32_t kLightningEnchanted = 17;
constexpr std::int32_t kColdEnchanted = 18;
constexpr std::int32_t kBugLightning = 20;
constexpr std::int32_t kBossDeath = 22;
constexpr std::int32_t kSuicide = 33;
constexpr std::int32_t kRisesAgain = 34;
constexpr std::int32_t kShatters = 35;

// Death tick slots: last charged bolts, death effects, charged-bolts timer, death timer.
constexpr std::size_t kLastBolts = 0;
constexpr std::size_t kDeathEffects = 1;
constexpr std::size_t kBoltsTimer = 2;
constexpr std::size_t kDeathTimer = 3;

constexpr std::uint32_t kBugDelay = 80;
constexpr std::uint32_t kBoltsDelay = 80;
constexpr std::uint32_t kBoltsPause = 400;
constexpr std::uint32_t kBusyDelay = 120;
constexpr std::uint32_t kEffectsDelay = 160;
constexpr std::int32_t kRiseFrames = 51;
// The footprint a risen monster needs: shape kind 1, size 2, mask bytes 1 and 60.
constexpr UnitShape kRiseShape{1, 2, 0x3C01};
constexpr std::uint16_t kRiseWalls = 0x0C01;

// Missile numbers 271 to 275.
constexpr std::array<std::string_view, 5> kShatterMissiles = {
    "monglacialspike", "icebreaksmall", "icebreakmedium", "icebreaklarge", "icebreaksmoke"};
constexpr std::size_t kSmoke = 4;

bool has(std::span<const std::int32_t> list, std::int32_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

bool dead(const Monster& m) { return m.life <= 0 || m.removed; }
bool boss(const Monster& m) {
  return m.rank == MonsterRank::kUnique || m.rank == MonsterRank::kSuperUnique;
}

// A missile for the picture only: stationary rows of the given name.
const MissilesRow* stationary_row(const GameData& game, std::string_view name) {
  const auto found = game.missiles.find(std::string(name));
  if (found == game.missiles.end()) return nullptr;
  const MissilesRow& row = found->second;
  return velocity_at_level(row.vel, row.vel_lev, 1, -1) == 0 ? &row : nullptr;
}

}  // namespace

std::uint32_t saturated_tick(std::uint32_t tick, std::int64_t frames) {
  const std::int64_t at = std::int64_t{tick} + std::clamp<std::int64_t>(frames, 0, 0xFFFFFFFF) * 40;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(at, 0xFFFFFFFF));
}

RevivalChoice death_effect_choice(const RevivalRecord& r) {
  if (!r.dying || r.spent || r.boss || r.alignment == 2) return {};
  if (r.blocked) {
    const std::int64_t frames = std::int64_t{r.delay} * 10 + 1;
    return {1, static_cast<std::int32_t>(
                   std::clamp<std::int64_t>(frames, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()))};
  }
  if (r.revive_count < 2 && r.corpse && r.alignment == 0) return {2, kRiseFrames};
  return {};
}

bool revive_spot_blocked(const Level* level, const Crowd& crowd, std::span<const Foe> foes, float x,
                         float y) {
  if (level == nullptr) return true;
  const std::int64_t sx = subtile_of_tile(x);
  const std::int64_t sy = subtile_of_tile(y);
  constexpr std::array<std::array<std::int64_t, 2>, 5> kAround = {
      {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
  for (const auto& [ox, oy] : kAround) {
    if (level->collides(subtile_centre(sx + ox), subtile_centre(sy + oy), kRiseWalls)) return true;
  }
  if (crowd.walkable_shape(subtile_centre(sx), subtile_centre(sy), kRiseShape, nullptr)) {
    return true;
  }
  return std::any_of(foes.begin(), foes.end(), [&](const Foe& foe) {
    if (!foe.alive || foe.monster != nullptr) return false;
    const std::int64_t d =
        std::llabs(subtile_of_tile(foe.x) - sx) + std::llabs(subtile_of_tile(foe.y) - sy);
    return d < 2;
  });
}

const std::array<std::array<std::int32_t, 2>, 64>& cold_nova_offsets() {
  static const auto table = [] {
    std::array<std::array<std::int32_t, 2>, 64> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double a = static_cast<double>(i) * std::numbers::pi / 32.0;
      t[i] = {static_cast<std::int32_t>(std::trunc(30.0 * std::cos(a))),
              static_cast<std::int32_t>(std::trunc(30.0 * std::sin(a)))};
    }
    return t;
  }();
  return table;
}

Missile* Fight::monster_missile_burst(const Monster& monster, std::string_view name, float dx,
                                      float dy,
                                      const std::shared_ptr<std::vector<std::int32_t>>& units_hit,
                                      std::uint32_t tick, std::int32_t level) {
  if (game == nullptr) return nullptr;
  const auto found = game->missiles.find(std::string(name));
  if (found == game->missiles.end()) return nullptr;
  const MissilesRow& row = found->second;
  if (level < 1) level = std::max(1, monster.stats.level / 2);
  const rules::SkillDamage element = rules::element_damage_record(
      row.e_type, row.e_min, row.e_max, rules::LevelSteps{row.min_e_lev},
      rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len, rules::LengthSteps{row.e_lev_len},
      level);
  MonsterStats shooter;
  shooter.level = monster.stats.level;
  shooter.a1_rating = monster.stats.a1_rating;
  shooter.always_hits = !row.to_hit;
  const std::int32_t kind = element.element_type;
  if (kind == 3) {
    // clang-format off
    shooter.elem[1] = {3, 100, element.element_min / 10, std::max(1, element.element_max / 10),
                       element.element_length, "A2"};
    // clang-format on
  } else if (kind >= 0) {
    // clang-format off
    shooter.elem[1] = {kind, 100, element.element_min >> 8,
                       element.element_max < 256 ? 1 : element.element_max >> 8,
                       element.element_length, "A2"};
    // clang-format on
  }
  Missile m;
  m.row = &row;
  const std::int32_t speed = velocity_at_level(row.vel, row.vel_lev, level, -1);
  const TileSpot v = missile_velocity(dx, dy, speed);
  m.vx = v.x;
  m.vy = v.y;
  m.direction = direction_of_delta(dx, dy);
  m.x = from_subtile_fixed(monster.motion.x);
  m.y = from_subtile_fixed(monster.motion.y);
  m.start_tick = tick;
  m.end_tick = tick + static_cast<std::uint32_t>(std::max(1, row.range)) * 40u;
  m.stats = shooter;
  m.shooter_id = monster.id;
  m.shooter_side = monster.side;
  m.level = level;
  m.units_hit = units_hit;
  missile_first_tick(m);
  new_missiles.push_back(std::move(m));
  return &new_missiles.back();
}

namespace {

// Both missiles of a pair in each of the four directions, aimed at the neighbouring sub-tiles.
void four_way_burst(Fight& fight, const Monster& monster, std::string_view name, std::int32_t level,
                    std::uint32_t tick) {
  constexpr std::array<std::array<std::int32_t, 2>, 4> kDirections = {
      {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  const auto hits = std::make_shared<std::vector<std::int32_t>>();
  const float x = from_subtile_fixed(monster.motion.x);
  const float y = from_subtile_fixed(monster.motion.y);
  for (const auto& [dx, dy] : kDirections) {
    for (std::uint8_t pair = 0; pair < 2; ++pair) {
      Missile* m = fight.monster_missile_burst(monster, name, static_cast<float>(dx),
                                               static_cast<float>(dy), hits, tick, level);
      if (m == nullptr) continue;
      m->aim_point = subtile_center(x, y, dx, dy);
      m->pair_flag = pair;
    }
  }
}

void cold_nova(Fight& fight, const Monster& monster, std::uint32_t tick) {
  const auto hits = std::make_shared<std::vector<std::int32_t>>();
  const float x = from_subtile_fixed(monster.motion.x);
  const float y = from_subtile_fixed(monster.motion.y);
  for (const auto& [dx, dy] : cold_nova_offsets()) {
    Missile* m = fight.monster_missile_burst(monster, "coldunique", static_cast<float>(dx),
                                             static_cast<float>(dy), hits, tick, -1);
    if (m != nullptr) m->aim_point = subtile_center(x, y, dx, dy);
  }
}

// The ice shards of a shattering monster: the size missile, then the smoke.
void shatter_missiles(Fight& fight, const Monster& monster, std::uint32_t tick) {
  const std::size_t size = monster.motion.shape.shape_size;
  const std::size_t picks[] = {size, kSmoke};
  const float x = from_subtile_fixed(monster.motion.x);
  const float y = from_subtile_fixed(monster.motion.y);
  for (const std::size_t pick : picks) {
    if (pick >= kShatterMissiles.size()) continue;
    const MissilesRow* row = stationary_row(*fight.game, kShatterMissiles[pick]);
    if (row == nullptr) continue;
    Missile m;
    m.row = row;
    m.x = x;
    m.y = y;
    m.start_tick = tick;
    m.end_tick = tick + static_cast<std::uint32_t>(
                            std::max(1, clamp_short_sum(row->range, row->lev_range, 1))) *
                            40u;
    Level* level = fight.level();
    rules::Rng seed(1, 666);
    if (level != nullptr) seed = level->next_room_seed(room_index_at(*level, x, y));
    seed.next();
    m.own_rng = seed;
    m.direction = static_cast<std::int32_t>(seed.low & 63u);
    fight.new_missiles.push_back(std::move(m));
  }
}

}  // namespace

void Fight::monster_deaths(std::span<Foe> foes, std::uint32_t tick) {
  if (game == nullptr) return;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    Monster& m = monsters[i];
    // 1. Flags.
    const MonStatsRow* row = class_row(*game, m.class_id);
    const std::span<const std::int32_t> traits =
        row != nullptr ? monster_traits(row->base_id) : std::span<const std::int32_t>{};
    const auto either = [&](std::int32_t n) { return has(traits, n) || has(m.mods, n); };
    const auto changed_to = [&](std::string_view mode) {
      return m.mode != m.last_seen_mode && m.mode == mode;
    };
    const bool is_boss = boss(m);
    const bool suicide = either(kSuicide);
    if (suicide && !dead(m) && m.mode == "GH") {
      m.life = 0;
      set_mode(*game, m, "DT", tick);
    }
    const std::int32_t effect_level = std::max(m.stats.level, 1);

    // 2. Bug lightning queue; 3. boss-death event; 4. shatter mark.
    if (has(traits, kBugLightning) && (changed_to("GH") || changed_to("DT"))) {
      m.bug_lightning_ticks.push_back(tick + kBugDelay);
    }
    if (either(kBossDeath) && changed_to("DT")) boss_death(i, tick);
    if (has(traits, kShatters) && changed_to("DT")) m.cold_death = true;

    // 5. Rising again.
    if (has(traits, kRisesAgain) && row != nullptr) {
      const auto& block = row->difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))];
      if (m.mode == "DT" && dead(m) && tick >= m.mode_end_tick) set_mode(*game, m, "DD", tick);
      if (m.death_effect_tick != 0 && tick >= m.death_effect_tick) {
        m.death_effect_tick = 0;
        const float x = from_subtile_fixed(m.motion.x);
        const float y = from_subtile_fixed(m.motion.y);
        Crowd crowd;
        collect_units_near(crowd, x, y);
        RevivalRecord record;
        record.dying = m.mode == "DT" || m.mode == "DD";
        record.spent = m.corpse_used || m.cold_death;
        record.boss = is_boss;
        record.blocked = revive_spot_blocked(level(), crowd, foes, x, y);
        record.corpse = m.mode == "DD" && !m.corpse_used && !m.cold_death && row->corpse_sel &&
                        row->velocity != 0;
        record.alignment = m.side;
        record.revive_count = m.revive_count;
        record.delay = block.aip[0];
        const RevivalChoice choice = death_effect_choice(record);
        if (choice.kind == 1) {
          m.death_effect_tick = saturated_tick(tick, choice.value);
        } else if (choice.kind == 2) {
          log_info("{} rises again", m.graphics.name);
          m.life = m.stats.life;
          m.life_frac = m.max_life_frac;
          m.no_experience = false;
          m.no_loot = false;
          ++m.revive_count;
          m.untouchable = true;
          set_mode(*game, m, "S1", tick);
          m.last_action_tick = tick;
          m.next_action_tick = tick + static_cast<std::uint32_t>(choice.value) * 40u;
        }
      }
    }

    // 6. Group death.
    if (has(traits, kGroupDeath) && changed_to("DT") && m.group_id >= 0) {
      const std::int32_t group = m.group_id;
      m.group_id = -1;
      for (std::size_t j = 0; j < monsters.size(); ++j) {
        Monster& other = monsters[j];
        if (j == i || (other.group_id != group && other.id != group)) continue;
        if (other.group_id == group) other.group_id = -1;
        if (!dead(other)) {
          other.life = 0;
          set_mode(*game, other, "DT", tick);
        }
      }
    }

    // 7. Shattering.
    if (changed_to("DT") && (m.cold_death || tick < m.chilled_until)) {
      m.corpse_used = true;
      m.unit_flags = static_cast<std::uint16_t>((m.unit_flags & 0xFu) | 0xA0u);
      shatter_missiles(*this, m, tick);
    }

    // 8. Death timer.
    if (m.death_ticks[kDeathTimer] != 0 && tick >= m.death_ticks[kDeathTimer]) {
      m.death_ticks[kDeathTimer] = 0;
      if (m.busy()) {
        m.death_ticks[kDeathTimer] = tick + kBusyDelay;
      } else if (!dead(m)) {
        m.life = 0;
        set_mode(*game, m, "DT", tick);
        kill_monster(i, tick, false);
      }
    }

    // 9. Hit this tick; the mode seen becomes the previous one.
    const bool just_hit = changed_to("GH");
    m.last_seen_mode = m.mode;

    // 10. Due bug lightning, oldest first.
    while (!m.bug_lightning_ticks.empty() && tick >= m.bug_lightning_ticks.front()) {
      m.bug_lightning_ticks.erase(m.bug_lightning_ticks.begin());
      log_info("{} lets off its bugs' lightning", m.graphics.name);
      four_way_burst(*this, m, "buglightning", effect_level, tick);
    }

    // 11. Charged bolts.
    if (!dead(m)) {
      bool trigger = false;
      if (is_boss && has(m.mods, kLightningEnchanted)) {
        if (just_hit) m.death_ticks[kBoltsTimer] = tick + kBoltsDelay;
        trigger = m.hit_this_tick;
      }
      if (m.death_ticks[kBoltsTimer] != 0 && tick >= m.death_ticks[kBoltsTimer]) {
        m.death_ticks[kBoltsTimer] = 0;
        trigger = true;
      }
      if (trigger && tick - m.death_ticks[kLastBolts] >= kBoltsPause) {
        m.death_ticks[kLastBolts] = tick;
        log_info("{} lets off charged bolts", m.graphics.name);
        four_way_burst(*this, m, "lightunique", 0, tick);
      }
    }

    // 12. The effects after a death.
    if (dead(m) && (is_boss || has(traits, kPoisonCloud) || suicide) && !m.death_processed) {
      if (m.death_ticks[kDeathEffects] == 0) {
        m.death_ticks[kDeathEffects] = tick + kEffectsDelay;
      } else if (tick >= m.death_ticks[kDeathEffects]) {
        m.death_processed = true;
        if (has(traits, kPoisonCloud)) {
          log_info("{} leaves a poison cloud", m.graphics.name);
          monster_missile_burst(m, "corpsepoisoncloud", 0.0f, 0.0f,
                                std::make_shared<std::vector<std::int32_t>>(), tick, effect_level);
        }
        if (is_boss && has(m.mods, kFireEnchanted)) corpse_explode(m, foes, tick);
        if (suicide) suicide_explode(m, foes, tick);
        if (is_boss && has(m.mods, kColdEnchanted)) cold_nova(*this, m, tick);
      }
    }

    // 13.
    m.hit_this_tick = false;
  }
}

}  // namespace krv::game
