// The game data record's lifetime: the owned world objects move with it.
#include "game/data/game_data.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "game/level/level.hpp"
#include "game/vore/act_layouts.hpp"

namespace krv::game {
namespace {

TEST(GameData, MoveCarriesTheOwnedObjects) {
  GameData source;
  mpq::Stack* stack = source.stack;
  Level* level = source.current_level;
  ActLayouts* layouts = source.act_layouts;
  source.current_level->name = "town";
  source.strings.by_index_map[1] = u"x";
  source.map_seed = 77;

  std::optional<GameData> moved(std::move(source));
  EXPECT_EQ(moved->stack, stack);
  EXPECT_EQ(moved->owned_stack.get(), stack);
  EXPECT_EQ(moved->current_level, level);
  EXPECT_EQ(moved->owned_current_level.get(), level);
  EXPECT_EQ(moved->act_layouts, layouts);
  EXPECT_EQ(moved->owned_act_layouts.get(), layouts);
  EXPECT_EQ(source.owned_stack, nullptr);
  EXPECT_EQ(source.owned_current_level, nullptr);
  EXPECT_EQ(source.owned_act_layouts, nullptr);
  EXPECT_EQ(moved->map_seed, 77u);

  // Moving again (as an optional is handed on) keeps the same objects;
  // destroying the first moved-from record frees none of them.
  std::optional<GameData> again(std::move(moved));
  moved.reset();
  EXPECT_EQ(again->current_level, level);
  EXPECT_EQ(again->current_level->name, "town");
  EXPECT_EQ(again->strings.by_index(1), std::u16string_view(u"x"));
  EXPECT_TRUE(again->stack->sources().empty());
}

}  // namespace
}  // namespace krv::game
