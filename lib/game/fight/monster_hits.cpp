// Hits of the hero's side on monsters, the knock-back, chance rolls, the corpse explosion and the
// monsters' life change per step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/loot.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kMaxMana = 9;
// A prevents-heal hit stops regeneration for 80 minutes.
constexpr std::uint32_t kHealPause = 4'800'000;

std::uint32_t ticks_of(std::int32_t frames) { return static_cast<std::uint32_t>(frames) * 40u; }

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Heals a monster-side unit in 1/256 points, rounding its life up to whole points and keeping
// the missing fraction.
void set_life_256(Monster& unit, std::int64_t total) {
  const std::int64_t life = (total + 255) >> 8;
  unit.life = clamp32(life);
  unit.life_frac = clamp32(life * 256 - total);
}

std::int64_t life_256(const Monster& unit) {
  return std::int64_t{unit.life} * 256 - unit.life_frac;
}

bool is_kind(const Monster& m, MonsterRank a, MonsterRank b) { return m.rank == a || m.rank == b; }

}  // namespace

void Monster::add_poison(std::int32_t amount, std::int32_t frames, std::uint32_t tick) {
  set_poison(amount / 10240.0, frames, tick, -1);
}

void Monster::set_poison(double rate, std::int32_t frames, std::uint32_t tick,
                         std::int32_t source) {
  if (!(rate > 0.0)) return;
  if (tick < poison_end && rate < poison_rate) return;
  poison_rate = rate;
  poison_end = tick + ticks_of(frames);
  poison_source = source;
}

std::int32_t Fight::hero_source() const {
  const std::int32_t id = current_hero == nullptr ? 0 : current_hero->unit_id;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) * 0xFFFFFFFEu - 2u);
}

std::int32_t Fight::merc_source() const {
  const std::int32_t id = current_hero == nullptr ? 0 : current_hero->unit_id;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) * 0xFFFFFFFEu - 3u);
}

void Fight::set_current_hero(Hero& hero) {
  current_hero = &hero;
  if (loot != nullptr) {
    loot->hero = &hero;
    loot->hero_position = &hero.motion;
    loot->timed_magic_find = hero.find_bonus;
    loot->timed_magic_find_end = hero.find_bonus_end;
  }
}

bool Fight::monster_hittable(std::size_t index) const {
  if (game == nullptr || index >= monsters.size()) return false;
  const Monster& m = monsters[index];
  if (m.life <= 0 || m.removed || m.side == 2) return false;
  const MonStatsRow* row = class_row(*game, m.class_id);
  if (row == nullptr || !row->killable) return false;
  return !m.attached_flag && !m.hidden_flag && !m.attached && !m.busy();
}

bool Fight::hit_monster(std::size_t index, const rules::HitResult& hit, bool steal,
                        std::uint32_t tick, std::int32_t source) {
  if (game == nullptr || index >= monsters.size()) return false;
  const GameData& data = *game;
  if (!monster_hittable(index)) return false;
  const bool from_hero = current_hero != nullptr && source == hero_source();
  const bool from_merc = current_hero != nullptr && source == merc_source();
  {
    Monster& m = monsters[index];
    m.last_attacker = source;
    if (hit.prevent_heal && from_hero && (m.class_id < 704 || m.class_id > 709)) {
      m.regen_pause_until = tick + kHealPause;
    }
    if (!hit.hit) {
      if (hit.blocked) monster_block(data, m, tick);
      return false;
    }
    m.last_hit_flags = hit.hit_flags;
  }

  // Steal.
  if (steal && !from_merc && current_hero != nullptr) {
    Hero& h = *current_hero;
    auto& sheet = h.character.sheet;
    bool life_rose = false;
    bool mana_rose = false;
    if (hit.life_steal >= 1) {
      const std::int64_t before = sheet[kLife];
      sheet[kLife] = std::max(before, std::min(before + hit.life_steal, sheet[kMaxLife]));
      life_rose = sheet[kLife] > before;
    }
    if (hit.mana_steal > 0) {
      const std::int64_t before = sheet[kMana];
      sheet[kMana] = std::max(before, std::min(before + hit.mana_steal, sheet[kMaxMana]));
      mana_rose = sheet[kMana] > before;
    }
    if (sound_queue != nullptr) {
      const float hx = from_subtile_fixed(h.motion.x);
      const float hy = from_subtile_fixed(h.motion.y);
      if (life_rose) sound_queue->add_named(h.source_key(), "impact_steal_life", tick, hx, hy, 0);
      if (mana_rose) sound_queue->add_named(h.source_key(), "impact_steal_mana", tick, hx, hy, 0);
    }
  }

  // The mercenary heals by its life steal.
  if (from_merc && hit.life_steal > 0 && current_hero->mercenary &&
      current_hero->mercenary->alive()) {
    Monster& merc = *current_hero->mercenary;
    const std::int64_t top = std::int64_t{merc_max_life()} * 256;
    set_life_256(merc, std::min(life_256(merc) + hit.life_steal, top));
  }

  Monster& m = monsters[index];
  m.set_poison(hit.poison_amount / (std::max(hit.poison_length, 1) * 40.0), hit.poison_length, tick,
               current_hero == nullptr ? 0 : current_hero->unit_id);

  // Chill, with the roll that decides a shattering death.
  const std::int32_t coldeffect = cold_effect(data, m);
  if (hit.cold_length > 0 && coldeffect != 0) {
    std::int32_t frames = hit.cold_length;
    const std::int32_t divisor =
        data.monster_cold_divisor[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))];
    if (coldeffect < 0 && divisor != 0) {
      frames = static_cast<std::int32_t>(std::int64_t{frames} / divisor);
    }
    const std::uint32_t end = tick + ticks_of(std::max(frames, 1));
    m.chilled_until = std::max(m.chilled_until, end);
    const std::uint32_t r = m.rng.next();
    m.cold_death = r % 100 < 20 && !m.graphics.dead_col;
  }

  const MonStatsRow* row = class_row(data, m.class_id);
  if (hit.stun_length > 0 && (row == nullptr || (!row->boss && row->velocity != 0))) {
    bool stunned = is_kind(m, MonsterRank::kNormal, MonsterRank::kMinion);
    if (!stunned) stunned = unit_rng(source).next() % 100 >= 90;
    if (stunned) {
      Monster& s = monsters[index];
      s.stun_window = s.stun_until = tick + ticks_of(std::min(hit.stun_length, 250));
    }
  }

  if (hit.slow_percent != 0 && row != nullptr) {
    Monster& s = monsters[index];
    const std::int32_t p = rules::capped_percent_by_kind(
        hit.slow_percent, 1, !is_kind(s, MonsterRank::kNormal, MonsterRank::kMinion), row->boss,
        false, s.rank == MonsterRank::kSuperUnique);
    if (p != 0) slow_monster(data, s, p, tick);
  }

  if (hit.bleeding) {
    Monster& s = monsters[index];
    s.dot_end = tick + 8000;
    s.dot_rate = hit.bleed_amount / 10240.0;
    s.dot_source = current_hero == nullptr ? 0 : current_hero->unit_id;
  }

  life_tap(index, hit, source);

  {
    Monster& s = monsters[index];
    if (hit.hit_mode) {
      s.revive_mode = "hit";
      s.get_hit_request = s.get_hit_request || s.mode != "GH";
    }
    if (monster_take_hit(data, s, hit, tick, hit.no_recovery == 0)) {
      kill_monster(index, tick, true);
      return true;
    }
  }
  if (hit.knockback && current_hero != nullptr) {
    knock_back(monsters[index], from_subtile_fixed(current_hero->motion.x),
               from_subtile_fixed(current_hero->motion.y), tick);
  }
  Monster& s = monsters[index];
  if (s.life > 0 && !s.removed && s.mode != "GH") {
    const bool keeps = hit.knockback && row != nullptr && row->m_gh && row->m_kb;
    if (!keeps) s.get_hit_request = true;
  }
  return true;
}

void Fight::life_tap(std::size_t index, const rules::HitResult& hit, std::int32_t source) {
  const Monster& m = monsters[index];
  if (game == nullptr || m.curse_skill < 0 ||
      static_cast<std::size_t>(m.curse_skill) >= game->skills.rows.size()) {
    return;
  }
  const rules::Skill& curse = game->skills.rows[static_cast<std::size_t>(m.curse_skill)];
  if (curse.auratargetstate != "lifetap" || current_hero == nullptr) return;
  const std::int32_t percent = calc_skill(curse, curse.calc[0], m.curse_level);
  // The tap heals by the hit's physical damage in 1/256 points.
  const std::int32_t d = hit.physical_256;
  Hero& h = *current_hero;
  if (source == hero_source()) {
    if (hero_dead()) return;
    auto& sheet = h.character.sheet;
    sheet[kLife] = rules::heal_capped(sheet[kLife], sheet[kMaxLife], percent, d);
  } else if (source == merc_source()) {
    if (!h.mercenary || !h.mercenary->alive()) return;
    Monster& merc = *h.mercenary;
    const std::int64_t top = std::int64_t{merc_max_life()} * 256;
    set_life_256(merc, rules::heal_capped(life_256(merc), top, percent, d));
  } else {
    for (Hero::Pet& pet : h.pets) {
      if (pet.monster.id != source) continue;
      if (pet.monster.alive()) {
        pet.monster.life =
            clamp32(rules::heal_capped(pet.monster.life, pet.monster.stats.life, percent, d));
      }
      return;
    }
  }
}

bool Fight::knock_back(Monster& m, float from_x, float from_y, std::uint32_t tick) {
  if (game == nullptr) return false;
  const MonStatsRow* row = class_row(*game, m.class_id);
  if (row == nullptr || !row->m_gh || !row->m_kb) return false;
  const float step = row->base_id == 78 ? 2.0f : 1.0f;
  const float px = from_subtile_fixed(m.motion.x);
  const float py = from_subtile_fixed(m.motion.y);
  const float d = std::max(0.01f, std::hypot(px - from_x, py - from_y));
  const float tx = px + (px - from_x) / d * step;
  const float ty = py + (py - from_y) / d * step;
  const Level* here = level();
  if (here == nullptr || walkable(*here, tx, ty, m.motion.shape)) return true;
  m.leap_from_x = px;
  m.leap_from_y = py;
  m.leap_to_x = tx;
  m.leap_to_y = ty;
  m.leap_flag = false;
  set_mode(*game, m, "KB", tick);
  return false;
}

bool Fight::roll_skill_chance(const rules::Skill& skill, std::int32_t level, std::size_t monster,
                              bool sure, rules::Rng& roll) const {
  std::size_t slot = 0;
  if (game != nullptr && monster < monsters.size()) {
    const Monster& m = monsters[monster];
    const MonStatsRow* row = class_row(*game, m.class_id);
    switch (m.class_id) {
      case 271:
      case 338:
      case 359:
      case 560:
      case 561:
        slot = 3;
        break;
      default:
        if (row != nullptr && row->boss) {
          slot = 2;
        } else if (is_kind(m, MonsterRank::kChampion, MonsterRank::kUnique)) {
          slot = 1;
        }
    }
  }
  const std::int32_t percent = sure && slot == 0 ? 100 : calc_skill(skill, skill.calc[slot], level);
  return rules::roll_chance(percent, roll);
}

rules::Rng& Fight::caster_rng(const SkillCaster& caster) {
  Hero& h = *current_hero;
  if (caster.mercenary && h.mercenary) return h.mercenary->rng;
  if (caster.pet) {
    for (Hero::Pet& pet : h.pets) {
      if (pet.monster.id == caster.pet_id) return pet.monster.rng;
    }
  }
  return h.rng;
}

void Fight::skill_corpse_explosion(const rules::Skill& skill, std::int32_t level,
                                   std::size_t corpse, std::int32_t caster_level,
                                   std::int32_t fire_reduction, std::uint32_t tick) {
  if (game == nullptr || corpse >= monsters.size()) return;
  const GameData& data = *game;
  monsters[corpse].corpse_used = true;
  std::int32_t amount = 0;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  float fx = 0.0f;
  float fy = 0.0f;
  {
    Monster& c = monsters[corpse];
    const std::int32_t base =
        rules::average_of_range(data, c.class_id, c.difficulty, c.stats.level);
    amount = rules::roll_scaled_range(base, calc_skill(skill, skill.calc[0], level),
                                      calc_skill(skill, skill.calc[1], level), c.rng, c.stats.level,
                                      caster_level);
    fx = from_subtile_fixed(c.motion.x);
    fy = from_subtile_fixed(c.motion.y);
    cx = static_cast<std::int32_t>(std::floor(fx * 5.0f));
    cy = static_cast<std::int32_t>(std::floor(fy * 5.0f));
  }
  const rules::SplitAmount split =
      rules::split_by_percent(amount, calc_skill(skill, skill.calc[2], level), skill.e_type == 0);
  const std::int64_t r = calc_skill(skill, skill.aurarangecalc, level);
  const std::int64_t outer = (r + 1) / 2;
  const std::int64_t inner = r / 2;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (i == corpse || !monster_hittable(i)) continue;
    const Monster& m = monsters[i];
    const std::int64_t dx =
        std::int64_t{static_cast<std::int32_t>(std::floor(from_subtile_fixed(m.motion.x) * 5.0f))} -
        cx;
    const std::int64_t dy =
        std::int64_t{static_cast<std::int32_t>(std::floor(from_subtile_fixed(m.motion.y) * 5.0f))} -
        cy;
    const std::int64_t n = dx * dx + dy * dy;
    if (n > outer * outer) continue;
    if (!may_target(skill.aurafilter, m, fx, fy, false)) continue;
    const rules::DefenseValues stats = monster_stats_for_hit(i);
    const std::int32_t physical =
        n <= inner * inner
            ? rules::reduce_by_percent(split.rest, stats.resist[rules::kResistPhysical])
            : 0;
    const std::int32_t fire_resist = stats.resist[rules::kResistFire];
    const std::int32_t cut =
        fire_resist >= 100
            ? fire_resist
            : clamp32(std::max<std::int64_t>(std::int64_t{fire_resist} - fire_reduction, -100));
    const std::int32_t fire = rules::reduce_by_percent(split.part, cut);
    rules::HitResult hit = rules::landed_hit();
    const std::int64_t sum = std::int64_t{physical} + fire;
    hit.total_damage = clamp32(sum >> 8);
    hit.fraction = static_cast<std::int32_t>(sum & 255);
    hit.counts = split.part > 0 ? 1 : 0;
    hit_monster(i, hit, true, tick, hero_source());
  }
}

void Fight::monster_life_tick(std::uint32_t tick, float dt) {
  if (game == nullptr) return;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    std::int32_t killer = 0;
    {
      Monster& m = monsters[i];
      if (m.life <= 0 || m.removed) continue;
      const bool poisoned = tick < m.poison_end;
      const bool burning = tick < m.dot_end;
      const double net =
          (poisoned ? m.poison_rate : 0.0) + (burning ? m.dot_rate : 0.0) - m.stats.regen / 10240.0;
      const bool paused = tick < m.regen_pause_until;
      const bool full = m.life >= m.stats.life && m.life_frac == m.max_life_frac;
      if (net <= 0.0 && (paused || full)) {
        m.life_carry = 0.0;
        continue;
      }
      m.life_carry = static_cast<double>(dt) * net * 1000.0 + m.life_carry;
      const double w = std::trunc(m.life_carry);
      if (w == 0.0 || !std::isfinite(w)) continue;
      m.life_carry -= w;
      const std::int64_t whole =
          static_cast<std::int64_t>(std::clamp(w, -2147483647.0, 2147483647.0));
      if (whole < 0) {
        m.heal(clamp32(-whole));
      } else {
        m.life = clamp32(std::int64_t{m.life} - whole);
      }
      if (m.life > 0 && !m.removed) continue;
      set_mode(*game, m, "DT", tick);
      killer = poisoned ? m.poison_source
                        : (burning ? m.dot_source
                                   : (current_hero == nullptr ? -1 : current_hero->unit_id));
    }
    Hero* credited = nullptr;
    if (killer >= 0) {
      for (Hero* h : heroes) {
        if (h != nullptr && h->unit_id == killer) {
          credited = h;
          break;
        }
      }
    }
    if (credited == nullptr) {
      kill_monster(i, tick, false);
      continue;
    }
    Hero* before = current_hero;
    set_current_hero(*credited);
    kill_monster(i, tick, true);
    if (before != nullptr) {
      set_current_hero(*before);
    } else {
      current_hero = nullptr;
    }
  }
}

}  // namespace krv::game
