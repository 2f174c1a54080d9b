#include "game/data/cof.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "common/platform/error.hpp"
#include "game/data/game_data.hpp"
#include "support/cof_writer.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using krv::test::cof_bytes;
using krv::test::CofFixture;
using krv::test::MpqEntry;

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(CofReader, TruncationsAndLayers) {
  const auto two_layers = cof_bytes({10, 2, 7, {"hth", "abcd"}, {0, 3}});
  const std::size_t events_at = 28 + 18;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when it parses
  };
  const Case kCases[] = {
      {"27 bytes", std::vector<std::uint8_t>(27, 0), std::string(kCofTruncatedHeader)},
      {"empty header", std::vector<std::uint8_t>(28, 0), ""},
      {"short layer table", cut(two_layers, 28 + 17), std::string(kCofTruncatedLayers)},
      {"five of ten events", cut(two_layers, events_at + 5), std::string(kCofTruncatedEvents)},
      {"short priority table", cut(two_layers, two_layers.size() - 1),
       std::string(kCofTruncatedPriority)},
      {"whole file", two_layers, ""},
      {"trailing bytes",
       [&] {
         auto b = two_layers;
         b.insert(b.end(), {9, 9, 9});
         return b;
       }(),
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.error.empty()) {
      try {
        read_cof(c.bytes);
        ADD_FAILURE() << "no error";
      } catch (const krv::Error& e) {
        EXPECT_EQ(e.what(), c.error);
      }
      continue;
    }
    const Cof cof = read_cof(c.bytes);
    if (c.bytes.size() == 28) {
      EXPECT_EQ(cof.layer_count, 0);
      EXPECT_TRUE(cof.layers.empty());
      EXPECT_TRUE(cof.events.empty());
      EXPECT_TRUE(cof.priority.empty());
      continue;
    }
    EXPECT_EQ(cof.layer_count, 2);
    EXPECT_EQ(cof.frames, 10);
    EXPECT_EQ(cof.directions, 2);
    EXPECT_EQ(cof.speed, 7);
    ASSERT_EQ(cof.layers.size(), 2u);
    EXPECT_EQ(cof.layers[0].code, "hth");
    EXPECT_EQ(cof.layers[1].code, "abcd");
    EXPECT_EQ(cof.layers[1].byte0, 2);
    EXPECT_TRUE(cof.layers[1].flag2);
    EXPECT_FALSE(cof.layers[1].flag3);
    EXPECT_EQ(cof.layers[1].byte4, 3);
    EXPECT_EQ(cof.events, (std::vector<std::uint8_t>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(cof.priority.size(), 40u);
    EXPECT_EQ(cof.priority.back(), 39);
  }
}

// A game data record whose stack holds the given files.
struct CofGame {
  krv::test::TempDir dir;
  GameData game;

  explicit CofGame(const std::vector<MpqEntry>& files) {
    game.stack->add_mpq(krv::test::mpq_with(dir.path() / "cof.mpq", files));
  }
};

const std::string kHuskDir = "data\\global\\monsters\\hk\\COF\\";

UnitGraphics husk(std::string weapon_class = "1hs") {
  UnitGraphics u;
  u.folder = "monsters";
  u.token = "hk";
  u.weapon_class = std::move(weapon_class);
  u.components[0] = "hd1";
  return u;
}

TEST(CofLoader, FilesNamesAndWarnings) {
  CofGame g({{kHuskDir + "hkNU1hs.cof", cof_bytes({8, 4, 12, {"HD"}, {}})},
             {kHuskDir + "hkWL1hs.cof", cut(cof_bytes({8, 4, 12, {"HD"}, {}}), 28 + 9 + 3)},
             {"plain", cof_bytes({2, 1, 3, {}, {}})}});
  krv::test::LogCapture log;
  const CofFile nu = load_cof(*g.game.stack, kHuskDir + "hkNU1hs.cof");
  EXPECT_TRUE(nu.loaded);
  EXPECT_EQ(nu.name, "HKNU1HS");
  EXPECT_EQ(nu.path, kHuskDir + "hkNU1hs.cof");
  EXPECT_EQ(nu.cof_speed, 12);
  EXPECT_EQ(nu.cof_frames, 8);
  EXPECT_EQ(nu.cof_directions, 4);
  EXPECT_EQ(nu.action_frame, -1);
  EXPECT_EQ(load_cof(*g.game.stack, "plain").name, "PLAIN");

  const CofFile missing = load_cof(*g.game.stack, kHuskDir + "hkA11hs.cof");
  EXPECT_FALSE(missing.loaded);
  EXPECT_TRUE(missing.name.empty());
  EXPECT_TRUE(log.lines().empty());

  const CofFile bad = load_cof(*g.game.stack, kHuskDir + "hkWL1hs.cof");
  EXPECT_FALSE(bad.loaded);
  EXPECT_TRUE(bad.path.empty());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[WARNING] " + kHuskDir +
                                                  "hkWL1hs.cof: COF: truncated events"});
}

TEST(UnitCof, PathsKeysAndTheAnimationData) {
  const auto file = [](const std::string& name, std::uint8_t frames) {
    return MpqEntry{name, cof_bytes({frames, 8, 9, {"HD"}, {}})};
  };
  CofGame g({file(kHuskDir + "hkGH1hs.cof", 6), file(kHuskDir + "hkDThth.cof", 20),
             file(kHuskDir + "hkNU1hs.cof", 4),
             file("data\\global\\objects\\bx\\COF\\bxDTbox.cof", 3)});
  g.game.anim_data["HKNU1HS"] = AnimData{200, 15, 7};

  struct Case {
    const char* name;
    UnitGraphics unit;
    const char* mode;
    const char* key;
    const char* cof_name;  // empty for a file that is not there
    std::int32_t anim_speed;
    std::int32_t anim_frames;
    std::int32_t action_frame;
    std::int32_t cof_frames;
  };
  UnitGraphics composite = husk();
  composite.composite_death = true;
  UnitGraphics box;
  box.folder = "objects";
  box.token = "bx";
  box.weapon_class = "box";
  const Case kCases[] = {
      {"KB loads GH", husk(), "KB", "monsters/hk/KB/1hs/hd1///////////////", "HKGH1HS", 0, 0, -1,
       6},
      {"death without composite death", husk(), "DT", "monsters/hk/DT/hth/hd1///////////////",
       "HKDTHTH", 0, 0, -1, 20},
      {"composite death keeps its class", composite, "DT", "monsters/hk/DT/1hs/hd1///////////////",
       "", 0, 0, -1, 0},
      {"objects keep their class", box, "DT", "objects/bx/DT/box////////////////", "BXDTBOX", 0, 0,
       -1, 3},
      {"animation data wins", husk(), "NU", "monsters/hk/NU/1hs/hd1///////////////", "HKNU1HS", 200,
       15, 7, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CofInfo& info = unit_cof(g.game, c.unit, c.mode);
    EXPECT_EQ(info.name, c.cof_name);
    EXPECT_EQ(info.anim_speed, c.anim_speed);
    EXPECT_EQ(info.anim_frames, c.anim_frames);
    EXPECT_EQ(info.action_frame, c.action_frame);
    EXPECT_EQ(info.cof_frames, c.cof_frames);
    EXPECT_EQ(info.cof_speed, *c.cof_name ? 9 : 0);
    ASSERT_EQ(g.game.cof_cache.count(c.key), 1u);
    EXPECT_EQ(&g.game.cof_cache.at(c.key), &info);
  }
  EXPECT_EQ(g.game.cof_cache.size(), std::size(kCases));

  // Hits, misses included, read no archive: the stack is empty now.
  *g.game.owned_stack = mpq::Stack();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unit_cof(g.game, c.unit, c.mode).name, c.cof_name);
  }
  EXPECT_EQ(g.game.cof_cache.size(), std::size(kCases));
}

TEST(UnitCof, BadFileIsReportedOnce) {
  CofGame g({{kHuskDir + "hkGH1hs.cof", cut(cof_bytes({8, 1, 1, {}, {}}), 30)}});
  krv::test::LogCapture log;
  EXPECT_EQ(unit_cof(g.game, husk(), "GH").name, "");
  EXPECT_EQ(unit_cof(g.game, husk(), "GH").action_frame, -1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[WARNING] " + kHuskDir +
                                                  "hkGH1hs.cof: COF: truncated events"});
}

TEST(CharCof, WeaponClassFallbackAndIndexChecks) {
  const std::string dir = "data\\global\\CHARS\\";
  CofGame g({{dir + "AM\\COF\\AMNUhth.cof", cof_bytes({12, 16, 5, {"HD"}, {}})},
             {dir + "SO\\COF\\SOA11hs.cof", cof_bytes({9, 16, 5, {"HD"}, {}})},
             {dir + "SO\\COF\\SOA1hth.cof", cof_bytes({7, 16, 5, {"HD"}, {}})},
             {dir + "AI\\COF\\AIGHhth.cof", cof_bytes({3, 16, 5, {"HD"}, {}})}});
  std::uint8_t hands[16] = {};
  hands[5] = 0;
  hands[6] = kNoAppearanceCode;
  hands[7] = 1;
  std::uint8_t empty_hands[16] = {};
  struct Case {
    const char* name;
    bool items;  // appearance codes loaded
    std::int32_t class_index;
    std::int32_t mode_index;
    const std::uint8_t* components;
    const char* cof_name;
  };
  const Case kCases[] = {
      {"no items give hth", false, 0, 1, hands, "AMNUHTH"},
      {"the weapon's own file", true, 1, 7, hands, "SOA11HS"},
      {"the hth file when the weapon's is missing", true, 0, 1, hands, "AMNUHTH"},
      {"both missing", true, 2, 1, empty_hands, ""},
      {"mode 18 is GH", false, 6, 18, empty_hands, "AIGHHTH"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData& game = g.game;
    game.gfx_tokens.clear();
    // Token 0 is a one-handed sword, token 1 a shield.
    if (c.items) game.gfx_tokens = {{"ssd", 4, 5, 3, false}, {"buc", 1, 1, 7, true}};
    game.char_cof_cache.clear();
    const CofInfo& info = game.char_cof(c.class_index, c.mode_index, c.components);
    EXPECT_EQ(info.name, c.cof_name);
    EXPECT_EQ(info.action_frame, -1);
    ASSERT_EQ(game.char_cof_cache.size(), 1u);
    const CharCofKey& key = game.char_cof_cache.begin()->first;
    EXPECT_EQ(key[0], c.class_index);
    EXPECT_EQ(key[1], c.mode_index);
    EXPECT_EQ(key[2 + 7], c.components[7]);
  }

  // Indexes outside the token tables give the unloaded default, never cached and never aliased.
  g.game.char_cof_cache.clear();
  EXPECT_EQ(g.game.char_cof(0, 1, empty_hands).name, "AMNUHTH");
  const std::pair<std::int32_t, std::int32_t> kOutside[] = {{256, 1}, {7, 1},   {-1, 1},
                                                            {0, 20},  {0, 257}, {0, -1}};
  for (const auto& [cls, mode] : kOutside) {
    SCOPED_TRACE(cls * 1000 + mode);
    const CofInfo& info = g.game.char_cof(cls, mode, empty_hands);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.action_frame, -1);
    EXPECT_FALSE(load_char_cof(*g.game.stack, {}, cls, mode, empty_hands).loaded);
  }
  EXPECT_EQ(g.game.char_cof_cache.size(), 1u);
}

TEST(VariedModeValue, FixedOverrideAndVariedValues) {
  UnitGraphics u;
  u.frame_deltas = {100, 7, 8, 256, 0, 0, 0, 65535};
  u.x = 3.5f;
  u.y = 2.0f;
  const auto position_draw = [](float x, float y) {
    rules::Rng seed(static_cast<std::uint32_t>(static_cast<std::int32_t>(x * 5)) << 16 |
                        static_cast<std::uint32_t>(static_cast<std::int32_t>(y * 5)),
                    666);
    return seed.next();
  };
  const std::uint32_t w = position_draw(3.5f, 2.0f);
  EXPECT_EQ(u.varied_mode_value(0), static_cast<std::int32_t>(w % 12 + 100 - 6));
  EXPECT_EQ(u.varied_mode_value(1), 7);                                     // d = 0: no draw
  EXPECT_EQ(u.varied_mode_value(2), static_cast<std::int32_t>(8 + 0 - 0));  // d = 1
  EXPECT_EQ(u.varied_mode_value(3), static_cast<std::int32_t>((w & 31) + 256 - 16));
  EXPECT_EQ(u.varied_mode_value(7), 32767);
  EXPECT_EQ(u.varied_mode_value(8), 0);
  EXPECT_EQ(u.varied_mode_value(1000), 0);

  for (std::uint32_t seed = 1; seed < 200; seed += 7) {
    UnitGraphics b = u;
    b.bound = true;
    b.room_seed = rules::Rng(seed, 666);
    const std::int32_t v = b.varied_mode_value(0);
    EXPECT_GE(v, 94);
    EXPECT_LE(v, 105);
    rules::Rng copy(seed, 666);
    EXPECT_EQ(v, static_cast<std::int32_t>(copy.next() % 12 + 94));
    EXPECT_EQ(b.room_seed, rules::Rng(seed, 666));
  }

  UnitGraphics fixed = u;
  fixed.sync = true;
  EXPECT_EQ(fixed.varied_mode_value(0), 100);
  EXPECT_EQ(fixed.varied_mode_value(7), 65535);

  UnitGraphics overridden = u;
  overridden.bound = true;
  overridden.override_mode = 3;
  overridden.override_value = 4321;
  EXPECT_EQ(overridden.varied_mode_value(3), 4321);
  overridden.bound = false;
  EXPECT_NE(overridden.varied_mode_value(3), 4321);

  // Positions the int cast cannot hold saturate instead of being undefined.
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -1e30f, 1e30f}) {
    UnitGraphics odd = u;
    odd.x = bad;
    odd.y = -bad;
    const std::int32_t v = odd.varied_mode_value(0);
    EXPECT_GE(v, 94);
    EXPECT_LE(v, 105);
  }
}

}  // namespace
}  // namespace krv::game
