// Between ticks: the fight moves to another level keeping each level's monsters, populates the
// rooms near a point, and bursts potions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/sound_queue.hpp"
#include "game/world/room_upkeep.hpp"

namespace krv::game {

namespace {

// A null level is no town.
bool town(const Level* level) { return level != nullptr && rules::is_town_level(level->id); }

void drop_own_skill_links(Fight::Hero& hero) {
  const std::uint64_t own = unit_ref(0, static_cast<std::uint32_t>(hero.unit_id));
  std::erase_if(hero.skill_links, [&](const Fight::Hero::SkillLink& l) { return l.source == own; });
}

}  // namespace

void Fight::change_level(Level* target) {
  if (town(target)) {
    if (current_hero != nullptr) drop_own_skill_links(*current_hero);
    return;
  }
  if (target == own_level) return;
  if (own_level != nullptr) {
    std::vector<Monster>& parked = parked_monsters[own_level];
    for (Monster& m : monsters) parked.push_back(std::move(m));
  }
  monsters.clear();
  if (const auto it = parked_monsters.find(target); it != parked_monsters.end()) {
    monsters = std::move(it->second);
    parked_monsters.erase(it);
  }
  own_level = target;
  missiles.clear();
  parked_missiles.erase(target);
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  h.mercenary_turn.target = -1;
  h.target_index = -1;
  drop_own_skill_links(h);
  for (Hero::Pet& pet : h.pets) pet.target = -1;
}

void Fight::move_to_level(Level* target) {
  if (town(target) || target == own_level) return;
  if (own_level != nullptr) {
    std::vector<Monster>& kept = parked_monsters[own_level];
    for (Monster& m : monsters) kept.push_back(std::move(m));
    std::vector<Missile>& flying = parked_missiles[own_level];
    for (Missile& m : missiles) flying.push_back(std::move(m));
  }
  monsters.clear();
  missiles.clear();
  if (const auto it = parked_monsters.find(target); it != parked_monsters.end()) {
    monsters = std::move(it->second);
    parked_monsters.erase(it);
  }
  if (const auto it = parked_missiles.find(target); it != parked_missiles.end()) {
    missiles = std::move(it->second);
    parked_missiles.erase(it);
  }
  own_level = target;
}

void Fight::populate_near(std::uint32_t /*word*/, float x, float y, bool force) {
  Level* here = level();
  if (game == nullptr || here == nullptr || rng == nullptr) return;
  const std::vector<NewSpawns> rooms = populate_rooms_near(*game, spawning, *here, x, y, force);
  const std::int32_t players = player_count();
  for (const NewSpawns& room : rooms) {
    if (no_spawn != 0 || room.level == nullptr) continue;
    // add_monster only files the monster under its level.
    Level* destination = room.level == here ? here : const_cast<Level*>(room.level);
    Spawning::LevelState& state = spawning.state_of(*room.level);
    const std::int32_t id = room.level->id;
    SpawnList list = id >= 0 && static_cast<std::size_t>(id) < spawning.spawn_lists.size()
                         ? spawning.spawn_lists[static_cast<std::size_t>(id)]
                         : SpawnList{};
    const std::vector<SpawnRecord>& records = state.spawns;
    if (state.spawn_units.size() < records.size()) state.spawn_units.resize(records.size(), -1);
    for (std::size_t r = static_cast<std::size_t>(room.first); r < records.size(); ++r) {
      // One record at a time, so that each made monster is known by its record.
      std::vector<Monster> made;
      make_monsters(made, *game, std::span<const SpawnRecord>(&records[r], 1), &list, *rng,
                    difficulty, players, id);
      if (made.empty()) continue;
      Monster& m = made.front();
      const bool own = destination == own_level;
      if (m.leader == static_cast<std::int32_t>(r)) {
        const std::size_t held = own ? monsters.size() : parked_monsters[destination].size();
        m.leader = static_cast<std::int32_t>(held);
      } else if (m.leader >= 0) {
        m.leader = static_cast<std::size_t>(m.leader) < state.spawn_units.size()
                       ? state.spawn_units[static_cast<std::size_t>(m.leader)]
                       : -1;
      }
      state.spawn_units[r] = add_monster(std::move(m), destination);
    }
  }
}

void Fight::potion_burst(std::int32_t kind, float x, float y, std::int32_t strength,
                         std::uint32_t tick) {
  if (game == nullptr) return;
  const std::int32_t level = std::clamp(strength / 5, 1, 8);
  if (kind == 19) {
    const auto row = game->missiles.find("fireball");
    const auto skill = game->skills.name_index.find("Fire Ball");
    if (row == game->missiles.end() || skill == game->skills.name_index.end()) return;
    const rules::Skill* found = game->skills.get(skill->second);
    // A name without a valid row launches as no skill.
    rules::Skill none;
    none.id = -1;
    const rules::Skill& s = found != nullptr ? *found : none;
    for (std::int32_t r = 1; r <= 4; ++r) {
      for (const std::int32_t d : {5, -10, 15, -20}) {
        const float dx = static_cast<float>(r % 2 == 1 ? r : -r);
        const float dy = static_cast<float>(d) / 5.0f;
        launch_missile(row->second, s, level, x, y, dx, dy, row->second.range, tick);
      }
    }
    return;
  }
  const auto row_at = game->missiles.find(kind == 21 ? "explosivepotion" : "chokinggaspoition");
  if (row_at == game->missiles.end()) return;
  const MissilesRow& row = row_at->second;
  const rules::SkillDamage damage = rules::element_damage_record(
      row.e_type, row.e_min, row.e_max, rules::LevelSteps{row.min_e_lev},
      rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len, rules::LengthSteps{row.e_lev_len},
      level);
  const float speed =
      static_cast<float>(velocity_at_level(row.vel, row.vel_lev, level, -1)) * 5.0f / 4096.0f;
  static constexpr std::array<std::array<std::int32_t, 2>, 6> kOffsets = {
      {{-6, 6}, {-6, -6}, {0, 6}, {0, -6}, {6, 6}, {6, -6}}};
  for (const auto& [ox, oy] : kOffsets) {
    const float wx = static_cast<float>(ox) / 5.0f;
    const float wy = static_cast<float>(oy) / 5.0f;
    const float length = std::hypot(wx, wy);
    Missile m;
    m.row = &row;
    m.x = x;
    m.y = y;
    m.vx = wx / length * speed;
    m.vy = wy / length * speed;
    m.direction = direction_of_delta(wx, wy);
    m.start_tick = tick;
    m.end_tick = missile_detail::after_frames(tick, std::max(1, row.range));
    m.hero_side = true;
    m.owner_hero = current_hero != nullptr ? current_hero->unit_id : 0;
    m.level = level;
    m.own_damage = damage;
    m.blast_radius = row.s_hit_par1;
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    missile_first_tick(m);
    new_missiles.push_back(std::move(m));
  }
}

}  // namespace krv::game
