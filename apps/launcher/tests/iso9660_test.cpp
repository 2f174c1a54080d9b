// CD image reader: descriptor choice, names, directory walk and its bounds on damaged images.
#include "iso9660.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/iso_builder.hpp"

namespace {

using krv::test::build_iso;
using krv::test::IsoSpec;

std::optional<iso9660::Reader> open_bytes(const std::vector<std::uint8_t>& bytes) {
  auto stream = std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
  return iso9660::Reader::open_stream(std::move(stream));
}

std::vector<std::string> paths(const iso9660::Reader& reader) {
  std::vector<std::string> out;
  for (const auto& e : reader.entries()) out.push_back(e.path + (e.directory ? "/" : ""));
  return out;
}

const IsoSpec kDisc{{{"K7data.mpq", "archive bytes"}, {"Disc Two/Long Readme Name.txt", "hello"}}};

TEST(Iso9660Reader, PrefersJolietNamesAndReadsFileData) {
  auto reader = open_bytes(build_iso(kDisc).bytes);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->joliet());
  EXPECT_EQ(paths(*reader), (std::vector<std::string>{"/K7data.mpq", "/Disc Two/", "/Disc Two/Long Readme Name.txt"}));
  const iso9660::Entry& file = reader->entries()[0];
  std::string data(file.size, '\0');
  ASSERT_TRUE(reader->readSectors(file.extent, file.size, data.data()));
  EXPECT_EQ(data, "archive bytes");
}

TEST(Iso9660Reader, FallsBackToPrimaryNames) {
  struct Case {
    const char* name;
    IsoSpec spec;
    bool damage_escape;
    std::vector<std::string> expected;
  };
  // clang-format off
  const Case kCases[] = {
      {"no Joliet descriptor", {{{"K7data.mpq", "x"}, {"README.", "y"}}, true, false}, false,
       {"/K7DATA.MPQ", "/README"}},
      {"supplementary descriptor without escape", {{{"K7data.mpq", "x"}}}, true, {"/K7DATA.MPQ"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto image = build_iso(c.spec);
    if (c.damage_escape) {
      // The supplementary descriptor follows the primary one at sector 17.
      image.bytes[17 * 2048 + 88] = 0;
    }
    auto reader = open_bytes(image.bytes);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->joliet());
    EXPECT_EQ(paths(*reader), c.expected);
  }
}

TEST(Iso9660Reader, ReadsDescriptorsUpToSector99WithoutTerminator) {
  IsoSpec spec{{{"K7DATA.MPQ", "x"}}};
  spec.terminator = false;
  spec.filler_descriptors = 99 - 17;  // primary 16, Joliet 17, fillers 18..99
  auto reader = open_bytes(build_iso(spec).bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(paths(*reader), std::vector<std::string>{"/K7DATA.MPQ"});
}

TEST(Iso9660Reader, RefusesImagesWithoutUsableDescriptors) {
  auto image = build_iso(kDisc);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> no_magic = image.bytes;
  no_magic[17 * 2048 + 1] = 'X';  // the Joliet descriptor, before the terminator
  std::vector<std::uint8_t> no_root = image.bytes;
  krv::test::put_le32(no_root, 16 * 2048 + 158, 0);
  krv::test::put_le32(no_root, 17 * 2048 + 158, 0);
  const Case kCases[] = {
      {"empty file", {}},
      {"shorter than 17 sectors",
       std::vector<std::uint8_t>(image.bytes.begin(), image.bytes.begin() + 16 * 2048 + 2047)},
      {"descriptor without CD001", no_magic},
      {"no root extent", no_root},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(open_bytes(c.bytes));
  }
  EXPECT_FALSE(iso9660::Reader::open("/nonexistent/disc.iso"));
}

TEST(Iso9660Reader, ContinuesDirectoryAtNextSectorAfterZeroPadding) {
  IsoSpec spec;
  for (int i = 0; i < 40; ++i)
    spec.files.push_back({"K7 archive with a rather long name " + std::to_string(i) + ".mpq", ""});
  const auto image = build_iso(spec);
  auto reader = open_bytes(image.bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->entries().size(), 40u);
  EXPECT_EQ(reader->entries().back().path, "/K7 archive with a rather long name 39.mpq");
}

// A file recorded in several extents lists one entry per record, in record order, under the same
// path; their data read one after the other is the file's.
TEST(Iso9660Reader, ListsEachExtentOfASplitFile) {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  struct Case {
    const char* name;
    IsoSpec spec;
    std::vector<std::string> expected;
  };
  // clang-format off
  const Case kCases[] = {
      {"Joliet", {{{"Disc/K7patch.mpq", data, 2048}, {"K7exp.mpq", "e"}}},
       {"/Disc/", "/Disc/K7patch.mpq", "/Disc/K7patch.mpq", "/Disc/K7patch.mpq", "/K7exp.mpq"}},
      {"primary", {{{"Disc/K7patch.mpq", data, 4096}, {"K7exp.mpq", "e"}}, true, false},
       {"/DISC/", "/DISC/K7PATCH.MPQ", "/DISC/K7PATCH.MPQ", "/K7EXP.MPQ"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto reader = open_bytes(build_iso(c.spec).bytes);
    ASSERT_TRUE(reader);
    ASSERT_EQ(paths(*reader), c.expected);
    std::string joined;
    for (const auto& e : reader->entries()) {
      if (e.path != c.expected[1]) continue;
      std::string part(e.size, '\0');
      ASSERT_TRUE(reader->readSectors(e.extent, e.size, part.data()));
      joined += part;
    }
    EXPECT_EQ(joined, data);
  }
}

TEST(Iso9660Reader, ConvertsUcs2BigEndian) {
  struct Case {
    std::vector<std::uint8_t> in;
    std::string out;
  };
  // clang-format off
  const Case kCases[] = {
      {{0x00, 0x41}, "A"},
      {{0x00, 0xE9}, "\xC3\xA9"},
      {{0x4E, 0x2D}, "\xE4\xB8\xAD"},
      {{0x00, 0x41, 0x00}, "A"},  // a last odd byte is ignored
      {{0xD8, 0x3D}, "\xED\xA0\xBD"},  // a lone surrogate unit is converted by itself
  };
  // clang-format on
  for (const auto& c : kCases) EXPECT_EQ(iso9660::ucs2be_to_utf8(c.in.data(), c.in.size()), c.out);
}

// A damaged or hostile image ends in a bounded list, never a loop, a crash or a read past the end.
TEST(Iso9660Reader, StaysBoundedOnDamagedDirectories) {
  const IsoSpec spec{{{"A/B/K7X.MPQ", "x"}, {"K7Y.MPQ", "y"}}, true, false};
  const auto image = build_iso(spec);
  const std::size_t sub = image.primary_records.at("/A/B");
  const std::size_t file = image.primary_records.at("/K7Y.MPQ");

  struct Case {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    bool byte;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"subfolder pointing back at the root", sub + 2, image.primary_root, false, {"/A/", "/A/B/", "/K7Y.MPQ"}},
      {"huge directory size", sub + 10, 0xFFFFFFFFu, false, {"/A/", "/A/B/", "/K7Y.MPQ"}},
      {"directory extent past the end", sub + 2, 0x7FFFFFFFu, false, {"/A/", "/A/B/", "/K7Y.MPQ"}},
      {"record shorter than its fixed part", file, 20, true, {"/A/", "/A/B/", "/A/B/K7X.MPQ"}},
      {"name longer than its record", file + 32, 200, true, {"/A/", "/A/B/", "/A/B/K7X.MPQ"}},
      {"record running past the directory",
       16 * 2048 + 166,
       static_cast<std::uint32_t>(file - std::size_t{image.primary_root} * 2048 + 40),
       false,
       {"/A/", "/A/B/", "/A/B/K7X.MPQ"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto bytes = image.bytes;
    if (c.byte) {
      bytes[c.offset] = static_cast<std::uint8_t>(c.value);
    } else {
      krv::test::put_le32(bytes, c.offset, c.value);
    }
    auto reader = open_bytes(bytes);
    ASSERT_TRUE(reader);
    EXPECT_EQ(paths(*reader), c.expected);
  }
}

// Each sector opens a folder whose data runs from the next sector to the end, so every folder
// lists again the records of all folders below it, one long name deeper: without a bound the
// path text of a 100 KiB image passes 100 MiB.
TEST(Iso9660Reader, BoundsThePathTextOfOverlappingDirectories) {
  constexpr std::uint32_t kSectors = 40;
  constexpr std::uint32_t kFirst = 18;  // after the primary descriptor and the terminator
  auto image = build_iso(IsoSpec{{{"A", "x"}}, true, false});
  ASSERT_EQ(image.primary_root, kFirst);
  std::vector<std::uint8_t> bytes = image.bytes;
  bytes.assign(std::size_t{kFirst + kSectors} * 2048, 0);
  std::copy(image.bytes.begin(), image.bytes.begin() + kFirst * 2048, bytes.begin());
  krv::test::put_le32(bytes, 16 * 2048 + 166, kSectors * 2048);
  const auto record = [&](std::size_t at, std::uint32_t extent, std::uint32_t size, bool folder,
                          const std::string& name) {
    bytes[at] = static_cast<std::uint8_t>(33 + name.size());
    krv::test::put_le32(bytes, at + 2, extent);
    krv::test::put_le32(bytes, at + 10, size);
    bytes[at + 25] = folder ? 2 : 0;
    bytes[at + 32] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 33));
    return at + 33 + name.size();
  };
  for (std::uint32_t k = 0; k < kSectors; ++k) {
    const std::size_t sector = std::size_t{kFirst + k} * 2048;
    std::size_t at = sector;
    if (k + 1 < kSectors) {
      at = record(at, kFirst + k + 1, (kSectors - k - 1) * 2048, true, std::string(222, 'D'));
    }
    for (int n = 0; at + 34 <= sector + 2048; ++n) {
      at = record(at, 0, 0, false, std::string(1, static_cast<char>('a' + n % 26)));
    }
  }

  auto reader = open_bytes(bytes);
  ASSERT_TRUE(reader);
  std::uint64_t text = 0;
  std::size_t longest = 0;
  for (const auto& e : reader->entries()) {
    text += e.path.size();
    longest = std::max(longest, e.path.size());
  }
  EXPECT_LE(text, iso9660::kMaxPathBytes);
  // The walk went on until the next path would not fit, not further and not much less.
  EXPECT_GT(text + longest, iso9660::kMaxPathBytes);
  EXPECT_EQ(reader->entries()[0].path, "/" + std::string(222, 'D'));
}

TEST(Iso9660Reader, RefusesNamesThatAreNotPlainFileNames) {
  struct Case {
    const char* name;
    std::string replacement;  // four bytes in place of "AB;1"
  };
  const Case kCases[] = {
      {"parent folder", "..;1"}, {"only dots", "...."},  {"control character", "A\x01;1"},
      {"slash", "A/;1"},         {"backslash", "A\\;1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto image = build_iso(IsoSpec{{{"AB", "x"}, {"CD", "y"}}, true, false});
    const std::size_t at = image.primary_records.at("/AB") + 33;
    std::copy(c.replacement.begin(), c.replacement.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    auto reader = open_bytes(image.bytes);
    ASSERT_TRUE(reader);
    EXPECT_EQ(paths(*reader), std::vector<std::string>{"/CD"});
  }
}

TEST(Iso9660Reader, ReportsReadsOutsideTheImage) {
  auto image = build_iso(kDisc);
  const std::uint64_t size = image.bytes.size();
  auto reader = open_bytes(image.bytes);
  ASSERT_TRUE(reader);
  std::vector<char> buffer(4096);
  EXPECT_TRUE(reader->readAt(size - 10, 10, buffer.data()));
  EXPECT_FALSE(reader->readAt(size - 10, 11, buffer.data()));
  EXPECT_FALSE(reader->readSectors(0xFFFFFFFFu, 1, buffer.data()));
  EXPECT_TRUE(reader->readSectors(0, 0, buffer.data()));
}

}  // namespace
