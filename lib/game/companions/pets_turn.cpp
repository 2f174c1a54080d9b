// The pets turn: what every pet of the current hero goes through each tick before the turn of
// its kind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/companions/pet_time.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"

namespace krv::game {

namespace {

using rules::internal::add_sat;
using rules::internal::clamp32;
using rules::internal::mul_sat;

// A lifetime that ends while the pet is busy and may be extended moves on by this many frames.
constexpr std::int64_t kExtensionFrames = 3;
// Frames a stunned pet waits after its hit recovery; the decision delay when "aidel" is below 1.
constexpr std::int64_t kStunnedDelay = 45;
constexpr std::int64_t kDefaultDelay = 15;
// The reach of a basic melee strike in tiles: the float just above 1.4.
constexpr float kMeleeReach = 1.4000001f;

bool pet_dead(const Monster& m) { return m.life < 1 || m.removed; }

// Kills the pet at the end of its lifetime unless it is busy and may live on; true when it died.
bool expire_pet(const GameData& game, Fight::Hero::Pet& pet, std::uint32_t tick) {
  Monster& m = pet.monster;
  if (pet.expires == 0 || tick < pet.expires || m.life <= 0 || m.removed) return false;
  if (pet.lifetime_extension != 0 && m.is_busy()) {
    pet.expires = tick_after_frames(tick, kExtensionFrames);
    return false;
  }
  m.life = 0;
  set_mode(game, m, "DT", tick);
  return true;
}

std::int32_t decision_delay(const MonStatsRow& row, const Monster& m) {
  return row.difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))].aidel;
}

enum class PetKind { kListed, kNecro, kOther };

PetKind pet_kind(const MonStatsRow* row) {
  if (row == nullptr) return PetKind::kOther;
  if (row->ai == "NecroPet") return PetKind::kNecro;
  return is_listed_pet_type(row->ai) ? PetKind::kListed : PetKind::kOther;
}

// The frames a sequence has reached: whole frames since the mode began times the rate, in
// 1/256; the elapsed time is unsigned.
std::int64_t sequence_reached(std::uint32_t tick, std::uint32_t start, std::int32_t rate) {
  return std::int64_t{(tick - start) / 40u} * rate / 256;
}

// The frame number whose parity gives a sequence event's flags.
std::int64_t sequence_event_frame(std::int64_t index, std::int32_t rate) {
  if (rate < 1) return index;
  const std::int64_t wanted = 256 * index;
  const std::int64_t multiple = (wanted + rate - 1) / rate * rate;
  return multiple / 256;
}

float tile_distance(const Monster& a, const Monster& b) {
  const float dx = from_subtile_fixed(b.motion.x) - from_subtile_fixed(a.motion.x);
  const float dy = from_subtile_fixed(b.motion.y) - from_subtile_fixed(a.motion.y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void Fight::pets_turn(std::uint32_t tick, float dt, const Crowd& crowd, bool with_life_tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& hero = *current_hero;

  for (Hero::Pet& pet : hero.pets) pet_death_burst(pet, tick);
  for (Hero::Pet& pet : hero.pets) expire_pet(*game, pet, tick);
  kill_linked_pets(hero.pets, *game, tick);
  std::erase_if(hero.pets, [&](const Hero::Pet& pet) {
    const Monster& m = pet.monster;
    return pet_dead(m) && m.mode == "DT" && m.mode_end_tick <= tick && !pet_bursts_on_death(pet);
  });

  // Requests made during this turn wait for the next one.
  std::vector<SummonRequest> requests = std::move(hero.summon_requests);
  hero.summon_requests.clear();
  for (const SummonRequest& r : requests) {
    const rules::Skill* row = game->skills.get(r.skill);
    if (row == nullptr) continue;
    if (row->srvdofunc == 44) {
      summon_walking_to(*row, r.level, r.caster_x, r.caster_y, r.target_x, r.target_y,
                        r.caster_level, tick);
    } else {
      summon(*row, r.level, r.target_x, r.target_y, tick);
    }
  }
  requests = {};

  if (with_life_tick) pets_life_tick(tick);

  std::vector<Monster> spawned;
  for (std::size_t i = 0; i < current_hero->pets.size(); ++i) {
    pet_turn_steps(i, tick, dt, crowd, spawned);
  }

  const Level* here = level();
  if (here != nullptr && rules::is_town_level(here->id)) return;
  std::vector<std::int32_t> ids;
  ids.reserve(spawned.size());
  for (Monster& m : spawned) {
    if (m.batch_index >= 0 && static_cast<std::size_t>(m.batch_index) < ids.size()) {
      m.group_id = ids[static_cast<std::size_t>(m.batch_index)];
    }
    add_monster_copy(std::move(m));
    ids.push_back(next_unit_id - 1);
  }
}

void Fight::kill_linked_pets(std::vector<Hero::Pet>& pets, const GameData& game,
                             std::uint32_t tick) {
  for (std::size_t i = 0; i < pets.size(); ++i) {
    Monster& dead = pets[i].monster;
    const std::int32_t link = dead.group_id;
    if (!pet_dead(dead) || link < 0) continue;
    dead.group_id = -1;
    const bool linked_pet = std::any_of(pets.begin(), pets.end(),
                                        [&](const Hero::Pet& p) { return p.monster.id == link; });
    if (!linked_pet) continue;
    for (std::size_t j = 0; j < pets.size(); ++j) {
      Monster& other = pets[j].monster;
      if (j == i || (other.id != link && other.group_id != link)) continue;
      other.group_id = -1;
      if (pet_dead(other)) continue;
      other.life = 0;
      other.life_frac = 0;
      set_mode(game, other, "DT", tick);
    }
  }
}

void Fight::pet_turn_steps(std::size_t index, std::uint32_t tick, float dt, const Crowd& crowd,
                           std::vector<Monster>& spawned) {
  Hero::Pet& pet = current_hero->pets[index];
  Monster& m = pet.monster;

  bool rebuild = false;
  if (pet.effect.skill >= 0 && tick >= pet.effect.end_tick) {
    pet.effect = SkillEffect{-1, 0, 0, -1};
    rebuild = true;
  }
  const std::size_t timed = pet.timed_skills.size();
  std::erase_if(pet.timed_skills, [&](const TimedSkill& t) { return tick >= t.end_tick; });
  if (rebuild || pet.timed_skills.size() != timed) pet_stats_rebuild(pet);

  if (pet_dead(m) || pet.level != level()) return;

  m.motion.updated = 1;
  if (!pet.walking) m.motion.turn();

  pet_repeat_skill(pet, tick);
  refresh_pet_skill_damage(pet);

  // The timed area hits share one next-hit tick: the first due one resets it for the rest.
  for (std::size_t k = 0; k < pet.timed_skills.size(); ++k) {
    const TimedSkill t = pet.timed_skills[k];
    const rules::Skill* row = game->skills.get(t.skill);
    if (row == nullptr || row->srvdofunc != 54 || tick < pet.next_periodic_cast) continue;
    const std::int32_t period = calc_skill(*row, row->perdelay_calc, t.level);
    pet.next_periodic_cast = tick_after_frames(tick, std::max(period, 1));
    const rules::Fighter attacker = current_hero->fighter;
    skill_area_hit(*row, t.level, from_subtile_fixed(m.motion.x), from_subtile_fixed(m.motion.y),
                   attacker, false, m.id, m.rng, tick);
  }

  if (expire_pet(*game, pet, tick)) return;

  if (m.mode == "KB") {
    if (m.knockback_step(tick)) return;
    set_mode(*game, m, "GH", tick);
  }
  if (m.periodic_skill >= 0) return;

  const MonStatsRow* row = class_row(*game, m.class_id);
  const PetKind kind = pet_kind(row);
  if (pet.aura_skill >= 0) pet_pulse_skill(pet, tick);
  if (pet.idle != 0) return;

  if (!pet.sequence.empty()) {
    if (m.mode == "GH" || m.mode == "KB" || m.mode == "DT") {
      pet.sequence = {};
    } else {
      const std::int64_t last = static_cast<std::int64_t>(pet.sequence.size()) - 1;
      const std::int64_t reached =
          std::min(last, sequence_reached(tick, m.motion.mode_start_tick, pet.sequence_rate));
      while (pet.sequence_frame <= reached) {
        const std::int32_t r = pet.sequence_frame;
        if (r >= 0 && current_hero->pets[index].sequence[static_cast<std::size_t>(r)].event == 1) {
          const std::int64_t f = sequence_event_frame(r, current_hero->pets[index].sequence_rate);
          shadow_skill_use(current_hero->pets[index], tick, crowd,
                           1 + static_cast<std::int32_t>(f & 1));
        }
        Hero::Pet& now = current_hero->pets[index];
        if (now.sequence.empty()) break;
        now.sequence_frame = r + 1;
      }
      Hero::Pet& now = current_hero->pets[index];
      if (tick < now.monster.mode_end_tick) return;
      now.sequence = {};
      now.skill_in_use = -1;
      set_mode(*game, now.monster, "NU", tick);
    }
  }

  if (kind != PetKind::kOther && !pet_action_frame(index, tick, crowd)) return;

  Hero::Pet& now = current_hero->pets[index];
  switch (kind) {
    case PetKind::kNecro:
      necropet_turn(now, tick, dt, crowd);
      break;
    case PetKind::kListed:
      pet_think_turn(now, tick, dt, crowd);
      break;
    case PetKind::kOther:
      plain_pet_turn(now, tick, dt, crowd, spawned);
      break;
  }
}

bool Fight::pet_action_frame(std::size_t index, std::uint32_t tick, const Crowd& crowd) {
  Hero::Pet& pet = current_hero->pets[index];
  Monster& m = pet.monster;
  const std::string_view mode = m.mode;
  if (mode != "NU" && mode != "WL" && mode != "RN" && mode != "GH" && mode != "DT") {
    if (!m.action_done && (pet.target >= 0 || pet.skill_in_use >= 0) &&
        mode_has_action_frame(*game, m, mode) &&
        tick >= std::uint64_t{m.motion.mode_start_tick} + action_frame_delay(*game, m, mode)) {
      m.action_done = true;
      const Monster* target =
          pet.target >= 0 && static_cast<std::size_t>(pet.target) < monsters.size()
              ? &monsters[static_cast<std::size_t>(pet.target)]
              : nullptr;
      const rules::Skill* missile_skill = game->skills.get(pet.missile_skill);
      const MissilesRow* row =
          missile_skill != nullptr ? pet_missile_row(*missile_skill, pet.missile_variant) : nullptr;
      if (pet.skill_in_use >= 0) {
        pet_skill_action(pet, tick, crowd);
      } else if (row != nullptr && target != nullptr && !pet_dead(*target)) {
        pet_basic_missile(pet, *row, tick);
      } else if (target != nullptr && target->is_active() &&
                 tile_distance(m, *target) <= kMeleeReach) {
        pet_basic_melee(pet, tick);
      }
    }
    Hero::Pet& now = current_hero->pets[index];
    if (tick < now.monster.mode_end_tick) return false;
    now.skill_in_use = -1;
    set_mode(*game, now.monster, "NU", tick);
    return true;
  }
  if (mode == "GH") {
    if (tick < m.mode_end_tick) return false;
    set_mode(*game, m, "NU", tick);
    if (tick >= m.next_action_tick) {
      std::int64_t frames = kStunnedDelay;
      if (tick >= m.stun_until) {
        const MonStatsRow* row = class_row(*game, m.class_id);
        const std::int32_t delay = row != nullptr ? decision_delay(*row, m) : 0;
        frames = delay < 1 ? kDefaultDelay : delay;
      }
      m.next_action_tick = tick_after_frames(tick, frames);
    }
  }
  return true;
}

void Fight::pet_basic_missile(Hero::Pet& pet, const MissilesRow& row, std::uint32_t tick) {
  if (current_hero == nullptr || pet.target < 0 ||
      static_cast<std::size_t>(pet.target) >= monsters.size()) {
    return;
  }
  const Monster& target = monsters[static_cast<std::size_t>(pet.target)];
  const Monster& m = pet.monster;
  Missile shot;
  shot.row = &row;
  shot.x = from_subtile_fixed(m.motion.x);
  shot.y = from_subtile_fixed(m.motion.y);
  const float tx = from_subtile_fixed(target.motion.x);
  const float ty = from_subtile_fixed(target.motion.y);
  const float dx = tx - shot.x;
  const float dy = ty - shot.y;
  const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float speed =
      static_cast<float>(velocity_at_level(row.vel, row.vel_lev, pet.missile_skill_level, -1)) *
      5.0f / 4096.0f;
  shot.vx = dx / d * speed;
  shot.vy = dy / d * speed;
  shot.direction = direction_toward(shot.x, shot.y, dx, dy);
  shot.start_tick = tick;
  shot.end_tick = tick_after_frames(tick, std::max(row.range, 1));
  shot.target_point = {tx, ty};
  shot.hero_side = true;
  shot.owner_hero = current_hero->unit_id;
  shot.level = pet.missile_skill_level;
  shot.skill = pet.missile_skill;
  if (const rules::Skill* named = skill_by_name(row.skill)) shot.skill = named->id;
  missile_first_tick(shot);
  new_missiles.push_back(std::move(shot));
}

void Fight::pet_basic_melee(Hero::Pet& pet, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || pet.target < 0 ||
      static_cast<std::size_t>(pet.target) >= monsters.size()) {
    return;
  }
  const auto target = static_cast<std::size_t>(pet.target);
  const rules::DefenseValues stats = monster_stats(target, true, tick);
  rules::Fighter attacker;
  if (pet.hero_fighter != 0) {
    pet_adjusted_fighter(attacker, pet, current_hero->fighter);
  } else {
    pet_fighter(attacker, pet);
  }
  rules::HitResult hit =
      rules::fighter_attack_result(attacker, stats, pet.monster.stats.level, pet.monster.rng,
                                   rules::DamageSpec{}, nullptr, &monsters[target].rng);
  if (hit.hit != 0 && pet.stat_49 > 0) {
    const std::int32_t low = pet.stat_48;
    const std::int32_t high = pet.stat_49;
    std::int64_t bonus = low;
    if (low < high) {
      const std::int64_t span = std::int64_t{high} - low + 1;
      bonus = add_sat(low, pet.monster.rng.below(static_cast<std::int32_t>(
                               std::min<std::int64_t>(span, rules::internal::kInt32Max))));
    }
    const std::int32_t fire = stats.resist[rules::kResistFire];
    if (fire < 100) {
      hit.total_damage =
          clamp32(add_sat(hit.total_damage, mul_sat(bonus, 100 - std::int64_t{fire}) / 100));
    }
  }
  pet_hit_monster(pet, target, hit, tick);
}

}  // namespace krv::game
