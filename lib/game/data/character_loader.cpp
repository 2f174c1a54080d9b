// Character and progression tables: experience, pet types, difficulty constants, class values,
// start items and looks, inventory panels and belts.
#include <algorithm>
#include <limits>

#include "common/log/log.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_flag;
using rules::cell_text;
using rules::cell_to_int;
using rules::parse_cell_int;
using rules::TextTable;

namespace {

constexpr std::int64_t kMaxLevel = 255;
constexpr std::size_t kClassCount = 7;

std::int32_t clamp_to_int32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool starts_with_digit(std::string_view cell) {
  return !cell.empty() && cell.front() >= '0' && cell.front() <= '9';
}

constexpr std::array<std::string_view, 10> kSlotNames = {
    "head", "neck", "torso", "rArm", "lArm", "rHand", "lHand", "belt", "feet", "gloves"};

SlotRect slot_of(const TextTable& t, std::size_t r, std::string_view name) {
  const std::string n(name);
  return {cell_to_int(t.get(r, n + "Left")), cell_to_int(t.get(r, n + "Top")),
          cell_to_int(t.get(r, n + "Width")), cell_to_int(t.get(r, n + "Height"))};
}

void set_grid(InventoryLayout& layout, const TextTable& t, std::size_t r) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  layout.grid_left = num("gridLeft");
  layout.grid_top = num("gridTop");
  layout.grid_x = num("gridX");
  layout.grid_y = num("gridY");
  layout.grid_box_width = num("gridBoxWidth");
  layout.grid_box_height = num("gridBoxHeight");
}

// The bytes of a class's appearance slots from its start items.
std::array<std::uint8_t, 32> start_look_of(const TextTable& t, std::size_t r,
                                           const std::vector<GfxToken>& tokens) {
  constexpr std::uint8_t kNoToken = 0xFF;
  constexpr std::uint8_t kLitToken = 1;
  constexpr std::size_t kRightHand = 5;
  constexpr std::size_t kLeftHand = 6;
  constexpr std::size_t kShield = 7;
  constexpr std::size_t kLastToken = 254;
  std::array<std::uint8_t, 32> look{};
  look.fill(kNoToken);
  for (const std::size_t slot : {1, 2, 3, 4, 8, 9}) look[slot] = kLitToken;
  for (int n = 1; n <= 10; ++n) {
    const std::string item = "item" + std::to_string(n);
    const std::string_view code = t.get(r, item);
    const auto match =
        std::find_if(tokens.begin() + std::min<std::ptrdiff_t>(1, std::ssize(tokens)), tokens.end(),
                     [&](const GfxToken& token) { return token.name == code; });
    if (match == tokens.end()) continue;
    const auto index = static_cast<std::size_t>(match - tokens.begin());
    if (index > kLastToken) continue;
    const std::string_view loc = t.get(r, item + "loc");
    if (loc == "rarm") look[kRightHand] = static_cast<std::uint8_t>(index);
    if (loc == "larm")
      look[match->armor_kind ? kShield : kLeftHand] = static_cast<std::uint8_t>(index);
  }
  return look;
}

}  // namespace

namespace internal {

void load_experience(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable t = rules::read_excel_table(load.stack, "experience");
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const std::string_view level_cell = t.get(r, "Level");
    if (starts_with_digit(level_cell)) {
      const auto level = parse_cell_int(level_cell);
      if (!level || *level > kMaxLevel) continue;
      const auto index = static_cast<std::size_t>(*level);
      if (game.experience.size() <= index) game.experience.resize(index + 1, -1);
      game.experience[index] = parse_cell_int(t.get(r, "Amazon")).value_or(0);
      if (game.exp_ratio.size() <= index) game.exp_ratio.resize(index + 1, 0);
      game.exp_ratio[index] = clamp_to_int32(parse_cell_int(t.get(r, "ExpRatio")).value_or(0));
    } else if (level_cell == "MaxLvl") {
      if (const auto ratio = parse_cell_int(t.get(r, "ExpRatio"))) {
        game.max_level_exp_ratio = clamp_to_int32(*ratio);
      } else {
        krv::log_warning("Experience.txt MaxLvl: ExpRatio isn't a number; using {}",
                         game.max_level_exp_ratio);
      }
      const auto top = parse_cell_int(t.get(r, "Amazon"));
      if (top && *top >= 1) {
        game.max_level = static_cast<std::int32_t>(std::min(*top, kMaxLevel));
      } else {
        krv::log_warning("Experience.txt MaxLvl: Amazon isn't a positive level; using {}",
                         game.max_level);
      }
    }
  }
}

void load_pet_types(ItemLoad& load) {
  const TextTable t = rules::read_excel_table(load.stack, "PetType");
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const auto flag = [&](std::string_view col) { return cell_flag(t.get(r, col)); };
    PetTypeRow pet;
    pet.pet_type = cell_text(t.get(r, "pet type"));
    pet.automap = flag("automap");
    pet.drawhp = flag("drawhp");
    pet.warp = flag("warp");
    pet.range = flag("range");
    pet.group = cell_to_int(t.get(r, "group"));
    pet.basemax = cell_to_int(t.get(r, "basemax"));
    pet.icontype = cell_to_int(t.get(r, "icontype"));
    pet.name = cell_text(t.get(r, "name"));
    pet.baseicon = cell_text(t.get(r, "baseicon"));
    for (std::size_t n = 0; n < pet.class_icons.size(); ++n) {
      const std::string s = std::to_string(n + 1);
      const std::string_view mclass = t.get(r, "mclass" + s);
      pet.class_icons[n] = {mclass.empty() ? -1 : cell_to_int(mclass),
                            cell_text(t.get(r, "micon" + s))};
    }
    load.game.pet_types.push_back(std::move(pet));
  }
}

void load_difficulty_levels(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable t = rules::read_excel_table(load.stack, "DifficultyLevels");
  if (t.row_count() < 3) return;
  for (std::size_t d = 0; d < 3; ++d) {
    const auto num = [&](std::string_view col) { return cell_to_int(t.get(d, col)); };
    game.resist_penalty[d] = parse_cell_int(t.get(d, "ResistPenalty")).value_or(0);
    game.monster_cold_divisor[d] = num("MonsterColdDivisor");
    game.static_field_min[d] = num("StaticFieldMin");
    game.ai_curse_divisor[d] = num("AiCurseDivisor");
    game.monster_freeze_divisor[d] = num("MonsterFreezeDivisor");
    game.life_steal_divisor[d] = num("LifeStealDivisor");
    game.mana_steal_divisor[d] = num("ManaStealDivisor");
    game.hireable_boss_damage_percent[d] = num("HireableBossDamagePercent");
  }
}

void load_char_velocities(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable t = rules::read_excel_table(load.stack, "CharStats");
  const std::size_t rows = std::min(t.row_count(), kClassCount);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::int32_t walk = cell_to_int(t.get(r, "WalkVelocity"));
    const std::int32_t run = cell_to_int(t.get(r, "RunVelocity"));
    if (walk > 0) game.walk_velocity[r] = walk;
    if (run > 0) game.run_velocity[r] = run;
    game.run_drain[r] = cell_to_int(t.get(r, "RunDrain"));
  }
  for (std::size_t r = 0; r < rows; ++r) {
    ClassSkillTabKeys& keys = game.class_skill_tab_keys[r];
    keys.all_skills = cell_text(t.get(r, "StrAllSkills"));
    for (std::size_t i = 0; i < keys.skill_tab.size(); ++i)
      keys.skill_tab[i] = cell_text(t.get(r, "StrSkillTab" + std::to_string(i + 1)));
    keys.class_only = cell_text(t.get(r, "StrClassOnly"));
  }
}

void load_belts(ItemLoad& load) {
  constexpr std::size_t kFirstRow = 7;
  const TextTable t = rules::read_excel_table(load.stack, "belts");
  if (t.row_count() < kFirstRow + kClassCount) return;
  for (std::size_t i = 0; i < kClassCount; ++i) {
    const std::size_t r = kFirstRow + i;
    BeltLayout& belt = load.game.belts[i];
    belt.numboxes = std::clamp(cell_to_int(t.get(r, "numboxes")), 0,
                               static_cast<std::int32_t>(belt.boxes.size()));
    for (std::int32_t b = 1; b <= belt.numboxes; ++b) {
      const std::string box = "box" + std::to_string(b);
      belt.boxes[static_cast<std::size_t>(b - 1)] = {
          cell_to_int(t.get(r, box + "left")), cell_to_int(t.get(r, box + "right")),
          cell_to_int(t.get(r, box + "top")), cell_to_int(t.get(r, box + "bottom"))};
    }
  }
}

void load_inventory(ItemLoad& load) {
  constexpr std::array<std::pair<std::string_view, std::size_t>, 5> kPanels = {
      {{"Big Bank Page2", 8},
       {"Bank Page2", 7},
       {"Transmogrify Box2", 11},
       {"Trade Page 1-2", 9},
       {"Trade Page 2-2", 10}}};
  constexpr std::array<std::string_view, kClassCount> kClassRows = {
      "Amazon2", "Sorceress2", "Necromancer2", "Paladin2", "Barbarian2", "Druid2", "Assassin2"};
  constexpr std::size_t kHireling = 12;
  auto& layouts = load.game.inventory_layouts;
  const TextTable t = rules::read_excel_table(load.stack, "inventory");
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const std::string_view name = t.get(r, "class");
    for (const auto& [panel, index] : kPanels) {
      if (name == panel) set_grid(layouts[index], t, r);
    }
  }
  for (std::size_t c = 0; c < kClassCount; ++c) {
    for (std::size_t r = 0; r < t.row_count(); ++r) {
      if (t.get(r, "class") != kClassRows[c]) continue;
      InventoryLayout& layout = layouts[c];
      layout.inv_left = cell_to_int(t.get(r, "invLeft"));
      layout.inv_top = cell_to_int(t.get(r, "invTop"));
      set_grid(layout, t, r);
      for (std::size_t k = 0; k < kSlotNames.size(); ++k)
        layout.slots[k + 1] = slot_of(t, r, kSlotNames[k]);
    }
  }
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    if (t.get(r, "class") != "Hireling2") continue;
    for (std::size_t k = 0; k < kSlotNames.size(); ++k) {
      const SlotRect slot = slot_of(t, r, kSlotNames[k]);
      if (slot.left >= 0 && slot.top >= 0) layouts[kHireling].slots[k + 1] = slot;
    }
  }
}

void load_class_stats_and_starts(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable& t = load.char_stats;
  const std::size_t rows = std::min(t.row_count(), kClassCount);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
    game.class_stats[r] = {num("LifePerVitality"), num("StaminaPerVitality"), num("ManaPerMagic"),
                           num("LifePerLevel"),    num("StaminaPerLevel"),    num("ManaPerLevel"),
                           num("StatPerLevel"),    num("ToHitFactor"),        num("BlockFactor"),
                           num("ManaRegen")};
    ClassStart start;
    start.str = num("str");
    start.dex = num("dex");
    start.int_ = num("int");
    start.vit = num("vit");
    start.stamina = num("stamina");
    start.hpadd = num("hpadd");
    start.start_skill = cell_text(t.get(r, "StartSkill"));
    for (int n = 1; n <= 10; ++n) {
      const std::string_view skill = t.get(r, "Skill " + std::to_string(n));
      if (!skill.empty()) start.skills.emplace_back(skill);
    }
    for (int n = 1; n <= 10; ++n) {
      const std::string item = "item" + std::to_string(n);
      const std::string_view code = t.get(r, item);
      if (code.empty() || code == "0") continue;
      start.items.push_back(
          {cell_text(code), cell_text(t.get(r, item + "loc")), num(item + "count")});
    }
    game.class_starts[r] = std::move(start);
    game.start_look[r] = start_look_of(t, r, game.gfx_tokens);
  }
}

}  // namespace internal
}  // namespace krv::game
