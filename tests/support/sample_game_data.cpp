// Sample installation files of the game data: the language byte and the three string tables.
#include "support/sample_install.hpp"
#include "support/tbl_writer.hpp"

namespace krv::test {

void add_sample_game_data(SampleFiles& files) {
  files.data.push_back({"data\\local\\use", {0}});
  files.data.push_back(
      {"data\\local\\LNG\\ENG\\string.tbl", tbl_bytes({{0, "Ember Hold", "Ember Hold"},
                                                       {1, "Ashen Moor", "Ashen Moor"},
                                                       {2, "Frost Reach", "Frost Reach"},
                                                       {3, "Husk", "Husk"},
                                                       {4, "Shambler", "Shambling Husk"},
                                                       {5, "Imp", "Imp"},
                                                       {6, "Gravel Jaw", "Gravel Jaw"},
                                                       {7, "Grim", "Grim"},
                                                       {8, "Maw", "Maw"},
                                                       {1721, "UniqueTwo", "%s %s"},
                                                       {1722, "UniqueThree", "%s %s, %s"}})});
  files.patch.push_back({"data\\local\\LNG\\ENG\\patchstring.tbl",
                         tbl_bytes({{0, "Frost Reach", "Frost Reach (patched)"}})});
  files.exp.push_back({"data\\local\\LNG\\ENG\\expansionstring.tbl",
                       tbl_bytes({{0, "Velmoor", "Velmoor"}, {1, "Ashen Moor", ""}})});
}

}  // namespace krv::test
