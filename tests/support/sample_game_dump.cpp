// Sample rows the game dump reads beyond the other contributions: the act-1 chest classes, which
// name sample items, gold with a multiplier and another class; and a boss whose base class is one
// that carries fixed unique mods, at its class number after plain rows that only take up room.
#include <string>
#include <vector>

#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"

namespace krv::test {

void add_sample_game_dump_rows(SampleFiles& files) {
  // Columns: Treasure Class, group, level, Picks, Unique, Set, Rare, Magic, NoDrop, Item1,
  // Prob1, Item2, Prob2, Item3, Prob3.
  append_sample_table_rows(files.data, "TreasureClassEx.txt",
                           {{"Act 1 Chest A", "", "", "1", "", "", "", "", "4", "gld,mul=1536", "6",
                             "hp1", "4", "Act 1 Junk", "2"},
                            {"Act 1 Chest B", "", "", "2", "", "", "", "", "2", "gld", "3", "armo3",
                             "3", "Act 1 Good", "2"},
                            {"Act 1 Chest C", "", "", "-2", "", "", "", "1024", "", "weap3", "1",
                             "Act 1 Better", "1", "", ""}});

  std::vector<SampleRow> rows;
  for (std::int32_t k = kSampleMonsterRowsBeforeBoss; k < kSampleBossClass; ++k) {
    rows.push_back({{"Id", "spare" + std::to_string(k)}});
  }
  const std::string boss = kSampleBossId;
  // clang-format off
  rows.push_back({{"Id", boss}, {"hcIdx", std::to_string(kSampleBossClass)}, {"BaseId", boss},
                  {"MonStatsEx", boss}, {"NameStr", boss}, {"boss", "1"}, {"Level", "4"},
                  {"Level(N)", "32"}, {"Level(H)", "62"}, {"isSpawn", "1"}, {"Rarity", "4"},
                  {"MinGrp", "1"}, {"MaxGrp", "2"}});
  // clang-format on
  add_sample_rows(files.data, "MonStats.txt", rows);
  add_sample_rows(files.data, "MonStats2.txt", {{{"Id", boss}, {"SizeX", "2"}, {"spawnCol", "0"}}});
}

}  // namespace krv::test
