// Member records of the game data. Row records whose loaders are not part of the library yet are
// empty placeholders; each gains its fields with its loader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/unit_graphics.hpp"

namespace krv::game {

// One Shrines row.
struct ShrineRow {
  std::int32_t code = 0;
  std::int32_t arg0 = 0;
  std::int32_t arg1 = 0;
  std::int32_t duration_in_frames = 0;
  std::int32_t reset_time_in_minutes = 0;
  std::int32_t effectclass = 0;
  std::int32_t level_min = 0;
};

// The monster level columns of one Levels row.
struct LevelMonsterLevels {
  std::int32_t mon_lvl1_ex = 0;
  std::int32_t mon_lvl2_ex = 0;
  std::int32_t mon_lvl3_ex = 0;
  std::int32_t mon_lvl1 = 0;
};

// One MonSeq row.
struct SequenceFrame {
  std::string mode;
  std::int32_t frame = 0;
  std::int32_t event = 0;
};

// The look of one hireling class.
struct HirelingLook {
  UnitGraphics look;
  std::string name_first;
  // Row of the hireling's HireDesc code in the hiredesc table; 0 when not found.
  std::int32_t hiredesc = 0;
};

// One record of the animation data file.
struct AnimData {
  std::uint32_t speed = 0;
  // Frames per direction.
  std::uint32_t frames = 0;
  // The first frame with an event; -1 for none.
  std::int32_t first_event = -1;
};

// One entry of the graphics token list.
struct GfxToken {
  std::string name;
  // Weapon class indexes 1 to 14.
  std::int32_t wclass = 1;
  std::int32_t wclass_2h = 1;
  // The item's ItemTypes row; -1 for none.
  std::int32_t type_row = -1;
  // The item's type is a kind of body armour.
  bool armor_kind = false;
};

// The look of one base item.
struct ItemLook {
  std::string gfx;
  std::string type;
  std::string type2;
  std::int32_t component = 16;
  std::int32_t transform = 0;
  std::int32_t inv_trans = 0;
  // -1 when the cell is empty.
  std::int32_t torso = -1;
  std::int32_t legs = -1;
  std::int32_t r_arm = -1;
  std::int32_t l_arm = -1;
  std::int32_t r_s_pad = -1;
  std::int32_t l_s_pad = -1;
};

// The colour transform columns of the colour, named item and affix tables, by row.
struct ColorTransforms {
  std::vector<std::string> color_codes;
  std::vector<std::string> unique_chr;
  std::vector<std::string> set_chr;
  std::vector<std::string> prefix_colors;
  std::vector<std::string> suffix_colors;
  std::vector<std::string> automagic_colors;
  std::unordered_map<std::string, std::int32_t> gem_colors;
  std::vector<std::string> unique_inv;
  std::vector<std::string> set_inv;
};

// The ItemTypes hierarchy as row numbers.
struct ItemTypeIndex {
  // True when row a is row b or reaches it through its parents; rows out of range reach only
  // themselves. Cyclic parents end the walk instead of looping.
  bool is_a(std::int32_t a, std::int32_t b) const;
  // The row of a code; -1 for an unknown code.
  std::int32_t row_of(std::string_view code) const;

  // Non-empty codes; the first row of a code wins.
  std::unordered_map<std::string, std::int32_t> rows;
  // Per row: the rows of its Equiv1 and Equiv2 codes that are known.
  std::vector<std::vector<std::int32_t>> parents;
};

// One Overlay row.
struct OverlayRow {
  std::string filename;
  std::int32_t frames = 1;
  std::int32_t xoffset = 0;
  std::int32_t yoffset = 0;
  std::int32_t anim_rate = 16;
  std::int32_t trans = 3;
  std::int32_t radius = 0;
  std::int32_t init_radius = 0;
  bool pre_draw = false;
  std::array<std::int32_t, 4> height{};
};

struct OverlayTiming {
  std::int32_t frames = 0;
  std::int32_t anim_rate = 0;
  std::int32_t one_of_n = 0;
};

// One States row.
struct StateRow {
  std::int32_t colorpri = 0;
  std::int32_t colorshift = -1;
  std::int32_t itemtrans = -1;
  std::int32_t group = 0;
  bool curse = false;
  bool restrict = false;
  std::int32_t id = -1;
  bool aura = false;
  bool plrstaydeath = false;
  bool monstaydeath = false;
  bool bossstaydeath = false;
  std::string itemtype;
  // "overlay1" to "overlay4", then "castoverlay"; null for none or an overlay without a file.
  std::array<const OverlayRow*, 5> overlay{};
  std::array<std::int32_t, 5> overlay_index = {-1, -1, -1, -1, -1};
  std::int32_t gfxtype = 0;
  std::int32_t gfxclass = 0;
  std::int32_t onsound = 0;
  std::int32_t offsound = 0;
  std::int32_t setfunc = 0;
  std::int32_t remfunc = 0;
  std::uint8_t blue_mask = 0;
  std::uint8_t red_mask = 0;
};

struct PetClassIcon {
  // -1 when the cell is empty.
  std::int32_t mclass = 0;
  std::string micon;
};

// One PetType row.
struct PetTypeRow {
  std::string pet_type;
  bool automap = false;
  bool drawhp = false;
  bool warp = false;
  bool range = false;
  std::int32_t group = 0;
  std::int32_t basemax = 0;
  std::int32_t icontype = 0;
  std::string name;
  std::string baseicon;
  std::array<PetClassIcon, 4> class_icons{};
};

// The save columns of one ItemStatCost row.
struct StatSaveBits {
  std::int32_t save_bits = 0;
  std::int32_t save_add = 0;
  std::int32_t save_param_bits = 0;
  std::int32_t csv_bits = 0;
  std::int32_t save_bits_109 = 0;
  std::int32_t save_add_109 = 0;
  std::int32_t csv_param = 0;
  bool csv_signed = false;
};

// How items are saved: the bits of every stat and the code sets the save rules test.
struct ItemSaveFormat {
  // By stat id; all zero for ids without a row.
  std::vector<StatSaveBits> stat_bits;
  std::unordered_set<std::string> armor_codes;
  std::unordered_set<std::string> weapon_codes;
  std::unordered_set<std::string> stackable_codes;
  std::unordered_set<std::string> compact_codes;
  std::unordered_set<std::string> quest_diff_codes;
  std::unordered_set<std::string> type13_codes;
  std::unordered_set<std::string> type40_codes;
  std::unordered_set<std::string> type22_18_codes;
};

// What the item description text reads of one base row.
struct BaseItemDesc {
  std::string wclass;
  std::string spelldescstr;
  std::int32_t mindam = 0;
  std::int32_t maxdam = 0;
  std::int32_t mindam_2h = 0;
  std::int32_t maxdam_2h = 0;
  std::int32_t minmisdam = 0;
  std::int32_t maxmisdam = 0;
  bool nodurability = false;
  std::int32_t spelldesc = 0;
  std::int32_t spelldesccalc = 0;
  // The stat a spell item restores; -1 for none.
  std::int32_t spell_stat = -1;
};

struct ClassLevelReq {
  std::int32_t class_index = -1;
  std::int32_t class_level_req = 0;
};

struct ItemSoundRow {
  std::string dropsound;
  std::string usesound;
  std::int32_t dropsfxframe = 0;
};

// The description columns of one ItemStatCost row.
struct StatDesc {
  std::int32_t descpriority = 0;
  std::int32_t descfunc = 0;
  std::int32_t descval = 0;
  std::int32_t op = 0;
  std::int32_t op_param = 0;
  std::int32_t dgrp = 0;
  std::int32_t dgrpfunc = 0;
  std::int32_t dgrpval = 0;
  std::string descstrpos;
  std::string descstrneg;
  std::string descstr2;
  std::string dgrpstrpos;
  std::string dgrpstrneg;
  std::string dgrpstr2;
  std::int32_t send_bits = 0;
  std::int32_t send_param_bits = 0;
};

struct WaypointEntry {
  std::int32_t waypoint = 0;
  std::int32_t level = 0;
  std::string name;
};

// One Sounds row; an index without a row keeps these defaults.
struct SoundRow {
  std::string file_name;
  std::int32_t volume = 255;
  bool loop = false;
  bool music_vol = false;
  std::int32_t fade_in = 0;
  std::int32_t fade_out = 0;
  std::int32_t group_size = 0;
  std::array<std::int32_t, 3> block = {-1, -1, -1};
  std::int32_t falloff = 0;
  bool tracking = false;
  bool defer_inst = false;
  bool stop_inst = false;
  bool solo = false;
  std::int32_t compound = 0;
  std::int32_t priority = 0;
  // Its own index, or that of the sound that starts its group.
  std::int32_t group_first = 0;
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

// One property slot of a MonProp row for one difficulty.
struct MonPropEntry {
  std::string prop;
  std::string par;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t chance = 0;
};

struct UnitState;

// One MonStats row with its MonStats2 and MonProp rows merged in; its index is the monster class.
// Arrays of three hold the normal, nightmare and hell values.
struct MonStatsRow {
  struct Element {
    std::int32_t pct = 0;
    std::int32_t min_d = 0;
    std::int32_t max_d = 0;
    std::int32_t dur = 0;
  };

  struct Difficulty {
    std::int32_t min_hp = 0;
    std::int32_t max_hp = 0;
    std::int32_t ac = 0;
    std::int32_t exp = 0;
    std::int32_t a1_min_d = 0;
    std::int32_t a1_max_d = 0;
    std::int32_t a1_th = 0;
    std::int32_t a2_min_d = 0;
    std::int32_t a2_max_d = 0;
    std::int32_t a2_th = 0;
    std::int32_t aidel = 0;
    std::int32_t aidist = 0;
    std::array<std::int32_t, 8> aip{};
    std::string treasure_class1;
    // Damage, magic, fire, lightning, cold, poison.
    std::array<std::int32_t, 6> resist{};
    std::int32_t to_block = 0;
    std::int32_t drain = 0;
    std::int32_t coldeffect = 0;
    std::array<Element, 3> elements{};
    std::int32_t s1_min_d = 0;
    std::int32_t s1_max_d = 0;
    std::int32_t s1_th = 0;
  };

  std::string id;
  std::string code;
  std::string name_str;
  std::string ai;
  std::string mon_type;
  std::array<std::string, 3> treasure_class2;
  std::array<std::string, 3> treasure_class3;
  std::array<std::string, 3> treasure_class4;
  std::int32_t tc_quest_id = 0;
  std::int32_t tc_quest_cp = 0;
  bool boss_or_no_ratio = false;
  bool boss = false;
  bool archevil = false;
  bool no_ratio = false;
  // Monster classes; -1 for none.
  std::int32_t base_id = -1;
  std::int32_t next_in_class = -1;
  std::int32_t min_grp = 0;
  std::int32_t max_grp = 0;
  std::int32_t party_min = 0;
  std::int32_t party_max = 0;
  std::int32_t sparse_populate = 0;
  std::int32_t rarity = 0;
  std::int32_t minion1 = -1;
  std::int32_t minion2 = -1;
  std::array<std::int32_t, 3> level{};
  std::int32_t velocity = 0;
  std::int32_t run = 0;
  bool is_spawn = false;
  bool killable = false;
  bool is_melee = false;
  bool opendoors = false;
  bool nomultishot = false;
  std::int32_t align = 0;
  bool rangedtype = false;
  bool undead = false;
  bool demon = false;
  bool l_undead = false;
  bool zoo = false;
  // Missile names.
  std::string miss_a1;
  std::string miss_a2;
  std::string miss_s1;
  std::string miss_c;
  std::array<std::string, 8> skill;
  std::array<std::string, 8> skill_mode;
  std::array<std::int32_t, 8> skill_level{};
  std::int32_t trans_lvl = 0;
  std::string spawn;
  std::string spawnmode;
  std::int32_t spawnx = 0;
  std::int32_t spawny = 0;
  std::int32_t place_spawn_class = -1;
  std::string mon_sound;
  std::string u_mon_sound;
  std::array<std::string, 3> element_mode;
  // 0 fire, 1 lightning, 2 cold, 3 poison, 4 magic; -1 empty, -2 unknown, -3 random.
  std::array<std::int32_t, 3> element_type = {-1, -1, -1};
  std::array<std::vector<MonPropEntry>, 3> props;
  bool m_bl = false;
  bool m_wl = false;
  bool m_a1 = false;
  bool m_gh = false;
  bool m_kb = false;
  std::int32_t height = 0;
  bool al_sel = false;
  bool no_sel = false;
  bool shift_sel = false;
  bool corpse_sel = false;
  // Set by the row's owner; no table column fills it.
  bool corpse_mark = false;
  bool revive = false;
  bool critter = false;
  bool small = false;
  bool large = false;
  bool is_att = false;
  bool inert = false;
  std::int32_t walk_anim_rate = 0;
  std::int32_t run_anim_rate = 0;
  std::int32_t hit_class = 0;
  std::int32_t threat = 0;
  std::int32_t damageregen = 0;
  bool switchai = false;
  bool interact = false;
  bool noaura = false;
  std::array<Difficulty, 3> difficulty{};
  std::int32_t size_x = 2;
  std::int32_t melee_rng = 0;
  bool has_size = true;
  std::string base_w;
  // Slots HD, TR, LG, RA, LA, RH, LH, SH, S1 to S8.
  std::array<std::vector<std::string>, 16> component_choices;
  std::array<std::uint8_t, 16> component_choice_count{};
  std::int32_t total_pieces = 0;
  std::int32_t spawn_col = 0;

  // The given level when it is 0 or more, the difficulty index is not 0 and the row is neither
  // noRatio nor boss; otherwise the row's own level for that difficulty index.
  std::int32_t level_value(std::int32_t index, std::int32_t value) const;

  // What a unit of this row in the given state may be targeted for (unit_state.cpp).
  bool may_walk_target(const UnitState& unit) const;
  bool may_switch_side(const UnitState& unit) const;
  bool corpse_selectable(const UnitState& unit) const;
  bool corpse_flag_test(const UnitState& unit) const;
  bool corpse_usable(const UnitState& unit) const;
  bool may_revive(const UnitState& unit) const;
};

// Per-level bonuses of one monster level, by difficulty.
struct MonLvlRow {
  std::array<std::int32_t, 3> ac{};
  std::array<std::int32_t, 3> th{};
  std::array<std::int32_t, 3> hp{};
  std::array<std::int32_t, 3> dm{};
  std::array<std::int32_t, 3> xp{};
};

// One monster sound set: sound indexes, delays, chances and counts.
struct MonSoundsRow {
  std::int32_t attack1 = 0;
  std::int32_t attack2 = 0;
  std::int32_t weapon1 = 0;
  std::int32_t weapon2 = 0;
  std::int32_t att1_del = 0;
  std::int32_t att2_del = 0;
  std::int32_t wea1_del = 0;
  std::int32_t wea2_del = 0;
  std::int32_t att1_prb = 0;
  std::int32_t att2_prb = 0;
  std::int32_t hit_sound = 0;
  std::int32_t death_sound = 0;
  std::int32_t hit_delay = 0;
  std::int32_t dea_delay = 0;
  std::int32_t skill1 = 0;
  std::int32_t skill2 = 0;
  std::int32_t skill3 = 0;
  std::int32_t skill4 = 0;
  std::int32_t neutral = 0;
  std::int32_t neu_time = 0;
  std::int32_t init = 0;
  std::int32_t taunt = 0;
  std::int32_t flee = 0;
  std::int32_t footstep = 0;
  std::int32_t footstep_layer = 0;
  std::int32_t fs_cnt = 0;
  std::int32_t fs_off = 0;
  std::int32_t fs_prb = 0;
};

// One MonEquip row: up to three items a monster class carries.
struct MonEquipRow {
  std::int32_t monster = -1;
  std::int32_t level = 0;
  bool oninit = false;
  // Four characters each; four blanks for none.
  std::array<std::string, 3> item = {"    ", "    ", "    "};
  std::array<std::int32_t, 3> loc{};
  std::array<std::int32_t, 3> mod{};
};

struct SuperUniquesRow {
  std::string name;
  std::int32_t monster_class = 0;
  std::int32_t min_grp = 0;
  std::int32_t max_grp = 0;
  std::vector<std::int32_t> mods;
  std::array<std::string, 3> tc;
  std::array<std::int32_t, 3> utrans{};
  bool auto_pos = false;
  bool stacks = false;
  std::string mon_sound;
};

struct MonUModRow {
  std::int32_t id = 0;
  bool enabled = false;
  bool champion = false;
  std::int32_t f_pick = 0;
  std::string exclude1;
  std::string exclude2;
  std::array<std::int32_t, 3> cpick{};
  std::array<std::int32_t, 3> upick{};
};

// The monster columns of one Levels row.
struct LevelMonsters {
  std::array<std::int32_t, 3> mon_den{};
  std::array<std::int32_t, 3> mon_u_min{};
  std::array<std::int32_t, 3> mon_u_max{};
  bool mon_wndr = false;
  std::int32_t mon_spc_walk = 0;
  std::int32_t num_mon = 0;
  bool ranged_spawn = false;
  // Monster classes, in column order; cells naming no class are left out.
  std::vector<std::int32_t> mon;
  std::vector<std::int32_t> nmon;
  std::vector<std::int32_t> umon;
  std::array<std::uint8_t, 8> obj_grp{};
  std::array<std::uint8_t, 8> obj_prb{};
};

// One object group: eight object ids with their densities and chances.
struct ObjGroupRow {
  std::array<std::int32_t, 8> id{};
  std::array<std::uint8_t, 8> density{};
  std::array<std::uint8_t, 8> prob{};
};

// A formula cell of the missiles table: its text, compiled once the name context is complete.
struct MissileFormula {
  std::string text;
  rules::CalcProgram program;
};

// One needed row of the missiles table. The links point into GameData::missiles; null when the
// name is empty or names no loaded row.
struct MissilesRow {
  std::string name;
  std::string cel_file;
  std::int32_t id = -1;
  std::int32_t vel = 0;
  std::int32_t range = 0;
  std::int32_t src_damage = 0;
  std::int32_t min_damage = 0;
  std::int32_t max_damage = 0;
  std::int32_t anim_speed = 16;
  std::int32_t anim_len = 1;
  std::int32_t vel_lev = 0;
  std::int32_t max_vel = 0;
  std::int32_t accel = 0;
  std::int32_t activate = 0;
  std::string skill;
  std::int32_t lev_range = 0;
  std::int32_t p_srv_hit_func = 0;
  std::int32_t s_hit_par1 = 0;
  std::int32_t hit_class = 0;
  std::int32_t travel_sound = 0;
  std::int32_t hit_sound = 0;
  std::int32_t prog_sound = 0;
  std::string prog_overlay;
  bool to_hit = false;
  bool collide_kill = true;
  bool pierce = false;
  bool half_2h_src = false;
  bool return_fire = false;
  bool collide_friend = false;
  std::int32_t src_miss_dmg = 0;
  bool can_slow = false;
  bool client_col = false;
  std::int32_t e_type = -1;
  std::int32_t e_min = 0;
  std::int32_t e_max = 0;
  std::int32_t hit_shift = 8;
  std::int32_t e_len = 0;
  std::array<std::int32_t, 5> min_e_lev{};
  std::array<std::int32_t, 5> max_e_lev{};
  std::array<std::int32_t, 3> e_lev_len{};
  std::array<std::int32_t, 5> min_lev_dam{};
  std::array<std::int32_t, 5> max_lev_dam{};
  MissileFormula dmg_sym_per_calc;
  MissileFormula e_dmg_sym_per_calc;
  MissileFormula s_hit_calc1;
  MissileFormula srv_calc1;
  std::int32_t p_clt_do_func = 0;
  std::int32_t p_clt_hit_func = 0;
  std::int32_t p_srv_do_func = 0;
  std::array<std::int32_t, 4> param{};
  std::int32_t s_hit_par2 = 0;
  std::int32_t s_hit_par3 = 0;
  std::int32_t param5 = 0;
  std::array<std::int32_t, 5> clt_param{};
  std::array<std::int32_t, 3> c_hit_par{};
  std::int32_t sub_loop = 0;
  std::int32_t sub_start = 0;
  std::int32_t sub_stop = 0;
  std::int32_t loop_anim = 0;
  std::int32_t damage_rate = 0;
  std::int32_t p_srv_dmg_func = 0;
  std::int32_t d_param1 = 0;
  std::int32_t d_param2 = 0;
  std::string dmg_calc1;
  // Position of dmg_calc1 among the missile calc codes; -1 when it names none.
  std::int32_t dmg_calc1_index = -1;
  bool next_hit = false;
  std::int32_t next_delay = 0;
  bool last_collide = false;
  bool missile_skill = false;
  std::string sub_missile1;
  std::string sub_missile2;
  std::string hit_sub_missile1;
  const MissilesRow* sub_missile1_row = nullptr;
  const MissilesRow* sub_missile2_row = nullptr;
  const MissilesRow* hit_sub_missile1_row = nullptr;
  std::string clt_sub_missile1;
  const MissilesRow* clt_sub_missile1_row = nullptr;
  std::int32_t init_steps = 0;
  std::array<std::string, 2> clt_hit_sub_missile;
  std::array<const MissilesRow*, 2> clt_hit_sub_missile_row{};
  std::string clt_sub_missile2;
  const MissilesRow* clt_sub_missile2_row = nullptr;
  std::string explosion_missile;
  const MissilesRow* explosion_missile_row = nullptr;
  bool always_explode = false;
  std::int32_t light = 0;
  std::int32_t size = 0;
  std::int32_t trans = 0;
};

}  // namespace krv::game

namespace krv::rules {

// One description line of a skill; the texts and formulas are read only when line is not 0.
struct SkillDescLine {
  std::int32_t line = 0;
  std::string texta;
  std::string textb;
  CalcProgram calca;
  CalcProgram calcb;
};

// One row of the skills table with its SkillDesc columns; fields are named after their columns.
struct Skill {
  // The row's own skill id; -1 in the gaps of Skills::rows.
  std::int32_t id = -1;
  std::string skill;
  std::string charclass;
  std::string skilldesc;
  std::int32_t srvstfunc = 0;
  std::int32_t srvdofunc = 0;
  std::string anim;
  std::string range;
  std::string itypea1;
  std::array<std::string, 3> itypea;
  std::array<std::string, 3> itypeb;
  std::array<std::string, 2> etypea;
  std::array<std::string, 2> etypeb;
  std::string monanim;
  std::string cltmissile;
  std::int32_t aitype = 0;
  std::int32_t aibonus = 0;
  std::int32_t attackrank = 0;
  bool progressive = false;
  CalcProgram delay;
  bool leftskill = false;
  bool passive = false;
  bool aura = false;
  bool use_attack_rate = false;
  bool in_town = false;
  bool decquant = false;
  bool noammo = false;
  bool attack_no_mana = false;
  std::int32_t restrict = 0;
  std::array<std::string, 3> state;
  std::int32_t reqlevel = 1;
  std::int32_t maxlvl = 20;
  std::int32_t mana = 0;
  std::int32_t lvlmana = 0;
  std::int32_t manashift = 8;
  std::int32_t minmana = 0;
  std::int32_t startmana = 0;
  std::int32_t to_hit = 0;
  std::int32_t lev_to_hit = 0;
  CalcProgram to_hit_calc;
  std::array<CalcProgram, 4> calc;
  std::array<std::int32_t, 8> param{};
  std::int32_t hit_shift = 8;
  std::int32_t src_dam = 128;
  std::int32_t hit_class = 0;
  std::int32_t stsound = 0;
  std::int32_t stsoundclass = 0;
  std::int32_t item_cast_sound = 0;
  std::int32_t dosound = 0;
  std::int32_t tgtsound = 0;
  std::int32_t prgsound = 0;
  std::int32_t cltstfunc = 0;
  std::int32_t dosound_a = 0;
  std::int32_t dosound_b = 0;
  std::int32_t cltdofunc = 0;
  std::array<std::int32_t, 3> cltprgfunc{};
  bool stsuccessonly = false;
  bool stsounddelay = false;
  bool weaponsnd = false;
  bool interrupt = false;
  // "SrcDam" as written, 0 when empty.
  std::int32_t src_dam_raw = 0;
  std::int32_t weapsel = 0;
  std::string srvmissile;
  std::string srvmissilea;
  std::int32_t perdelay = 0;
  CalcProgram perdelay_calc;
  std::string summon;
  std::string pettype;
  std::string summode;
  CalcProgram petmax;
  std::int32_t sumumod = 0;
  bool target_ally = false;
  bool target_corpse = false;
  bool target_pet = false;
  std::int32_t select_proc = 0;
  bool targetable_only = false;
  bool search_enemy_xy = false;
  bool search_enemy_near = false;
  bool search_open_xy = false;
  std::array<std::string, 5> sumskill;
  std::array<CalcProgram, 5> sumsk_calc;
  std::int32_t result_flags = 0;
  std::int32_t e_type = -1;
  std::int32_t e_min = 0;
  std::int32_t e_max = 0;
  LevelSteps e_min_lev;
  LevelSteps e_max_lev;
  std::int32_t e_len = 0;
  LengthSteps e_lev_len;
  CalcProgram e_dmg_sym_per_calc;
  CalcProgram e_len_sym_per_calc;
  std::int32_t min_dam = 0;
  std::int32_t max_dam = 0;
  LevelSteps min_lev_dam;
  LevelSteps max_lev_dam;
  CalcProgram dmg_sym_per_calc;
  std::array<std::int32_t, 5> passivestat = {-1, -1, -1, -1, -1};
  std::array<CalcProgram, 5> passivecalc;
  std::string passiveitype;
  std::array<CalcProgram, 6> aurastatcalc;
  std::array<std::int32_t, 6> aurastat = {-1, -1, -1, -1, -1, -1};
  CalcProgram auralencalc;
  CalcProgram aurarangecalc;
  std::int32_t aurafilter = 0;
  std::string aurastate;
  std::string auratargetstate;
  std::array<std::string, 3> auraevent;
  std::array<std::int32_t, 3> auraeventfunc{};
  std::string srvoverlay;
  std::string castoverlay;
  std::string item_cast_overlay;
  std::string prgoverlay;
  std::int32_t prgdam = 0;
  std::string seqtrans;
  std::int32_t seqinput = 0;
  std::int32_t seqnum = 0;
  std::array<std::int32_t, 3> srvprgfunc{};
  std::array<CalcProgram, 3> prgcalc;
  bool prgstack = false;
  bool finishing = false;
  std::string srvmissileb;
  std::string srvmissilec;

  // From the skill's SkillDesc row.
  std::int32_t skill_page = 0;
  std::int32_t list_row = 0;
  std::int32_t list_pool = 0;
  std::int32_t icon_cel = 0;
  std::string str_name;
  std::string str_alt;
  std::int32_t descdam = 0;
  std::int32_t descatt = 0;
  CalcProgram ddam_calc1;
  CalcProgram ddam_calc2;
  std::array<CalcProgram, 3> p_dm_min;
  std::array<CalcProgram, 3> p_dm_max;
  std::array<std::int32_t, 3> p_dm_elem = {-1, -1, -1};
  bool has_desc = false;
  std::string str_long;
  std::string str_short;
  std::string str_mana;
  std::array<std::string, 3> descmissile;
  // "desc" 1-6, "dsc2" 1-4, "dsc3" 1-7.
  std::array<SkillDescLine, 17> desc_lines;

  // ((level - 1) * lvlmana + mana) << manashift in 1/256; 0 for level <= 0.
  std::int32_t raw_mana_cost(std::int32_t level) const;
  // The raw cost raised to minmana * 256.
  std::int32_t mana_cost(std::int32_t level) const;
  // The cost when mana covers it, else 0; 0 for a skill without mana columns.
  std::int32_t payable_mana(std::int32_t level, std::int64_t mana) const;

  // Whether the stat list grants the skill to a unit of the class (0 to 6): stat 97 for it, or
  // stat 107 for it when it is the class's own, with a value above 0.
  bool granted_by_stats(std::int32_t cls, std::span<const game::StatEntry> stats) const;
  // The extra levels of the skill that the stat list gives a unit of the class (0 to 6).
  std::int32_t stat_bonus_levels(std::int32_t cls, std::span<const game::StatEntry> stats) const;

  // The fight implements the start and do function pair.
  bool is_implemented() const;
  // (38, 76), (31, 67) or (41, 78).
  bool paired_function_skill() const;
  bool has_functions(std::int32_t start, std::int32_t action) const {
    return srvstfunc == start && srvdofunc == action;
  }
  // The skill's do function has an effect on its target.
  bool acts_on_target() const;
  // By "range": 1 melee, 2 ranged ("both" by the bow), 0 otherwise.
  std::int32_t range_kind(bool bow) const;
  bool deals_own_damage() const;
};

// Charges add their bonuses to the plain attack and to the do functions 42, 46 and 50; a null
// skill counts as the plain attack.
bool skill_takes_charge_bonuses(const Skill* skill);

}  // namespace krv::rules

namespace krv::game {

// The skills table: rows by skill id with the name indexes formulas refer to.
struct Skills {
  // Index = skill id; gaps hold default rows (id -1).
  std::vector<rules::Skill> rows;
  std::unordered_map<std::string, std::int32_t> name_index;
  rules::CalcNames calc_names;
  // "ama", "sor", "nec", "pal", "bar", "dru", "ass": the class's skill ids in table order.
  std::array<std::vector<std::int32_t>, 7> class_skill_ids;

  // The row of a valid skill id; null when id is out of range or the row holds another id.
  const rules::Skill* get(std::int32_t id) const;

  // The built-in calc code of the skill at the level; 0 for codes outside 0 to 71.
  std::int32_t calc_code(const rules::Skill& skill, const rules::CalcEnv& env, std::int32_t level,
                         std::int32_t code, std::int32_t depth) const;

  // Physical damage (which: kDamageMin or kDamageMax) in 1/256; 0 for level <= 0.
  std::int32_t physical_damage(const rules::Skill& skill, const rules::CalcEnv& env,
                               std::int32_t level, std::int32_t which, std::int32_t depth) const;
  // Element damage in 1/256, with the element mastery stat when with_mastery.
  std::int32_t element_damage(const rules::Skill& skill, const rules::CalcEnv& env,
                              std::int32_t level, std::int32_t which, std::int32_t depth,
                              bool with_mastery) const;
  // Element length in frames.
  std::int32_t element_length(const rules::Skill& skill, const rules::CalcEnv& env,
                              std::int32_t level, std::int32_t depth) const;
  std::int32_t attack_rating(const rules::Skill& skill, const rules::CalcEnv& env,
                             std::int32_t level, std::int32_t depth) const;
  // Param4 for start function 27, calc3 for 32, else 0.
  std::int32_t special_value(const rules::Skill& skill, const rules::CalcEnv& env,
                             std::int32_t level) const;
};

}  // namespace krv::game
