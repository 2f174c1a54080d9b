// The necromancer minion's turn and the general minion turn: the walk step, the view of the
// foes around the minion, and the execution of what the minion's think decided.
#include "game/companions/minion_turns.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>

#include "game/companions/minion_planner.hpp"
#include "game/companions/minion_skills.hpp"
#include "game/companions/minion_tests.hpp"
#include "game/companions/movement_paths.hpp"
#include "game/companions/pet_lines.hpp"
#include "game/companions/pet_thinks.hpp"
#include "game/companions/pet_time.hpp"
#include "game/companions/shadow_master.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/think_context.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

// How far the nearest-foe choice looks, in sub-tiles.
constexpr std::int32_t kCandidateReach = 35;

std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

SubtilePoint subtile_of(const Motion& m) { return {m.x >> 16, m.y >> 16}; }

bool target_dead(const Monster& m) { return m.life < 1 || m.removed; }

const MonStatsRow* row_of(const GameData& game, const Monster& m) {
  return class_row(game, m.class_id);
}

std::int32_t size_of(const GameData& game, const Monster& m) {
  const MonStatsRow* row = row_of(game, m);
  return row != nullptr ? row->size_x : 2;
}

// The minion row's melee reach: its "MeleeRng" + 1 covers the unit distance.
bool in_melee_reach(const GameData& game, const Monster& minion, const Monster& other) {
  const MonStatsRow* row = row_of(game, minion);
  const std::int32_t reach = row != nullptr ? row->melee_rng : 0;
  const SubtilePoint a = subtile_of(minion.motion);
  const SubtilePoint b = subtile_of(other.motion);
  return std::int64_t{reach} + 1 >= rules::unit_distance(wrap_sub(b.x, a.x), wrap_sub(b.y, a.y),
                                                         std::max(size_of(game, minion), 1),
                                                         size_of(game, other));
}

}  // namespace

void set_planned_path(Motion& motion, const std::vector<std::array<float, 2>>& planned,
                      std::int32_t x, std::int32_t y) {
  motion.tile_points.clear();
  for (const auto& p : planned) motion.tile_points.push_back({p[0], p[1]});
  motion.wander_x = (static_cast<float>(x) + 0.5f) / 5.0f;
  motion.wander_y = (static_cast<float>(y) + 0.5f) / 5.0f;
  motion.path_retries = 20;
  motion.path_count = static_cast<std::int32_t>(std::min<std::size_t>(planned.size(), 0x7FFFFFFF));
  motion.walk_kind = 0;
  motion.step_flags = 0;
}

namespace {

rules::WideCandidate wide(const MinionCandidate& c) {
  rules::WideCandidate w;
  w.distance = c.distance;
  w.side = c.side;
  w.threat = c.threat;
  w.excluded = c.reserved;
  w.keep_flag = c.one;
  w.unusable = c.unusable;
  w.skip = c.in_town;
  w.flagged = c.blocked;
  w.release = c.spare;
  return w;
}

}  // namespace

std::int32_t minion_difficulty(const Fight::Hero& hero) {
  for (std::int32_t i = 0; i < 3; ++i) {
    if (hero.character.difficulty_bytes[static_cast<std::size_t>(i)] < 0) return i;
  }
  return 0;
}

bool minion_indoors(const GameData& game, const Level& level, const Motion& motion) {
  const std::int32_t room =
      room_index_at(level, from_subtile_fixed(motion.x), from_subtile_fixed(motion.y));
  if (room < 0) return false;
  const std::optional<LayoutRoom> record = room_state_of(level, static_cast<std::uint64_t>(room));
  if (!record || record->kind != 2) return false;
  const bool outdoors = record->def >= 0 &&
                        static_cast<std::size_t>(record->def) < game.outdoor_preset_defs.size() &&
                        game.outdoor_preset_defs[static_cast<std::size_t>(record->def)];
  return !outdoors;
}

MinionCandidate minion_candidate(const Fight& fight, const Monster& monster, SubtilePoint minion,
                                 std::int32_t minion_size, bool in_town, bool line_test,
                                 bool active_only) {
  const GameData& game = *fight.game;
  const MonStatsRow* row = row_of(game, monster);
  const std::int32_t size = row != nullptr ? row->size_x : 2;
  const SubtilePoint at = subtile_of(monster.motion);
  MinionCandidate c;
  c.distance =
      rules::gap_distance(std::int64_t{at.x} - minion.x, std::int64_t{at.y} - minion.y, size);
  c.side = monster.side;
  c.threat = row != nullptr ? row->threat : 0;
  if (active_only) {
    c.unusable = monster.is_active() ? 0 : 1;
  } else {
    c.unusable = monster.life < 1 || monster.mode == "DT" || !monster.killable || monster.removed ||
                         monster.hidden_flag || monster.attached || monster.riding
                     ? 1
                     : 0;
  }
  c.in_town = in_town ? 1 : 0;
  c.blocked = line_test && c.distance <= kCandidateReach &&
                      minion_line_blocked(at.x, at.y, size, minion.x, minion.y, minion_size, fight)
                  ? 1
                  : 0;
  return c;
}

MinionNearest nearest_minion_foe(std::span<const MinionCandidate> list, bool line_test,
                                 bool low_threat_first) {
  std::vector<rules::WideCandidate> wides;
  wides.reserve(list.size());
  for (const MinionCandidate& c : list) wides.push_back(wide(c));
  const rules::NearestPair pair = rules::nearest_candidates_close(wides, 2, line_test);
  const bool low = pair.near_index >= 0;
  const bool high = pair.far_index >= 0;
  if (low_threat_first ? low : !high && low) return {pair.near_index, pair.near_distance};
  if (high) return {pair.far_index, pair.far_distance};
  return {};
}

bool Fight::pet_walk_step(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd) {
  Monster& me = pet.monster;
  if (game == nullptr) return true;
  Monster* target = pet.target >= 0 && static_cast<std::size_t>(pet.target) < monsters.size()
                        ? &monsters[static_cast<std::size_t>(pet.target)]
                        : nullptr;
  if (target != nullptr && target_dead(*target)) {
    pet.target = -1;
    pet.chasing = 0;
    target = nullptr;
  } else if (target == nullptr && pet.target >= 0) {
    pet.target = -1;
    pet.chasing = 0;
  }
  if (me.motion.moving) {
    bool arrived = false;
    if (pet.chasing != 0 && (target == nullptr || in_melee_reach(*game, me, *target))) {
      arrived = true;
      stop_pet_walk(pet);
    }
    if (!arrived) {
      const MonStatsRow* row = row_of(*game, me);
      std::int64_t velocity = row != nullptr ? row->velocity : 0;
      std::int64_t run_bonus = 0;
      if (const rules::Skill* s = game->skills.get(pet.summoning_skill); s != nullptr) {
        const auto state = game->states.find(s->aurastate);
        if (!s->aurastate.empty() && state != game->states.end() && state->second.gfxtype == 2) {
          const auto cls = static_cast<std::size_t>(std::clamp(state->second.gfxclass, 0, 6));
          velocity = game->walk_velocity[cls];
          if (me.mode == "RN")
            run_bonus = percent_increase(game->walk_velocity[cls], game->run_velocity[cls]);
        }
      }
      const std::int64_t percent = 75 + run_bonus + pet.stat(67) + pet.speed_bonus + me.speed_bonus;
      const std::int32_t speed =
          saturate_int32(std::max<std::int64_t>(percent, 25) * (velocity * 256) / 100);
      const Motion* toward = nullptr;
      if (pet.following != 0 && current_hero != nullptr) {
        toward = &current_hero->motion;
      } else if (pet.chasing != 0 && target != nullptr) {
        toward = &target->motion;
      }
      const Level* here = pet.level != nullptr ? pet.level : level();
      if (here != nullptr && advance_on_path(*here, me.motion, speed, &crowd, toward)) return true;
    }
    pet.chasing = 0;
    pet.following = 0;
    set_mode(*game, me, "NU", tick);
    me.next_action_tick = tick;
  }
  return !(me.mode == "NU" && tick >= me.next_action_tick);
}

std::int32_t Fight::pet_crowding(const Hero::Pet& pet) const {
  if (game == nullptr || current_hero == nullptr) return 0;
  const Level* here = level();
  const SubtilePoint me = subtile_of(pet.monster.motion);
  const std::int32_t radius = std::max(size_of(*game, pet.monster), 1);
  const auto close = [&](const Motion& other) {
    const SubtilePoint p = subtile_of(other);
    return rules::gap_distance(std::int64_t{p.x} - me.x, std::int64_t{p.y} - me.y, radius) < 2;
  };
  std::int32_t count = 0;
  for (const Hero::Pet& other : current_hero->pets) {
    if (&other == &pet) continue;
    if (other.monster.life < 1 || other.monster.removed || other.level != here) continue;
    if (close(other.monster.motion)) ++count;
  }
  const std::optional<Monster>& merc = current_hero->mercenary;
  if (merc && merc->life >= 1 && !merc->removed && close(merc->motion)) ++count;
  return count;
}

MinionFollowIn Fight::minion_follow_in(const Hero::Pet& pet, bool in_town,
                                       std::uint32_t tick) const {
  MinionFollowIn in;
  if (game == nullptr || current_hero == nullptr) return in;
  const Hero& hero = *current_hero;
  const SubtilePoint me = subtile_of(pet.monster.motion);
  in.minion_x = me.x;
  in.minion_y = me.y;
  in.minion_size = std::max(size_of(*game, pet.monster), 1);
  const SubtilePoint h = subtile_of(hero.motion);
  in.hero_x = h.x;
  in.hero_y = h.y;
  in.hero_motion = hero.movement_mode;
  const auto floor5 = [](float v) -> std::int32_t {
    const double d = std::floor(static_cast<double>(v) * 5.0);
    if (std::isnan(d)) return 0;
    return static_cast<std::int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
  };
  in.hero_fx = floor5(from_subtile_fixed(hero.motion.x));
  in.hero_fy = floor5(from_subtile_fixed(hero.motion.y));
  in.walk_target_x = floor5(hero.move.target_x);
  in.walk_target_y = floor5(hero.move.target_y);
  in.trail = hero.mercenary_turn.trail;
  in.trail_index = hero.mercenary_turn.trail_index;
  in.gather_x = hero.gathering_point.x;
  in.gather_y = hero.gathering_point.y;
  for (const Hero::Pet& other : hero.pets) {
    if (other.monster.life >= 1 && other.monster.mode != "DT") ++in.live_minions;
  }
  in.crowding = pet_crowding(pet);
  in.in_town = in_town ? 1 : 0;
  in.decrepified = pet_decrepified(pet, tick) ? 1 : 0;
  return in;
}

bool Fight::pet_decrepified(const Hero::Pet& pet, std::uint32_t tick) const {
  if (game == nullptr || pet.effect.skill < 0 || tick >= pet.effect.end_tick) return false;
  const rules::Skill* s = game->skills.get(pet.effect.skill);
  return s != nullptr && s->auratargetstate == "decrepify";
}

void Fight::necropet_turn(Hero::Pet& pet, std::uint32_t tick, float /*dt*/, const Crowd& crowd) {
  if (pet_walk_step(pet, tick, crowd)) return;
  if (game == nullptr || current_hero == nullptr) return;
  Level* here = level();
  if (here == nullptr) return;
  Monster& me = pet.monster;
  const std::int32_t band = minion_difficulty(*current_hero);
  const bool line_test = minion_indoors(*game, *here, me.motion) || pet.check_line != 0;
  pet.check_line = 0;
  const bool in_town = rules::is_town_level(here->id);

  // The monsters of the rooms around the minion, most recent arrivals first.
  std::vector<std::int32_t> rooms;
  for (const LevelRoomIndex& r : rooms_around(*game, *here, from_subtile_fixed(me.motion.x),
                                              from_subtile_fixed(me.motion.y))) {
    if (r.first == here) rooms.push_back(r.second);
  }
  update_rooms();
  std::vector<StampedRoomEntry> entries(monsters.size());
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Motion& m = monsters[i].motion;
    entries[i] = {m.room_level == here ? m.room : -1, true, m.room_sequence};
  }
  const std::vector<std::int32_t> order = units_in_rooms(rooms, entries);
  const SubtilePoint at = subtile_of(me.motion);
  const std::int32_t size = std::max(size_of(*game, me), 1);
  std::vector<MinionCandidate> candidates;
  candidates.reserve(order.size());
  for (const std::int32_t i : order) {
    candidates.push_back(minion_candidate(*this, monsters[static_cast<std::size_t>(i)], at, size,
                                          in_town, line_test, true));
  }
  const MinionNearest pick = nearest_minion_foe(candidates, line_test, true);
  const std::int32_t nearest = pick.index >= 0 ? order[static_cast<std::size_t>(pick.index)] : -1;

  MinionFollowIn in = minion_follow_in(pet, in_town, tick);
  NecroNearest view;
  if (nearest >= 0) {
    const Monster& n = monsters[static_cast<std::size_t>(nearest)];
    const SubtilePoint p = subtile_of(n.motion);
    view.present = 1;
    view.in_reach = in_melee_reach(*game, me, n) ? 1 : 0;
    view.line_clear = clear_walk_line(at.x, at.y, size, p.x, p.y, *this) ? 1 : 0;
    view.x = p.x;
    view.y = p.y;
    view.distance = pick.distance;
  }
  std::vector<std::array<float, 2>> planned;
  const MinionDecision decision = necro_decision(pet, in, view, nearest, planned, crowd, tick);
  carry_out_necro_decision(pet, decision, nearest, planned, band, tick);
}

void Fight::carry_out_necro_decision(Hero::Pet& pet, const MinionDecision& decision,
                                     std::int32_t nearest,
                                     const std::vector<std::array<float, 2>>& planned,
                                     std::int32_t band, std::uint32_t tick) {
  if (game == nullptr) return;
  Monster& me = pet.monster;
  pet.check_line = decision.check_line;
  const MonStatsRow* row = row_of(*game, me);
  std::int32_t delay =
      row != nullptr ? row->difficulty[static_cast<std::size_t>(std::clamp(band, 0, 2))].aidel : 0;
  if (delay < 1) delay = 15;
  const std::uint32_t wait = tick_after_frames(tick, decision.kind == 2 ? decision.frames : delay);
  switch (decision.kind) {
    case 0:
    case 5:
      set_mode(*game, me, decision.gait == 15 ? "RN" : "WL", tick);
      if (decision.kind == 0) {
        set_planned_path(me.motion, planned, decision.x, decision.y);
      }
      me.motion.moving = true;
      pet.walking = true;
      me.speed_bonus = decision.speed_bonus;
      pet.chasing = decision.kind == 5 ? 1 : 0;
      pet.target = decision.kind == 5 ? nearest : -1;
      pet.following = 0;
      break;
    case 3:
      stop_pet_walk(pet);
      set_mode(*game, me, "NU", tick);
      me.next_action_tick = tick_after_frames(tick, 5);
      break;
    case 4:
      if (nearest < 0) {
        me.next_action_tick = wait;
        break;
      }
      pet.target = nearest;
      {
        const SubtilePoint p = subtile_of(monsters[static_cast<std::size_t>(nearest)].motion);
        me.motion.face(p.x, p.y);
      }
      stop_pet_walk(pet);
      set_mode(*game, me, "A1", tick);
      me.action_done = false;
      break;
    default:
      me.next_action_tick = wait;
      break;
  }
}

}  // namespace krv::game

namespace krv::game {

namespace {

// The thinks of the general minion turn by AI name, in the order the names are tested; the
// "DruidWolf" of class number 420 has its own think, any other name the plain minion think.
enum class MinionThinkKind {
  shadow_master,
  shadow_warrior,
  hydra,
  assassin_sentry,
  death_sentry,
  raven,
  druid_wolf_420,
  druid_wolf,
  totem,
  vines,
  cycle_of_life,
  blade_creeper,
  minion,
};

struct MinionThinkName {
  std::string_view ai;
  MinionThinkKind kind;
};

constexpr std::array<MinionThinkName, 12> kMinionThinks = {{
    {"ShadowMaster", MinionThinkKind::shadow_master},
    {"ShadowWarrior", MinionThinkKind::shadow_warrior},
    {"Hydra", MinionThinkKind::hydra},
    {"AssassinSentry", MinionThinkKind::assassin_sentry},
    {"DeathSentry", MinionThinkKind::death_sentry},
    {"Raven", MinionThinkKind::raven},
    {"DruidWolf", MinionThinkKind::druid_wolf_420},
    {"DruidWolf", MinionThinkKind::druid_wolf},
    {"Totem", MinionThinkKind::totem},
    {"Vines", MinionThinkKind::vines},
    {"CycleOfLife", MinionThinkKind::cycle_of_life},
    {"BladeCreeper", MinionThinkKind::blade_creeper},
}};

}  // namespace

std::int32_t minion_think_index(std::string_view ai, std::int32_t class_number) {
  for (std::size_t i = 0; i < kMinionThinks.size(); ++i) {
    if (kMinionThinks[i].ai != ai) continue;
    if (kMinionThinks[i].kind == MinionThinkKind::druid_wolf_420 && class_number != 420) continue;
    return static_cast<std::int32_t>(kMinionThinks[i].kind);
  }
  return static_cast<std::int32_t>(MinionThinkKind::minion);
}

std::int32_t minion_leash(const Fight& fight, const Fight::Hero::Pet& pet, std::string_view ai) {
  if (fight.game == nullptr || ai == "DruidWolf") return 10;
  const rules::Skill* s = fight.game->skills.get(pet.summoning_skill);
  if (s == nullptr) return 10;
  const std::int32_t v = rules::eval_calc(fight.game->skills, s->calc[0], fight.calc_env(), s->id,
                                          std::max(pet.monster.stats.level, 1), 0);
  return std::clamp(v, 5, 50);
}

void Fight::pet_think_turn(Hero::Pet& pet, std::uint32_t tick, float /*dt*/, const Crowd& crowd) {
  if (pet_walk_step(pet, tick, crowd)) return;
  if (game == nullptr || current_hero == nullptr) return;
  Level* here = level();
  if (here == nullptr) return;
  Monster& me = pet.monster;
  const MonStatsRow* row = row_of(*game, me);
  const std::string_view ai = row != nullptr ? std::string_view(row->ai) : std::string_view();
  const std::int32_t band = minion_difficulty(*current_hero);
  const std::int32_t size = std::max(row != nullptr ? row->size_x : 2, 1);
  const bool in_town = rules::is_town_level(here->id);
  const bool line_test = minion_indoors(*game, *here, me.motion) || pet.check_line != 0;
  pet.check_line = 0;

  // Every monster of the fight in vector order.
  const SubtilePoint at = subtile_of(me.motion);
  std::vector<MinionCandidate> candidates;
  candidates.reserve(monsters.size());
  for (const Monster& m : monsters) {
    candidates.push_back(minion_candidate(*this, m, at, size, in_town, line_test, false));
  }
  const MinionNearest pick = nearest_minion_foe(candidates, line_test, false);
  const std::int32_t nearest = pick.index;

  std::int32_t target = nearest;
  std::int32_t target_distance = pick.distance;
  if (ai == "Vines" || ai == "AssassinSentry" || ai == "DeathSentry") {
    std::tie(target, target_distance) = sentry_target(*this, pet, size, crowd);
  }
  const std::int32_t leash = minion_leash(*this, pet, ai);
  const Motion& centre = ai == "DeathSentry" ? me.motion : current_hero->motion;
  std::int32_t corpse =
      nearest_corpse(from_subtile_fixed(centre.x), from_subtile_fixed(centre.y), -1);
  if (corpse >= 0 && ai != "DeathSentry") {
    const Monster& c = monsters[static_cast<std::size_t>(corpse)];
    const double d = std::hypot(static_cast<double>(from_subtile_fixed(c.motion.x) -
                                                    from_subtile_fixed(current_hero->motion.x)),
                                static_cast<double>(from_subtile_fixed(c.motion.y) -
                                                    from_subtile_fixed(current_hero->motion.y)));
    if (d * 5.0 > static_cast<double>(leash)) corpse = -1;
  }
  std::array<std::int32_t, 6> slots = {-1, -1, -1, nearest, target, corpse};

  MinionThinkIn in;
  in.one_b = 1;
  in.hero_motion = current_hero->movement_mode;
  in.in_town = in_town ? 1 : 0;
  in.frame = static_cast<std::int32_t>(tick / 40);
  in.points[kMinionSlot] = at;
  in.points[kHeroSlot] = subtile_of(current_hero->motion);
  for (std::int32_t j = kNearestSlot; j <= kCorpseSlot; ++j) {
    const std::int32_t index = slots[static_cast<std::size_t>(j)];
    if (index >= 0) {
      in.points[static_cast<std::size_t>(j)] =
          subtile_of(monsters[static_cast<std::size_t>(index)].motion);
    }
  }
  in.class_number = me.graphics.hc_idx;
  std::array<std::int32_t, 6> sizes = {0, size, 2, 0, 0, 0};
  for (std::int32_t j = kNearestSlot; j <= kCorpseSlot; ++j) {
    const std::int32_t index = slots[static_cast<std::size_t>(j)];
    if (index < 0) continue;
    const Monster& m = monsters[static_cast<std::size_t>(index)];
    sizes[static_cast<std::size_t>(j)] = size_of(*game, m);
    in.point_in_reach[static_cast<std::size_t>(j - kNearestSlot)] =
        in_melee_reach(*game, me, m) ? 1 : 0;
    in.point_gone[static_cast<std::size_t>(j - kNearestSlot)] =
        m.life <= 0 || m.mode == "DT" ? 1 : 0;
  }
  for (std::size_t j = 1; j < 6; ++j) {
    for (std::size_t k = 1; k < 6; ++k) {
      const std::int64_t dx = std::int64_t{in.points[k].x} - in.points[j].x;
      const std::int64_t dy = std::int64_t{in.points[k].y} - in.points[j].y;
      in.gap_rows[j][k - 1] = rules::gap_distance(dx, dy, sizes[j]);
      const std::int64_t cut = sizes[j] / 2 + sizes[k] / 2;
      const std::int64_t ax = std::max<std::int64_t>((dx < 0 ? -dx : dx) - cut, 0);
      const std::int64_t ay = std::max<std::int64_t>((dy < 0 ? -dy : dy) - cut, 0);
      in.edge_rows[j][k - 1] = saturate_int32((2 * std::max(ax, ay) + std::min(ax, ay)) / 2);
    }
  }
  const auto& sheet = current_hero->character.sheet;
  in.hero_life = saturate_int32(sheet[6]);
  in.hero_max_life = saturate_int32(sheet[7]);
  in.hero_mana = saturate_int32(sheet[8]);
  in.hero_max_mana = saturate_int32(sheet[9]);
  for (const TimedSkill& ts : pet.timed_skills) {
    const rules::Skill* s = game->skills.get(ts.skill);
    if (s != nullptr && s->aurastate == "fenris_rage" && tick < ts.end_tick) in.fenris_rage = 1;
  }
  in.nearest_present = nearest >= 0 ? 1 : 0;
  in.nearest_distance = nearest >= 0 ? pick.distance : 0;
  in.target_present = target >= 0 ? 1 : 0;
  in.target_distance = target >= 0 ? target_distance : 0;
  in.corpse_present = corpse >= 0 ? 1 : 0;
  if (nearest >= 0) {
    const Monster& n = monsters[static_cast<std::size_t>(nearest)];
    in.nearest_in_reach = in_melee_reach(*game, me, n) ? 1 : 0;
    const SubtilePoint p = subtile_of(n.motion);
    in.nearest_walk_line = clear_walk_line(at.x, at.y, size, p.x, p.y, *this) ? 1 : 0;
  }
  if (target >= 0) {
    const Monster& t = monsters[static_cast<std::size_t>(target)];
    in.target_in_reach = in_melee_reach(*game, me, t) ? 1 : 0;
    const SubtilePoint p = subtile_of(t.motion);
    in.target_walk_line = clear_walk_line(at.x, at.y, size, p.x, p.y, *this) ? 1 : 0;
    in.target_poisoned = tick < t.poison_end ? 1 : 0;
    in.target_poison_resist =
        monster_stats(static_cast<std::size_t>(target), true, 0).element_resist(rules::kPoison);
  }
  in.nearest_present_b = in.nearest_present;
  in.nearest_in_reach_b = in.nearest_in_reach;
  in.nearest_distance_b = in.nearest_distance;
  in.decrepified = pet_decrepified(pet, tick) ? 1 : 0;
  in.level = std::max(me.stats.level, 1);
  in.leash_twice = 2 * leash;
  in.corpse_unit = corpse >= 0 ? monsters[static_cast<std::size_t>(corpse)].id : 0;
  if (row != nullptr) {
    const auto& block = row->difficulty[static_cast<std::size_t>(band)];
    for (std::size_t k = 0; k < in.aip.size(); ++k) in.aip[k] = block.aip[k];
    const rules::Skill* s1 = skill_by_name(row->skill[0]);
    const rules::Skill* s2 = skill_by_name(row->skill[1]);
    in.skill1 = s1 != nullptr ? s1->id : -1;
    in.skill2 = s2 != nullptr ? s2->id : -1;
    in.sk1_mode = monster_mode_of(row->skill_mode[0], 4);
    in.sk2_mode = monster_mode_of(row->skill_mode[1], 4);
    in.sk1_mode_copy = in.sk1_mode;
    in.velocity = row->velocity;
    in.run = row->run;
  }
  in.walk_order = pet.walk_order ? 1 : 0;
  in.spawn_point = {pet.walk_from[0], pet.walk_from[1]};
  in.walk_point = {pet.walk_to[0], pet.walk_to[1]};
  const MinionFollowIn follow = minion_follow_in(pet, in_town, tick);

  std::vector<std::array<float, 2>> planned;
  std::int32_t path_target = -1;
  MinionMover mover{*this, me.motion, crowd, slots, path_target, planned, at.x, at.y};
  Level* room_level = here;
  MinionPlanner planner(mover, follow, me.rng, *this, [&]() {
    return warp_near_hero(*game, *room_level, crowd, spawning, me.motion);
  });
  if (ai == "ShadowWarrior") {
    shadow_warrior_input(pet, in, nearest, tick);
    planner.skill_hook = [this, &pet]() {
      for (const std::int32_t id : current_hero->shadow_skills) {
        if (id != -1) set_pet_skill(pet, id, shadow_skill_level(*this, pet, id));
      }
    };
  }
  const std::int32_t think = minion_think_index(ai, me.graphics.hc_idx);
  MinionDecision decision;
  if (static_cast<MinionThinkKind>(think) == MinionThinkKind::shadow_master) {
    // The shadow master decides from its own picture of the fight.
    ShadowMasterCall call{at.x,    at.y,  size,    *this, pet,
                          row,     band,  nearest, in,    tick,
                          in_town, slots, planner, mover, MinionDecision{}};
    decision = think_shadow_master(call);
  } else {
    decision = minion_decision(pet, think, in, planner, tick);
  }
  carry_out_minion_decision(pet, decision, slots, planned, path_target, band, tick, crowd);
}

void Fight::shadow_warrior_input(const Hero::Pet& pet, MinionThinkIn& in, std::int32_t nearest,
                                 std::uint32_t tick) const {
  if (game == nullptr || current_hero == nullptr) return;
  const Hero& hero = *current_hero;
  const Skills& skills = game->skills;
  const auto valid = [&](std::int32_t id) { return skills.get(id) != nullptr ? id : -1; };
  in.shadow_skill_a = valid(hero.shadow_skills[0]);
  in.shadow_skill_b = valid(hero.shadow_skills[1]);
  in.hero_class = std::clamp(hero.character.hero_class, 0, 6);
  const auto listed = [&](std::int32_t id) -> const Hero::PetSkill* {
    for (const Hero::PetSkill& e : pet.skills) {
      if (e.skill == id) return &e;
    }
    return nullptr;
  };
  in.has_attack_skill = listed(0) != nullptr ? 1 : 0;
  const MonStatsRow* row = row_of(*game, pet.monster);
  if (row != nullptr) {
    in.aip8_nightmare = row->difficulty[1].aip[7];
    in.aip8_hell = row->difficulty[2].aip[7];
  }
  const rules::Skill* summoning = skills.get(pet.summoning_skill);
  const rules::CalcEnv env = calc_env();
  const std::array<std::int32_t, 3> ids = {0, in.shadow_skill_a, in.shadow_skill_b};
  for (std::size_t k = 0; k < ids.size(); ++k) {
    MinionSkillSlot& slot = in.skill_slots[k];
    slot = MinionSkillSlot{};
    slot.skill = ids[k];
    const rules::Skill* s = skills.get(ids[k]);
    const Hero::PetSkill* entry = s != nullptr ? listed(s->id) : nullptr;
    if (s == nullptr || (k == 0 && entry == nullptr)) continue;
    const std::int32_t level =
        k == 0 ? std::max(1, entry->level) : shadow_skill_level(*this, pet, s->id);
    slot.char_class = skill_class_index(s);
    const Hero::Pet::RunningAura* aura = nullptr;
    for (const Hero::Pet::RunningAura& a : pet.running_auras) {
      if (a.skill == s->id) {
        aura = &a;
        break;
      }
    }
    const bool timed = std::any_of(pet.timed_skills.begin(), pet.timed_skills.end(),
                                   [&](const TimedSkill& t) { return t.skill == s->id; });
    const bool state_held = !s->aurastate.empty() && (aura != nullptr || timed);
    bool carries = false;
    if (nearest >= 0 && !s->auratargetstate.empty()) {
      for (const SkillEffect& e : monsters[static_cast<std::size_t>(nearest)].effect_list()) {
        const rules::Skill* es = skills.get(e.skill);
        if (es != nullptr && es->auratargetstate == s->auratargetstate && tick < e.end_tick) {
          carries = true;
          break;
        }
      }
    }
    const std::int32_t act_level = aura != nullptr ? aura->level : level;
    const std::uint64_t packed =
        static_cast<std::uint32_t>(act_level) | (std::uint64_t{aura != nullptr ? 1u : 0u} << 32);
    slot.usable = pet_may_act(skill_meets_pet(s, row, summoning), s->aitype, in.nearest_in_reach,
                              in.nearest_present, state_held, carries, s->progressive, packed)
                      ? 1
                      : 0;
    // ((level - 1) x lvlmana + mana) << manashift, in unsigned 32 bits, then whole points.
    const auto base = static_cast<std::int32_t>((static_cast<std::uint32_t>(level) - 1u) *
                                                    static_cast<std::uint32_t>(s->lvlmana) +
                                                static_cast<std::uint32_t>(s->mana));
    slot.mana_cost = std::max(rules::shift_left_wrapped(base, s->manashift) >> 8, 0);
    slot.range_kind =
        entry != nullptr
            ? entry->anim
            : s->range_kind(game->hand_is_bow(hero_appearance(), hero.character.hero_class));
    slot.mode_index = entry != nullptr ? entry->monster_mode : monster_mode_of(s->monanim, 14);
    slot.delay = rules::eval_calc(skills, s->delay, env, s->id, level, 0);
  }
}

MinionDecision Fight::minion_decision(Hero::Pet& pet, std::int32_t think, const MinionThinkIn& in,
                                      MinionPlanner& planner, std::uint32_t tick) {
  MinionThink c(in, pet.monster.rng, pet.kind_counters, planner);
  // clang-format off
  switch (static_cast<MinionThinkKind>(think)) {
    // The general minion turn gives the shadow master its picture of the fight; without it the
    // planner's default decision stands.
    case MinionThinkKind::shadow_master: return planner.decision;
    case MinionThinkKind::shadow_warrior: think_shadow_warrior(c); break;
    case MinionThinkKind::hydra: think_hydra(c); break;
    case MinionThinkKind::assassin_sentry: think_assassin_sentry(c); break;
    case MinionThinkKind::death_sentry: think_death_sentry(c); break;
    case MinionThinkKind::raven: think_raven(c); break;
    case MinionThinkKind::druid_wolf_420: think_druid_wolf_420(c); break;
    case MinionThinkKind::druid_wolf: think_druid_wolf(c); break;
    case MinionThinkKind::totem: think_totem(c); break;
    case MinionThinkKind::vines: think_vines(c); break;
    case MinionThinkKind::cycle_of_life: think_cycle_of_life(c); break;
    case MinionThinkKind::blade_creeper: {
      const std::int32_t before = pet.kind_counters[2];
      think_blade_creeper(c);
      if (before == 0 && pet.kind_counters[2] != 0) blade_launch(pet, tick);
      break;
    }
    case MinionThinkKind::minion: think_minion(c); break;
  }
  // clang-format on
  return c.decision;
}

MinionDecision Fight::necro_decision(Hero::Pet& pet, const MinionFollowIn& in,
                                     const NecroNearest& nearest_view, std::int32_t nearest,
                                     std::vector<std::array<float, 2>>& planned, const Crowd& crowd,
                                     std::uint32_t /*tick*/) {
  NecroThinkIn think;
  think.pet = {in.minion_x, in.minion_y};
  think.hero = {in.hero_x, in.hero_y};
  think.pet_size = in.minion_size;
  think.has_target = nearest_view.present != 0;
  think.target = {nearest_view.x, nearest_view.y};
  think.target_range = nearest_view.distance;
  think.flag_a = nearest_view.in_reach != 0;
  think.flag_b = nearest_view.spare != 0;
  think.flag_c = nearest_view.line_clear != 0;
  const MonStatsRow* row = game != nullptr ? row_of(*game, pet.monster) : nullptr;
  think.walk_speed = row != nullptr ? row->velocity : 0;
  think.run_speed = row != nullptr ? row->run : 0;
  std::array<std::int32_t, 6> slots = {-1, -1, -1, nearest, -1, -1};
  std::int32_t path_target = -1;
  const SubtilePoint at = subtile_of(pet.monster.motion);
  MinionMover mover{*this, pet.monster.motion, crowd, slots, path_target, planned, at.x, at.y};
  Level* here = level();
  return necro_decide(
      think, in, pet.monster.rng, *this,
      [&mover](const MinionWalkRequest& request) { return mover.walk_to(request); },
      [&]() {
        return game != nullptr && here != nullptr &&
               warp_near_hero(*game, *here, crowd, spawning, pet.monster.motion);
      });
}

void Fight::carry_out_minion_decision(Hero::Pet& pet, const MinionDecision& decision,
                                      const std::array<std::int32_t, 6>& slots,
                                      const std::vector<std::array<float, 2>>& planned,
                                      std::int32_t path_target, std::int32_t band,
                                      std::uint32_t tick, const Crowd& crowd) {
  if (game == nullptr) return;
  Monster& me = pet.monster;
  pet.check_line = decision.check_line;
  switch (decision.kind) {
    case 0:
      set_mode(*game, me, decision.gait == 15 ? "RN" : "WL", tick);
      set_planned_path(me.motion, planned, decision.x, decision.y);
      me.motion.moving = true;
      pet.walking = true;
      me.speed_bonus = decision.speed_bonus;
      pet.chasing = 0;
      pet.target = -1;
      pet.following = 0;
      return;
    case 5:
      set_mode(*game, me, decision.gait == 15 ? "RN" : "WL", tick);
      me.motion.moving = true;
      pet.walking = true;
      me.speed_bonus = decision.speed_bonus;
      pet.chasing = path_target != -1 ? 1 : 0;
      pet.target = path_target != -1 ? path_target : -1;
      pet.following = decision.follow_hero == 2 ? 1 : 0;
      return;
    case 1: {
      const MonStatsRow* row = row_of(*game, me);
      std::int32_t delay =
          row != nullptr ? row->difficulty[static_cast<std::size_t>(std::clamp(band, 0, 2))].aidel
                         : 0;
      if (delay <= 0) delay = 15;
      me.next_action_tick = tick_after_frames(tick, delay);
      return;
    }
    case 2:
      me.next_action_tick = tick_after_frames(tick, std::max(decision.frames, 1));
      return;
    case 3:
      stop_pet_walk(pet);
      me.next_action_tick = tick_after_frames(tick, 5);
      return;
    case 8:
      me.life = 0;
      set_mode(*game, me, "DT", tick);
      return;
    case 4:
    case 6:
    case 7:
      break;
    default:
      return;
  }
  const bool slot_ok = decision.target_slot >= 1 && decision.target_slot <= 5;
  pet.target = slot_ok ? slots[static_cast<std::size_t>(decision.target_slot)] : -1;
  if (pet.target >= 0 && static_cast<std::size_t>(pet.target) >= monsters.size()) pet.target = -1;
  pet.skill_in_use = decision.kind == 4 ? -1 : decision.skill;
  pet.aim_point = {(static_cast<float>(decision.target_x) + 0.5f) / 5.0f,
                   (static_cast<float>(decision.target_y) + 0.5f) / 5.0f};
  if (pet.target >= 0) {
    const SubtilePoint p = subtile_of(monsters[static_cast<std::size_t>(pet.target)].motion);
    me.motion.face(p.x, p.y);
  }
  stop_pet_walk(pet);
  std::string_view token = "A1";
  if (decision.kind == 6 && decision.mode_index >= 0 && decision.mode_index <= 15) {
    const std::string_view asked = monster_mode_token(decision.mode_index);
    if (cof_frame_field(unit_cof(*game, me.graphics, asked)) != 0) token = asked;
  }
  me.next_action_tick = tick_after_frames(tick, std::max(decision.frames, 0));
  if (const rules::Skill* s = game->skills.get(pet.skill_in_use); s != nullptr) {
    add_cast_overlay(*s, false, me.overlays, tick);
  }
  if (cof_frame_field(unit_cof(*game, me.graphics, token)) != 0) {
    set_mode(*game, me, token, tick);
    me.action_done = false;
    if (decision.kind != 4 && pet.hero_fighter != 0) pet_skill_start(pet, tick);
    return;
  }
  if (pet.skill_in_use != -1) pet_skill_action(pet, tick, crowd);
  pet.skill_in_use = -1;
  me.next_action_tick = std::max(me.next_action_tick, tick_after_frames(tick, 1));
}

}  // namespace krv::game
