// The hero's skill and hurt sounds and its voice lines.
#include <algorithm>
#include <array>
#include <string_view>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/hit_sounds.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::uint64_t kMonsterKind = 2;

struct ClassSounds {
  std::int32_t hurt;
  std::int32_t death;
};
constexpr std::array<ClassSounds, 7> kClassSounds = {{{2878, 2883},
                                                      {2910, 2915},
                                                      {2894, 2899},
                                                      {2886, 2891},
                                                      {2902, 2907},
                                                      {2926, 2931},
                                                      {2918, 2923}}};

constexpr std::array<std::string_view, 7> kNeedMana = {
    "amazon_needmana_1",    "sorceress_needmana_1", "necromancer_needmana_1", "paladin_needmana_1",
    "barbarian_needmana_1", "druid_needmana_1",     "assassin_needmana_1"};
constexpr std::array<std::string_view, 7> kImpossible = {
    "amazon_impossible_1",  "sorceress_impossible_1", "necromancer_impossible_1",
    "paladin_impossible_1", "barbarian_impossible_1", "druid_impossible_1",
    "assassin_impossible_1"};

constexpr std::uint8_t kHurtFlag = 1;
constexpr std::uint8_t kVoiceFlag = 2;

std::size_t voice_row(std::int32_t hero_class) {
  return static_cast<std::size_t>(std::clamp(hero_class, 0, 6));
}

}  // namespace

void Fight::skill_do_sounds(std::uint32_t tick) {
  const rules::Skill* skill = hero_skill();
  if (skill == nullptr || sound_queue == nullptr) return;
  const Hero& hero = *current_hero;
  sound_queue->add(hero.source_key(), skill->dosound, tick, from_subtile_fixed(hero.motion.x),
                   from_subtile_fixed(hero.motion.y), 0, 0);
  if (hero.target_index < 0 || static_cast<std::size_t>(hero.target_index) >= monsters.size() ||
      skill->tgtsound <= 0)
    return;
  const Monster& target = monsters[static_cast<std::size_t>(hero.target_index)];
  sound_queue->add((kMonsterKind << 32) | static_cast<std::uint32_t>(target.id), skill->tgtsound,
                   tick, from_subtile_fixed(target.motion.x), from_subtile_fixed(target.motion.y),
                   0, 0);
}

void Fight::hero_hurt_sounds(std::uint32_t tick) {
  if (current_hero == nullptr || sound_queue == nullptr) return;
  const Hero& hero = *current_hero;
  const bool dead = hero.mode == 0 || hero.mode == 17;
  const float x = from_subtile_fixed(hero.motion.x);
  const float y = from_subtile_fixed(hero.motion.y);
  const rules::HitSoundPair pair = rules::hit_class_sound_pair(hero.last_hit_class, dead);
  if (pair.weapon > 0) sound_queue->add(hero.source_key(), pair.weapon, tick, x, y, 0, 0);
  if (pair.impact > 0) sound_queue->add(hero.source_key(), pair.impact, tick, x, y, 0, 0);
  const std::int32_t k = hero.character.hero_class;
  if (k < 0 || k > 6) return;
  const ClassSounds& row = kClassSounds[static_cast<std::size_t>(k)];
  if (dead)
    sound_queue->add(hero.source_key(), row.death, tick, x, y, 0, 0);
  else
    sound_queue->add(hero.source_key(), row.hurt, tick, x, y, 0, kHurtFlag);
}

void Fight::hero_voice(std::string_view name, std::uint32_t tick) {
  if (current_hero == nullptr || sound_queue == nullptr) return;
  const Hero& hero = *current_hero;
  sound_queue->add_named(hero.source_key(), name, tick, from_subtile_fixed(hero.motion.x),
                         from_subtile_fixed(hero.motion.y), kVoiceFlag);
}

void Fight::say_need_mana(std::uint32_t tick) {
  if (current_hero == nullptr) return;
  hero_voice(kNeedMana[voice_row(current_hero->character.hero_class)], tick);
}

void Fight::say_impossible(std::uint32_t tick) {
  if (current_hero == nullptr) return;
  hero_voice(kImpossible[voice_row(current_hero->character.hero_class)], tick);
}

}  // namespace krv::game
