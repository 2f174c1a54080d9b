// The shadow master's picture of the fight around it, its seven callbacks and its think.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game/companions/minion_planner.hpp"

namespace krv::game {

// One unit of the shadow master's picture.
struct ShadowEntity {
  std::int32_t kind = 0;  // 1 the minion, a monster or another minion; 0 the hero
  std::int32_t x = 0;     // sub-tiles
  std::int32_t y = 0;
  std::uint8_t alive = 0;
  std::uint8_t dead = 0;
  std::uint8_t hostile = 0;
  std::uint8_t in_reach = 0;
  std::uint8_t special = 0;
  std::uint8_t is_minion = 0;
  std::uint8_t blocked = 0;
  std::int32_t target = -1;  // entity index
  std::int32_t hero = -1;    // entity 0 only: the hero's entity
  std::int32_t drain = 0;
  std::int32_t base_class = 0;
  std::vector<std::int32_t> states;      // aura tags id + 1000, target tags id + 2000
  std::array<std::int32_t, 6> resist{};  // damage, fire, lightning, magic, cold, poison

  friend bool operator==(const ShadowEntity&, const ShadowEntity&) = default;
};

// What the picture keeps of one skill of the minion.
struct ShadowSkill {
  std::int32_t skill = 0;
  std::int32_t aitype = 0;
  std::int32_t aibonus = 0;
  std::int32_t reqlevel = 0;
  std::int32_t element = 0;  // 0 none, 1 fire, 2 ltng, 3 mag, 4 cold, 5 pois, 6 stun
  std::int32_t aura_tag = 0;
  std::int32_t target_tag = 0;
  std::int32_t progressive = 0;
  std::int32_t no_missile = -1;
  std::int32_t no_missile_a = -1;
  std::int32_t missile_value = -1;
  std::uint8_t melee_kind = 0;
  std::int32_t aura_level = 0;
  std::uint8_t running = 0;

  friend bool operator==(const ShadowSkill&, const ShadowSkill&) = default;
};

// The counts and nearest hostile units round one entity and round the hero's entity.
struct NeighbourSummary {
  std::int32_t nearest = -1;
  std::int32_t nearest_sq = 2147483647;
  std::int32_t close_count = 0;
  std::int32_t hero_nearest = -1;
  std::int32_t hero_nearest_sq = 2147483647;
  std::int32_t hero_close_count = 0;
  std::int32_t near_count = 0;
  std::int32_t special_minions = 0;
  std::int32_t last_special = -1;

  friend bool operator==(const NeighbourSummary&, const NeighbourSummary&) = default;
};

// The shadow master's picture.
struct ShadowWorld {
  std::vector<ShadowEntity> entities;
  std::int32_t hero_entity = -1;
  std::int32_t nearest_entity = -1;
  std::int32_t nearest_distance = 0;
  std::uint8_t nearest_in_reach = 0;
  std::uint8_t spare_flag = 1;
  std::vector<Fight::Hero::PetSkill> skills;
  std::map<std::int32_t, ShadowSkill> skill_map;
  std::vector<std::int32_t> scratch;
  std::array<std::int32_t, 3> aip1{};
  std::array<std::int32_t, 3> aip2{};
  std::int32_t aip3 = 0;
  NeighbourSummary summary;
  std::int32_t life_percent = 100;
  std::uint8_t has_aura_choice = 0;
  std::uint8_t spare = 0;
  std::uint8_t in_town = 0;
  std::uint8_t has_auras = 0;
};

// (a.y - b.y)^2 + (a.x - b.x)^2, wrapping at 32 bits.
std::int32_t squared_distance_to(const ShadowEntity& a, const ShadowEntity& b);
// The summary for entity self and the hero's entity (-1 none).
NeighbourSummary neighbour_summary(const std::vector<ShadowEntity>& entities, std::int32_t self,
                                   std::int32_t hero);

// How a shadow master's choice becomes a decision: follow (entity, flag) -> decided; skill
// (mode index, skill id, entity); chase (entity) -> a path found; walk (x, y) -> a path found;
// run to the hero (ignored value); choose an aura (value); idle (frames).
struct ShadowCallbacks {
  std::function<bool(std::int32_t, bool)> follow;
  std::function<bool(std::int32_t, std::int32_t, std::int32_t)> use_skill;
  std::function<bool(std::int32_t)> chase;
  std::function<bool(std::int32_t, std::int32_t)> walk;
  std::function<void(std::int32_t)> run_to_hero;
  std::function<void(std::int32_t)> choose_aura;
  std::function<void(std::int32_t)> idle;
};

// Chooses the shadow master's action from the picture through the callbacks.
void shadow_decide(const ShadowWorld& world, rules::Rng& rng, std::array<std::int32_t, 3>& memory,
                   const ShadowCallbacks& callbacks);

// What the general minion turn hands the shadow master's think.
struct ShadowMasterCall {
  std::int32_t x = 0;  // the minion's sub-tile
  std::int32_t y = 0;
  std::int32_t size = 1;
  Fight& fight;
  Fight::Hero::Pet& minion;
  const MonStatsRow* row = nullptr;
  std::int32_t difficulty = 0;
  std::int32_t nearest = -1;  // monster index of the nearest foe
  const MinionThinkIn& in;
  std::uint32_t tick = 0;
  bool in_town = false;
  std::array<std::int32_t, 6>& slots;
  MinionPlanner& planner;
  MinionMover& mover;
  MinionDecision decision;
};

// The picture of the call; entity_monsters gets the monster index of each entity (-1 the minion
// and the hero, -2 another minion).
ShadowWorld shadow_world(ShadowMasterCall& call, std::vector<std::int32_t>& entity_monsters);
// The callbacks over the call's decision, slots, planner and mover.
ShadowCallbacks shadow_callbacks(ShadowMasterCall& call,
                                 const std::vector<std::int32_t>& entity_monsters);
// Uses a skill of the picture's list on an entity (negative: none) through the callbacks: never
// on the minion itself or the hero, nor on a dead entity or in a town; a melee skill (range
// kind 1) chases the entity instead unless the flag asks for the skill itself.
bool shadow_skill_call(const ShadowWorld& world, const ShadowCallbacks& callbacks,
                       std::int32_t skill, bool flag, std::int32_t entity);
// Builds the picture and lets the decider choose; the decision lives in the call.
MinionDecision& think_shadow_master(ShadowMasterCall& call);

}  // namespace krv::game
