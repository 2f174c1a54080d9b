// The game's archive list, what a folder lacks of it and what it holds that is no archive.
#include "common/install/archives.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/install_fixtures.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::test::TempDir;
using krv::test::write_file;
using krv::test::mpq_stub_bytes;

// A real archive with a few files, as the game's would be.
std::string written_archive() {
  TempDir dir;
  const fs::path path = dir / "real.mpq";
  std::vector<krv::test::MpqEntry> entries;
  for (int i = 0; i < 8; ++i) {
    entries.push_back({"data\\file" + std::to_string(i) + ".txt",
                       krv::test::to_bytes(std::string(3000, static_cast<char>('a' + i)))});
  }
  krv::test::write_mpq(path, entries);
  return krv::test::read_file(path);
}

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
    for (const std::string& file : c.files) write_file(folder / file, mpq_stub_bytes());
    EXPECT_EQ(krv::install::required_archive_faults(folder).missing, c.missing);
  }
}

// Only the name is there: an archive that would not open is named apart from a missing one. It is
// judged by its header and the bounds of its tables, as the archive layer judges it first.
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
  const std::string real = written_archive();
  std::string tables_past_the_end = mpq_stub_bytes();
  tables_past_the_end[24] = 8;  // eight hash entries where the file holds four
  // clang-format off
  const Case kCases[] = {
      {"an archive", char_file(real), {}, {}},
      {"the smallest archive", char_file(mpq_stub_bytes()), {}, {}},
      {"an archive after 512 bytes of something else", char_file(std::string(512, 'x') + real), {}, {}},
      {"an archive cut to half its size", char_file(real.substr(0, real.size() / 2)), {}, {"k7char.mpq"}},
      {"only the signature", char_file(std::string("MPQ\x1A", 4)), {}, {"k7char.mpq"}},
      {"a header cut short", char_file(mpq_stub_bytes().substr(0, 31)), {}, {"k7char.mpq"}},
      {"tables past the end", char_file(tables_past_the_end), {}, {"k7char.mpq"}},
      {"an archive not at a 512-byte step", char_file(std::string(100, 'x') + real), {}, {"k7char.mpq"}},
      {"a user-data header first", char_file(std::string("MPQ\x1B", 4) + real.substr(4)), {}, {"k7char.mpq"}},
      {"an empty file", char_file(""), {}, {"k7char.mpq"}},
      {"cut short in the signature", char_file("MPQ"), {}, {"k7char.mpq"}},
      {"another kind of file", char_file("PK\x03\x04 not an archive"), {}, {"k7char.mpq"}},
      {"empty, in capitals", [](const fs::path& f) { write_file(f / "K7CHAR.MPQ", ""); }, {}, {"k7char.mpq"}},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "k7char.mpq"); }, {}, {"k7char.mpq"}},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink(f / "gone.mpq", f / "k7char.mpq"); },
       {}, {"k7char.mpq"}},
      {"a link to an archive",
       [](const fs::path& f) {
         write_file(f / "real.mpq", mpq_stub_bytes());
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
    write_file(folder / "k7data.mpq", mpq_stub_bytes());
    write_file(folder / "k7exp.mpq", mpq_stub_bytes());
    c.make(folder);
    const krv::install::RequiredArchiveFaults faults =
        krv::install::required_archive_faults(folder);
    EXPECT_EQ(faults.missing, c.missing);
    EXPECT_EQ(faults.unopenable, c.unopenable);
  }
}

// An install's own patch_k7.mpq is loaded with the required archives, so one that would not open
// is named after them; the folder's archives are judged as above.
TEST(RequiredArchiveFaults, NamesTheInstallsOwnPatchArchiveThatWouldNotOpen) {
  struct Case {
    const char* name;
    std::optional<std::string> patch;  // the patch archive's bytes; none: the install has none
    std::vector<std::string_view> unopenable;
  };
  const Case kCases[] = {
      {"no patch archive", std::nullopt, {"k7exp.mpq"}},
      {"a sound one", mpq_stub_bytes(), {"k7exp.mpq"}},
      {"an empty one", "", {"k7exp.mpq", "patch_k7.mpq"}},
      {"only the signature", "MPQ\x1A", {"k7exp.mpq", "patch_k7.mpq"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    krv::install::Install install;
    install.folder = dir / "game";
    write_file(install.folder / "k7data.mpq", mpq_stub_bytes());
    write_file(install.folder / "k7exp.mpq", "");
    // Named as the install found it, in whatever letter case.
    if (c.patch) install.patch_mpq = write_file(install.folder / "Patch_K7.MPQ", *c.patch);
    const krv::install::RequiredArchiveFaults faults =
        krv::install::required_archive_faults(install);
    EXPECT_EQ(faults.missing, std::vector<std::string_view>{"k7char.mpq"});
    EXPECT_EQ(faults.unopenable, c.unopenable);
  }
}

}  // namespace
