// Damage, healing and hit reactions of monsters.
#include "game/monsters/monster_damage.hpp"

#include <algorithm>

#include "game/data/game_data.hpp"

namespace krv::game {

std::int32_t cold_effect(const GameData& game, const Monster& monster) {
  if (monster.class_id < 0 || static_cast<std::size_t>(monster.class_id) >= game.mon_stats.size()) {
    return 0;
  }
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(monster.class_id)];
  return row.difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))].coldeffect;
}

}  // namespace krv::game

namespace krv::game {

bool damage_monster(const GameData&, Monster&, std::int32_t, std::uint32_t, std::int32_t,
                    std::int32_t, bool, std::int32_t, bool) {
  return false;
}
bool monster_take_hit(const GameData&, Monster&, const rules::HitResult&, std::uint32_t, bool) {
  return false;
}
void monster_block(const GameData&, Monster&, std::uint32_t) {}
bool monster_damageable(const GameData&, const Monster&) { return false; }
void monster_mod_on_hit(const GameData&, Monster&, std::span<Foe>, TileSpot) {}
void roll_attack_element(const GameData&, Monster&, std::string_view) {}
void margravine_firewall(const GameData&, const Monster&, std::uint32_t, std::vector<Missile>&,
                         std::string_view) {}
void Monster::heal(std::int32_t) {}
bool Monster::knockback_step(std::uint32_t tick) { return tick < mode_end_tick; }
std::vector<SkillEffect> Monster::effect_list() const { return {}; }
bool Monster::free_corpse_within(std::int32_t, std::int32_t) const { return false; }

}  // namespace krv::game
