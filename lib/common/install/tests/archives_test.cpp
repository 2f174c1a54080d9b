// The game's archive list, what a folder lacks of it and what it holds that is no archive.
#include "common/install/archives.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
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
    EXPECT_EQ(krv::install::required_archive_faults(folder).missing, c.missing);
  }
}

// Only the name is there: an archive that does not start as one is named apart from a missing one.
TEST(RequiredArchiveFaults, NamesWhatIsThereButIsNoArchive) {
  using Make = std::function<void(const fs::path& folder)>;
  auto char_file = [](std::string bytes) {
    return [bytes](const fs::path& folder) { write_file(folder / "k7char.mpq", bytes); };
  };
  struct Case {
    const char* name;
    Make make;  // puts k7char.mpq (or what stands in its place) beside good k7data and k7exp
    std::vector<std::string_view> missing;
    std::vector<std::string_view> unopenable;
  };
  // clang-format off
  const Case kCases[] = {
      {"an archive", char_file(std::string("MPQ\x1A", 4) + std::string(28, '\0')), {}, {}},
      {"a user-data header first", char_file("MPQ\x1B"), {}, {}},
      {"an empty file", char_file(""), {}, {"k7char.mpq"}},
      {"cut short in the signature", char_file("MPQ"), {}, {"k7char.mpq"}},
      {"another kind of file", char_file("PK\x03\x04 not an archive"), {}, {"k7char.mpq"}},
      {"empty, in capitals", [](const fs::path& f) { write_file(f / "K7CHAR.MPQ", ""); }, {}, {"k7char.mpq"}},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "k7char.mpq"); }, {}, {"k7char.mpq"}},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink(f / "gone.mpq", f / "k7char.mpq"); },
       {}, {"k7char.mpq"}},
      {"a link to an archive",
       [](const fs::path& f) {
         write_file(f / "real.mpq", "MPQ\x1A");
         fs::create_symlink(f / "real.mpq", f / "k7char.mpq");
       },
       {}, {}},
      // A pipe with no writer would block a read for ever; it is judged without being opened.
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "k7char.mpq").c_str(), 0600), 0); },
       {}, {"k7char.mpq"}},
      {"not there", [](const fs::path&) {}, {"k7char.mpq"}, {}},
      {"k7exp.mpq a folder too",
       [](const fs::path& f) {
         fs::remove(f / "k7exp.mpq");
         fs::create_directories(f / "k7exp.mpq");
         write_file(f / "k7char.mpq", "");
       },
       {}, {"k7exp.mpq", "k7char.mpq"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir / "game";
    write_file(folder / "k7data.mpq", "MPQ\x1A");
    write_file(folder / "k7exp.mpq", "MPQ\x1A");
    c.make(folder);
    const krv::install::RequiredArchiveFaults faults =
        krv::install::required_archive_faults(folder);
    EXPECT_EQ(faults.missing, c.missing);
    EXPECT_EQ(faults.unopenable, c.unopenable);
  }
}

}  // namespace
