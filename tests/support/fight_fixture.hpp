// A small fight: a level drawn as text, one hero and monsters at its markers, skill rows with
// compiled formulas and hand-made hero animation records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// A skill row with its id, name and function pair; the other columns stay at their defaults.
rules::Skill skill_row(std::int32_t id, std::string_view name, std::int32_t srvstfunc,
                       std::int32_t srvdofunc);

struct FightSetup {
  // 'h' the hero, 'a', 'b', 'c' monsters.
  std::string picture = "....\n.h..\n..a.\n....\n";
  std::int32_t level_id = 2;  // 1 for a town
  std::int32_t hero_class = 0;
  // Item-fixture codes (make_item_tables and add_equipment_rows) with their storage and slot.
  std::vector<game::Item> items;
  // Rows by id; row 0, the plain attack, is added when missing.
  std::vector<rules::Skill> skills;
  // Hero animation records by mode, for the hero's class and default look.
  std::map<std::int32_t, game::CofInfo> hero_cofs;
  std::map<std::string, std::int32_t> sounds;
  std::vector<std::pair<std::string, game::OverlayRow>> overlays;
  std::uint32_t fight_seed = 1;
  std::uint32_t hero_seed = 2;
};

struct FightFixture {
  game::GameData game;
  AsciiLevel level;
  game::Level* level_slot = nullptr;
  rules::Rng rng;
  game::SoundQueue sound_queue;
  game::Fight fight;
  game::Fight::Hero hero;

  // The monster at a marker.
  game::Monster& monster(char marker);
  const std::vector<game::SoundEvent>& events() const { return sound_queue.events; }
  // A formula compiled with the game's calc names; empty on an error.
  rules::CalcProgram formula(std::string_view text) const;
  // Moves the hero to the centre of a sub-tile.
  void place_hero(std::int32_t sx, std::int32_t sy);
};

std::unique_ptr<FightFixture> make_fight(const FightSetup& setup);

}  // namespace krv::test
