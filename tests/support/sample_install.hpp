// The generated sample installation: small synthetic archives that the programs run on.
#pragma once

#include <filesystem>
#include <vector>

#include "support/mpq_writer.hpp"

namespace krv::test {

// The contents of each archive of the sample; every subsystem adds what it reads.
struct SampleFiles {
  std::vector<MpqEntry> data;   // k7data.mpq
  std::vector<MpqEntry> exp;    // k7exp.mpq
  std::vector<MpqEntry> chr;    // k7char.mpq
  std::vector<MpqEntry> patch;  // patch_k7.mpq
};

// Each contribution lives in its own file, owned by the subsystem that reads it.
void add_sample_base_files(SampleFiles& files);  // sample_base.cpp
void add_sample_game_data(SampleFiles& files);   // sample_game_data.cpp
void add_sample_monsters(SampleFiles& files);    // sample_monsters.cpp
// The sample's MonUMod table alone, the fixture of the unique-mod rules.
MpqEntry sample_mon_umod_table();                       // sample_monsters.cpp
void add_sample_objects(SampleFiles& files);            // sample_objects.cpp
void add_sample_level_tables(SampleFiles& files);       // sample_level_tables.cpp
void add_sample_maze_files(SampleFiles& files);         // sample_mazes.cpp
void add_sample_outdoor_files(SampleFiles& files);      // sample_outdoor.cpp
void add_sample_outdoor_act_files(SampleFiles& files);  // sample_outdoor_acts.cpp
void add_sample_tile_files(SampleFiles& files);         // sample_tiles.cpp
void add_sample_item_tables(SampleFiles& files);        // sample_item_tables.cpp
// Last: it adds ItemStatCost and weapons only when no one else did.
void add_sample_skills(SampleFiles& files);  // sample_skills.cpp
// Last: it adds rows to the tables of the others.
void add_sample_town_files(SampleFiles& files);  // sample_town.cpp
// Rows of the item tables the game dump reads.
void add_sample_game_dump_rows(SampleFiles& files);  // sample_game_dump.cpp

SampleFiles sample_files();
// Writes "k7data.mpq", "k7exp.mpq", "k7char.mpq" and "patch_k7.mpq" into the folder.
void write_sample_install(const std::filesystem::path& dir);
// The same with the caller's (changed) files.
void write_sample_install(const std::filesystem::path& dir, const SampleFiles& files);

}  // namespace krv::test
