// Member records of the game data. Row records whose loaders are not part of the library yet are
// empty placeholders; each gains its fields with its loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krv::game {

// Placeholder row records.
struct AnimData {};
struct GfxToken {};
struct ItemLook {};
struct ColorTransforms {};
struct ItemTypeIndex {};
struct OverlayRow {};
struct OverlayTiming {};
struct StateRow {};
struct PetTypeRow {};
struct ItemSaveFormat {};
struct BaseItemDesc {};
struct ClassLevelReq {};
struct ItemSoundRow {};
struct StatDesc {};
struct SuperUniquesRow {};
struct CubeMainRow {};
struct MonUModRow {};
struct ShrineRow {};
struct LevelMonsterLevels {};
struct LevelMonsters {};
struct ObjGroupRow {};
struct SequenceFrame {};
struct HirelingLook {};
struct WaypointEntry {};
struct MonSoundsRow {};
struct MonStatsRow {};
struct MonLvlRow {};
struct Skills {};
struct MissilesRow {};
struct MonEquipRow {};

// One Sounds row; only the file name is read so far.
struct SoundRow {
  std::string file_name;
};

// The value of both COF caches.
struct CofInfo {
  std::string name;
  std::int32_t anim_speed = 0;
  std::int32_t anim_frames = 0;
  std::int32_t action_frame = 0;
  std::int32_t cof_speed = 0;
  std::int32_t cof_frames = 0;
  std::int32_t cof_directions = 0;
};

// Class, mode and weapon-class codes, ordered byte by byte.
using CharCofKey = std::array<std::uint8_t, 18>;

// String-table keys of a class's skill tab captions.
struct ClassSkillTabKeys {
  std::string all_skills;
  std::array<std::string, 3> skill_tab;
  std::string class_only;
};

struct ClassStats {
  std::int32_t life_per_vitality = 0;
  std::int32_t stamina_per_vitality = 0;
  std::int32_t mana_per_magic = 0;
  std::int32_t life_per_level = 0;
  std::int32_t stamina_per_level = 0;
  std::int32_t mana_per_level = 0;
  std::int32_t stat_per_level = 5;
  std::int32_t to_hit_factor = 0;
  std::int32_t block_factor = 0;
  std::int32_t mana_regen = 120;
};

struct StartItem {
  std::string code;
  std::string loc;
  std::int32_t count = 0;
};

struct ClassStart {
  std::int32_t str = 0;
  std::int32_t dex = 0;
  std::int32_t int_ = 0;
  std::int32_t vit = 0;
  std::int32_t stamina = 0;
  std::int32_t hpadd = 0;
  std::vector<StartItem> items;
  std::string start_skill;
  std::vector<std::string> skills;
};

struct SlotRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct InventoryLayout {
  std::int32_t inv_left = 400;
  std::int32_t inv_top = 60;
  std::int32_t grid_left = 0;
  std::int32_t grid_top = 0;
  std::int32_t grid_box_width = 29;
  std::int32_t grid_box_height = 29;
  std::int32_t grid_x = 0;
  std::int32_t grid_y = 0;
  // By body location 0 to 10; 0 is not used.
  std::array<SlotRect, 11> slots{};
};

struct BeltBox {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
};

struct BeltLayout {
  std::int32_t numboxes = 4;
  std::array<BeltBox, 16> boxes{};
};

}  // namespace krv::game
