// Sample installation files of the game data: the language byte and the three string tables.
#include "support/sample_install.hpp"
#include "support/tbl_writer.hpp"

namespace krv::test {

void add_sample_game_data(SampleFiles& files) {
  files.data.push_back({"data\\local\\use", {0}});
  files.data.push_back(
      {"data\\local\\LNG\\ENG\\string.tbl", tbl_bytes({{0, "Rogue Encampment", "Rogue Encampment"},
                                                       {1, "Ashen Moor", "Ashen Moor"},
                                                       {2, "Cold Plains", "Cold Plains"}})});
  files.patch.push_back({"data\\local\\LNG\\ENG\\patchstring.tbl",
                         tbl_bytes({{0, "Cold Plains", "Cold Plains (patched)"}})});
  files.exp.push_back({"data\\local\\LNG\\ENG\\expansionstring.tbl",
                       tbl_bytes({{0, "Velmoor", "Velmoor"}, {1, "Ashen Moor", ""}})});
}

}  // namespace krv::test
