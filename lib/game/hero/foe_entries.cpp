// The target list entries monsters see: the hero's, its mercenary's and a monster's.
#include <algorithm>
#include <array>
#include <string_view>

#include "game/companions/merc_values.hpp"
#include "game/data/game_data.hpp"
#include "game/data/quest_flags.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/hero_death.hpp"
#include "game/hero/foe_attack_record.hpp"
#include "game/hero/internal/hero_rules.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/hit_damage.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::game {

namespace {

using internal::clamp32;
using rules::internal::add_sat;

template <typename Stats>
std::int64_t stat_of(const Stats& stats, std::size_t id) {
  return stats[id];
}

// Stats 22 + 49 + 51 + 53 + 55 + (58 >> 8), the shift arithmetic (-300 gives -2).
template <typename Stats>
std::int32_t attack_value_of(const Stats& stats) {
  std::int64_t v = stat_of(stats, 58) >> 8;
  for (const std::size_t id : {22, 49, 51, 53, 55}) v = add_sat(v, stat_of(stats, id));
  return clamp32(v);
}

std::int32_t life_percent(std::int64_t life, std::int64_t max_life) {
  return clamp32(rules::internal::mul_sat(life, 100) / std::max<std::int64_t>(1, max_life));
}

}  // namespace

FoeAttack make_foe_attack(const GameData& game, const std::array<std::int32_t, 5>& resist,
                          std::int32_t skill, std::int32_t level, std::int32_t attack_value) {
  FoeAttack a;
  a.resist = resist;
  a.attack_value = attack_value;
  const rules::Skill* row = skill > 0 ? game.skills.get(skill) : nullptr;
  if (row != nullptr) a.skill_b = {skill, level, row->attackrank};
  return a;
}

FoeSkillRecord Fight::foe_skill_record(std::int32_t skill) const {
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(skill);
  if (row == nullptr) return {};
  return {skill, skill_level_hook ? skill_level_hook(skill) : 1, row->attackrank};
}

bool Fight::act3_quest_mark() const {
  if (current_hero == nullptr) return false;
  const HeroQuestFlags& q = current_hero->character.class_data.quests;
  return quest_flag_set(q, current_difficulty(q), 21, 0);
}

void Fight::expire_hero_timers(std::uint32_t tick, Hero& hero) {
  if (tick >= hero.mercenary_curse.end_tick) hero.mercenary_curse = SkillEffect{-1, 0, 0, -1};
  for (Hero::StatSlot* slot : {&hero.mercenary_antidote, &hero.mercenary_thawing}) {
    if (slot->end_tick <= tick) *slot = Hero::StatSlot{};
  }
}

void Fight::foe_state_names(Foe& foe, std::int32_t unit, std::uint32_t tick) const {
  if (current_hero == nullptr || game == nullptr) return;
  const Hero& h = *current_hero;
  const SkillEffect& first = unit == 0 ? h.curse : h.mercenary_curse;
  const SkillEffect& second = unit == 0 ? h.mark : h.mercenary_mark;
  for (const SkillEffect* slot : {&first, &second}) {
    const rules::Skill* row = game->skills.get(slot->skill);
    if (slot->end_tick > tick && row != nullptr) foe.state_names.push_back(row->auratargetstate);
  }
  if (unit == 0 && tick < h.shrine.end_tick && h.shrine.shrine > 0 &&
      static_cast<std::size_t>(h.shrine.shrine) < game->shrines.size()) {
    const std::string_view name =
        shrine_state_name(game->shrines[static_cast<std::size_t>(h.shrine.shrine)].code);
    if (!name.empty()) foe.state_names.push_back(name);
  }
  foe.act3_quest_mark = act3_quest_mark();
}

Foe Fight::hero_foe(std::uint32_t tick) {
  Foe foe;
  if (current_hero == nullptr || game == nullptr) return foe;
  Hero& h = *current_hero;
  const auto& sheet = h.character.sheet;
  foe.x = from_subtile_fixed(h.motion.x);
  foe.y = from_subtile_fixed(h.motion.y);
  foe.level = clamp32(sheet[internal::kLevelSlot]);
  foe.alive = !hero_dead();
  foe.moving = h.move.moving != 0;
  foe.fighter = h.fighter;
  foe.running = h.movement_mode == 3;
  foe.stance = h.mode < 0 && h.movement_mode == 1;
  foe.life_percent = life_percent(sheet[internal::kLifeSlot], sheet[internal::kMaxLifeSlot]);
  // The low 32 bits, as the entry keeps them.
  foe.max_life = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(sheet[internal::kMaxLifeSlot])));
  foe.max_mana = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(sheet[internal::kMaxManaSlot])));
  foe.room_stamp = static_cast<std::int32_t>(h.motion.room_sequence);
  foe.rng = &h.rng;
  const auto& st = h.stat_totals;
  foe.attack_record.resist = {clamp32(st[36]), clamp32(st[37]), clamp32(st[39]), clamp32(st[41]),
                              clamp32(st[43])};
  foe.attack_record.attack_value = attack_value_of(st);
  foe.attack_record.skill_a = foe_skill_record(h.character.selected_skills[0]);
  foe.attack_record.skill_b = foe_skill_record(h.character.selected_skills[1]);
  foe.chilled = tick < h.chill_end;
  foe.foe_id = hero_source();
  foe.last_attacker = -1;
  foe_state_names(foe, 0, tick);
  return foe;
}

Foe Fight::merc_foe(std::uint32_t tick) {
  Foe foe;
  if (current_hero == nullptr || game == nullptr) return foe;
  Hero& h = *current_hero;
  expire_hero_timers(tick, h);
  const bool engaged = h.mercenary.has_value();
  foe.level = h.hireling_values.stats.level;
  foe.alive = engaged && h.mercenary->mode != "DT";
  foe.pet = true;
  foe.mercenary = true;
  foe.x = 0.0f;
  foe.y = 0.0f;
  foe.life_percent = 0;
  foe.rng = nullptr;
  foe.fighter = merc_fighter();
  foe.fighter.damage_taken_percent = 200;
  if (engaged) {
    Monster& m = *h.mercenary;
    foe.x = from_subtile_fixed(m.motion.x);
    foe.y = from_subtile_fixed(m.motion.y);
    foe.moving = m.motion.moving;
    foe.stance = m.mode == "NU";
    foe.life_percent = life_percent(m.life, merc_max_life());
    foe.room_stamp = static_cast<std::int32_t>(m.motion.room_sequence);
    foe.rng = &m.rng;
    foe.target_weight = h.mercenary_target_weight;
  }
  if (h.mercenary_row != nullptr) {
    const std::int32_t cls = find_monstats_row(game->mon_stats_ids, h.mercenary_row->id);
    if (cls >= 0 && static_cast<std::size_t>(cls) < game->mon_stats.size()) {
      const MonStatsRow& row = game->mon_stats[static_cast<std::size_t>(cls)];
      foe.size = row.size_x;
      foe.threat = row.threat;
      foe.push_back_chance = row.large ? 32 : (row.small ? 128 : 64);
    }
  }
  if (engaged) {
    std::int64_t curse_36 = 0;
    for (const rules::StatPair& p : skill_stat_lines(h.mercenary_curse, calc_env())) {
      if (p.stat == 36) curse_36 += p.value;
    }
    const MercItemTotals items = merc_item_stats(h);
    const auto& s = items.stats;
    const std::int64_t r = h.hireling_values.stats.resistance;
    const std::array<std::int32_t, 5> resist = {
        clamp32(add_sat(s[36], curse_36)), clamp32(s[37]), clamp32(add_sat(s[39], r)),
        clamp32(add_sat(s[41], r)), clamp32(add_sat(s[43], r))};
    const std::int32_t skill = h.mercenary_turn.skill;
    std::int32_t level = 0;
    for (std::size_t i = 0; i < h.hireling_values.skills.size(); ++i) {
      if (h.hireling_values.skills[i] == skill) level = h.hireling_values.skill_levels[i];
    }
    foe.attack_record = make_foe_attack(*game, resist, skill, level, attack_value_of(s));
  }
  foe.foe_id = merc_source();
  foe.last_attacker = -1;
  foe_state_names(foe, 1, tick);
  return foe;
}

Foe Fight::monster_foe(Monster& m, std::uint32_t tick) const {
  Foe foe;
  if (game == nullptr) return foe;
  const std::size_t index = monster_index_in(monsters, m);
  const rules::DefenseValues dv =
      index < monsters.size() ? monster_stats(index, m.side != 2, tick) : m.defense_values(*game);
  rules::Fighter f =
      rules::make_fighter(m.stats.a1_min, m.stats.a1_max, m.stats.a1_rating, dv.defense);
  f.block_chance = dv.block_chance;
  f.damage_reduction_percent = dv.resist[0];
  for (std::size_t e = 0; e < 4; ++e) {
    f.resist[e] = std::max(dv.resist[e + 2], -100);
    f.resist_total[e] = dv.resist[e + 2];
  }
  f.magic_resist = std::max(dv.resist[1], -100);
  foe.fighter = f;
  foe.x = from_subtile_fixed(m.motion.x);
  foe.y = from_subtile_fixed(m.motion.y);
  foe.level = m.stats.level;
  foe.moving = m.motion.moving;
  foe.alive = m.life >= 1 && internal::targetable_monster(m) && m.mode != "DT";
  if (m.class_id >= 0 && static_cast<std::size_t>(m.class_id) < game->mon_stats.size()) {
    const MonStatsRow& row = game->mon_stats[static_cast<std::size_t>(m.class_id)];
    foe.size = row.size_x;
    foe.threat = row.threat;
  }
  foe.monster = &m;
  foe.foe_id = m.id;
  foe.room_stamp = static_cast<std::int32_t>(m.motion.room_sequence);
  foe.rng = &m.rng;
  foe_flags_from_monster(*game, m, foe);
  const MonsterStats scaled = m.scaled_stats(*game);
  foe.attack_record = make_foe_attack(
      *game, {dv.resist[0], dv.resist[1], dv.resist[2], dv.resist[3], dv.resist[4]}, m.skill,
      monster_skill_level(*game, m, m.skill), rules::attack_bonus_for_mode(scaled, m.attack_mode));
  foe.chilled = tick < m.chilled_until;
  foe.last_attacker = -1;
  return foe;
}

}  // namespace krv::game
