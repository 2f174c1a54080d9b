// A decision's context for driving AI hooks directly: a level drawn as text with rooms, monster
// classes, the monster span with the deciding monster first, the foes, and every slot and input
// the context points to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/think_context.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// Not copyable: the context points into the fixture.
class HookFixture {
 public:
  // An open floor of 8 x 4 tiles (40 x 20 sub-tiles) in two rooms: tiles x 0-3 and x 4-7.
  HookFixture();
  // The given level; add its rooms with add_room before asking for nearby units.
  explicit HookFixture(AsciiLevel level);
  HookFixture(const HookFixture&) = delete;
  HookFixture& operator=(const HookFixture&) = delete;

  // A monster standing on the centre of the sub-tile; the first one added decides. Its index.
  std::size_t add_monster(std::int32_t sx, std::int32_t sy,
                          std::int32_t class_id = 0 /* the plain class */);
  // A dead monster lying in "DD", a corpse that may be raised. Its index.
  std::size_t add_corpse(std::int32_t sx, std::int32_t sy, std::int32_t class_id = 0);
  // A foe on the centre of the sub-tile. Its index.
  std::size_t add_foe(std::int32_t sx, std::int32_t sy);
  // Makes the foe the target (-1 none).
  void target(std::int32_t foe);

  game::Monster& self() { return monsters[self_index]; }
  // A row of the game's class table, grown when needed.
  game::MonStatsRow& row(std::int32_t class_id);

  // The context of one decision: own and target sub-tiles from the units' positions, slots and
  // inputs from the fixture. Take it again after adding units.
  game::ThinkContext context();

  game::GameData game;
  AsciiLevel map;
  game::Crowd crowd;
  std::vector<game::Monster> monsters;
  std::vector<game::Foe> foes;
  std::size_t self_index = 0;
  std::int32_t target_index = -1;

  rules::ThinkIn in;
  rules::Think think;
  std::uint32_t tick = 400;
  std::int32_t frame = 10;
  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  std::int32_t distance = 0;
  bool has_target = false;
  game::Foe* target_foe = nullptr;
  game::Foe* second = nullptr;
  float target_dx = 0.0f;
  float target_dy = 0.0f;
  std::int32_t picked = -1;
  std::int32_t picked2 = -1;
  std::int32_t skill_unit = -1;
  std::int32_t tag_unit = -1;
  std::int32_t skill_x = 0;
  std::int32_t skill_y = 0;
  std::vector<std::int32_t> unit_list;
};

}  // namespace krv::test
