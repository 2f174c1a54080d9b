// The game data record: every loaded table and the string tables (GameTables), and the world of
// the current map seed with the archive stack it reads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/data/string_table.hpp"
#include "game/data/unit_graphics.hpp"
#include "game/data/world.hpp"

namespace krv::game {

struct Spawning;

// Every table the loaders fill. Nothing changes them once loading has ended: the per-seed world
// of a GameData only reads them.
struct GameTables {
  std::unordered_map<std::string, AnimData> anim_data;
  std::vector<GfxToken> gfx_tokens;
  std::unordered_map<std::string, ItemLook> item_looks;
  ColorTransforms color_transforms;
  std::optional<ItemTypeIndex> item_type_index;
  std::unordered_map<std::string, OverlayRow> overlays;
  std::vector<const OverlayRow*> overlay_rows;
  std::vector<OverlayTiming> overlay_timings;
  std::unordered_map<std::string, StateRow> states;
  std::vector<std::string> state_names;
  std::vector<std::uint8_t> palette_shifts;
  std::array<std::vector<std::uint8_t>, 9> item_palette_shifts;
  std::array<std::array<std::uint8_t, 32>, 7> start_look{};
  bool has_patch = false;
  bool load_tile_graphics = false;
  std::int32_t language = 0;
  std::vector<std::int64_t> experience;
  std::vector<std::int32_t> exp_ratio;
  std::int32_t max_level_exp_ratio = 10;
  std::int32_t max_level = 99;
  std::vector<PetTypeRow> pet_types;
  std::array<std::int64_t, 3> resist_penalty = {0, -40, -100};
  std::array<std::int32_t, 3> ai_curse_divisor = {0, 0, 0};
  std::array<std::int32_t, 3> static_field_min = {0, 0, 0};
  std::array<std::int32_t, 3> monster_cold_divisor = {0, 0, 0};
  std::array<std::int32_t, 3> life_steal_divisor = {1, 1, 1};
  std::array<std::int32_t, 3> mana_steal_divisor = {1, 1, 1};
  std::array<std::int32_t, 3> monster_freeze_divisor = {0, 0, 0};
  std::array<std::int32_t, 3> hireable_boss_damage_percent = {100, 100, 100};
  std::optional<ItemSaveFormat> item_save_format;
  std::vector<std::string> unique_item_names;
  std::vector<std::string> set_item_names;
  std::vector<std::string> magic_prefix_names;
  std::vector<std::string> magic_suffix_names;
  std::vector<std::string> rare_prefix_names;
  std::vector<std::string> rare_suffix_names;
  std::vector<std::string> runeword_names;
  std::vector<std::string> set_names;
  std::unordered_map<std::string, BaseItemDesc> base_item_descs;
  std::vector<std::int32_t> magic_prefix_level_reqs;
  std::vector<std::int32_t> magic_suffix_level_reqs;
  std::vector<std::int32_t> unique_item_level_reqs;
  std::vector<std::int32_t> set_item_level_reqs;
  std::vector<std::int32_t> auto_magic_level_reqs;
  std::vector<ClassLevelReq> magic_prefix_class_reqs;
  std::vector<ClassLevelReq> magic_suffix_class_reqs;
  std::vector<ClassLevelReq> auto_magic_class_reqs;
  std::vector<ItemSoundRow> unique_item_sounds;
  std::vector<ItemSoundRow> set_item_sounds;
  std::vector<StatDesc> stat_descs;
  std::vector<std::string> skill_name_keys;
  std::vector<std::int32_t> skill_class;
  std::array<ClassSkillTabKeys, 7> class_skill_tab_keys;
  ItemTables items;
  std::vector<bool> outdoor_preset_defs;
  std::set<std::int32_t> automap_levels;
  std::array<BeltLayout, 7> belts{};
  std::array<InventoryLayout, 13> inventory_layouts{};
  std::array<ClassStats, 7> class_stats{};
  std::array<ClassStart, 7> class_starts;
  StringTable strings;
  StringTable patch_strings;
  StringTable expansion_strings;
  std::vector<SuperUniquesRow> super_uniques;
  std::vector<CubeMainRow> cube_recipes;
  std::vector<MonUModRow> mon_umods;
  std::array<std::int32_t, 34> mon_umod_constants{};
  std::array<std::vector<std::string>, 3> unique_name_parts;
  std::array<std::string, 2> unique_name_formats;
  std::vector<LevelMonsters> level_monsters;
  std::vector<ObjGroupRow> object_groups;
  std::vector<std::uint8_t> object_subclasses;
  std::vector<std::uint8_t> expfield;
  std::array<std::vector<WaypointEntry>, 5> waypoints;
  std::unordered_map<std::int32_t, std::string> level_names;
  std::unordered_map<std::string, std::int32_t> sound_ids;
  std::unordered_map<std::string, MonSoundsRow> mon_sounds;
  std::vector<SoundRow> sounds;
  std::filesystem::path data_dir;
  std::array<std::int32_t, 7> walk_velocity = {6, 6, 6, 6, 6, 6, 6};
  std::array<std::int32_t, 7> run_velocity = {9, 9, 9, 9, 9, 9, 9};
  std::array<std::int32_t, 7> run_drain = {20, 20, 20, 20, 20, 20, 20};
  std::vector<MonStatsRow> mon_stats;
  std::unordered_map<std::string, std::int32_t> mon_stats_ids;
  std::vector<MonLvlRow> mon_levels;
  Skills skills;
  std::vector<UnitGraphics> monster_looks;
  std::unordered_map<std::string, MissilesRow> missiles;
  std::unordered_map<std::string, std::string> weapon_missiles;
  std::unordered_map<std::string, std::string> gem_letters;
  std::vector<std::uint64_t> monster_classes;
  // Exact names with a flag byte, asked by the decision code about a target's names.
  std::unordered_map<std::string, std::uint8_t> name_flags;
  // Start-up constants of the act 5 hooks, unset until something names them: the base ids of
  // the two minion kinds, and the monster classes whose AI parameters an Imp reads.
  std::array<std::optional<std::int32_t>, 2> minion_base_ids{};
  std::array<std::optional<std::int32_t>, 4> imp_companion_classes{};
  std::vector<bool> monster_is_npc;
  // The designated monster classes: two that reach far in melee and one with special modes.
  std::array<std::int32_t, 2> long_reach_classes{-1, -1};
  std::int32_t special_mode_class = -1;
  std::vector<MonEquipRow> mon_equip;
  std::vector<std::int32_t> mon_equip_first;
};

struct GameData;

// The first base of GameData: moving a record first waits for the builds that read the source,
// before its tables move (game/world).
struct PendingBuildsWait {
  PendingBuildsWait() = default;
  PendingBuildsWait(PendingBuildsWait&& other) noexcept;
  PendingBuildsWait(const PendingBuildsWait&) = delete;
  PendingBuildsWait& operator=(const PendingBuildsWait&) = delete;
  PendingBuildsWait& operator=(PendingBuildsWait&&) = delete;
  ~PendingBuildsWait() = default;
};

// Built by one default constructor, handed on only by moving. The plain pointers always point at
// what the owning pointers hold; a move carries both, so they stay valid in the destination.
// The constructors and the destructor live with the world (game/world), where the level and the
// act layouts are complete types.
struct GameData : PendingBuildsWait, GameTables {
  // The state shared by level builds; made by the table loader.
  struct LevelBuilder;

  // The builder's shared pointer. Moving one first waits for the source's pending builds, as
  // the record's first base does before any table is moved out under a build.
  struct BuilderPtr : std::shared_ptr<LevelBuilder> {
    using std::shared_ptr<LevelBuilder>::operator=;
    BuilderPtr() = default;
    // Implicit, so a shared pointer converts as it would to another shared pointer.
    BuilderPtr(std::shared_ptr<LevelBuilder> builder) noexcept
        : std::shared_ptr<LevelBuilder>(std::move(builder)) {}
    BuilderPtr(BuilderPtr&& other) noexcept;  // game/world
    BuilderPtr(const BuilderPtr&) = delete;
    BuilderPtr& operator=(const BuilderPtr&) = delete;
    BuilderPtr& operator=(BuilderPtr&&) = delete;
    ~BuilderPtr() = default;
  };

  GameData();
  GameData(GameData&&) noexcept;
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;
  GameData& operator=(GameData&&) = delete;
  // Waits for every pending build first.
  ~GameData();

  // Starts the background build of a buildable level (2 to 136) not yet current, built or
  // pending; nothing without a builder holding its tables. Never blocks.
  void want_level(int level_id) const;
  // The level from the cache, waiting for its build when needed; null when it cannot be had.
  // The game data keeps owning it.
  Level* level(int level_id) const;

  // First, see BuilderPtr. Released last: the destructor has waited for the builds already.
  BuilderPtr level_builder;

  // Moves the world to another map seed and difficulty: waits for the pending builds, drops the
  // built levels, resets the town and lays the acts, the town and its presets again, then starts
  // the builds of the town's neighbours. Nothing for the stored pair or without level tables.
  // Throws what the town's loaders throw; the next call then lays everything again.
  void reseed(std::uint32_t seed, std::int32_t difficulty);

  // Length in milliseconds of a sound's WAV file; 0 for an unknown index or a missing or bad file.
  // Fills the sound length cache.
  std::int32_t sound_length_ms(std::int32_t sound) const;

  // Whether the two hands of the appearance hold a bow or crossbow class; false without the
  // item graphics table.
  bool hand_is_bow(std::span<const std::uint8_t, 16> appearance,
                   std::int32_t class_index = 0) const;

  // The COF summary of a character class in a mode with its 16 component codes; cached.
  const CofInfo& char_cof(std::int32_t class_index, std::int32_t mode_index,
                          const std::uint8_t components[16]) const;

  // The position of a named overlay's row in overlay_rows; -1 for an empty or unknown name or a
  // row without a pointer there.
  std::int32_t overlay_index(std::string_view name) const;

  // The first PetType row of exactly that name; null for none.
  const PetTypeRow* pet_type(std::string_view name) const;

  mutable std::map<std::string, CofInfo> cof_cache;
  mutable std::map<CharCofKey, CofInfo> char_cof_cache;
  std::unique_ptr<mpq::Stack> owned_stack = std::make_unique<mpq::Stack>();
  mpq::Stack* stack = owned_stack.get();
  std::unique_ptr<Level> owned_current_level;  // a default Level, made by the constructor
  Level* current_level = nullptr;
  // Finished builds by level id; an entry without a level is a failed build. Filled by the
  // level queries, like the other caches.
  mutable std::map<std::int32_t, std::unique_ptr<Level>> built_levels;
  std::vector<ShrineRow> shrines;
  std::vector<LevelMonsterLevels> level_monster_levels;
  std::uint32_t map_seed = 3;
  std::int32_t difficulty = 0;
  // Set while a reseed lays the world and left set when it threw half-way.
  bool relay_pending = false;
  std::unique_ptr<ActLayouts> owned_act_layouts;  // empty layouts, made by the constructor
  ActLayouts* act_layouts = nullptr;
  std::unordered_map<std::string, std::vector<SequenceFrame>> monster_sequences;
  std::unordered_map<std::int32_t, HirelingLook> hireling_looks;
  mutable std::unordered_map<std::int32_t, std::int32_t> sound_lengths;
  std::array<UnitGraphics, 7> object_looks;
  // The room of a level that holds one of its sub-tiles, seen from one of its rooms (another
  // level's room counts while it is active in the spawning state); none for no such room. It
  // needs the neighbour levels, so the world fills it in.
  using SubtileRoomFn = std::optional<std::pair<const Level*, int>> (*)(const GameData& game,
                                                                        const Level& level,
                                                                        std::size_t room, int sx,
                                                                        int sy,
                                                                        const Spawning* spawning);
  SubtileRoomFn subtile_room = nullptr;
};

}  // namespace krv::game
