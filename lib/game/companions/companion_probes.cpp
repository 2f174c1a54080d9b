// The small tests and getters the companion searches, sorts and finds use.
#include "game/companions/companion_probes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/companions/pet_time.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"

namespace krv::game {
namespace {

const rules::Skill* skill_of(const GameData& game, std::int32_t id) { return game.skills.get(id); }

}  // namespace

bool dead_minion_done(std::uint32_t tick, const Fight& fight, const Fight::Hero::Pet& minion) {
  const Monster& m = minion.monster;
  return !unit_alive(m) && m.mode == "DT" && tick >= m.mode_end_tick &&
         !fight.pet_bursts_on_death(minion);
}

bool in_minion_melee_reach(const GameData& game, const Monster& monster, SubtilePoint minion,
                           const MonStatsRow& minion_row) {
  const MonStatsRow* row = class_row(game, monster.class_id);
  const std::int32_t size = row != nullptr ? row->size_x : 1;
  const std::int64_t mx = sub_tile_of(from_subtile_fixed(monster.motion.x));
  const std::int64_t my = sub_tile_of(from_subtile_fixed(monster.motion.y));
  const std::int64_t dx = mx - minion.x;
  const std::int64_t dy = my - minion.y;
  const std::int32_t d = rules::unit_distance(saturate_int32(dx), saturate_int32(dy),
                                              std::max(minion_row.size_x, 1), size);
  return std::int64_t{d} <= std::int64_t{minion_row.melee_rng} + 1;
}

bool state_matches(const GameData& game, const SkillEffect& state, std::uint32_t tick,
                   const rules::Skill& row) {
  if (tick >= state.end_tick) return false;
  if (!row.aurastate.empty()) {
    const rules::Skill* own = skill_of(game, state.skill);
    return own != nullptr && own->aurastate == row.aurastate;
  }
  return state.skill == row.id;
}

bool is_fenris_rage(const GameData& game, const TimedSkill& timed, std::uint32_t tick) {
  const rules::Skill* row = skill_of(game, timed.skill);
  return row != nullptr && row->aurastate == "fenris_rage" && tick < timed.end_tick;
}

bool unit_alive(const Monster& unit) { return unit.alive(); }

bool stamp_at_least(std::uint32_t value, const StampedRoomEntry& entry) {
  return entry.stamp <= value;
}

bool stamp_at_least(std::uint32_t value, const Monster& monster) {
  return monster.motion.room_sequence <= value;
}

std::int32_t index_of(std::span<const std::int32_t> list, std::int32_t value) {
  if (value < 0) return -1;
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

std::int32_t skill_index_checked(const Skills& skills, std::int32_t id) {
  return skills.get(id) != nullptr ? id : -1;
}

std::int32_t sub_tile_of(float v) {
  const double s = std::floor(static_cast<double>(v) * 5.0);
  if (!(s > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (!(s < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(s);
}

bool sub_tile_collides(const Level& level, std::int32_t x, std::int32_t y, std::uint16_t mask) {
  return level.collides(tile_centre_of(x), tile_centre_of(y), mask);
}

bool line_clear(SubtilePoint a, std::int32_t size_a, SubtilePoint b, std::int32_t size_b,
                const Level& level) {
  return !line_blocked(a.x, a.y, size_a, b.x, b.y, size_b, level, kShotLineMask);
}

std::int32_t scaled_value(std::int32_t value, std::int32_t reference, std::int32_t crowding) {
  // Table values: every step in 64 bits, the result held to 32 bits.
  const std::int64_t a = saturate_int32(std::int64_t{value} * reference / 256);
  return saturate_int32(a * (std::int64_t{crowding} + 100) / 100);
}

std::int32_t random_below_value(rules::Rng& rng, std::int32_t n) {
  if (n <= 0) return 0;
  return static_cast<std::int32_t>(rng.below(n));
}

bool count_if_listed(const ListedStep& record, std::int32_t value,
                     std::span<const std::int32_t> list, std::int32_t& counter) {
  if (!record.first || value <= 0 || !record.second) return false;
  if (std::find(list.begin(), list.end(), value) == list.end()) return false;
  counter = saturate_int32(std::int64_t{counter} + record.step);
  return record.step > 2;
}

}  // namespace krv::game
