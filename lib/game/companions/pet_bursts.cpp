// What a pet does when it dies: blowing up, or going up in a nova.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/log/log.hpp"
#include "game/companions/companion_probes.hpp"
#include "game/companions/merc_values.hpp"
#include "game/companions/pet_time.hpp"
#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kBlowUpMod = 32;
constexpr std::int32_t kNovaMod = 42;
constexpr std::int32_t kNovaSkill = 268;
// Fire and physical of a fire golem's blast in 1/256, its shown points and radius in sub-tiles.
constexpr std::int32_t kGolemDamage = 25600;
constexpr std::int32_t kGolemShown = 100;
constexpr std::int32_t kGolemRadius = 6;
constexpr std::uint32_t kBurstDelay = 160;

bool has_mod(const Monster& m, std::int32_t mod) {
  return std::find(m.mods.begin(), m.mods.end(), mod) != m.mods.end();
}

bool is_fire_golem(const GameData& game, const Monster& m) {
  const MonStatsRow* row = class_row(game, m.class_id);
  return row != nullptr && row->base_id >= 0 &&
         row->base_id == find_monstats_row(game.mon_stats_ids, "firegolem");
}

std::int32_t size_of(const GameData& game, const Monster& m) {
  const MonStatsRow* row = class_row(game, m.class_id);
  return row != nullptr ? row->size_x : 1;
}

}  // namespace

bool Fight::pet_bursts_on_death(const Hero::Pet& pet) const {
  const Monster& m = pet.monster;
  if (game == nullptr || !(m.life < 1 || m.removed) || m.mode != "DT" || m.burst_done != 0 ||
      m.class_id < 0) {
    return false;
  }
  return is_fire_golem(*game, m) || has_mod(m, kBlowUpMod) || has_mod(m, kNovaMod);
}

bool Fight::pet_death_burst(Hero::Pet& pet, std::uint32_t tick) {
  Monster& m = pet.monster;
  if (!pet_bursts_on_death(pet)) return false;
  if (static_cast<std::uint64_t>(tick) < std::uint64_t{m.motion.mode_start_tick} + kBurstDelay) {
    return false;
  }
  m.burst_done = 1;
  Level* lv = level();
  if (lv == nullptr || pet.level != lv) return true;
  if (has_mod(m, kNovaMod)) {
    pet_nova(pet, tick);
    return true;
  }

  const bool golem = is_fire_golem(*game, m);
  std::int32_t physical = 0;
  std::int32_t shown = 0;
  std::int32_t fire = 0;
  std::int64_t radius = 0;
  if (golem) {
    physical = kGolemDamage;
    shown = kGolemShown;
    fire = kGolemDamage;
    radius = kGolemRadius;
  } else {
    const MonStatsRow* row = class_row(*game, m.class_id);
    const MonStatsRow::Difficulty normal =
        row != nullptr ? row->difficulty[0] : MonStatsRow::Difficulty{};
    const std::int64_t lo = normal.elements[0].min_d;
    const std::int64_t span = std::int64_t{normal.elements[0].max_d} - lo;
    std::int64_t r = 0;
    if (span >= 1) {
      r = m.rng.below(static_cast<std::int32_t>(
          std::min<std::int64_t>(span, std::numeric_limits<std::int32_t>::max())));
    }
    fire = saturate_int32((lo + r) * 256);
    const std::size_t d = static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2));
    const std::int64_t aip3 = row != nullptr ? row->difficulty[d].aip[2] : 0;
    radius = saturate_int32(aip3 * m.stats.level);
  }

  const float px = from_subtile_fixed(m.motion.x);
  const float py = from_subtile_fixed(m.motion.y);
  const std::int64_t cx = sub_tile_of(px);
  const std::int64_t cy = sub_tile_of(py);

  std::vector<std::int32_t> candidates;
  const std::int32_t own_room = room_index_at(*lv, px, py);
  bool room_alone = false;
  if (own_room >= 0) {
    const std::optional<LayoutRoom> state =
        room_state_of(*lv, static_cast<std::uint64_t>(own_room));
    if (state) {
      const std::int64_t left = std::int64_t{state->x} * 5;
      const std::int64_t top = std::int64_t{state->y} * 5;
      const std::int64_t right = (std::int64_t{state->x} + state->width) * 5;
      const std::int64_t bottom = (std::int64_t{state->y} + state->height) * 5;
      room_alone =
          left < cx - radius && top < cy - radius && cx + radius < right && cy + radius < bottom;
    }
  }
  if (room_alone) {
    candidates.push_back(own_room);
  } else {
    for (const LevelRoomIndex& k : rooms_around(*game, *lv, px, py)) {
      if (k.first == lv) candidates.push_back(k.second);
    }
  }

  update_rooms();
  std::vector<StampedRoomEntry> entries;
  entries.reserve(monsters.size());
  for (const Monster& mon : monsters) {
    const bool listed =
        std::find(candidates.begin(), candidates.end(), mon.motion.room) != candidates.end();
    entries.push_back({mon.motion.room, listed, mon.motion.room_sequence});
  }
  // Squared distances of table radii run in 64 bits; a radius past 2^31 covers every sub-tile.
  const std::uint64_t radius_sq =
      radius < 0 ? 0 : static_cast<std::uint64_t>(radius) * static_cast<std::uint64_t>(radius);
  const std::int32_t pet_size = size_of(*game, m);
  for (const std::int32_t index : units_in_rooms(candidates, entries)) {
    const auto i = static_cast<std::size_t>(index);
    const Monster& target = monsters[i];
    if (!target.is_active() || target.side == 2) continue;
    const float tx = from_subtile_fixed(target.motion.x);
    const float ty = from_subtile_fixed(target.motion.y);
    const std::int64_t sx = sub_tile_of(tx);
    const std::int64_t sy = sub_tile_of(ty);
    const auto dx = static_cast<std::uint64_t>(sx > cx ? sx - cx : cx - sx);
    const auto dy = static_cast<std::uint64_t>(sy > cy ? sy - cy : cy - sy);
    if (radius < 0 || dx * dx + dy * dy > radius_sq) continue;
    if (line_blocked(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), pet_size,
                     static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy),
                     size_of(*game, target), *lv, kShotLineMask)) {
      continue;
    }
    const rules::DefenseValues def = monster_stats(i, true, 0);
    const std::int32_t phys_after =
        rules::reduce_by_percent(physical, std::max(def.resist[0], -100));
    const std::int32_t fire_after = rules::reduce_by_percent(fire, def.resist[2]);
    rules::HitResult hit;
    hit.hit = 1;
    hit.total_damage = saturate_int32(std::int64_t{fire_after >> 8} + (phys_after >> 8));
    hit.fraction = (fire_after & 255) + (phys_after & 255);
    hit.physical_256 = phys_after;
    hit.physical_raw = shown;
    hit.hit_mode = fire_after > 0 ? 1 : 0;
    hit.rolled_physical = -1;
    hit_monster(i, hit, false, tick, m.id);
  }

  if (golem) {
    const auto found = game->missiles.find("monstercorpseexplode");
    if (found != game->missiles.end()) {
      Missile shown_blast;
      shown_blast.row = &found->second;
      shown_blast.x = px;
      shown_blast.y = py;
      shown_blast.start_tick = tick;
      shown_blast.end_tick =
          tick + static_cast<std::uint32_t>(std::max(found->second.range, 1)) * 40u;
      shown_blast.hero_side = false;
      shown_blast.units_hit = std::make_shared<std::vector<std::int32_t>>();
      shown_blast.visual_only = true;
      new_missiles.push_back(std::move(shown_blast));
    }
  }
  log_info("{} blows up ({} physical, {} fire)", m.graphics.name, shown, fire >> 8);
  return true;
}

void Fight::pet_nova(Hero::Pet& pet, std::uint32_t tick) {
  const auto found = game->missiles.find("nova");
  const rules::Skill* skill = skill_by_name("Nova");
  if (found == game->missiles.end() || skill == nullptr) return;
  const MissilesRow& row = found->second;
  Monster& m = pet.monster;
  const std::int32_t max_life = m.stats.life;
  const std::int32_t percent =
      max_life < 1 ? 0
                   : static_cast<std::int32_t>(std::int64_t{std::max(m.life, 0)} * 100 / max_life);
  const std::int32_t level = death_nova_level(hero_skill_level(kNovaSkill), percent);
  const float v =
      static_cast<float>(velocity_at_level(row.vel, row.vel_lev, 0, -1)) * 5.0f / 4096.0f;
  const float px = from_subtile_fixed(m.motion.x);
  const float py = from_subtile_fixed(m.motion.y);
  const auto hits = std::make_shared<std::vector<std::int32_t>>();
  for (const SubtilePoint& o : kRing64) {
    const auto dx = static_cast<float>(o.x);
    const auto dy = static_cast<float>(o.y);
    const float d = std::max(std::hypot(dx, dy), 0.01f);
    Missile n;
    n.row = &row;
    n.x = px;
    n.y = py;
    n.vx = dx / d * v;
    n.vy = dy / d * v;
    n.direction = direction_toward(px, py, dx, dy);
    n.start_tick = tick;
    n.end_tick = tick + static_cast<std::uint32_t>(std::max(row.range, 1)) * 40u;
    n.hero_side = true;
    n.owner_hero = current_hero != nullptr ? current_hero->unit_id : 0;
    n.level = level;
    n.skill = skill->id;
    n.shooter_pet = m.id;
    n.units_hit = hits;
    n.target_point = subtile_center(px, py, o.x, o.y);
    missile_first_tick(n);
    new_missiles.push_back(std::move(n));
  }
  log_info("{} goes up in a nova (level {})", m.graphics.name, level);
}

}  // namespace krv::game
