// Timed skill states on monsters.
#include "game/monsters/skill_states.hpp"

#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/monsters/target_choice.hpp"
#include "game/monsters/think_mode.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSlowMs = 30000;
constexpr std::int32_t kAttractDoFunction = 71;

const rules::Skill* skill_row(const GameData& game, std::int32_t skill) {
  return game.skills.get(skill);
}

// A curse: a skill whose "auratargetstate" (never the fallback) names a state marked "curse".
bool is_curse(const GameData& game, std::int32_t skill) {
  const rules::Skill* row = skill_row(game, skill);
  if (row == nullptr || row->auratargetstate.empty()) return false;
  const auto it = game.states.find(row->auratargetstate);
  return it != game.states.end() && it->second.curse;
}

bool target_state_is(const GameData& game, std::int32_t skill, std::string_view name) {
  const rules::Skill* row = skill_row(game, skill);
  return row != nullptr && row->auratargetstate == name;
}

bool running(const SkillEffect& slot, std::uint32_t tick) {
  return slot.skill >= 0 && tick < slot.end_tick;
}

}  // namespace

std::string_view skill_state_name(const GameData& game, std::int32_t skill) {
  const rules::Skill* row = skill_row(game, skill);
  if (row == nullptr) return {};
  return row->auratargetstate.empty() ? std::string_view(row->aurastate)
                                      : std::string_view(row->auratargetstate);
}

SkillEffect curse_slot(const Monster& m) {
  return monster_effect(m.curse_skill, m.curse_level, m.curse_end, m.curse_flag);
}

void store_curse_slot(Monster& m, const SkillEffect& e) {
  m.curse_skill = e.skill;
  m.curse_level = e.level;
  m.curse_end = e.end_tick;
  m.curse_flag = e.resets_think();
}

SkillEffect extra_slot(const Monster& m, std::int32_t which) {
  if (which == 0)
    return monster_effect(m.charge_skill, m.charge_count, m.charge_end, m.charge_flag);
  return monster_effect(m.timed_state, m.timed_value, m.timed_end, m.timed_flags[0] != 0);
}

void store_extra_slot(Monster& m, std::int32_t which, const SkillEffect& e) {
  if (which == 0) {
    m.charge_skill = e.skill;
    m.charge_count = e.level;
    m.charge_end = e.end_tick;
    m.charge_flag = e.resets_think();
    return;
  }
  m.timed_state = e.skill;
  m.timed_value = e.level;
  m.timed_end = e.end_tick;
  m.timed_flags[0] = e.resets_think() ? 1 : 0;
}

bool add_skill_state(const GameData& game, Monster& monster, const SkillEffect& effect,
                     std::uint32_t tick) {
  const rules::Skill* row = skill_row(game, effect.skill);
  if (row != nullptr && row->srvdofunc == kAttractDoFunction) monster.srvdofunc_71 = true;

  const bool curse = is_curse(game, effect.skill);
  if (curse && running(curse_slot(monster), tick) &&
      target_state_is(game, monster.curse_skill, "attract")) {
    return false;
  }

  const std::string_view name = skill_state_name(game, effect.skill);
  const auto found =
      std::find_if(monster.states.begin(), monster.states.end(), [&](const SkillEffect& s) {
        return s.skill == effect.skill ||
               (!name.empty() && skill_state_name(game, s.skill) == name);
      });
  if (!curse && found == monster.states.end()) {
    monster.states.push_back(effect);
    return true;
  }

  SkillEffect slot = curse ? curse_slot(monster) : *found;
  const auto store = [&](const SkillEffect& e) {
    if (curse) {
      store_curse_slot(monster, e);
    } else {
      *found = e;
    }
  };
  if (running(slot, tick) && slot.skill == effect.skill) {
    if (effect.level == slot.level) {
      slot.end_tick = effect.end_tick;
      store(slot);
      return true;
    }
    if (effect.level < slot.level) return false;
  }
  clear_skill_effect(game, monster, slot);
  store(effect);
  return true;
}

void clear_skill_effect(const GameData& game, Monster& monster, SkillEffect& slot) {
  if (slot.resets_think()) set_think_mode(game, monster, 0);
  if (monster.saved_level > 0 && target_state_is(game, slot.skill, "conversion")) {
    const std::int64_t old_max = monster.stats.life;
    monster.stats.level = monster.saved_level;
    monster.stats.life = monster.saved_max_life;
    monster.max_life_frac = monster.saved_max_life_frac;
    const std::int64_t life =
        std::int64_t{monster.life} * monster.saved_max_life / std::max<std::int64_t>(old_max, 1);
    monster.life = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(life, 1, std::numeric_limits<std::int32_t>::max()));
    if (monster.life == monster.saved_max_life) {
      monster.life_frac = std::max(monster.life_frac, monster.saved_max_life_frac);
    }
    monster.saved_level = 0;
    monster.saved_max_life = 0;
    monster.saved_max_life_frac = 0;
  }
  slot = monster_effect(-1, 0, 0, false);
}

void inflict_skill_state(const GameData& game, Monster& monster, std::int32_t skill,
                         std::int32_t level, std::uint32_t end_tick, std::uint32_t tick) {
  if (add_skill_state(game, monster, monster_effect(skill, level, end_tick, true), tick) &&
      monster_targetable(game, monster)) {
    set_think_mode(game, monster, 10);
  }
}

void slow_monster(const GameData& game, Monster& monster, std::int32_t amount, std::uint32_t tick) {
  if (monster.class_id < 0 || static_cast<std::size_t>(monster.class_id) >= game.mon_stats.size()) {
    return;
  }
  const auto cls = static_cast<std::size_t>(monster.class_id);
  if (cls < game.monster_is_npc.size() && game.monster_is_npc[cls]) return;
  if (!game.mon_stats[cls].is_att) return;
  if (tick >= monster.slowed_until) monster.slow_amount = amount;
  monster.slow_rate = amount;
  monster.slowed_until = tick + static_cast<std::uint32_t>(kSlowMs);
}

}  // namespace krv::game
