// The game's archive list and what a folder lacks of it.
#include "common/install/archives.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::test::TempDir;
using krv::test::write_file;

TEST(MissingRequiredArchives, NamesWhatTheFolderLacksInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // written into the folder; none: the folder is not there
    std::vector<std::string_view> missing;
  };
  // clang-format off
  const Case kCases[] = {
      {"all three", {"k7data.mpq", "k7exp.mpq", "k7char.mpq"}, {}},
      {"no k7char.mpq", {"k7data.mpq", "k7exp.mpq", "k7sfx.mpq"}, {"k7char.mpq"}},
      {"names in capitals", {"K7DATA.MPQ", "K7Exp.mpq", "K7CHAR.MPQ"}, {}},
      {"a name that only starts alike", {"k7data.mpq", "k7exp.mpq", "k7char.mpq.bak"},
       {"k7char.mpq"}},
      {"only the base data", {"k7data.mpq"}, {"k7exp.mpq", "k7char.mpq"}},
      {"no folder", {}, {"k7data.mpq", "k7exp.mpq", "k7char.mpq"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir / "game";
    for (const std::string& file : c.files) write_file(folder / file, "MPQ\x1A");
    EXPECT_EQ(krv::install::missing_required_archives(folder), c.missing);
  }
}

}  // namespace
