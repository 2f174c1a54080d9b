// Which foe a monster picks, and the neighbouring queries of the second unit, the nearest
// monster and the conversion test.
#include "game/monsters/target_choice.hpp"

#include <algorithm>
#include <numeric>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/data/unit_state.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/placement.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/walk_helpers.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::rules {

SpecialCandidatePick nearest_special_candidate(std::span<const TargetCandidate> candidates,
                                               std::int32_t bound, bool path_check) {
  SpecialCandidatePick pick;
  pick.distance = bound;
  bool c = true;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const TargetCandidate& e = candidates[i];
    const auto index = static_cast<std::int32_t>(i);
    if (e.kind == 0) {
      const std::int32_t distance = e.dead != 0 ? kNoDistance : e.distance;
      // An ally keeps the too-far flag of the entry before it.
      if (e.ally == 0) {
        if (e.in_town == 0) pick.min_distance = std::min(pick.min_distance, distance);
        c = e.in_town != 0 || distance > 54;
      }
      if (!c && distance < pick.distance && (!path_check || c == (e.blocked != 0))) {
        pick.best = index;
        pick.distance = distance;
      }
    } else if (e.in_town == 0 && (!path_check || e.blocked == 0)) {
      if (e.kind == 8 && e.distance < pick.distance) {
        pick.best = index;
        pick.distance = e.distance;
      } else if (e.kind == 9 && e.distance < pick.near9_distance) {
        pick.near9 = index;
        pick.near9_distance = e.distance;
      }
    }
  }
  if (pick.best < 0 && pick.near9 >= 0) {
    pick.best = pick.near9;
    pick.distance = pick.near9_distance;
  }
  return pick;
}

namespace {

struct OrderEntry {
  std::uint8_t category = 0;
  std::int32_t key = 0;
};

OrderEntry order_entry(const game::Foe& foe) {
  if (foe.monster == nullptr) return {static_cast<std::uint8_t>(foe.pet ? 1 : 0), foe.order};
  const game::Monster& m = *foe.monster;
  if (m.side == 2 && m.summoned && m.summon_order > 0) return {1, m.summon_order};
  return {2, foe.order};
}

}  // namespace

std::vector<std::size_t> index_order(std::span<const game::Foe> foes) {
  std::vector<std::size_t> order(foes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<OrderEntry> entries;
  entries.reserve(foes.size());
  for (const game::Foe& f : foes) entries.push_back(order_entry(f));
  const auto heroes = std::count_if(entries.begin(), entries.end(),
                                    [](const OrderEntry& e) { return e.category == 0; });
  if (heroes != 1) return order;
  const auto hero = std::find_if(order.begin(), order.end(),
                                 [&](std::size_t i) { return entries[i].category == 0; });
  const auto rest = hero + 1;
  const auto split = std::stable_partition(rest, order.end(),
                                           [&](std::size_t i) { return entries[i].category == 1; });
  std::stable_sort(rest, split,
                   [&](std::size_t a, std::size_t b) { return entries[a].key > entries[b].key; });
  return order;
}

}  // namespace krv::rules

namespace krv::game {

using rules::approx_distance;
using rules::gap_distance;

namespace {

constexpr std::int32_t kDefaultAidist = 35;
constexpr std::int32_t kSealedRoomKind = 2;
constexpr std::int32_t kSideGapLimit = 35;
constexpr std::int32_t kPreferGap = 6;
constexpr std::int32_t kNearOther = 20;
constexpr std::int32_t kSecondBlockGap = 48;
constexpr std::int32_t kMonsterBlockGap = 49;
constexpr std::int32_t kNearChoiceGap = 6;
constexpr std::int32_t kStepPathSteps = 5;
constexpr std::int32_t kDeadMode = 12;
constexpr std::int32_t kLivingMode = 1;
constexpr std::int32_t kHeldState = 38;

SubtilePoint foe_subtile(const Foe& f) { return {subtile_of_tile(f.x), subtile_of_tile(f.y)}; }
SubtilePoint motion_subtile(const Motion& m) {
  return {subtile_of_tile(from_subtile_fixed(m.x)), subtile_of_tile(from_subtile_fixed(m.y))};
}

std::int64_t delta(std::int32_t from, std::int32_t to) { return std::int64_t{to} - from; }

const MonStatsRow* row_of(const GameData& game, const Monster& m) {
  return class_row(game, m.class_id);
}

std::int32_t size_of(const GameData& game, const Monster& m) {
  const MonStatsRow* row = row_of(game, m);
  return row != nullptr ? row->size_x : 2;
}

// A preset room whose def the game data does not mark; the virtual rooms of a level without a
// layout are never sealed.
bool sealed_room(const GameData& game, const Level& level, std::int32_t room) {
  if (room < 0 || static_cast<std::size_t>(room) >= level.layout.size()) return false;
  const LayoutRoom& record = level.layout[static_cast<std::size_t>(room)];
  if (record.kind != kSealedRoomKind) return false;
  return record.def < 0 ||
         static_cast<std::size_t>(record.def) >= game.outdoor_preset_defs.size() ||
         !game.outdoor_preset_defs[static_cast<std::size_t>(record.def)];
}

}  // namespace

std::int32_t TargetContext::foe_gap(const Foe& f) const {
  const SubtilePoint p = foe_subtile(f);
  return gap_distance(delta(own.x, p.x), delta(own.y, p.y), f.size);
}

bool TargetContext::reachable(const Foe& f) const {
  return reachable_within(WalkTest{&level, crowd, &monster.motion}, monster, {f.x, f.y});
}

TargetSlots TargetContext::evaluate_target_candidates(std::int32_t side) const {
  const TileSpot at = spot_from_fixed(monster.motion.x, monster.motion.y);
  std::vector<std::int32_t> rooms;
  for (const auto& [room_level, room] : rooms_around(game, level, at.x, at.y)) {
    if (room_level == &level) rooms.push_back(room);
  }
  std::vector<StampedRoomEntry> entries(foes.size());
  for (std::size_t i = 0; i < foes.size(); ++i) {
    // The entry's own stamp: heroes, mercenaries and pets have no monster to read it from.
    entries[i] = {room_index_at(level, foes[i].x, foes[i].y), true,
                  static_cast<std::uint32_t>(foes[i].room_stamp)};
  }
  std::vector<std::size_t> order;
  for (const std::int32_t i : units_in_rooms(rooms, entries)) {
    order.push_back(static_cast<std::size_t>(i));
  }
  TargetSlot high;
  TargetSlot low;
  bool lines = line_test;
  for (const std::size_t i : order) {
    if (town) continue;
    const Foe& f = foes[i];
    const std::int32_t gap = foe_gap(f);
    const std::int32_t foe_side = f.monster != nullptr ? f.monster->side : 2;
    const bool self = f.monster == &monster;
    const bool unit = f.monster != nullptr || f.pet;
    const bool friend_side =
        self || !f.alive || (side == 0 && foe_side == 0) || (side == 2 && foe_side == 2);
    if (friend_side) {
      const bool same_region = f.monster != nullptr && f.alive && f.monster->region_a &&
                               region_at(game, level, f.x, f.y, f.x, f.y) == own_region;
      if (unit && same_region && side == 0 && lines) lines = false;
      continue;
    }
    if (gap > kSideGapLimit) continue;
    TargetSlot& slot = f.threat >= 2 ? high : low;
    if (gap >= slot.distance) continue;
    if (lines) {
      const SubtilePoint p = foe_subtile(f);
      if (line_blocked(p.x, p.y, f.size, own.x, own.y, size_of(game, monster), level,
                       kTargetLineMask)) {
        continue;
      }
    }
    slot = {static_cast<std::int32_t>(i), gap};
  }
  return {high, low};
}

bool TargetContext::prefer_low_threat_target(TargetChoice& current, std::int32_t gap) const {
  if (gap >= kPreferGap) return false;
  if (current.target == nullptr || reachable(*current.target)) return false;
  const SecondUnits list = list_second_units(game, level, monster, foes, crowd);
  std::int32_t b = -1;
  for (std::size_t i = 0; i < list.foes.size(); ++i) {
    if (list.foes[i] == current.target) {
      b = static_cast<std::int32_t>(i);
      break;
    }
  }
  std::int32_t d = rules::kNoDistance;
  const std::int32_t i = rules::nearest_other_candidate(list.entries, b, d);
  if (i >= 0 && d < kNearOther) {
    current.target = list.foes[static_cast<std::size_t>(i)];
    current.distance = d;
    return false;
  }
  return true;
}

TargetChoice choose_target(const GameData& game, const Level& level, Monster& monster,
                           std::span<Foe> foes, RoomMemory* room_memory, const Crowd* crowd) {
  const MonStatsRow* row = row_of(game, monster);
  const auto difficulty = static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2));
  std::int32_t aidist = row != nullptr ? row->difficulty[difficulty].aidist : 0;
  if (aidist <= 0) aidist = kDefaultAidist;
  const TileSpot at = spot_from_fixed(monster.motion.x, monster.motion.y);
  const std::int32_t room = room_index_at(level, at.x, at.y);

  if (monster.region == -2) monster.region = spot_id(level, monster.home_x, monster.home_y);
  if (monster.region >= 0 && ((monster.region >> 8) & 0xFFF) != room) monster.region = -1;
  const std::int32_t home = monster.region;

  const bool alerted = monster.region_b;
  monster.region_b = false;
  const bool sealed = sealed_room(game, level, room);
  bool path_check = false;
  bool consulted = false;
  bool remembered = false;
  if (alerted) {
    path_check = true;
  } else if (sealed && home >= 0 && room_memory != nullptr) {
    remembered = !monster.region_a && room_memory->try_emplace(home, false).first->second;
    path_check = !monster.region_a && !remembered;
    consulted = true;
  } else if (sealed) {
    path_check = !monster.region_a;
  }

  TargetContext chooser{game, level, monster, foes, crowd, motion_subtile(monster.motion)};
  chooser.town = rules::is_town_level(level.id);
  chooser.line_test = path_check;
  chooser.own_region = region_at(game, level, at.x, at.y, at.x, at.y);

  if (monster.think_mode == 11 && monster.ai_var3 == 0 && monster.assist_state == 0 &&
      row != nullptr && row->switchai && monster.action_foe >= 0 &&
      static_cast<std::size_t>(monster.action_foe) < foes.size()) {
    const Foe& f = foes[static_cast<std::size_t>(monster.action_foe)];
    if (f.monster != &monster) {
      monster.assist_state = f.monster != nullptr ? 2 : 1;
      monster.assist_target = f.monster != nullptr ? f.monster->id : f.foe_id;
    }
  }

  TargetChoice result;
  bool chosen = false;
  if (monster.assist_state == 1 || monster.assist_state == 2) {
    const auto found = std::find_if(foes.begin(), foes.end(), [&](const Foe& f) {
      return monster.assist_state == 1
                 ? f.foe_id == monster.assist_target
                 : f.monster != nullptr && f.monster->id == monster.assist_target;
    });
    if (found != foes.end() && found->alive) {
      result.target = &*found;
      result.distance = chooser.foe_gap(*found);
      chosen = true;
    }
  } else if (monster.assist_state == 3) {
    const std::uint32_t r = monster.rng.next();
    const std::int32_t s = monster.side;
    const std::int32_t odd = static_cast<std::int32_t>(r & 1u);
    const std::int32_t asked = s == 1 ? odd * 2 : (odd != 0 ? 2 - s : s);
    const auto [high, low] = chooser.pick_side_target(asked);
    if (high.index >= 0) {
      result.target = &foes[static_cast<std::size_t>(high.index)];
      result.distance = high.distance;
      chosen = true;
    }
  }
  if (monster.assist_state != 0 && !chosen) monster.assist_state = 0;

  if (!chosen && monster.side != 0) {
    const auto [high, low] = chooser.pick_side_target(monster.side);
    if (high.index >= 0) {
      result.target = &foes[static_cast<std::size_t>(high.index)];
      result.distance = high.distance;
    }
    if (low.index >= 0 && (high.index < 0 || chooser.prefer_candidate(result, low.distance))) {
      result.target = &foes[static_cast<std::size_t>(low.index)];
      result.distance = low.distance;
    }
  } else if (!chosen) {
    const std::vector<std::size_t> order = rules::index_order(foes);
    std::vector<rules::TargetCandidate> candidates;
    std::vector<std::size_t> candidate_foes;
    for (const std::size_t i : order) {
      const Foe& f = foes[i];
      const Monster* m = f.monster;
      const bool ally = m != nullptr && m->side == 2 && m->summoned && m->alive();
      const bool plain = m == nullptr || (m->side == 1 && m->alive());
      if (!ally && !plain) continue;
      rules::TargetCandidate c;
      const SubtilePoint p = foe_subtile(f);
      c.distance = approx_distance(delta(chooser.own.x, p.x), delta(chooser.own.y, p.y));
      c.ally = static_cast<std::uint8_t>(f.pet ||
                                         (m != nullptr && m->side == 2 && m->summoned && f.alive));
      c.in_town = static_cast<std::uint8_t>(chooser.town && m == nullptr);
      c.dead = static_cast<std::uint8_t>(m == nullptr && !f.alive);
      c.kind = m != nullptr && !ally ? 9 : 0;
      if (ally && !f.alive) c.distance = rules::kNoDistance;
      if (path_check && (c.kind != 0 || c.distance < aidist)) {
        c.blocked = static_cast<std::uint8_t>(path_blocked(level, crowd, monster, chooser.own, p));
      }
      candidates.push_back(c);
      candidate_foes.push_back(i);
    }
    const rules::SpecialCandidatePick pick =
        rules::nearest_special_candidate(candidates, aidist, path_check);
    if (pick.best >= 0) {
      result.target = &foes[candidate_foes[static_cast<std::size_t>(pick.best)]];
      result.distance = pick.distance;
    }
    result.fallback_distance = pick.min_distance;
    if (pick.near9 >= 0 && pick.near9 != pick.best &&
        chooser.prefer_candidate(result, pick.near9_distance)) {
      result.target = &foes[candidate_foes[static_cast<std::size_t>(pick.near9)]];
      result.distance = pick.near9_distance;
    }
  }

  if (monster.side != 2) {
    monster.region_a = true;
    if (consulted) (*room_memory)[home] = !remembered;
  }
  return result;
}

std::int32_t target_foe_index(const GameData& game, const Level& level, Monster& monster,
                              std::span<Foe> foes, const Crowd* crowd) {
  const TargetChoice choice = choose_target(game, level, monster, foes, nullptr, crowd);
  if (choice.target == nullptr) return -1;
  return static_cast<std::int32_t>(choice.target - foes.data());
}

SecondUnits list_second_units(const GameData& game, const Level& level, const Monster& monster,
                              std::span<Foe> foes, const Crowd* crowd) {
  SecondUnits out;
  const TileSpot at = spot_from_fixed(monster.motion.x, monster.motion.y);
  const SubtilePoint own = motion_subtile(monster.motion);
  const bool town = rules::is_town_level(level.id);
  for (const auto& [room_level, room] : rooms_around(game, level, at.x, at.y)) {
    if (room_level != &level) continue;
    for (std::size_t i = foes.size(); i-- > 0;) {
      Foe& f = foes[i];
      if (f.monster == &monster) continue;
      if (room_index_at(level, f.x, f.y) != room) continue;
      const SubtilePoint p = foe_subtile(f);
      rules::Candidate c;
      c.distance = gap_distance(delta(own.x, p.x), delta(own.y, p.y), f.size);
      c.threat = f.threat;
      const std::int32_t foe_side = f.monster != nullptr ? f.monster->side : 2;
      const bool same_side =
          (monster.side == 0 && foe_side == 0) || (monster.side == 2 && foe_side == 2);
      const bool hostile = f.alive && !town && !same_side;
      c.usable = static_cast<std::uint8_t>(hostile);
      c.line_blocked = static_cast<std::uint8_t>(hostile && c.distance <= kSecondBlockGap &&
                                                 path_blocked(level, crowd, monster, p, own));
      out.entries.push_back(c);
      out.foes.push_back(&f);
    }
  }
  return out;
}

std::int32_t pick_near_monster(const Level& level, const Crowd* crowd, const Motion& unit,
                               std::span<const rules::Candidate> list,
                               std::span<const SubtilePoint> points, const rules::NearestPair& pair,
                               std::int32_t& distance) {
  std::int32_t chosen = -1;
  distance = rules::kNoDistance;
  if (pair.far_index >= 0 && pair.near_index >= 0 && pair.near_distance < kNearChoiceGap) {
    const SubtilePoint far = points[static_cast<std::size_t>(pair.far_index)];
    if (step_path_moves(motion_subtile(unit), far, kStepPathSteps,
                        WalkTest{&level, crowd, &unit})) {
      distance = pair.far_distance;
      return pair.far_index;
    }
    std::int32_t d = rules::kNoDistance;
    const std::int32_t other = rules::nearest_other_candidate(list, pair.far_index, d);
    if (other >= 0 && d < kNearOther) {
      distance = d;
      return other;
    }
    chosen = pair.near_index;
    distance = pair.near_distance;
  } else if (pair.far_index >= 0) {
    chosen = pair.far_index;
    distance = pair.far_distance;
  } else if (pair.near_index >= 0) {
    chosen = pair.near_index;
    distance = pair.near_distance;
  }
  return chosen;
}

std::int32_t nearest_monster(const GameData& game, const Level& level, const Crowd* crowd,
                             const Motion& unit, std::int32_t size,
                             std::span<const Monster> monsters, bool exclude,
                             std::int32_t& distance) {
  std::vector<rules::Candidate> list;
  std::vector<std::int32_t> indices;
  std::vector<SubtilePoint> points;
  const TileSpot at = spot_from_fixed(unit.x, unit.y);
  const SubtilePoint own = motion_subtile(unit);
  for (const auto& [room_level, room] : rooms_around(game, level, at.x, at.y)) {
    if (room_level != &level) continue;
    for (std::size_t i = monsters.size(); i-- > 0;) {
      const Monster& m = monsters[i];
      const MonStatsRow* row = row_of(game, m);
      if (row == nullptr) continue;
      const TileSpot p = spot_from_fixed(m.motion.x, m.motion.y);
      if (room_index_at(level, p.x, p.y) != room) continue;
      const SubtilePoint s = motion_subtile(m.motion);
      rules::Candidate c;
      c.distance = gap_distance(delta(own.x, s.x), delta(own.y, s.y), row->size_x);
      c.threat = row->threat;
      // With the exclude flag a monster never picks itself.
      const bool excluded = exclude && &m.motion == &unit;
      const bool hostile = m.is_active() && !excluded && m.side != 2;
      c.usable = static_cast<std::uint8_t>(hostile);
      c.line_blocked = static_cast<std::uint8_t>(
          hostile && c.distance < kMonsterBlockGap &&
          line_blocked(own.x, own.y, size, s.x, s.y, row->size_x, level, kTargetLineMask));
      list.push_back(c);
      indices.push_back(static_cast<std::int32_t>(i));
      points.push_back(s);
    }
  }
  const std::int32_t chosen = pick_near_monster(level, crowd, unit, list, points,
                                                rules::nearest_candidates(list), distance);
  return chosen >= 0 ? indices[static_cast<std::size_t>(chosen)] : -1;
}

bool monster_targetable(const GameData& game, const Monster& monster) {
  const MonStatsRow* row = row_of(game, monster);
  if (row == nullptr) return false;
  const bool held =
      std::any_of(monster.states.begin(), monster.states.end(), [&](const SkillEffect& e) {
        const auto row_state = game.states.find(std::string(skill_state_name(game, e.skill)));
        return row_state != game.states.end() && row_state->second.id == kHeldState;
      });
  UnitState unit;
  unit.mode = monster.life <= 0 || monster.removed ? kDeadMode : kLivingMode;
  unit.kind_flags = static_cast<std::uint32_t>(
      rules::unit_kind_code(static_cast<std::int32_t>(monster.rank), held ? 1 : 0));
  unit.present = static_cast<std::uint8_t>(monster.is_active());
  unit.busy = static_cast<std::uint8_t>(monster.busy());
  unit.marked = static_cast<std::uint8_t>(monster.attached);
  return row->may_switch_side(unit);
}

}  // namespace krv::game
