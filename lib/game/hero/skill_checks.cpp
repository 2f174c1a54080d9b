// The hero's skill-use checks, costs and target candidates.
#include "game/hero/skill_checks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/events/next_tick.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/skill_predicates.hpp"
#include "game/hero/internal/hero_rules.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/level/collision.hpp"
#include "game/level/level.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

using internal::clamp32;
using internal::kLifeSlot;
using internal::kManaSlot;
constexpr std::uint16_t kReachMask = 0x804;
constexpr std::uint16_t kSightMask = 0x4;
constexpr std::int32_t kNotPlainWeapon = 0x100 | 0x4000;

// The pending item skill as the charge list names it.
ChargedSkill pending_charge(const Fight::Hero::ItemSkillSlot& slot) {
  ChargedSkill c;
  c.item_id = slot.item;
  c.skill = slot.skill;
  c.level = slot.values[0];
  c.charges = slot.values[1];
  c.max_charges = slot.values[2];
  return c;
}

std::int32_t hero_subtile(std::int32_t fixed) { return subtile_of_tile(from_subtile_fixed(fixed)); }

bool in_town(const Level* level) { return level != nullptr && rules::is_town_level(level->id); }

const MonStatsRow* class_row(const GameData* game, std::int32_t cls) {
  if (game == nullptr || cls < 0 || static_cast<std::size_t>(cls) >= game->mon_stats.size()) {
    return nullptr;
  }
  return &game->mon_stats[static_cast<std::size_t>(cls)];
}

bool long_reach_class(const GameData& game, std::int32_t cls) {
  return cls >= 0 && std::find(game.long_reach_classes.begin(), game.long_reach_classes.end(),
                               cls) != game.long_reach_classes.end();
}

}  // namespace

bool mode_code_accepts(std::int32_t kind, std::int32_t code, std::int32_t extra) {
  if (kind == 0) return code == 2 || code == 3 || code == 6;
  if (kind == 1) return code == 2 || code == 15 || (extra == 110 && (code == 8 || code == 9));
  return false;
}

std::optional<std::int32_t> reduce_percent_optional(std::int32_t v, std::int32_t p) {
  if (p >= 100) return std::nullopt;
  return clamp32(std::max<std::int64_t>(0, std::int64_t{v} - rules::mul_div(v, p, 100)));
}

bool line_blocked_with_mask(std::int32_t x0, std::int32_t y0, std::int32_t size0, std::int32_t x1,
                            std::int32_t y1, std::int32_t size1, const Level& level,
                            std::uint16_t mask) {
  return line_blocked(x0, y0, size0, x1, y1, size1, level, mask);
}

std::int32_t Fight::hero_skill_level(std::int32_t skill) const {
  if (is_pending_item_skill(skill) && !pending_item_skill_available()) return 0;
  if (!skill_level_hook) return 0;
  return skill_level_hook(skill);
}

bool Fight::pending_item_skill_available() const {
  if (current_hero == nullptr) return false;
  const ChargedSkill wanted = pending_charge(current_hero->requested_item_skill);
  const std::vector<ChargedSkill> charges = collect_charged_skills(current_hero->character.items);
  return std::find(charges.begin(), charges.end(), wanted) != charges.end();
}

std::int32_t Fight::aura_pulse_cost(const rules::Skill& row, std::int32_t level) const {
  if (is_pending_item_skill(row.id)) return 0;
  return row.raw_mana_cost(level);
}

bool Fight::blood_mana_active() const {
  if (current_hero == nullptr || game == nullptr) return false;
  const rules::Skill* s = game->skills.get(current_hero->curse.skill);
  return s != nullptr && s->auratargetstate == "blood_mana";
}

std::int32_t Fight::skill_use_check(std::int32_t skill, std::uint32_t tick) const {
  if (game == nullptr || current_hero == nullptr) return 3;
  const rules::Skill* row = game->skills.get(skill);
  if (row == nullptr) return 3;
  const Hero& h = *current_hero;
  const std::int32_t level = hero_skill_level(skill);
  if (level <= 0) return 7;
  if (row->aura) return 6;
  if (row->passive) return 5;
  if (skill_blocked_by_weapons(*game, h.character, skill)) return 2;
  const std::int64_t pool =
      blood_mana_active() ? h.character.sheet[kLifeSlot] : h.character.sheet[kManaSlot];
  if (pool < aura_pulse_cost(*row, level)) return 1;
  if (row->restrict == 0 || row->restrict == 2) {
    const bool restricted =
        std::any_of(h.timed_skills.begin(), h.timed_skills.end(), [&](const TimedSkill& t) {
          const rules::Skill* s = game->skills.get(t.skill);
          if (s == nullptr) return false;
          const auto it = game->states.find(s->aurastate);
          return it != game->states.end() && it->second.restrict;
        });
    bool found = false;
    for (const std::string& state : row->state) {
      if (state.empty()) break;
      if (find_hero_timed_skill(state) != nullptr) {
        found = true;
        break;
      }
    }
    if (row->restrict == 2 && (!restricted || !found)) return 4;
    if (row->restrict == 0 && restricted) return 4;
  }
  if (row->startmana > 0 && h.character.sheet[kManaSlot] < std::int64_t{row->startmana} * 256 &&
      tick >= h.start_mana_end) {
    return 1;
  }
  if (tick < h.skill_delay_end && calc_skill(*row, row->delay, level) > 0) return 8;
  return 0;
}

std::int32_t Fight::choose_usable_skill(std::int32_t skill, std::uint32_t tick) {
  std::int32_t code = skill_use_check(skill, tick);
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(skill);
  if (row != nullptr && row->attack_no_mana && (code == 1 || code == 2 || code == 4)) {
    code = skill_use_check(0, tick);
    skill = 0;
  }
  switch (code) {
    case 0:
    case 5:
      return skill;
    case 1:
      say_need_mana(tick);
      return -1;
    case 2:
    case 3:
    case 4:
      say_impossible(tick);
      return -1;
    default:
      return -1;
  }
}

bool Fight::pay_life_cost(std::int64_t cost) {
  if (current_hero == nullptr) return false;
  Hero& h = *current_hero;
  std::int64_t& life = h.character.sheet[kLifeSlot];
  if (life < cost) {
    h.curse = {};
    life = 256;
    return false;
  }
  life -= cost;
  const rules::Skill* curse = game == nullptr ? nullptr : game->skills.get(h.curse.skill);
  if (curse != nullptr && life < std::int64_t{curse->param[4]} * 256) h.curse = {};
  return true;
}

bool Fight::pay_skill_cost(const rules::Skill& row, std::int32_t level) {
  if (current_hero == nullptr) return false;
  Hero& h = *current_hero;
  h.pending_mana = 0;
  if (is_pending_item_skill(row.id)) {
    return use_item_charge(h.character.items, pending_charge(h.requested_item_skill));
  }
  if (blood_mana_active()) {
    if (row.mana != 0 || row.lvlmana != 0) return pay_life_cost(row.mana_cost(level));
    return true;
  }
  std::int64_t& mana = h.character.sheet[kManaSlot];
  h.pending_mana = row.payable_mana(level, mana);
  mana -= h.pending_mana;
  return true;
}

void Fight::defer_skill_cost(const rules::Skill& row, std::int32_t level) {
  if (current_hero == nullptr) return;
  if (row.srvstfunc != 0) {
    pay_skill_cost(row, level);
    return;
  }
  current_hero->payment = {row.id, level};
}

void Fight::pay_pending_skill() {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  const Hero::SkillPayment slot = h.payment;
  h.payment = {-1, 0};
  h.pending_mana = 0;
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(slot.skill);
  if (row != nullptr) pay_skill_cost(*row, slot.amount);
}

void Fight::start_skill_delay(std::uint32_t tick) {
  if (current_hero == nullptr) return;
  const rules::Skill* row = hero_skill();
  if (row == nullptr) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(row->id) : 1;
  const std::int32_t delay = calc_skill(*row, row->delay, level);
  if (delay > 0) current_hero->skill_delay_end = missile_detail::after_frames(tick, delay);
}

void Fight::stack_timed_skill(const rules::Skill& row, std::uint32_t tick) {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  const std::int32_t have = skill_level_hook ? skill_level_hook(row.id) : 1;
  const auto it = std::find_if(h.timed_skills.begin(), h.timed_skills.end(),
                               [&](const TimedSkill& t) { return t.skill == row.id; });
  const std::int32_t next = it == h.timed_skills.end() ? 1 : clamp32(std::int64_t{it->level} + 1);
  const std::int32_t length = calc_skill(row, row.auralencalc, have);
  const std::uint32_t end = missile_detail::after_frames(tick, length <= 0 ? 1 : length);
  const std::int32_t level = std::min(have, next);
  if (it != h.timed_skills.end()) {
    it->level = level;
    it->end_tick = end;
    return;
  }
  h.timed_skills.push_back({row.id, level, end, next_timed_sequence(h.timed_skill_counter)});
}

std::int32_t Fight::hero_weapon_reach() const {
  if (current_hero == nullptr || game == nullptr) return 0;
  for (const std::int32_t slot : {4, 5}) {
    for (const Item& item : current_hero->character.items) {
      if (item.storage != 1 || item.body_slot != slot) continue;
      const BaseItem* base = game->items.find_base_item(item.code);
      if (base == nullptr || !item_is_type(game->items, base->type, "weap")) continue;
      if ((item.flags & kNotPlainWeapon) != 0) continue;
      return base->rangeadder;
    }
  }
  return 0;
}

bool Fight::hero_can_reach(std::size_t index, bool melee, bool second) const {
  const Level* lvl = level();
  if (current_hero == nullptr || game == nullptr || lvl == nullptr || index >= monsters.size()) {
    return false;
  }
  const Monster& monster = monsters[index];
  const Hero& h = *current_hero;
  const std::int32_t hx = hero_subtile(h.motion.x);
  const std::int32_t hy = hero_subtile(h.motion.y);
  const std::int32_t mx = hero_subtile(monster.motion.x);
  const std::int32_t my = hero_subtile(monster.motion.y);
  const MonStatsRow* row = class_row(game, monster.class_id);
  const std::int32_t size = row == nullptr ? 0 : row->size_x;
  const bool far_reach = long_reach_class(*game, monster.class_id);
  const bool special = monster.class_id >= 0 && monster.class_id == game->special_mode_class;
  std::int32_t code = 1;
  if (monster.motion.moving) {
    code = 2;
  } else if (special) {
    code = monster.mode == "S1" ? 8 : monster.mode == "S2" ? 9 : 1;
  }
  const bool extra = melee || (second && mode_code_accepts(1, code, special ? 110 : -1));
  const std::int64_t reach = hero_weapon_reach();
  const std::int64_t gap =
      rules::unit_distance(static_cast<std::int32_t>(std::int64_t{mx} - hx),
                           static_cast<std::int32_t>(std::int64_t{my} - hy), 2, size);
  if (far_reach && gap < reach + 8) return true;
  if (gap < 1) return true;
  return gap <= reach + 1 + (extra ? 1 : 0) &&
         !line_blocked_with_mask(hx, hy, 2, mx, my, size, *lvl, kReachMask);
}

std::vector<std::uint32_t> Fight::hero_target_candidates() const {
  std::vector<std::uint32_t> out;
  const Level* lvl = level();
  if (current_hero == nullptr || game == nullptr || lvl == nullptr || in_town(lvl)) return out;
  const Hero& h = *current_hero;
  const float tx = from_subtile_fixed(h.motion.x);
  const float ty = from_subtile_fixed(h.motion.y);
  const std::vector<LevelRoomIndex> rooms = rooms_around(*game, *lvl, tx, ty);
  const std::int64_t reach = hero_weapon_reach();
  const std::int64_t reach_sq = (reach + 4) * (reach + 4);
  const std::int32_t hx = subtile_of_tile(tx);
  const std::int32_t hy = subtile_of_tile(ty);
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (!internal::targetable_monster(m) || m.side == 2) continue;
    const float mfx = from_subtile_fixed(m.motion.x);
    const float mfy = from_subtile_fixed(m.motion.y);
    const LevelRoomIndex room{lvl, room_index_at(*lvl, mfx, mfy)};
    if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) continue;
    const std::int32_t mx = subtile_of_tile(mfx);
    const std::int32_t my = subtile_of_tile(mfy);
    const std::int64_t dx = std::int64_t{mx} - hx;
    const std::int64_t dy = std::int64_t{my} - hy;
    if (dx * dx + dy * dy > reach_sq) continue;
    const MonStatsRow* row = class_row(game, m.class_id);
    const std::int32_t size = row == nullptr ? 0 : row->size_x;
    const std::int64_t gap =
        rules::unit_distance(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), 2, size);
    if (gap > 0 && !(long_reach_class(*game, m.class_id) && gap < reach + 8)) {
      if (gap > reach + 1 || line_blocked_with_mask(hx, hy, 2, mx, my, size, *lvl, kReachMask)) {
        continue;
      }
    }
    if (line_blocked_with_mask(hx, hy, 0, mx, my, 0, *lvl, kSightMask)) continue;
    out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

std::uint32_t Fight::skill_ready_tick(std::int32_t skill, std::uint32_t tick) const {
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(skill);
  if (row == nullptr || current_hero == nullptr) return 0;
  const std::int32_t delay = calc_skill(*row, row->delay, hero_skill_level(skill));
  if (delay <= 0) return 0;
  std::uint32_t gap = 0;
  const CofInfo& cast = hero_anim(10);
  if (cast.action_frame >= 0) {
    const std::int32_t speed = cast.anim_speed == 0 ? 256 : cast.anim_speed;
    gap = static_cast<std::uint32_t>(rules::frames_at_rate(
              cast.action_frame, speed, current_hero->fighter.cast_speed_bonus)) *
          40U;
  }
  return capped_next_tick(missile_detail::after_frames(tick, delay) + gap, tick + gap);
}

bool Fight::hero_has_target() {
  if (current_hero == nullptr) return false;
  const rules::Skill* row = hero_skill();
  if (row != nullptr && row->srvdofunc == 13) {
    hero_pick_target();
    return current_hero->target_index >= 0;
  }
  const std::int32_t t = current_hero->target_index;
  return t >= 0 && static_cast<std::size_t>(t) < monsters.size() &&
         monsters[static_cast<std::size_t>(t)].alive();
}

std::optional<TileSpot> Fight::hero_engage_target(std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return std::nullopt;
  Hero& h = *current_hero;
  if (h.target_index < 0 || static_cast<std::size_t>(h.target_index) >= monsters.size() ||
      h.mode >= 0) {
    return std::nullopt;
  }
  const Monster& target = monsters[static_cast<std::size_t>(h.target_index)];
  if (target.life <= 0 || target.removed) return std::nullopt;
  const Level* here = level();
  if (here != nullptr && !rules::is_town_level(here->id) &&
      target.hero_cannot_select(game->mon_stats, here->id)) {
    h.target_index = -1;
    return std::nullopt;
  }
  const float tx = from_subtile_fixed(target.motion.x);
  const float ty = from_subtile_fixed(target.motion.y);
  const float dx = tx - from_subtile_fixed(h.motion.x);
  const float dy = ty - from_subtile_fixed(h.motion.y);
  const auto face_target = [&] { h.motion.set_direction(facing_of(dx, dy)); };
  const rules::Skill* row = game->skills.get(h.requested_skill);
  if (row != nullptr && (skill_has_missile(*row) || row->acts_on_target())) {
    hero_skill_at(h.requested_skill, tx, ty, tick);
    return std::nullopt;
  }
  if (row != nullptr && row->paired_function_skill() &&
      (row->srvdofunc != 67 || std::hypot(dx, dy) > 1.1f)) {
    face_target();
    h.skill_point = {tx, ty};
    hero_use_skill(tick, false);
    return std::nullopt;
  }
  if (hero_can_reach(static_cast<std::size_t>(h.target_index), false, true)) {
    face_target();
    hero_use_skill(tick, false);
    return std::nullopt;
  }
  return TileSpot{tx, ty};
}

bool Fight::hero_start_cast(std::int32_t skill, std::uint32_t tick) {
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(skill);
  if (row == nullptr || current_hero == nullptr || hero_dead() || current_hero->mode != -1) {
    return false;
  }
  if (!row->deals_own_damage() || choose_usable_skill(skill, tick) != skill) return false;
  Hero& h = *current_hero;
  defer_skill_cost(*row, hero_skill_level(skill));
  h.skill = skill;
  h.target_index = -1;
  set_hero_mode(10, tick);
  h.cast_done = 0;
  return true;
}

void Fight::hero_reset_action() {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  h.action_counters = {};
  h.action_locks[0] = 0;
  h.action_locks[1] = 0;
  h.action_started = 0;
  decltype(h.pending_attacks)().swap(h.pending_attacks);
  h.requested_item_skill = {-1, -1, {0, 0, 0}};
}

bool Fight::hero_action_locked() const {
  if (current_hero == nullptr) return false;
  const Hero& h = *current_hero;
  return h.leap.has_value() ||
         (h.action_locks[0] != 0 && (h.action_locks[1] != 0 || h.action_locks[2] != 0));
}

namespace {

// Live monsters within 12 tiles on both axes, then the pets of the heroes given.
void collect_units(const Fight& fight, Crowd& crowd, float x, float y,
                   std::span<Fight::Hero* const> heroes) {
  for (const Monster& m : fight.monsters) {
    if (!internal::targetable_monster(m)) continue;
    if (!(std::fabs(from_subtile_fixed(m.motion.x) - x) < 12.0f) ||
        !(std::fabs(from_subtile_fixed(m.motion.y) - y) < 12.0f)) {
      continue;
    }
    crowd.units.push_back(&m.motion);
    crowd.flagged.push_back({&m.leap_motion, &m.leap_flag});
  }
  const Level* here = fight.level();
  for (const Fight::Hero* hero : heroes) {
    if (hero == nullptr) continue;
    for (const Fight::Hero::Pet& pet : hero->pets) {
      if (pet.monster.alive() && here != nullptr && pet.monster.level_id == here->id) {
        crowd.units.push_back(&pet.monster.motion);
      }
    }
  }
}

}  // namespace

void Fight::collect_units_near_hero(Crowd& crowd) const {
  if (current_hero == nullptr) return;
  Hero* const only[] = {current_hero};
  collect_units(*this, crowd, from_subtile_fixed(current_hero->motion.x),
                from_subtile_fixed(current_hero->motion.y), only);
}

void Fight::collect_units_near(Crowd& crowd, float x, float y) const {
  collect_units(*this, crowd, x, y, heroes);
}

}  // namespace krv::game
