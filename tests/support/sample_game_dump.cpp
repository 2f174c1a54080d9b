// Sample rows the game dump reads beyond the other contributions: the act-1 chest classes, which
// name sample items, gold with a multiplier and another class.
#include <string>
#include <vector>

#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"

namespace krv::test {

void add_sample_game_dump_rows(SampleFiles& files) {
  // Columns: Treasure Class, group, level, Picks, Unique, Set, Rare, Magic, NoDrop, Item1,
  // Prob1, Item2, Prob2, Item3, Prob3.
  append_sample_table_rows(
      files.data, "TreasureClassEx.txt",
      {{"Act 1 Chest A", "", "", "1", "", "", "", "", "4", "gld,mul=1536", "6", "hp1", "4",
        "Act 1 Junk", "2"},
       {"Act 1 Chest B", "", "", "2", "", "", "", "", "2", "gld", "3", "armo3", "3", "Act 1 Good",
        "2"},
       {"Act 1 Chest C", "", "", "-2", "", "", "", "1024", "", "weap3", "1", "Act 1 Better", "1",
        "", ""}});
}

}  // namespace krv::test
