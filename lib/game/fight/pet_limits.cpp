// Pets above their type's limit go, oldest first.
#include "game/fight/pet_limits.hpp"

#include <algorithm>
#include <utility>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/items/equipment_totals.hpp"

namespace krv::game {

std::vector<std::size_t> pets_over_limit(std::span<const std::string_view> types,
                                         std::span<const PetLimit> limits) {
  std::vector<bool> marked(types.size(), false);
  for (const PetLimit& limit : limits) {
    const auto n = static_cast<std::int64_t>(std::count(types.begin(), types.end(), limit.type));
    std::int64_t excess = n - std::max(limit.max, 0);
    for (std::size_t i = 0; i < types.size() && excess > 0; ++i) {
      if (types[i] != limit.type) continue;
      marked[i] = true;
      --excess;
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) out.push_back(i);
  return out;
}

void Fight::limit_pets() {
  if (game == nullptr || current_hero == nullptr || current_hero->pets.empty() || !skill_level_hook)
    return;
  Hero& h = *current_hero;
  const Skills& skills = game->skills;

  // The pending skill does not count toward the levels.
  const Hero::SkillPayment pending = h.payment;
  h.payment = {-1, 0};
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;
  for (const rules::Skill& row : skills.rows) {
    if (row.pettype.empty()) continue;
    const std::int32_t level = skill_level_hook(row.id);
    if (level > 0) levels.emplace_back(row.id, level);
  }
  h.payment = pending;
  for (const ChargedSkill& c : collect_charged_skills(h.character.items))
    levels.emplace_back(c.skill, c.level);

  const rules::CalcEnv env = calc_env();
  const auto type_of = [&](const Hero::Pet& pet) -> std::string_view {
    const rules::Skill* row = skills.get(pet.summoning_skill);
    return row == nullptr ? std::string_view() : std::string_view(row->pettype);
  };
  std::vector<PetLimit> limits;
  for (const Hero::Pet& pet : h.pets) {
    const std::string_view type = type_of(pet);
    if (type.empty() || type == "none" || type == "hireable") continue;
    if (std::any_of(limits.begin(), limits.end(),
                    [&](const PetLimit& l) { return l.type == type; }))
      continue;
    std::int32_t m = 0;
    for (const auto& [id, level] : levels) {
      const rules::Skill* row = skills.get(id);
      if (row == nullptr || row->pettype != type) continue;
      const std::int32_t v = rules::eval_calc(skills, row->petmax, env, id, level, 0);
      m = std::max(m, v > 0 ? v : 1);
    }
    if (m == 0)
      if (const PetTypeRow* row = game->pet_type(type)) m = row->basemax;
    if (type == "single" && m != 1) continue;
    limits.push_back({std::string(type), m});
  }

  std::vector<std::string_view> types;
  types.reserve(h.pets.size());
  for (const Hero::Pet& pet : h.pets) types.push_back(type_of(pet));
  const std::vector<std::size_t> remove = pets_over_limit(types, limits);
  for (auto it = remove.rbegin(); it != remove.rend(); ++it)
    h.pets.erase(h.pets.begin() + static_cast<std::ptrdiff_t>(*it));
}

}  // namespace krv::game
