// The hero's turn: one tick of its attack, cast or move.
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::game {

namespace {

bool attack_or_sequence_mode(std::int32_t m) {
  return m == 7 || m == 12 || m == 13 || m == 15 || m == 16 || m == 18;
}

}  // namespace

bool Fight::hero_turn(bool keep_target, std::uint32_t tick, float dt) {
  Hero& hero = *current_hero;
  auto end_mode = [&] {
    hero.mode = -1;
    hero.motion.mode_start_tick = tick;
    hero.payment = {-1, 0};
    hero.pending_mana = 0;
    if (!keep_target) hero.target_index = -1;
  };
  auto refund = [&] {
    std::int64_t& mana = hero.character.sheet[8];
    mana = rules::internal::add_sat(mana, hero.pending_mana);
  };

  if (hero_dead()) {
    if (hero.mode == 0 && tick >= hero.mode_end) set_hero_mode(17, tick);
    return hero.mode == 17;
  }

  if (attack_or_sequence_mode(hero.mode)) {
    hero_attack_frame(tick);
    if (hero.move.moving != 0) hero_move_step(tick, dt);
    if (tick >= hero.mode_end) {
      if (hero.repeats > 0 && hero_has_target()) {
        --hero.repeats;
        set_hero_mode(hero_attack_mode(), tick);
        hero.cast_done = 0;
      } else {
        hero.repeats = 0;
        hero.sequence = {};
        hero.move = {};
        hero.sequence_flags = {};
        end_mode();
      }
    }
    return false;
  }

  if (hero.mode == 4 || hero.mode == 9) {
    if (tick >= hero.mode_end) {
      hero.mode = -1;
      hero.motion.mode_start_tick = tick;
    }
    return false;
  }

  if (hero.mode != 10) return false;
  const std::uint32_t cast_at =
      hero.motion.mode_start_tick + static_cast<std::uint32_t>(hero.action_time);
  if (hero.cast_done == 0 && tick >= cast_at) {
    hero.cast_done = 1;
    const rules::Skill* s = game->skills.get(hero.skill);
    if (s != nullptr && s->srvdofunc == 116 && hero_skill_active(*s)) {
      hero.payment = {-1, 0};
      skill_do_sounds(tick);
    } else {
      pay_pending_skill();
      skill_do_sounds(tick);
      if (s != nullptr) {
        const std::int32_t level = skill_level_hook ? skill_level_hook(s->id) : 1;
        if (s->srvdofunc == 113) {
          hero.do_113_request = 1;
        } else if (skill_has_missile(*s)) {
          hero_shoot(*s, tick);
        } else if (s->acts_on_target()) {
          const std::uint8_t old = hero.skill_moved;
          hero.skill_moved = 0;
          hero_skill_do(*s, tick);
          // A teleport that found no spot gives its mana back.
          if (s->srvdofunc == 27 && hero.skill_moved == 0) refund();
          hero.skill_moved = static_cast<std::uint8_t>(old | hero.skill_moved);
        } else if (skill_summons(*s)) {
          summon(*s, level, hero.target_point[0], hero.target_point[1], tick);
        } else if (!start_timed_skill(*s, level, tick)) {
          refund();
        }
      }
    }
    start_skill_delay(tick);
  }
  if (tick >= hero.mode_end) end_mode();
  return false;
}

}  // namespace krv::game
