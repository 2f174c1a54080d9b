// Turning the hero's skill request into an attack: the skill used, its cost, its swings, its
// frame sequence and the movement that goes with it.
#include <algorithm>
#include <utility>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_bonuses.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/walk_helpers.hpp"

namespace krv::game {

namespace {

using rules::internal::add32;

// The record stored for a skill whose target could not be struck: it never lands.
Fight::Hero::PendingAttack empty_pending(std::int32_t hero_id, std::int32_t monster_id) {
  Fight::Hero::PendingAttack out;
  out.hero = {0, hero_id};
  out.monster = {1, monster_id};
  out.record.physical_raw = -1;
  out.record.rolled_physical = -1;
  out.extra = 0;
  return out;
}

// Tiles per second of a velocity in table units (sub-tiles per frame, 1/16 step).
float tiles_per_second(float velocity) { return velocity * 0.0625f * 25.0f / 5.0f; }

}  // namespace

bool Fight::hero_use_skill(std::uint32_t tick, bool forced) {
  Hero& hero = *current_hero;
  hero.attack_without_target = 0;
  hero.skill = 0;
  hero.repeats = 0;
  hero.item_skill = hero.requested_item_skill;

  const std::int32_t requested = hero.requested_skill;
  const rules::Skill* r = requested > 0 ? game->skills.get(requested) : nullptr;
  if (r != nullptr) {
    std::int32_t c = requested;
    if (!forced) {
      c = choose_usable_skill(requested, tick);
      if (c < 0) {
        hero.target_index = -1;
        return false;
      }
    }
    if (!r->is_implemented()) {
      if (std::find(reported_skills.begin(), reported_skills.end(), requested) ==
          reported_skills.end()) {
        reported_skills.push_back(requested);
        log_info("not implemented: skill {} (srvstfunc {}, srvdofunc {}) - a plain attack for now",
                 r->skill, r->srvstfunc, r->srvdofunc);
      }
    } else if (c == requested) {
      const std::int32_t level = hero_skill_level(requested);
      pay_skill_cost(*r, level);
      hero.skill = requested;
      if (r->srvstfunc == 9 || r->srvstfunc == 24 || r->srvstfunc == 37) {
        std::int32_t n =
            rules::eval_calc(game->skills, r->calc[0], calc_env(), requested, level, 0);
        if (r->srvstfunc == 9) {
          const std::size_t candidates = hero_target_candidates().size();
          if (std::cmp_less(candidates, n)) n = static_cast<std::int32_t>(candidates);
        }
        hero.repeats = std::max(n, 1) - 1;
      }
    }
  }

  const rules::Skill* s = hero_skill();
  set_hero_mode(hero_attack_mode(), tick);
  hero_begin_attack(tick);

  if (hero.skill != 0 && s != nullptr && !forced &&
      (s->srvdofunc == 2 || s->srvdofunc == 64 || s->srvdofunc == 79)) {
    const std::int32_t e = hero.target_index;
    if (e >= 0 && std::cmp_less(e, monsters.size())) {
      const auto m = static_cast<std::size_t>(e);
      if (s->srvdofunc != 64 || hero_can_reach(m, false, false)) {
        const Monster& monster = monsters[m];
        Hero::PendingAttack entry =
            monster.is_active() && monster.side != 2 && hero_can_reach(m, true, true)
                ? hero_attack_roll(m)
                : empty_pending(hero.unit_id, monster.id);
        hero.pending_attacks.insert(hero.pending_attacks.begin(), std::move(entry));
      }
    }
  }

  if (hero.skill != 0 && s != nullptr && s->srvdofunc == 2 && s->aurastat[0] >= 0)
    add_skill_timer(*s, tick);
  hero.cast_done = 0;
  return true;
}

void Fight::hero_begin_attack(std::uint32_t tick) {
  Hero& hero = *current_hero;
  hero.sequence = {};
  hero.event_count = 0;
  hero.sound_count = 0;
  hero.sequence = hero_sequence();
  if (hero.sequence.empty()) return;

  const CofInfo& a = hero_anim(4);
  const std::int32_t sp = a.anim_speed != 0 ? a.anim_speed : 256;
  const rules::Skill* s = hero_skill();
  hero_begin_move(*s, tick);

  const rules::Fighter& f = hero.fighter;
  const std::int32_t b = add32(add32(rules::cast_frame_offset(s->use_attack_rate, s->seqtrans),
                                     tick < hero.chill_end ? -50 : 0),
                               f.attack_rate);
  const auto length = static_cast<std::int32_t>(
      std::min<std::size_t>(hero.sequence.size(), static_cast<std::size_t>(INT32_MAX)));
  const std::int32_t frames =
      rules::mode_frames_left(length, sp, f.attack_speed_bonus, f.weapon_speed, b, 0);
  hero.step_value = rules::anim_rate(sp, f.attack_speed_bonus, f.weapon_speed, b);

  const std::uint32_t span = static_cast<std::uint32_t>(frames) * 40u;
  hero.mode_end = tick + span;
  hero.frame_length = std::max(span / static_cast<std::uint32_t>(length), 1u);
  hero.speed_factor = 1.0f;
}

void Fight::hero_begin_move(const rules::Skill& skill, std::uint32_t tick) {
  Hero& hero = *current_hero;
  hero.move = {};
  hero.loop = 0;
  hero.move_start = 0;
  hero.sequence_flags = {};
  const std::size_t k = static_cast<std::size_t>(std::clamp(hero.character.hero_class, 0, 6));

  if (skill.srvdofunc == 76) {
    std::vector<std::array<float, 2>> path;
    const Level* lv = level();
    const float x = from_subtile_fixed(hero.motion.x);
    const float y = from_subtile_fixed(hero.motion.y);
    if (lv != nullptr) {
      Motion walker = hero.motion;
      walker.shape.collision_mask = 0xC01;
      for (const TileSpot& p : find_walk_path(*lv, x, y, hero.skill_point[0], hero.skill_point[1],
                                              false, nullptr, &walker, {}))
        path.push_back({p.x, p.y});
    }
    const std::array<float, 2> goal = path.empty() ? std::array<float, 2>{x, y} : path.back();
    hero.move.target_x = goal[0];
    hero.move.target_y = goal[1];
    hero.move.speed = tiles_per_second(static_cast<float>(game->walk_velocity[k]));
    hero.move.moving = 1;
    hero.move.path = std::move(path);
    hero.loop = 1;
    hero.mode_end = 0xFFFFFFFFu;
    hero.move_start = tick;
  } else if (skill.srvdofunc == 67) {
    const std::int32_t v = rules::movement_skill_rate(game->walk_velocity[k], game->run_velocity[k],
                                                      hero.fighter.walk_speed_bonus,
                                                      tick < hero.chill_end, skill.param[0]);
    hero.move.target_x = hero.skill_point[0];
    hero.move.target_y = hero.skill_point[1];
    hero.move.speed = tiles_per_second(static_cast<float>(v) / 256.0f);
    hero.move.moving = 1;
    hero.loop = 1;
    hero.mode_end = 0xFFFFFFFFu;
  }
}

void Fight::hero_summon(const rules::Skill& skill, std::uint32_t tick) {
  const std::int32_t level = skill_level_hook ? skill_level_hook(skill.id) : 1;
  summon(skill, level, current_hero->target_point[0], current_hero->target_point[1], tick);
}

void Fight::release_hero_charges(std::size_t monster, std::uint32_t tick) {
  release_charges(current_hero->charges, monster, tick, true, current_hero->rng);
}

}  // namespace krv::game
