// DS1 reader: version features, the rejections and the cell split.
#include "game/vore/ds1.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/error.hpp"
#include "support/ds1_writer.hpp"
#include "support/peak_memory.hpp"

namespace krv::game {
namespace {

using test::Ds1Fixture;
using test::ds1_bytes;

std::string error_of(const std::vector<std::uint8_t>& bytes) {
  try {
    Ds1 d(bytes);
  } catch (const krv::Error& e) {
    return e.what();
  }
  return "no error";
}

Ds1Fixture fixture(std::uint32_t version, std::uint32_t width = 2, std::uint32_t height = 2) {
  Ds1Fixture d;
  d.version = version;
  d.width = width;
  d.height = height;
  return d;
}

TEST(Ds1Reader, Rejections) {
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string_view want;
  };
  const auto with = [](std::function<void(Ds1Fixture&)> edit) {
    return [edit] {
      Ds1Fixture d = fixture(18);
      edit(d);
      return ds1_bytes(d);
    };
  };
  const auto cut = [](Ds1Fixture d, std::size_t drop) {
    return [d, drop] {
      auto b = ds1_bytes(d);
      b.resize(b.size() - drop);
      return b;
    };
  };
  Ds1Fixture with_object = fixture(18);
  with_object.objects.push_back({1, 2, 3, 4, 5});
  Ds1Fixture with_path = fixture(15);
  with_path.paths.push_back({0, 0, {{1, 2, 3}}, std::nullopt});
  Ds1Fixture tagged = fixture(18);
  tagged.tag_type = 1;

  // clang-format off
  const Case kCases[] = {
      {"3 bytes", [] { return std::vector<std::uint8_t>{18, 0, 0}; }, kDs1ReadPastEnd},
      {"version 41", with([](Ds1Fixture& d) { d.version = 41; }), kDs1BogusVersion},
      {"version -1", with([](Ds1Fixture& d) { d.version = 0xFFFFFFFF; }), kDs1BogusVersion},
      {"width word 1024", with([](Ds1Fixture& d) { d.size_words[0] = 1024; }), kDs1BadWidth},
      {"both bad: width first",
       with([](Ds1Fixture& d) { d.size_words[0] = 0x80000000; d.size_words[1] = 5000; }),
       kDs1BadWidth},
      {"height word 1024", with([](Ds1Fixture& d) { d.size_words[1] = 1024; }), kDs1BadHeight},
      {"file count 65", with([](Ds1Fixture& d) { d.file_count = 65; }), kDs1BogusFileCount},
      {"skip past end", [] {
         auto b = ds1_bytes(fixture(9));
         b.resize(5 * 4 + 4);  // header words and the file count, then 4 of the 8 skipped bytes
         return b;
       }, kDs1SkipPastEnd},
      {"5 walls", with([](Ds1Fixture& d) { d.wall_count = 5; }), kDs1BadWalls},
      {"walls top bit", with([](Ds1Fixture& d) { d.wall_count = 0x80000001; }), kDs1BadWalls},
      {"3 floors", with([](Ds1Fixture& d) { d.floor_count = 3; }), kDs1BadFloors},
      {"version 3", [] {
         Ds1Fixture d = fixture(3);
         d.files = {"x.dt1", "y.dt1"};
         return ds1_bytes(d);
       }, kDs1OldLayers},
      {"layers cut short", cut(fixture(18), 12), kDs1ReadPastEnd},
      {"object count 100001", with([](Ds1Fixture& d) { d.object_count = 100001; }),
       kDs1BogusObjectCount},
      {"object count beyond the bytes", with([](Ds1Fixture& d) { d.object_count = 100000; }),
       kDs1ReadPastEnd},
      {"object cut short", cut(with_object, 8), kDs1ReadPastEnd},
      {"group skip word missing", [tagged] {
         auto b = ds1_bytes(tagged);
         b.resize(b.size() - 10);  // leaves two bytes of the skipped word
         return b;
       }, kDs1SkipPastEnd},
      {"group count missing", [tagged] {
         auto b = ds1_bytes(tagged);
         b.resize(b.size() - 8 + 2);  // skip word whole, two bytes of the count
         return b;
       }, kDs1ReadPastEnd},
      {"group count 100001", [tagged]() mutable {
         tagged.group_count = 100001;
         return ds1_bytes(tagged);
       }, kDs1BogusGroupCount},
      {"path count 100001", [] {
         Ds1Fixture d = fixture(15);
         d.paths.push_back({});
         d.path_count = 100001;
         return ds1_bytes(d);
       }, kDs1BogusPathCount},
      {"path length 10001", [] {
         Ds1Fixture d = fixture(15);
         d.paths.push_back({0, 0, {}, 10001});
         return ds1_bytes(d);
       }, kDs1BogusPathLength},
      {"path header cut", cut(with_path, 12 + 8), kDs1ReadPastEnd},
      {"path node cut", cut(with_path, 4), kDs1ReadPastEnd},
      {"path nodes beyond the bytes", [] {
         Ds1Fixture d = fixture(15);
         d.paths.push_back({0, 0, {}, 10000});
         return ds1_bytes(d);
       }, kDs1ReadPastEnd},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(c.bytes()), c.want);
  }
}

TEST(Ds1Reader, NameWithoutItsZeroByte) {
  Ds1Fixture d = fixture(7);
  d.files = {"abc"};
  auto b = ds1_bytes(d);
  // Version 7: four header words, then "abc\0"; drop from the zero on.
  b.resize(4 * 4 + 3);
  EXPECT_EQ(error_of(b), kDs1ReadPastEnd);
}

TEST(Ds1Reader, HeaderFieldsByVersion) {
  struct Case {
    std::uint32_t version;
    std::uint32_t act_word;  // the act as the fixture gives it (stored minus one)
    std::uint32_t tag_type;
    std::int32_t want_act;
    std::int32_t want_tag_type;
    std::size_t want_floors;
  };
  const Case kCases[] = {
      {4, 5, 1, 0, 0, 1},  {7, 5, 1, 0, 0, 1},  {8, 1, 1, 1, 0, 1},  {8, 3, 1, 3, 0, 1},
      {9, 2, 1, 2, 0, 1},  {10, 2, 7, 2, 7, 1}, {13, 2, 1, 2, 1, 1}, {14, 2, 0, 2, 0, 1},
      {15, 2, 2, 2, 2, 1}, {16, 2, 0, 2, 0, 2}, {40, 5, 0, 5, 0, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version);
    Ds1Fixture d = fixture(c.version, 3, 2);
    d.act = c.act_word;
    d.tag_type = c.tag_type;
    d.files = {"Act1/Tiles/Floor.dt1", ""};
    d.walls = {{0x80F04321}};
    d.orientations = {{0x1234}};
    d.floors.assign(c.want_floors, {0, 7});
    d.shadow = {0, 0, 9};
    d.objects = {{1, 2, 3, 4, 5}};
    const Ds1 got(ds1_bytes(d));
    EXPECT_EQ(got.version, static_cast<std::int32_t>(c.version));
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.height, 2);
    EXPECT_EQ(got.act, c.want_act);
    EXPECT_EQ(got.tag_type, c.want_tag_type);
    EXPECT_EQ(got.files, (std::vector<std::string>{"Act1/Tiles/Floor.dt1", ""}));
    ASSERT_EQ(got.walls.size(), 1u);
    ASSERT_EQ(got.floors.size(), c.want_floors);
    ASSERT_EQ(got.shadows.size(), 1u);
    EXPECT_EQ(got.walls[0].size(), 6u);
    EXPECT_EQ(got.walls[0][0].bits0_7, 0x21);
    EXPECT_EQ(got.walls[0][0].orientation, 0x34);
    EXPECT_EQ(got.walls[0][0].orientation_high, 0x12u);
    EXPECT_EQ(got.floors.back()[1].bits0_7, 7);
    EXPECT_EQ(got.shadows[0][2].bits0_7, 9);
    ASSERT_EQ(got.objects.size(), 1u);
    EXPECT_EQ(got.objects[0].id, 2u);
    EXPECT_EQ(got.objects[0].flags, 5u);
    EXPECT_TRUE(got.groups.empty());
  }
}

TEST(Ds1Reader, SizesAtTheLimit) {
  Ds1Fixture d = fixture(18, 1024, 1);
  const Ds1 got(ds1_bytes(d));
  EXPECT_EQ(got.width, 1024);
  EXPECT_EQ(got.shadows[0].size(), 1024u);
}

TEST(Ds1Reader, TagLayerAndGroupsFollowTheTagType) {
  struct Case {
    const char* name;
    std::uint32_t version;
    std::uint32_t tag_type;
    bool groups;
  };
  const Case kCases[] = {
      {"v12 tag 1: four-word groups", 12, 1, true},
      {"v12 tag 0: no tag layer, no groups", 12, 0, false},
      {"v13 tag 2: five-word groups", 13, 2, true},
      {"v18 tag 2: skip word first", 18, 2, true},
      {"v18 tag 3: no groups", 18, 3, false},
      {"v11 tag 1: too old for tags", 11, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Ds1Fixture d = fixture(c.version);
    d.tag_type = c.tag_type;
    d.tags = {0xDEAD, 0xBEEF, 1, 2};
    d.objects = {{1, 10, 0, 0, 0}};
    d.groups = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    auto bytes = ds1_bytes(d);
    // Bytes after the last item are never read.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    const Ds1 got(bytes);
    ASSERT_EQ(got.objects.size(), 1u);
    EXPECT_EQ(got.objects[0].id, 10u);
    if (!c.groups) {
      EXPECT_TRUE(got.groups.empty());
      continue;
    }
    const std::uint32_t extra0 = c.version >= 13 ? 5 : 0;
    const std::uint32_t extra1 = c.version >= 13 ? 10 : 0;
    EXPECT_EQ(got.groups, (std::vector<Ds1Group>{{1, 2, 3, 4, extra0}, {6, 7, 8, 9, extra1}}));
  }
}

TEST(Ds1Reader, ShortGroupBlockReadsZeros) {
  Ds1Fixture d = fixture(13);
  d.tag_type = 1;
  d.groups = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  const auto whole = ds1_bytes(d);
  struct Case {
    std::size_t drop;
    Ds1Group last;
  };
  const Case kCases[] = {{8, {6, 7, 8, 0, 0}}, {10, {6, 7, 0, 0, 0}}, {19, {0, 0, 0, 0, 0}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.drop);
    auto bytes = whole;
    bytes.resize(bytes.size() - c.drop);
    const Ds1 got(bytes);
    EXPECT_EQ(got.groups, (std::vector<Ds1Group>{{1, 2, 3, 4, 5}, c.last}));
  }
}

TEST(Ds1Reader, GroupCountInAFileThatEndsThere) {
  Ds1Fixture d = fixture(12);
  d.tag_type = 2;
  d.group_count = 3;
  const Ds1 got(ds1_bytes(d));
  EXPECT_EQ(got.groups, (std::vector<Ds1Group>(3)));
}

TEST(Ds1Reader, PathsGoToTheFirstObjectAtTheirSpot) {
  for (const std::uint32_t version : {14u, 15u}) {
    SCOPED_TRACE(version);
    Ds1Fixture d = fixture(version);
    d.objects = {{1, 1, 5, 6, 0}, {1, 2, 5, 6, 0}, {1, 3, 7, 7, 0}};
    d.paths = {
        {5, 6, {{10, 11, 1}, {12, 13, 2}}, std::nullopt},
        {9, 9, {{1, 1, 1}}, std::nullopt},  // no object there: dropped
        {7, 7, {{3, 3, 3}}, std::nullopt},
        {7, 7, {{4, 4, 4}}, std::nullopt},  // replaces the earlier path
    };
    const Ds1 got(ds1_bytes(d));
    const std::uint32_t a = version >= 15 ? 1 : 0;
    const std::uint32_t b = version >= 15 ? 2 : 0;
    const std::uint32_t c = version >= 15 ? 4 : 0;
    EXPECT_EQ(got.objects[0].path, (std::vector<Ds1PathPoint>{{10, 11, a}, {12, 13, b}}));
    EXPECT_TRUE(got.objects[1].path.empty());
    EXPECT_EQ(got.objects[2].path, (std::vector<Ds1PathPoint>{{4, 4, c}}));
  }
}

TEST(Ds1Reader, ManyPathsAndObjectsIndexPositionsOnce) {
  // 100,000 objects and 100,000 one-node paths: each path finds its object by position, without
  // a walk over every object.
  constexpr std::uint32_t kCount = 100000;
  Ds1Fixture d = fixture(15);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    d.objects.push_back({1, i, i % 1000, i / 1000, 0});
    d.paths.push_back(
        {(kCount - 1 - i) % 1000, (kCount - 1 - i) / 1000, {{i, i, 1}}, std::nullopt});
  }
  const std::vector<std::uint8_t> bytes = ds1_bytes(d);
  const std::size_t bound = test::memory_bound_mib(64);
  const test::ChildRun run = test::run_in_child(
      [&] {
        const Ds1 got(bytes);
        if (got.objects.front().path != std::vector<Ds1PathPoint>{{kCount - 1, kCount - 1, 1}}) {
          throw std::runtime_error("path");
        }
      },
      bound);
  EXPECT_TRUE(run.ok);
  EXPECT_LE(run.growth_mib, bound);
}

TEST(Ds1Reader, NoPathsBefore14) {
  Ds1Fixture d = fixture(13);
  auto bytes = ds1_bytes(d);
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});  // would be a bogus path count
  EXPECT_NO_THROW(Ds1{bytes});
}

TEST(Ds1Cell, SplitsAndPacksBack) {
  const std::uint32_t word = 0x80F04321;
  Ds1Cell cell;
  EXPECT_EQ(unpack_ds1_cell(word, cell), 0);
  EXPECT_EQ(cell.bits0_7, 0x21);
  EXPECT_EQ(cell.bits8_13, 0x03);
  EXPECT_EQ(cell.bits14_19, 0x01);
  EXPECT_EQ(cell.bits20_25, 0x0F);
  EXPECT_EQ(cell.bits26_30, 0);
  EXPECT_EQ(cell.bit31, 1);
  for (const std::uint32_t w : {word, 0x7FFFFFFFu, 0x7C000000u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(w);
    Ds1Cell c;
    const std::uint8_t top = unpack_ds1_cell(w, c);
    EXPECT_EQ(top, c.bits26_30);
    std::uint32_t back =
        ((((std::uint32_t{c.bits26_30} << 6 | c.bits20_25) << 6 | c.bits14_19) << 6 | c.bits8_13)
         << 8) |
        c.bits0_7;
    if (c.bit31) back |= 0x80000000u;
    EXPECT_EQ(back, w);
  }
}

TEST(Ds1Blank, EmptyMapOfTheShape) {
  const Ds1 d = Ds1::blank(8, 8, 4, 2);
  EXPECT_EQ(d.version, 18);
  EXPECT_EQ(d.act, 1);
  EXPECT_EQ(d.width, 8);
  EXPECT_EQ(d.height, 8);
  EXPECT_EQ(d.tag_type, 0);
  ASSERT_EQ(d.walls.size(), 4u);
  ASSERT_EQ(d.floors.size(), 2u);
  ASSERT_EQ(d.shadows.size(), 1u);
  for (const auto* layers : {&d.walls, &d.floors, &d.shadows}) {
    for (const auto& layer : *layers) EXPECT_EQ(layer, Ds1Layer(64));
  }
  EXPECT_TRUE(d.files.empty());
  EXPECT_TRUE(d.objects.empty());
  EXPECT_TRUE(d.groups.empty());
}

}  // namespace
}  // namespace krv::game
