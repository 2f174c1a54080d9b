// Member records of the game data. Row records whose loaders are not part of the library yet are
// empty placeholders; each gains its fields with its loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/skill_values.hpp"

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
struct MonLvlRow {};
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

// One MonStats row; its index is the monster class. Only the missile names so far.
struct MonStatsRow {
  std::string miss_a1;
  std::string miss_a2;
  std::string miss_s1;
  std::string miss_c;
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
};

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
