// Loot throughput on one 200 x 200 sub-tile level of one room whose cells hold ground items at
// 30%: free-spot searches and whole drops of a six-pick class per second, and their ratio. Not a
// test: run by hand (build-*/bench/loot_bench).
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/rng.hpp"
#include "game/fight/loot.hpp"
#include "game/items/treasure.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/ascii_level.hpp"
#include "support/item_fixture.hpp"

namespace {

constexpr std::int32_t kTiles = 40;  // 200 sub-tiles a side
constexpr std::int32_t kSubtiles = kTiles * 5;
constexpr std::uint32_t kItemPercent = 30;
constexpr int kSearches = 2000;
constexpr int kDrops = 500;

template <typename F>
double per_second(int count, F&& run) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) run(i);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  return count / took.count();
}

}  // namespace

int main() {
  using namespace krv;
  game::GameData game;
  game.items = test::make_item_tables();
  for (auto& [code, base] : game.items.base_items) base.flippyfile = "flp";
  game.items.base_items["gld"].flippyfile = "flp";
  game.expfield = test::centre_direction_field();
  game::TreasureClass six;
  six.picks = 6;
  six.entries = {{"ssd", 3}, {"gld", 3}, {"qui", 2}, {"rin", 1}};
  game.items.treasure_classes["six"] = six;
  game.mon_stats.resize(1);
  for (auto& d : game.mon_stats[0].difficulty) d.treasure_class1 = "six";

  test::AsciiLevel map = test::floor_level(kTiles, kTiles);
  test::add_room(map.level, 0, 0, kTiles, kTiles);
  game::Level* slot = &map.level;
  game::SoundQueue sounds;
  sounds.game = &game;
  game::Fight::Hero hero;
  hero.character.class_data.status = game::kExpansionHero;
  hero.stats[game::kHeroLevel] = 30;
  game::Loot loot;
  loot.game = &game;
  loot.current_level = &slot;
  loot.sound_queue = &sounds;
  loot.hero = &hero;
  loot.hero_position = &hero.motion;
  loot.set_level(&map.level);

  rules::Rng rng(0x5EED);
  for (std::int32_t y = 0; y < kSubtiles; ++y) {
    for (std::int32_t x = 0; x < kSubtiles; ++x) {
      if (rng.below(100) >= kItemPercent) continue;
      game::GroundItem g;
      g.item.code = "ssd";
      g.x = (static_cast<float>(x) + 0.5f) / 5;
      g.y = (static_cast<float>(y) + 0.5f) / 5;
      loot.ground_items.push_back(g);
    }
  }
  const std::size_t lying = loot.ground_items.size();
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < kSearches; ++i) {
    points.emplace_back(static_cast<float>(rng.below(kTiles * 100)) / 100,
                        static_cast<float>(rng.below(kTiles * 100)) / 100);
  }

  int found = 0;
  const double searches = per_second(kSearches, [&](int i) {
    const auto [x, y] = points[static_cast<std::size_t>(i)];
    found += loot.drop_spot(x, y, nullptr).found ? 1 : 0;
  });
  std::size_t dropped = 0;
  const double drops = per_second(kDrops, [&](int i) {
    game::Monster m;
    m.class_id = 0;
    m.stats.level = 30;
    m.rng = rules::Rng(static_cast<std::uint32_t>(i) * 2654435761u);
    const auto [x, y] = points[static_cast<std::size_t>(i)];
    m.motion.x = game::to_subtile_fixed(x);
    m.motion.y = game::to_subtile_fixed(y);
    loot.drop(m, rng, 0, 1, 1, 0, 0);
    dropped += loot.ground_items.size() - lying;
    loot.ground_items.resize(lying);
    sounds.events.clear();
  });
  std::printf("level %dx%d sub-tiles, one room, %zu ground items (%u%% of cells)\n", kSubtiles,
              kSubtiles, lying, kItemPercent);
  std::printf("drop_spot: %.0f searches/s (%d of %d found)\n", searches, found, kSearches);
  std::printf("Loot::drop of a six-pick class: %.0f drops/s (%zu items laid)\n", drops, dropped);
  std::printf("drop / drop_spot: %.3f\n", drops / searches);
  return 0;
}
