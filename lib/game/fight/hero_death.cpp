// The hero's death, which drops the timed states not marked to stay, and its revival.
#include "game/fight/hero_death.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/hero_sequences.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kMaxMana = 9;
constexpr std::size_t kStamina = 10;
constexpr std::size_t kMaxStamina = 11;

// Bit sets over the state ids: sized by the largest id + 1, since ids are bit numbers from the
// table and need not be dense.
class StateBits {
 public:
  explicit StateBits(const GameData& game) : game_(game) {
    std::int64_t top = -1;
    for (const auto& [name, row] : game.states) top = std::max<std::int64_t>(top, row.id);
    const auto words = static_cast<std::size_t>((top + 32) / 32);
    had_.assign(words, 0);
    mask_.assign(words, 0);
    for (const auto& [name, row] : game.states)
      if (row.id >= 0 && row.plrstaydeath) set(mask_, row.id);
  }

  void hold(std::string_view name) {
    if (const StateRow* row = find(name); row != nullptr && row->id >= 0) set(had_, row->id);
  }
  // had keeps only the bits that stay through a death.
  void keep_marked() {
    std::vector<std::uint32_t> dropped(had_.size(), 0);
    rules::move_bits_outside_mask(had_, dropped, mask_);
  }
  bool stays(std::string_view name) const {
    const StateRow* row = find(name);
    if (row == nullptr || row->id < 0) return true;
    const auto bit = static_cast<std::size_t>(row->id);
    return (had_[bit / 32] >> (bit % 32) & 1u) != 0;
  }

 private:
  const StateRow* find(std::string_view name) const {
    const auto it = game_.states.find(std::string(name));
    return it == game_.states.end() ? nullptr : &it->second;
  }
  static void set(std::vector<std::uint32_t>& bits, std::int32_t id) {
    const auto bit = static_cast<std::size_t>(id);
    bits[bit / 32] |= 1u << (bit % 32);
  }

  const GameData& game_;
  std::vector<std::uint32_t> had_;
  std::vector<std::uint32_t> mask_;
};

std::string_view aura_state(const GameData& game, std::int32_t skill) {
  const rules::Skill* row = game.skills.get(skill);
  return row == nullptr ? std::string_view() : std::string_view(row->aurastate);
}

std::string_view target_state(const GameData& game, std::int32_t skill) {
  const rules::Skill* row = game.skills.get(skill);
  return row == nullptr ? std::string_view() : std::string_view(row->auratargetstate);
}

std::string_view shrine_state(const GameData& game, const Fight::Hero::ShrineSlot& shrine) {
  if (shrine.shrine <= 0 || static_cast<std::size_t>(shrine.shrine) >= game.shrines.size())
    return {};
  return shrine_state_name(game.shrines[static_cast<std::size_t>(shrine.shrine)].code);
}

}  // namespace

std::string_view shrine_state_name(std::int32_t code) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "shrine_armor",       "shrine_combat",           "shrine_resist_fire",
      "shrine_resist_cold", "shrine_resist_lightning", "shrine_resist_poison",
      "shrine_skill",       "shrine_mana_regen",       "shrine_stamina",
      "shrine_experience"};
  if (code < 6 || code > 15) return {};
  return kNames[static_cast<std::size_t>(code - 6)];
}

bool Fight::hero_dead() const {
  return current_hero != nullptr && (current_hero->mode == 0 || current_hero->mode == 17);
}

void Fight::hero_dies(std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  h.character.sheet[kLife] = 0;
  h.last_killer = h.killer;
  h.killer = {};
  set_hero_mode(0, tick);
  h.target_index = -1;
  h.skill = 0;
  h.pending_attacks.clear();
  h.pending_attacks.shrink_to_fit();
  h.attack_without_target = 0;
  h.repeats = 0;

  StateBits bits(*game);
  for (const TimedSkill& t : h.timed_skills) bits.hold(aura_state(*game, t.skill));
  for (const SkillCharge& c : h.charges) bits.hold(aura_state(*game, c.skill));
  if (h.aura_skill != 0) bits.hold(aura_state(*game, h.aura_skill));
  if (h.curse.skill >= 0) bits.hold(target_state(*game, h.curse.skill));
  if (h.mark.skill >= 0) bits.hold(target_state(*game, h.mark.skill));
  for (const Hero::PotionEffect& e : h.potions) {
    if (e.poison != 0) {
      bits.hold("poison");
      continue;
    }
    if (e.life_per_ms != 0.0) bits.hold("healthpot");
    if (e.mana_per_ms != 0.0) bits.hold("manapot");
  }
  if (h.antidote.end_tick != 0) bits.hold("antidote");
  if (h.thawing.end_tick != 0) bits.hold("thawing");
  if (h.stamina.end_tick != 0) bits.hold("staminapot");
  if (h.chill_end != 0) bits.hold("cold");
  if (h.inferno_end != 0) bits.hold("inferno");
  if (h.stun_end != 0) bits.hold("stunned");
  if (h.no_mana_regen != 0) bits.hold("nomanaregen");
  if (h.skill_delay_end != 0) bits.hold("skilldelay");
  if (h.shrine.end_tick != 0 && h.shrine.shrine > 0) bits.hold(shrine_state(*game, h.shrine));
  bits.keep_marked();

  std::erase_if(h.timed_skills,
                [&](const TimedSkill& t) { return !bits.stays(aura_state(*game, t.skill)); });
  std::erase_if(h.charges,
                [&](const SkillCharge& c) { return !bits.stays(aura_state(*game, c.skill)); });
  if (!bits.stays(aura_state(*game, h.aura_skill))) h.aura_skill = 0;
  if (!bits.stays(target_state(*game, h.curse.skill))) h.curse = SkillEffect{};
  if (!bits.stays(target_state(*game, h.mark.skill))) h.mark = SkillEffect{};
  const bool poison = bits.stays("poison");
  const bool healthpot = bits.stays("healthpot");
  const bool manapot = bits.stays("manapot");
  std::erase_if(h.potions, [&](const Hero::PotionEffect& e) {
    if (e.poison != 0) return !poison;
    return (e.life_per_ms != 0.0 && !healthpot) || (e.mana_per_ms != 0.0 && !manapot);
  });
  // Each of these is cleared by its name alone, held or not.
  if (!bits.stays("antidote")) h.antidote = {};
  if (!bits.stays("thawing")) h.thawing = {};
  if (!bits.stays("staminapot")) h.stamina = {};
  if (!bits.stays("cold")) h.chill_end = 0;
  if (!bits.stays("inferno")) h.inferno_end = 0;
  if (!bits.stays("stunned")) h.stun_end = 0;
  if (!bits.stays("skilldelay")) h.skill_delay_end = 0;
  if (!bits.stays("nomanaregen")) h.no_mana_regen = 0;
  if (h.shrine.shrine > 0 && static_cast<std::size_t>(h.shrine.shrine) < game->shrines.size() &&
      !bits.stays(shrine_state(*game, h.shrine)))
    h.shrine = {};
  log_info("the player died");
}

void Fight::hero_revive(std::uint32_t tick) {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  auto& sheet = h.character.sheet;
  sheet[kLife] = sheet[kMaxLife];
  sheet[kMana] = sheet[kMaxMana];
  sheet[kStamina] = sheet[kMaxStamina];
  h.potions.clear();
  h.stamina = {};
  h.antidote = {};
  h.thawing = {};
  h.charges.clear();
  h.timed_skills.clear();
  h.curse = SkillEffect{};
  h.mark = SkillEffect{};
  h.stun_end = 0;
  h.mode = -1;
  h.motion.mode_start_tick = tick;
  h.target_index = -1;
  if (h.mercenary) {
    Monster& merc = *h.mercenary;
    const auto fixed = [](float v) { return to_subtile_fixed(v + 1.0f); };
    merc.motion.x = fixed(from_subtile_fixed(h.motion.x));
    merc.motion.y = fixed(from_subtile_fixed(h.motion.y));
    merc.path.clear();
    merc.mode = "NU";
    h.mercenary_turn.target = -1;
  }
}

}  // namespace krv::game
