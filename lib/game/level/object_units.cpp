#include "game/level/object_units.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "game/data/cell_conversions.hpp"
#include "game/data/object_rules.hpp"
#include "game/data/utilities.hpp"
#include "game/level/level.hpp"
#include "game/vore/level_layout.hpp"

namespace krv::game {
namespace {

constexpr std::array<std::string_view, 16> kComponentCodes = {
    "HD", "TR", "LG", "RA", "LA", "RH", "LH", "SH", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};

// One objects row; a missing column or cell reads as empty.
struct ObjectRow {
  const rules::TextTable& table;
  std::size_t row;

  std::string_view text(std::string_view column) const { return table.get(row, column); }
  std::int32_t integer(std::string_view column) const { return rules::cell_to_int(text(column)); }
  bool flag(std::string_view column) const { return rules::cell_flag(text(column)); }
  std::string_view numbered(std::string_view column, int m) const {
    std::string name(column);
    name.push_back(static_cast<char>('0' + m));
    return text(name);
  }
  std::int32_t integer(std::string_view column, int m) const {
    return rules::cell_to_int(numbered(column, m));
  }
  bool flag(std::string_view column, int m) const { return rules::cell_flag(numbered(column, m)); }
};

std::int32_t monster_level_of(const GameData& game, const Level& level) {
  if (level.id < 0 || static_cast<std::size_t>(level.id) >= game.level_monster_levels.size()) {
    return 1;
  }
  return game.level_monster_levels[static_cast<std::size_t>(level.id)].mon_lvl1;
}

// The InitFn rolls; returns the mode text they choose, empty for none.
std::string roll_init(const GameData& game, const ObjectRow& row, const Level& level,
                      UnitGraphics& unit, rules::Rng& rng) {
  const std::string_view init = row.text("InitFn");
  const std::int32_t monster_level = monster_level_of(game, level);
  if (init == "1") {
    unit.shrine = pick_shrine(game.shrines, row.integer("Parm0"), level.id, rng);
  } else if (init == "3" || init == "57") {
    const ChestState chest = roll_chest_state(monster_level, row.flag("Lockable"), rng);
    unit.object_state = chest.trap;
    unit.locked = chest.locked;
    unit.chest_rng = rules::Rng(static_cast<std::uint32_t>(chest.seed));
    unit.initfn_57 = init == "57";
    if (chest.locked) {
      if (const auto text = lookup_text(game, "lockedchest")) {
        unit.select_name = utf16_to_utf8(*text);
      }
    }
  } else if (init == "2") {
    const std::uint32_t d = rng.next();
    unit.object_state = static_cast<std::int32_t>(d % 100) < monster_level / 8 + 5
                            ? static_cast<std::int32_t>(rng.next() & 7) + 1
                            : 0;
  } else if (init == "27") {
    unit.object_state = rng.next() % 1000 < 333 ? 3 : 0;
  } else if (init == "28") {
    const std::uint32_t k = rng.below(9);
    for (std::uint32_t i = 0; i <= k; ++i) rng.next();
    return "ON";
  } else if (init == "34") {
    if ((rng.next() & 1) != 0) return "OP";
  } else if (init == "26") {
    return "OP";
  } else if (init == "58") {
    unit.initfn_58_value = static_cast<std::int32_t>(rng.next() % 250) + 25;
  } else if (init == "22") {
    if (row.flag("Mode2") && !row.flag("Mode0")) return "ON";
  }
  return {};
}

// The mode a few InitFns start in when their roll chose none.
std::string_view plain_init_mode(std::int32_t init, std::int32_t level_id) {
  // clang-format off
  switch (init) {
    case 8: return "ON";
    case 10: return level_id == 1 ? "" : "ON";
    case 12:
    case 14:
    case 59: return "OP";
    case 17: return rules::is_town_level(level_id) ? "ON" : "";
    default: return "";
  }
  // clang-format on
}

std::uint16_t collision_mask_of(const ObjectRow& row, bool is_door) {
  const bool blocks_vis = row.flag("BlocksVis");
  const bool block_missile = row.flag("BlockMissile");
  if (is_door) return blocks_vis ? 0x0806 : block_missile ? 0x0804 : 0x0400;
  if ((static_cast<std::uint32_t>(row.integer("SubClass")) & 4u) != 0) return 0x8000;
  return block_missile ? 0x0404 : 0x0400;
}

}  // namespace

void make_object_unit(const GameData& game, const rules::TextTable& objects,
                      const ObjectIndex& index, Level& level, std::int32_t object_id,
                      std::int32_t x, std::int32_t y, rules::Rng& rng) {
  if (object_id == 0) return;
  const auto found = index.find(std::to_string(object_id));
  if (found == index.end()) return;
  const ObjectRow row{objects, found->second};

  UnitGraphics unit;
  unit.folder = "objects";
  unit.token = std::string(row.text("Token"));
  unit.operate_fn = row.integer("OperateFn");
  unit.mode2_enabled = row.flag("Mode2");
  if (row.flag("Mode1")) unit.mode1_frame_count = row.integer("FrameCnt1");

  std::string mode = roll_init(game, row, level, unit, rng);
  if (row.flag("PreOperate")) unit.pre_operated = rng.next() % 14 == 0;
  unit.env_effect = row.flag("EnvEffect");
  for (int m = 0; m < 8; ++m) {
    const auto i = static_cast<std::size_t>(m);
    unit.parms[i] = row.integer("Parm", m);
    unit.lights[i] = static_cast<std::uint8_t>(row.integer("Lit", m));
  }
  unit.weapon_class = "hth";

  if (mode.empty()) mode = plain_init_mode(row.integer("InitFn"), level.id);
  unit.mode = unit.pre_operated ? "ON" : mode.empty() ? "NU" : std::move(mode);

  unit.object_id = object_id;
  unit.name_offset = row.integer("NameOffset");
  unit.automap = row.integer("AutoMap");
  unit.is_door = row.flag("IsDoor");
  unit.monster_ok = row.flag("MonsterOK");
  unit.object_collision_mask = collision_mask_of(row, unit.is_door);

  for (int m = 0; m < 8; ++m) {
    const auto i = static_cast<std::size_t>(m);
    const auto bit = static_cast<std::uint8_t>(1u << m);
    if (row.flag("HasCollision", m)) unit.collision_modes |= bit;
    if (row.flag("Selectable", m)) unit.selectable_modes |= bit;
    if (!row.flag("CycleAnim", m)) unit.cycle_modes &= static_cast<std::uint8_t>(~bit);
    unit.frame_counts[i] = static_cast<std::uint8_t>(row.integer("FrameCnt", m));
    unit.start_frames[i] = static_cast<std::uint8_t>(row.integer("Start", m));
    unit.frame_deltas[i] = static_cast<std::uint16_t>(row.integer("FrameDelta", m));
  }
  if (unit.selectable_modes != 0) unit.select_name = display_text(game, row.text("Name"));

  unit.sync = row.flag("Sync");
  unit.size_x = row.integer("SizeX");
  unit.size_y = row.integer("SizeY");
  for (std::size_t c = 0; c < kComponentCodes.size(); ++c) {
    if (row.flag(kComponentCodes[c])) unit.components[c] = "lit";
  }

  if (unit.token.empty()) return;
  unit.x = (static_cast<float>(x) + 0.5f) / 5.0f;
  unit.y = (static_cast<float>(y) + 0.5f) / 5.0f;
  level.units.push_back(std::move(unit));
}

void make_object_look(const GameData& game, const rules::TextTable& objects,
                      const ObjectIndex& index, std::int32_t object_id, rules::Rng& rng,
                      UnitGraphics& out) {
  Level scratch;
  make_object_unit(game, objects, index, scratch, object_id, 0, 0, rng);
  if (!scratch.units.empty()) out = std::move(scratch.units.front());
}

std::uint16_t object_presets_act1(std::int32_t preset_id) { return act_object_id(0, preset_id); }

}  // namespace krv::game
