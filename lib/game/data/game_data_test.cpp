#include "game/data/game_data.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"
#include "support/wav_writer.hpp"

namespace krv::game {
namespace {

template <typename T, std::size_t N>
bool all_equal(const std::array<T, N>& values, const T& want) {
  for (const T& v : values) {
    if (!(v == want)) return false;
  }
  return true;
}

TEST(GameData, DefaultsOfEveryMember) {
  const GameData g;
  EXPECT_TRUE(g.cof_cache.empty());
  EXPECT_TRUE(g.char_cof_cache.empty());
  EXPECT_TRUE(g.anim_data.empty());
  EXPECT_TRUE(g.gfx_tokens.empty());
  EXPECT_TRUE(g.item_looks.empty());
  EXPECT_FALSE(g.item_type_index);
  EXPECT_TRUE(g.overlays.empty());
  EXPECT_TRUE(g.overlay_rows.empty());
  EXPECT_TRUE(g.overlay_timings.empty());
  EXPECT_TRUE(g.states.empty());
  EXPECT_TRUE(g.state_names.empty());
  EXPECT_TRUE(g.palette_shifts.empty());
  for (const auto& shifts : g.item_palette_shifts) EXPECT_TRUE(shifts.empty());
  for (const auto& look : g.start_look) EXPECT_TRUE(all_equal(look, std::uint8_t{0}));
  ASSERT_NE(g.owned_stack, nullptr);
  EXPECT_EQ(g.stack, g.owned_stack.get());
  EXPECT_TRUE(g.stack->sources().empty());
  EXPECT_FALSE(g.stack->read("data\\local\\use"));  // empty but usable
  EXPECT_FALSE(g.has_patch);
  EXPECT_FALSE(g.load_tile_graphics);
  EXPECT_EQ(g.language, 0);
  EXPECT_TRUE(g.experience.empty());
  EXPECT_TRUE(g.exp_ratio.empty());
  EXPECT_EQ(g.max_level_exp_ratio, 10);
  EXPECT_EQ(g.max_level, 99);
  EXPECT_TRUE(g.pet_types.empty());
  EXPECT_EQ(g.resist_penalty, (std::array<std::int64_t, 3>{0, -40, -100}));
  EXPECT_TRUE(all_equal(g.ai_curse_divisor, 0));
  EXPECT_TRUE(all_equal(g.static_field_min, 0));
  EXPECT_TRUE(all_equal(g.monster_cold_divisor, 0));
  EXPECT_TRUE(all_equal(g.life_steal_divisor, 1));
  EXPECT_TRUE(all_equal(g.mana_steal_divisor, 1));
  EXPECT_TRUE(all_equal(g.monster_freeze_divisor, 0));
  EXPECT_TRUE(all_equal(g.hireable_boss_damage_percent, 100));
  EXPECT_FALSE(g.item_save_format);
  for (const auto* names : {&g.unique_item_names, &g.set_item_names, &g.magic_prefix_names,
                            &g.magic_suffix_names, &g.rare_prefix_names, &g.rare_suffix_names,
                            &g.runeword_names, &g.set_names, &g.skill_name_keys}) {
    EXPECT_TRUE(names->empty());
  }
  EXPECT_TRUE(g.base_item_descs.empty());
  for (const auto* reqs :
       {&g.magic_prefix_level_reqs, &g.magic_suffix_level_reqs, &g.unique_item_level_reqs,
        &g.set_item_level_reqs, &g.auto_magic_level_reqs, &g.skill_class}) {
    EXPECT_TRUE(reqs->empty());
  }
  EXPECT_TRUE(g.magic_prefix_class_reqs.empty());
  EXPECT_TRUE(g.magic_suffix_class_reqs.empty());
  EXPECT_TRUE(g.auto_magic_class_reqs.empty());
  EXPECT_TRUE(g.unique_item_sounds.empty());
  EXPECT_TRUE(g.set_item_sounds.empty());
  EXPECT_TRUE(g.stat_descs.empty());
  for (const auto& keys : g.class_skill_tab_keys) {
    EXPECT_TRUE(keys.all_skills.empty());
    EXPECT_TRUE(all_equal(keys.skill_tab, std::string()));
    EXPECT_TRUE(keys.class_only.empty());
  }

  const ItemTables& items = g.items;
  EXPECT_TRUE(items.item_types.empty() && items.gem_mods.empty() && items.base_items.empty());
  EXPECT_TRUE(items.base_item_stats.empty() && items.npc_trade.empty());
  for (const auto& vendor : items.vendor_items) EXPECT_TRUE(vendor.empty());
  EXPECT_TRUE(all_equal(items.first_class_skill, 0));
  EXPECT_EQ(items.rare_prefix_count, 0);
  EXPECT_EQ(items.rare_suffix_count, 0);
  EXPECT_TRUE(items.treasure_classes.empty() && items.potions.empty());
  for (const GambleRatios& r : items.gamble_ratios) {
    EXPECT_EQ(r.rare, 10000);
    EXPECT_EQ(r.set, 100);
    EXPECT_EQ(r.unique, 50);
    EXPECT_EQ(r.uber, 0);
    EXPECT_EQ(r.ultra, 0);
  }
  for (const auto* table : {&items.quality_ratios, &items.version0_quality_ratios}) {
    for (const auto& row : *table) {
      for (const QualityRatio& q : row) {
        EXPECT_EQ(q.ratio, 0);
        EXPECT_EQ(q.divisor, 1);
        EXPECT_EQ(q.minimum, 0);
      }
    }
  }
  EXPECT_TRUE(all_equal(items.has_version0_quality_ratios, false));

  EXPECT_TRUE(g.outdoor_preset_defs.empty());
  EXPECT_TRUE(g.automap_levels.empty());
  for (const BeltLayout& belt : g.belts) {
    EXPECT_EQ(belt.numboxes, 4);
    for (const BeltBox& box : belt.boxes) {
      EXPECT_EQ(box.left | box.right | box.top | box.bottom, 0);
    }
  }
  for (const InventoryLayout& inv : g.inventory_layouts) {
    EXPECT_EQ(inv.inv_left, 400);
    EXPECT_EQ(inv.inv_top, 60);
    EXPECT_EQ(inv.grid_box_width, 29);
    EXPECT_EQ(inv.grid_box_height, 29);
    EXPECT_EQ(inv.grid_left | inv.grid_top | inv.grid_x | inv.grid_y, 0);
    for (const SlotRect& slot : inv.slots) {
      EXPECT_EQ(slot.left | slot.top | slot.width | slot.height, 0);
    }
  }
  for (const ClassStats& s : g.class_stats) {
    EXPECT_EQ(s.stat_per_level, 5);
    EXPECT_EQ(s.mana_regen, 120);
    EXPECT_EQ(s.life_per_vitality | s.stamina_per_vitality | s.mana_per_magic | s.life_per_level |
                  s.stamina_per_level | s.mana_per_level | s.to_hit_factor | s.block_factor,
              0);
  }
  for (const ClassStart& s : g.class_starts) {
    EXPECT_EQ(s.str | s.dex | s.int_ | s.vit | s.stamina | s.hpadd, 0);
    EXPECT_TRUE(s.items.empty() && s.start_skill.empty() && s.skills.empty());
  }
  for (const StringTable* t : {&g.strings, &g.patch_strings, &g.expansion_strings}) {
    EXPECT_TRUE(t->by_key.empty());
    EXPECT_TRUE(t->by_index_map.empty());
  }
  ASSERT_NE(g.owned_current_level, nullptr);
  EXPECT_EQ(g.current_level, g.owned_current_level.get());
  EXPECT_TRUE(g.built_levels.empty());
  EXPECT_TRUE(g.super_uniques.empty() && g.cube_recipes.empty() && g.mon_umods.empty());
  EXPECT_TRUE(all_equal(g.mon_umod_constants, 0));
  for (const auto& parts : g.unique_name_parts) EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(all_equal(g.unique_name_formats, std::string()));
  EXPECT_TRUE(g.shrines.empty() && g.level_monster_levels.empty() && g.level_monsters.empty());
  EXPECT_TRUE(g.object_groups.empty() && g.object_subclasses.empty() && g.expfield.empty());
  EXPECT_EQ(g.map_seed, 3u);
  EXPECT_EQ(g.difficulty, 0);
  ASSERT_NE(g.owned_act_layouts, nullptr);
  EXPECT_EQ(g.act_layouts, g.owned_act_layouts.get());
  EXPECT_TRUE(g.monster_sequences.empty() && g.hireling_looks.empty());
  for (const auto& act : g.waypoints) EXPECT_TRUE(act.empty());
  EXPECT_TRUE(g.level_names.empty() && g.sound_ids.empty() && g.sound_lengths.empty());
  EXPECT_TRUE(g.mon_sounds.empty() && g.sounds.empty());
  EXPECT_TRUE(g.data_dir.empty());
  EXPECT_TRUE(all_equal(g.walk_velocity, 6));
  EXPECT_TRUE(all_equal(g.run_velocity, 9));
  EXPECT_TRUE(all_equal(g.run_drain, 20));
  EXPECT_TRUE(g.mon_stats.empty() && g.mon_stats_ids.empty() && g.mon_levels.empty());
  EXPECT_TRUE(g.monster_looks.empty() && g.missiles.empty());
  for (const UnitGraphics& look : g.object_looks) {
    EXPECT_EQ(look.hc_idx, -1);
    EXPECT_EQ(look.speed, 3.0f);
  }
  EXPECT_TRUE(g.weapon_missiles.empty() && g.gem_letters.empty());
  EXPECT_TRUE(g.monster_classes.empty() && g.monster_is_npc.empty());
  EXPECT_TRUE(g.mon_equip.empty() && g.mon_equip_first.empty());
  EXPECT_EQ(g.level_builder, nullptr);
}

TEST(UnitGraphics, DefaultsAndMoves) {
  const UnitGraphics look;
  EXPECT_EQ(look.speed, 3.0f);
  EXPECT_EQ(look.hc_idx, -1);
  EXPECT_EQ(look.initfn_58_value, -1);
  EXPECT_EQ(look.block_index, -1);
  EXPECT_EQ(look.aux_index, -1);
  EXPECT_EQ(look.cycle_modes, 0xFF);
  EXPECT_EQ(look.object_collision_mask, 0x0400);
  EXPECT_EQ(look.shape.shape_kind, 1);
  EXPECT_EQ(look.shape.shape_size, 2);
  EXPECT_EQ(look.shape.collision_mask, 0x1C09);
  EXPECT_EQ(look.chest_rng, rules::Rng(0, 666));
  EXPECT_EQ(look.unit_rng, rules::Rng(0, 666));
  EXPECT_EQ(look.contents_flag, 0);
  EXPECT_FALSE(look.placed_by_population);
  EXPECT_FALSE(look.name_offset);
  EXPECT_TRUE(look.folder.empty() && look.token.empty() && look.id.empty());
  EXPECT_TRUE(all_equal(look.components, std::string()));

  UnitGraphics source;
  source.token = "CR";
  source.components[3] = "LIT";
  source.path_points = {{1.0f, 2.0f}};
  source.path_actions = {4};
  source.hc_idx = 12;
  source.name_offset = 5;
  const UnitGraphics copy = source;
  EXPECT_EQ(copy.components[3], "LIT");
  EXPECT_EQ(copy.path_points.size(), 1u);

  const UnitGraphics moved = std::move(source);
  EXPECT_EQ(moved.token, "CR");
  EXPECT_EQ(moved.path_actions, std::vector<std::int32_t>{4});
  EXPECT_TRUE(source.token.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(source.components[3].empty());
  EXPECT_TRUE(source.path_points.empty());
  EXPECT_TRUE(source.path_actions.empty());
  EXPECT_EQ(source.hc_idx, 12);
  EXPECT_EQ(source.name_offset, std::optional<std::int32_t>(5));
}

TEST(GameData, SoundLengthReadsAndCaches) {
  krv::test::TempDir dir;
  const auto mpq = krv::test::mpq_with(
      dir / "sfx.mpq", {{"data\\global\\sfx\\a.wav", krv::test::wav_bytes(1000, 250)},
                        {"data\\local\\sfx\\b.wav", krv::test::wav_bytes(2000, 1000)},
                        {"data\\global\\sfx\\c.wav", krv::test::to_bytes("not a wave")},
                        {"data\\local\\sfx\\c.wav", krv::test::wav_bytes(1000, 1000)}});
  GameData game;
  game.stack->add_mpq(mpq);
  game.sounds = {{"a.wav"}, {"b.wav"}, {"c.wav"}, {"missing.wav"}};
  EXPECT_EQ(game.sound_length_ms(0), 250);
  EXPECT_EQ(game.sound_length_ms(1), 500);  // from the local folder
  EXPECT_EQ(game.sound_length_ms(2), 0);    // the first file found decides
  EXPECT_EQ(game.sound_length_ms(3), 0);
  EXPECT_EQ(game.sound_length_ms(-1), 0);
  EXPECT_EQ(game.sound_length_ms(4), 0);
  EXPECT_EQ(game.sound_lengths.size(), 4u);  // out-of-range indexes cache nothing
  game.sound_lengths[0] = 9;
  EXPECT_EQ(game.sound_length_ms(0), 9);
}

}  // namespace
}  // namespace krv::game
