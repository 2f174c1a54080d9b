// The fight record, its small records and the hero's skill levels by class.
#include "game/fight/fight.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "game/data/game_data.hpp"

namespace krv::game {

namespace {

constexpr std::uint64_t kHeroKind = 1;

std::size_t class_row(std::int32_t hero_class) {
  return static_cast<std::size_t>(std::clamp(hero_class, 0, 6));
}

}  // namespace

std::uint8_t HeroCharacter::skill_level_byte(std::size_t position) const {
  if (position >= kSkillLevelCount) return 0;
  const auto word = static_cast<std::uint64_t>(sheet[kSkillLevelSlot + position / 8]);
  return static_cast<std::uint8_t>(word >> (8 * (position % 8)));
}

void HeroCharacter::set_skill_level_byte(std::size_t position, std::uint8_t level) {
  if (position >= kSkillLevelCount) return;
  auto word = static_cast<std::uint64_t>(sheet[kSkillLevelSlot + position / 8]);
  const unsigned shift = 8 * (position % 8);
  word = (word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t{level} << shift);
  sheet[kSkillLevelSlot + position / 8] = static_cast<std::int64_t>(word);
}

std::uint64_t Fight::Hero::source_key() const {
  return (kHeroKind << 32) | static_cast<std::uint32_t>(unit_id);
}

Level* Fight::level() const { return level_holder == nullptr ? nullptr : *level_holder; }

const rules::Skill* Fight::hero_skill() const {
  if (game == nullptr || current_hero == nullptr) return nullptr;
  const std::int32_t id = current_hero->skill;
  const auto& rows = game->skills.rows;
  if (id < 0 || static_cast<std::size_t>(id) >= rows.size()) return nullptr;
  const rules::Skill& row = rows[static_cast<std::size_t>(id)];
  return row.id == id ? &row : nullptr;
}

std::int32_t class_skill_level(const GameData& game, const HeroCharacter& hero,
                               std::int32_t skill) {
  const std::size_t k = class_row(hero.hero_class);
  const auto& list = game.skills.class_skill_ids[k];
  const auto it = std::find(list.begin(), list.end(), skill);
  if (it != list.end()) return hero.skill_level_byte(static_cast<std::size_t>(it - list.begin()));
  if (skill == 0) return 1;
  // The class's starting skills (its CharStats "Skill" columns) count as learnt at level 1.
  for (const std::string& name : game.class_starts[k].skills) {
    const auto found = game.skills.name_index.find(name);
    if (found != game.skills.name_index.end() && found->second == skill) return 1;
  }
  return 0;
}

}  // namespace krv::game
