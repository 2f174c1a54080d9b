// Monster deaths and kill credit.
#include "game/fight/fight.hpp"

namespace krv::game {

// The death itself so far: the monster's life ends. Credit, experience, loot and the death's
// events come with the death handling.
void Fight::kill_monster(std::size_t monster, std::uint32_t /*tick*/, bool /*credit*/) {
  if (monster >= monsters.size()) return;
  Monster& m = monsters[monster];
  if (m.life > 0) m.life = 0;
}

}  // namespace krv::game

namespace krv::game {

// The blast's damage comes with the death rules.
void Fight::blast_around_monster(const rules::Skill& /*skill*/, std::size_t /*monster*/,
                                 std::int32_t /*amount*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game

namespace krv::game {

// No experience for a hit: the damage the monster returns is queued with the death rules.
void Fight::reflect_to_hero(std::size_t /*monster*/, const rules::HitResult& /*hit*/) {}

}  // namespace krv::game

namespace krv::game {

// The mercenary's hit so far: a roll of its fighter values against the monster and the damage;
// the experience it earns comes with the death rules.
void Fight::merc_hit_monster(std::size_t monster, const rules::DamageSpec& damage,
                             std::uint32_t tick) {
  if (current_hero == nullptr || !current_hero->mercenary || monster >= monsters.size()) return;
  Monster& merc = *current_hero->mercenary;
  const rules::DefenseValues stats = monster_stats_for_hit(monster);
  const rules::HitResult hit = rules::fighter_attack_result(
      merc_fighter(), stats, current_hero->hireling_values.stats.level, merc.rng, damage, nullptr,
      &monsters[monster].rng);
  hit_monster(monster, hit, true, tick, merc_source());
}

}  // namespace krv::game
