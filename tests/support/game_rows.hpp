// A game data record made in memory from the rows a population test needs, without an
// installation: the objects and Levels tables of a level builder and MonStats rows.
#pragma once

#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/records.hpp"

namespace krv::test {

struct GameRows {
  // Tab-separated text tables, header line first (make_tsv's output fits); empty: no rows.
  std::string objects;
  std::string levels;
  // By monster class. Their `id` texts are what the Levels mon/nmon/umon cells name.
  std::vector<game::MonStatsRow> mon_stats;
};

// The game data the loaders would make of these rows:
// - a level builder holding both tables, the objects rows indexed by their "Id" text;
// - object_subclasses from the objects' SubClass column;
// - level_monsters and level_monster_levels from the Levels rows;
// - mon_stats with mon_stats_ids (first id wins), one default look per class, no class an NPC,
//   no MonEquip row; monster id k names class k, rows whose id is "Expansion" taking no id.
// Everything else stays as a default GameData has it; tests set what else they need (the
// current level, super_uniques, mon_umods, mon_equip, object_groups, ...) afterwards.
game::GameData game_data_with(const GameRows& rows);

}  // namespace krv::test
