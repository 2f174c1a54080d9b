// Auras of the hero's side: the hero's own, its mercenary's and its pets', at a point.
#include <cmath>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

namespace {

const rules::Skill* skill_row(const GameData& game, std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= game.skills.rows.size()) return nullptr;
  const rules::Skill& row = game.skills.rows[static_cast<std::size_t>(id)];
  return row.id == id ? &row : nullptr;
}

const std::string& state_key(const rules::Skill& skill) {
  return skill.auratargetstate.empty() ? skill.aurastate : skill.auratargetstate;
}

std::int32_t no_level(std::int32_t) { return 0; }

}  // namespace

std::vector<Fight::AuraOn> Fight::auras_of(const Hero& hero, float x, float y, bool hostile,
                                           const AuraFilter& filter) const {
  if (game == nullptr) return {};
  const GameData& data = *game;
  std::vector<AuraOn> found;
  // Every test first; the environment is copied only for an aura that passes them all.
  auto source = [&](std::int32_t id, std::int32_t level, const rules::CalcEnv& env, float sx,
                    float sy) {
    const rules::Skill* skill = skill_row(data, id);
    if (skill == nullptr || level < 1) return;
    if (hostile ? !(skill->aura && (skill->srvdofunc == 66 || skill->srvdofunc == 81))
                : skill->srvdofunc != 65) {
      return;
    }
    const float d = std::hypot(sx - x, sy - y);
    const std::int32_t r = rules::eval_calc(data.skills, skill->aurarangecalc, env, id, level, 0);
    if (d * 5.0f > static_cast<float>(r)) return;
    if (filter && !filter(*skill, sx, sy)) return;
    found.push_back(AuraOn{skill, level, env});
  };

  // The hooks, built once for the call.
  const bool current = &hero == current_hero;
  std::function<std::int32_t(std::int32_t)> base_hook;
  std::function<std::int32_t(std::int32_t)> level_hook;
  if (current) {
    base_hook = base_level_hook;
    level_hook = skill_level_hook;
  } else {
    const GameData* g = game;
    const HeroCharacter* character = &hero.character;
    base_hook = [g, character](std::int32_t s) { return class_skill_level(*g, *character, s); };
    if (any_hero_level_hook) {
      const auto& ask = any_hero_level_hook;
      const Hero* h = &hero;
      level_hook = [ask, h](std::int32_t s) { return ask(*h, s); };
    } else {
      level_hook = base_hook;
    }
  }
  const std::int32_t hero_level = static_cast<std::int32_t>(hero.character.sheet[12]);

  {
    rules::CalcEnv env;
    env.skill_base_level = base_hook;
    env.skill_level = level_hook;
    const Hero* h = &hero;
    env.stat_value = [h](std::int32_t stat) -> std::int32_t {
      if (stat < 0 || stat > 511) return 0;
      return static_cast<std::int32_t>(
          static_cast<std::uint32_t>(h->stat_totals[static_cast<std::size_t>(stat)]));
    };
    env.unit_level = hero_level;
    const std::int32_t level = level_hook ? level_hook(hero.aura_skill) : 1;
    source(hero.aura_skill, level, env, from_subtile_fixed(hero.motion.x),
           from_subtile_fixed(hero.motion.y));
  }

  if (hero.mercenary && hero.mercenary->life > 0 && !hero.mercenary->removed &&
      hero.mercenary->mode != "DT") {
    const Monster& merc = *hero.mercenary;
    rules::CalcEnv env;
    env.skill_base_level = no_level;
    env.skill_level = no_level;
    env.stat_value = no_level;
    env.unit_level = hero.hireling_values.stats.level;
    for (std::size_t i = 0; i < hero.hireling_values.skills.size(); ++i) {
      const std::int32_t id = hero.hireling_values.skills[i];
      if (id != merc.aura_skill || id < 1) continue;
      source(id, hero.hireling_values.skill_levels[i], env, from_subtile_fixed(merc.motion.x),
             from_subtile_fixed(merc.motion.y));
    }
  }

  const Level* here = level();
  if (!hero.pets.empty()) {
    rules::CalcEnv env;
    env.skill_base_level = base_hook;
    env.skill_level = level_hook;
    env.stat_value = no_level;
    env.unit_level = hero_level;
    for (const Hero::Pet& pet : hero.pets) {
      const Monster& m = pet.monster;
      if (m.life <= 0 || m.removed || pet.level != here || pet.aura_skill < 0) continue;
      source(pet.aura_skill, pet.aura_level, env, from_subtile_fixed(m.motion.x),
             from_subtile_fixed(m.motion.y));
    }
  }

  // One aura per state key, the highest level, at the place of the key's first source.
  std::vector<AuraOn> result;
  for (AuraOn& entry : found) {
    const std::string& key = state_key(*entry.skill);
    auto same = std::find_if(result.begin(), result.end(),
                             [&](const AuraOn& a) { return state_key(*a.skill) == key; });
    if (same == result.end()) {
      result.push_back(std::move(entry));
    } else if (entry.level > same->level) {
      *same = std::move(entry);
    }
  }
  return result;
}

std::vector<Fight::AuraOn> Fight::auras_at(float x, float y, bool hostile,
                                           const Monster* unit) const {
  if (current_hero == nullptr) return {};
  if (unit == nullptr) return auras_of(*current_hero, x, y, hostile, {});
  return auras_of(*current_hero, x, y, hostile,
                  [this, unit, hostile](const rules::Skill& skill, float sx, float sy) {
                    return skill_may_target(skill, *unit, sx, sy, !hostile);
                  });
}

std::vector<Fight::AuraOn> Fight::auras_at_monster(const Monster& monster) const {
  return auras_at(from_subtile_fixed(monster.motion.x), from_subtile_fixed(monster.motion.y), true,
                  &monster);
}

std::vector<Fight::AuraOn> Fight::auras_near(float x, float y, const Monster* unit) const {
  return auras_at(x, y, false, unit);
}

std::vector<std::string_view> Fight::aura_states_near(float x, float y, std::int32_t skill,
                                                      const Monster* unit) const {
  if (game == nullptr) return {};
  return aura_state_names(*game, skill, auras_near(x, y, unit));
}

std::vector<std::string_view> aura_state_names(const GameData& game, std::int32_t skill,
                                               const std::vector<Fight::AuraOn>& auras) {
  std::vector<std::string_view> names;
  const rules::Skill* own = skill > 0 ? skill_row(game, skill) : nullptr;
  if (own != nullptr) names.emplace_back(own->aurastate);
  for (const Fight::AuraOn& aura : auras) {
    if (aura.skill == own) continue;
    const std::string& key = state_key(*aura.skill);
    if (key.empty() || std::find(names.begin(), names.end(), key) != names.end()) continue;
    names.emplace_back(key);
  }
  return names;
}

}  // namespace krv::game
