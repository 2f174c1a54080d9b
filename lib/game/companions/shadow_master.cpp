// The shadow master's picture of the fight around it, its seven callbacks and its think.
#include "game/companions/shadow_master.hpp"

#include <algorithm>
#include <string>

#include "game/companions/minion_tests.hpp"
#include "game/companions/movement_paths.hpp"
#include "game/companions/pet_lines.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

// The skill's element as the picture codes it: 0 none, 1 fire, 2 ltng, 3 mag, 4 cold, 5 pois,
// 6 stun; the skill table holds fire, ltng, cold, pois, mag, stun as 0-5.
std::int32_t shadow_element(std::int32_t e_type) {
  static constexpr std::int32_t kCodes[6] = {1, 2, 4, 5, 3, 6};
  return e_type >= 0 && e_type < 6 ? kCodes[e_type] : 0;
}

bool monster_alive(const Monster& m) { return m.life > 0 && !m.removed; }

std::int32_t entity_of_monster(const std::vector<std::int32_t>& entity_monsters,
                               std::int32_t monster) {
  if (monster < 0) return -1;
  const auto it = std::find(entity_monsters.begin(), entity_monsters.end(), monster);
  return it == entity_monsters.end() ? -1 : static_cast<std::int32_t>(it - entity_monsters.begin());
}

std::int32_t base_class_of(const GameData& game, std::int32_t class_id) {
  const MonStatsRow* row = class_row(game, class_id);
  return row != nullptr && row->base_id >= 0 ? row->base_id : class_id;
}

ShadowEntity monster_entity(const ShadowMasterCall& call, std::size_t index) {
  const GameData& game = *call.fight.game;
  const Monster& m = call.fight.monsters[index];
  const MonStatsRow* row = class_row(game, m.class_id);
  const std::int32_t size_x = row != nullptr ? row->size_x : 0;
  const std::int32_t difficulty = std::clamp(call.difficulty, 0, 2);
  ShadowEntity e;
  e.kind = 1;
  e.x = m.motion.x >> 16;
  e.y = m.motion.y >> 16;
  e.alive = monster_alive(m) ? 1 : 0;
  e.dead = e.alive != 0 ? 0 : 1;
  e.hostile = m.side == 0 ? 1 : 0;
  const std::int32_t reach = call.row != nullptr ? call.row->melee_rng : 0;
  e.in_reach =
      rules::unit_distance(e.x - call.x, e.y - call.y, call.size, size_x) <= std::int64_t{reach} + 1
          ? 1
          : 0;
  const bool ranked = m.rank == MonsterRank::kChampion || m.rank == MonsterRank::kUnique ||
                      m.rank == MonsterRank::kSuperUnique;
  e.special =
      is_special_target(true, e.dead != 0, is_npc_class(game, m), row != nullptr && row->killable,
                        row != nullptr && row->boss, row != nullptr && row->archevil, ranked)
          ? 1
          : 0;
  e.blocked = minion_line_blocked(call.x, call.y, call.size, e.x, e.y, size_x, call.fight) ? 1 : 0;
  e.drain = row != nullptr ? row->difficulty[static_cast<std::size_t>(difficulty)].drain : 0;
  e.base_class = base_class_of(game, m.class_id);
  const rules::DefenseValues stats = call.fight.monster_stats(index, true, 0);
  // The picture orders them damage, fire, lightning, magic, cold, poison.
  e.resist = {stats.resist[0], stats.resist[2], stats.resist[3],
              stats.resist[1], stats.resist[4], stats.resist[5]};
  return e;
}

void add_skill_node(const GameData& game, std::map<std::int32_t, ShadowSkill>& map,
                    const rules::Skill& row) {
  ShadowSkill& n = map.try_emplace(row.id).first->second;
  n.skill = row.id;
  n.aitype = row.aitype;
  n.aibonus = row.aibonus;
  n.reqlevel = row.reqlevel;
  n.element = shadow_element(row.e_type);
  n.aura_tag = row.aurastate.empty() ? 0 : row.id + 1000;
  n.target_tag = row.auratargetstate.empty() ? 0 : row.id + 2000;
  n.progressive = row.progressive ? 1 : 0;
  n.no_missile = row.srvmissile.empty() ? -1 : 0;
  n.no_missile_a = row.srvmissilea.empty() ? -1 : 0;
  const auto& names = game.skills.calc_names.missile_index;
  const auto found = names.find(row.srvmissilea);
  n.missile_value = found == names.end() ? -1 : found->second;
  n.melee_kind = row.srvdofunc == 19 ? 1 : 0;
}

}  // namespace

std::int32_t squared_distance_to(const ShadowEntity& a, const ShadowEntity& b) {
  const std::uint32_t dy = static_cast<std::uint32_t>(a.y) - static_cast<std::uint32_t>(b.y);
  const std::uint32_t dx = static_cast<std::uint32_t>(a.x) - static_cast<std::uint32_t>(b.x);
  return static_cast<std::int32_t>(dy * dy + dx * dx);
}

NeighbourSummary neighbour_summary(const std::vector<ShadowEntity>& entities, std::int32_t self,
                                   std::int32_t hero) {
  NeighbourSummary s;
  const auto count = static_cast<std::int32_t>(entities.size());
  if (self < 0 || self >= count) return s;
  const bool has_hero = hero >= 0 && hero < count;
  for (std::int32_t i = 0; i < count; ++i) {
    if (i == self) continue;
    const ShadowEntity& e = entities[static_cast<std::size_t>(i)];
    if (e.dead != 0) continue;
    if (e.kind == 1 && e.is_minion != 0 && e.base_class >= 410 && e.base_class <= 416 &&
        e.base_class != 414) {
      ++s.special_minions;
      continue;
    }
    if (e.alive == 0 || e.hostile == 0) continue;
    if (has_hero) {
      const std::int32_t h = squared_distance_to(e, entities[static_cast<std::size_t>(hero)]);
      if (h <= 100) ++s.hero_close_count;
      if (h < s.hero_nearest_sq) {
        s.hero_nearest_sq = h;
        s.hero_nearest = i;
      }
    }
    const std::int32_t d = squared_distance_to(e, entities[static_cast<std::size_t>(self)]);
    if (d > 1024) continue;
    ++s.near_count;
    if (d <= 100) ++s.close_count;
    if (d < s.nearest_sq) {
      s.nearest_sq = d;
      s.nearest = i;
    }
    if (e.special != 0) s.last_special = i;
  }
  return s;
}

void shadow_decide(const ShadowWorld& world, rules::Rng& /*rng*/,
                   std::array<std::int32_t, 3>& /*memory*/, const ShadowCallbacks& callbacks) {
  // The plain rule: strike the target (its own, else the nearest foe) when in reach, else chase
  // it, else keep up with the hero, else wait.
  std::int32_t target = world.entities.empty() ? -1 : world.entities.front().target;
  if (target < 0) target = world.nearest_entity;
  const bool usable = target >= 0 && static_cast<std::size_t>(target) < world.entities.size() &&
                      world.entities[static_cast<std::size_t>(target)].alive != 0 &&
                      world.entities[static_cast<std::size_t>(target)].hostile != 0;
  if (usable) {
    if (target == world.nearest_entity && world.nearest_in_reach != 0 && callbacks.use_skill &&
        callbacks.use_skill(4, 0, target))
      return;
    if (callbacks.chase && callbacks.chase(target)) return;
  }
  if (callbacks.follow && callbacks.follow(usable ? target : -1, false)) return;
  if (callbacks.idle) callbacks.idle(10);
}

ShadowWorld shadow_world(ShadowMasterCall& call, std::vector<std::int32_t>& entity_monsters) {
  ShadowWorld world;
  entity_monsters.assign(1, -1);
  ShadowEntity self;
  self.kind = 1;
  self.x = call.x;
  self.y = call.y;
  self.alive = 1;
  self.base_class = -1;
  world.entities.push_back(self);
  Fight& fight = call.fight;
  const Level* level = fight.level();
  if (level == nullptr || fight.game == nullptr) return world;
  const GameData& game = *fight.game;
  Fight::Hero::Pet& pet = call.minion;

  std::vector<std::int32_t> rooms;
  const auto at = unit_position(pet.monster.motion);
  for (const LevelRoomIndex& entry : rooms_around(game, *level, at[0], at[1]))
    if (entry.first == level) rooms.push_back(entry.second);
  fight.update_rooms();

  // The unit list: monsters, the hero, then the hero's other minions on this level.
  struct Unit {
    std::int32_t kind;  // 0 monster, 1 hero, 2 another minion
    std::size_t index;
  };
  std::vector<StampedRoomEntry> entries;
  std::vector<Unit> units;
  const auto room_of = [&](const Motion& m) {
    const auto p = unit_position(m);
    return room_index_at(*level, p[0], p[1]);
  };
  for (std::size_t i = 0; i < fight.monsters.size(); ++i) {
    const Monster& m = fight.monsters[i];
    const bool listed = (m.life >= 1 && !m.removed) || m.mode == "DT";
    entries.push_back({room_of(m.motion), listed, m.motion.room_sequence});
    units.push_back({0, i});
  }
  Fight::Hero* hero = fight.current_hero;
  if (hero != nullptr) {
    entries.push_back({room_of(hero->motion), true, hero->motion.room_sequence});
    units.push_back({1, 0});
    for (std::size_t i = 0; i < hero->pets.size(); ++i) {
      const Fight::Hero::Pet& other = hero->pets[i];
      if (&other == &pet || !monster_alive(other.monster) || other.level != level) continue;
      entries.push_back({room_of(other.monster.motion), true, other.monster.motion.room_sequence});
      units.push_back({2, i});
    }
  }
  for (const std::int32_t pick : units_in_rooms(rooms, entries)) {
    if (pick < 0 || static_cast<std::size_t>(pick) >= units.size()) continue;
    const Unit& u = units[static_cast<std::size_t>(pick)];
    if (u.kind == 0) {
      world.entities.push_back(monster_entity(call, u.index));
      entity_monsters.push_back(static_cast<std::int32_t>(u.index));
    } else if (u.kind == 1) {
      world.hero_entity = static_cast<std::int32_t>(world.entities.size());
      ShadowEntity e;
      e.x = hero->motion.x >> 16;
      e.y = hero->motion.y >> 16;
      world.entities.push_back(e);
      entity_monsters.push_back(-1);
    } else {
      const Monster& m = hero->pets[u.index].monster;
      ShadowEntity e;
      e.kind = 1;
      e.x = m.motion.x >> 16;
      e.y = m.motion.y >> 16;
      e.is_minion = 1;
      e.base_class = base_class_of(game, m.class_id);
      world.entities.push_back(e);
      entity_monsters.push_back(-2);
    }
  }
  if (world.hero_entity < 0 && hero != nullptr) {
    world.hero_entity = static_cast<std::int32_t>(world.entities.size());
    ShadowEntity e;
    e.x = hero->motion.x >> 16;
    e.y = hero->motion.y >> 16;
    world.entities.push_back(e);
    entity_monsters.push_back(-1);
  }

  ShadowEntity& first = world.entities.front();
  first.hero = world.hero_entity;
  if (pet.target >= 0 && static_cast<std::size_t>(pet.target) < fight.monsters.size() &&
      monster_alive(fight.monsters[static_cast<std::size_t>(pet.target)]))
    first.target = entity_of_monster(entity_monsters, pet.target);
  if (world.hero_entity >= 0 && hero != nullptr)
    world.entities[static_cast<std::size_t>(world.hero_entity)].target =
        entity_of_monster(entity_monsters, hero->target_index);

  world.nearest_entity = entity_of_monster(entity_monsters, call.nearest);
  world.nearest_distance = call.in.nearest_distance_b;
  world.nearest_in_reach = call.in.nearest_in_reach_b;

  world.skills = pet.skills;
  for (const Fight::Hero::PetSkill& s : pet.skills)
    if (const rules::Skill* row = game.skills.get(s.skill))
      add_skill_node(game, world.skill_map, *row);

  for (std::size_t i = 1; i < world.entities.size(); ++i) {
    const std::int32_t index = entity_monsters[i];
    if (index < 0) continue;
    for (const SkillEffect& state : fight.monsters[static_cast<std::size_t>(index)].effect_list()) {
      const rules::Skill* row = game.skills.get(state.skill);
      if (row == nullptr || row->auratargetstate.empty() || call.tick >= state.end_tick) continue;
      for (const auto& [id, node] : world.skill_map) {
        if (node.target_tag <= 0) continue;
        const rules::Skill* own = game.skills.get(id);
        if (own != nullptr && own->auratargetstate == row->auratargetstate)
          world.entities[i].states.push_back(node.target_tag);
      }
    }
  }
  for (const TimedSkill& timed : pet.timed_skills) {
    const auto it = world.skill_map.find(timed.skill);
    if (it != world.skill_map.end() && it->second.aura_tag > 0)
      world.entities.front().states.push_back(it->second.aura_tag);
  }
  for (const Fight::Hero::Pet::RunningAura& aura : pet.running_auras) {
    const auto it = world.skill_map.find(aura.skill);
    if (it == world.skill_map.end() || it->second.aura_tag <= 0) continue;
    world.entities.front().states.push_back(it->second.aura_tag);
    it->second.aura_level = aura.level;
    it->second.running = 1;
  }

  if (call.row != nullptr) {
    for (std::size_t d = 0; d < 3; ++d) {
      world.aip1[d] = call.row->difficulty[d].aip[0];
      world.aip2[d] = call.row->difficulty[d].aip[1];
    }
    world.aip3 =
        call.row->difficulty[static_cast<std::size_t>(std::clamp(call.difficulty, 0, 2))].aip[2];
  }
  world.life_percent = static_cast<std::int32_t>(std::int64_t{pet.monster.life} * 100 /
                                                 std::max(pet.monster.stats.life, 1));
  world.has_aura_choice = pet.chosen_aura >= 0 ? 1 : 0;
  world.in_town = call.in_town ? 1 : 0;
  world.has_auras = pet.running_auras.empty() ? 0 : 1;
  world.summary = neighbour_summary(world.entities, 0, world.hero_entity);
  return world;
}

ShadowCallbacks shadow_callbacks(ShadowMasterCall& call,
                                 const std::vector<std::int32_t>& entity_monsters) {
  const auto monster_of = [&call, &entity_monsters](std::int32_t entity) {
    if (entity < 0 || static_cast<std::size_t>(entity) >= entity_monsters.size()) return -1;
    const std::int32_t m = entity_monsters[static_cast<std::size_t>(entity)];
    return m >= 0 && static_cast<std::size_t>(m) < call.fight.monsters.size() ? m : -1;
  };
  const auto walk = [&call](const MinionWalkRequest& request, std::int32_t kind) {
    if (!call.mover.walk_to(request)) return false;
    call.decision = walk_decision(request, kind);
    return true;
  };
  ShadowCallbacks c;
  c.follow = [&call](std::int32_t entity, bool flag) {
    if (!call.planner.follow(entity < 0 ? 0 : 3, flag, false, 6)) return false;
    call.decision = call.planner.decision;
    return true;
  };
  c.use_skill = [&call, monster_of](std::int32_t mode, std::int32_t skill, std::int32_t entity) {
    call.slots[3] = monster_of(entity);
    MinionDecision d;
    d.kind = 6;
    d.target_slot = call.slots[3] != -1 ? 3 : 0;
    d.skill = skill;
    d.mode_index = mode;
    call.decision = d;
    return true;
  };
  c.chase = [&call, monster_of, walk](std::int32_t entity) {
    call.slots[3] = monster_of(entity);
    if (call.slots[3] == -1) return false;
    return walk(MinionWalkRequest{0, 0, 2, 0, 0, 0, 3}, 5);
  };
  c.walk = [walk](std::int32_t x, std::int32_t y) {
    return walk(MinionWalkRequest{x, y, 2, 15, 0, 8, 0}, 0);
  };
  c.run_to_hero = [walk](std::int32_t) { walk(MinionWalkRequest{0, 0, 15, 0, 0, 0, 2}, 5); };
  c.choose_aura = [&call](std::int32_t value) { call.minion.chosen_aura = value; };
  c.idle = [&call](std::int32_t frames) { call.decision = idle_decision(frames); };
  return c;
}

bool shadow_skill_call(const ShadowWorld& world, const ShadowCallbacks& callbacks,
                       std::int32_t skill, bool flag, std::int32_t entity) {
  if (entity == 0 || (world.hero_entity >= 0 && entity == world.hero_entity)) return false;
  const auto listed =
      std::find_if(world.skills.begin(), world.skills.end(),
                   [skill](const Fight::Hero::PetSkill& s) { return s.skill == skill; });
  if (listed == world.skills.end()) return false;
  if (entity >= 0) {
    const auto e = static_cast<std::size_t>(entity);
    if (e >= world.entities.size() || world.entities[e].alive == 0 || world.in_town != 0) {
      return false;
    }
  }
  if (listed->anim != 1 || flag) {
    return callbacks.use_skill && callbacks.use_skill(listed->monster_mode, skill, entity);
  }
  return callbacks.chase && callbacks.chase(entity);
}

MinionDecision& think_shadow_master(ShadowMasterCall& call) {
  std::vector<std::int32_t> entity_monsters;
  const ShadowWorld world = shadow_world(call, entity_monsters);
  call.decision = MinionDecision{};
  const ShadowCallbacks callbacks = shadow_callbacks(call, entity_monsters);
  shadow_decide(world, call.minion.monster.rng, call.minion.kind_counters, callbacks);
  return call.decision;
}

}  // namespace krv::game
