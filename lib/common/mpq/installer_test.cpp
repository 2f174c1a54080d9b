// Patch installer: the header, "patch.lst" and the reads of an installer layer.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"
#include "support/delta_encoder.hpp"
#include "support/installer_writer.hpp"
#include "support/temp_dir.hpp"

namespace krv::mpq {
namespace {

using test::to_bytes;

std::map<std::string, std::string> sorted(const std::unordered_map<std::string, std::string>& m) {
  return {m.begin(), m.end()};
}

TEST(ParseInstallerHeader, ReadsTheFields) {
  Bytes header = test::delta_file({0x11223344, 0x55, 0x66, 7, 24}, {}, {});
  header.resize(24);
  const auto h = parse_installer_header(header);
  ASSERT_TRUE(h.has_value());
  EXPECT_FALSE(h->whole_file);
  EXPECT_EQ(h->base_crc, 0x11223344u);
  EXPECT_EQ(h->base_size, 0x55u);
  EXPECT_EQ(h->length, 0x66u);
  EXPECT_TRUE(parse_installer_header(test::whole_file_entry(to_bytes("x")))->whole_file);

  Bytes short_header(header.begin(), header.end() - 1);
  Bytes wrong_size = header;
  wrong_size[0] = 25;
  EXPECT_FALSE(parse_installer_header(short_header).has_value());
  EXPECT_FALSE(parse_installer_header(wrong_size).has_value());
}

TEST(OpenPatchInstaller, ParsesThePatchList) {
  struct Case {
    const char* name;
    std::string list;
    std::map<std::string, std::string> want;
  };
  const std::map<std::string, std::string> two = {{"data\\a.txt", "A.dat"},
                                                  {"data\\b.txt", "B.dat"}};
  const Case kCases[] = {
      {"LF ends", "data\\a.txt;A.dat\ndata\\b.txt;B.dat\n", two},
      {"CR LF ends, last line open", "data\\a.txt;A.dat\r\ndata\\b.txt;B.dat", two},
      {"capitals, slashes, third field", "Data/A.TXT;A.dat;1;x\ndata/B.txt;B.dat;", two},
      {"first line wins", "data\\a.txt;A.dat\nDATA\\A.TXT;other\ndata\\b.txt;B.dat\n", two},
      {"unusable lines skipped", "\n\nno separator\r\n\r\ndata\\a.txt;A.dat\ndata\\b.txt;B.dat\n",
       two},
      {"nothing usable", "just text\n\n", {}},
  };
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "ASHPatch_114d.exe";
    test::write_installer_archive(path, {{"patch.lst", to_bytes(c.list)}});
    const Archive archive = open_patch_installer(path);
    EXPECT_EQ(sorted(archive.entries()), c.want);
    EXPECT_EQ(archive.is_installer(), !c.want.empty());
  }
}

TEST(OpenPatchInstaller, RefusesWhatIsNotAnInstaller) {
  test::TempDir dir;
  const auto no_list = dir / "plain.exe";
  test::write_installer_archive(no_list, {{"data\\a.txt", to_bytes("a")}});
  const auto missing = dir / "missing.exe";
  const auto stub_only = test::write_file(dir / "stub.exe", std::string(2048, 'M'));
  struct Case {
    std::filesystem::path path;
    std::string want;
  };
  const Case kCases[] = {
      {no_list, "not a patch installer: " + no_list.string()},
      {missing, "MPQ open failed: " + missing.string()},
      {stub_only, "MPQ open failed: " + stub_only.string()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path.string());
    try {
      open_patch_installer(c.path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.want);
    }
  }
}

TEST(OpenPatchInstaller, ReadsWholeFileEntriesOnly) {
  test::TempDir dir;
  Bytes longer = test::whole_file_entry(to_bytes("exact"));
  longer.insert(longer.end(), {'t', 'a', 'i', 'l'});
  Bytes short_whole = test::whole_file_entry(to_bytes("cut"));
  short_whole.pop_back();
  const Bytes delta = test::encode_delta(to_bytes("old"), to_bytes("new"));
  const auto path = test::installer_with(
      dir / "p.exe", {{"data\\whole.txt", "w", test::whole_file_entry(to_bytes("whole"))},
                      {"data\\longer.txt", "l", longer},
                      {"data\\short.txt", "s", short_whole},
                      {"data\\tiny.txt", "t", Bytes(23, 1)},
                      {"data\\delta.txt", "d", delta}});
  const Archive archive = open_patch_installer(path);
  struct Case {
    const char* name;
    std::optional<Bytes> want;
  };
  const Case kCases[] = {
      {"DATA/WHOLE.TXT", to_bytes("whole")}, {"data\\longer.txt", to_bytes("exact")},
      {"data\\short.txt", std::nullopt},     {"data\\tiny.txt", std::nullopt},
      {"data\\delta.txt", std::nullopt},     {"data\\unlisted.txt", std::nullopt},
      {"patch.lst", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(archive.read(c.name), c.want);
  }
  EXPECT_TRUE(archive.has_entry("Data/Delta.txt"));
  EXPECT_FALSE(archive.has_entry("data\\unlisted.txt"));
  EXPECT_EQ(archive.read_entry("data/delta.txt"), delta);
  EXPECT_EQ(archive.read_entry("data\\unlisted.txt"), std::nullopt);
}

}  // namespace
}  // namespace krv::mpq
