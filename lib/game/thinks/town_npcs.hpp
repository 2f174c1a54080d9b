// The town NPCs' step: walking their paths, idle and skill animations, fighters' strikes,
// facing a nearby hero and asking their step rule what to do next.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/thinks/npc_steps.hpp"

namespace krv::game {

struct GameData;

// The moving part of one town NPC, at the index of its unit in the level's unit list. Its next
// decision is the motion's wander tick, its generator the motion's.
struct NpcMotion {
  Motion motion;
  bool started = false;
  std::string_view mode;  // empty: no mode
  bool hold = false;
  bool seeded = false;
  bool listed = false;
  std::int32_t attack_target = -1;  // monster unit id
  std::uint8_t flag = 0;
  rules::NpcStepState step;

  friend bool operator==(const NpcMotion&, const NpcMotion&) = default;
};

// One NPC strike: the NPC, the struck monster and where it stood (tiles).
struct NpcStrike {
  std::int32_t npc = 0;
  std::int32_t monster_id = -1;
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const NpcStrike&, const NpcStrike&) = default;
};

// One motion per unit of the level, placed at the unit's position.
std::vector<NpcMotion> make_npc_motions(const Level& level);

// Advances every town NPC of the level by one step; always 0. Listed indexes of -1 are unused;
// partners holds per NPC the sub-tile of its partner unit, when one is listed for it.
std::int32_t town_npc_tick(const GameData& game, Level& level, std::vector<NpcMotion>& motions,
                           const std::array<std::int32_t, 3>& listed, std::uint32_t tick,
                           std::int32_t unused, const Crowd& crowd,
                           std::span<const std::optional<SubtilePoint>> partners, bool night,
                           std::span<const Monster> monsters, std::optional<TileSpot> hero,
                           std::vector<NpcStrike>* strikes);

}  // namespace krv::game
