// Assembles the sample installation from every subsystem's contribution.
#include "support/sample_install.hpp"

namespace fs = std::filesystem;

namespace krv::test {

SampleFiles sample_files() {
  SampleFiles files;
  add_sample_base_files(files);
  add_sample_game_data(files);
  // Before the level tables, so the fuller monster tables win over their stand-ins.
  add_sample_monsters(files);
  add_sample_objects(files);
  add_sample_level_tables(files);
  add_sample_maze_files(files);
  add_sample_outdoor_files(files);
  add_sample_outdoor_act_files(files);
  add_sample_tile_files(files);
  // Before the skills, which add ItemStatCost and weapons only when these are absent.
  add_sample_item_tables(files);
  add_sample_skills(files);
  add_sample_town_files(files);
  // After the item tables, whose treasure classes it adds to.
  add_sample_game_dump_rows(files);
  return files;
}

void write_sample_install(const fs::path& dir) { write_sample_install(dir, sample_files()); }

void write_sample_install(const fs::path& dir, const SampleFiles& files) {
  fs::create_directories(dir);
  write_mpq(dir / "k7data.mpq", files.data);
  write_mpq(dir / "k7exp.mpq", files.exp);
  write_mpq(dir / "k7char.mpq", files.chr);
  write_mpq(dir / "patch_k7.mpq", files.patch);
}

}  // namespace krv::test
