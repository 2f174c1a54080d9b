// The smaller tables of the monster loader: level bonuses, sounds, equipment, unique monsters,
// level monster lists, object groups, object subclasses and the experience field.
#include <array>

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/internal/monster_steps.hpp"
#include "game/data/monster_tables.hpp"
#include "game/data/string_table.hpp"
#include "game/data/utilities.hpp"

namespace krv::game::internal {

namespace {

using rules::TextTable;

constexpr std::int32_t kMaxMonsterLevel = 200;
constexpr std::int32_t kMaxLevelId = 1000;
// Offsets size the group vector; the game's tables stay far below this.
constexpr std::int32_t kMaxObjectGroupOffset = 4095;
constexpr std::uint64_t kExpfieldSkip = 10;
constexpr std::uint64_t kExpfieldSize = 65536;
constexpr std::size_t kLevelMonsterColumns = 25;
constexpr std::string_view kNoItem = "    ";

std::uint8_t low_byte(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

std::int32_t sound_index(const GameData& game, std::string_view name) {
  const auto it = game.sound_ids.find(std::string(name));
  return it == game.sound_ids.end() ? 0 : it->second;
}

MonSoundsRow read_mon_sounds_row(const GameData& game, const Cells& c) {
  const auto sound = [&](std::string_view column) { return sound_index(game, c.text(column)); };
  MonSoundsRow r;
  r.attack1 = sound("Attack1");
  r.attack2 = sound("Attack2");
  r.weapon1 = sound("Weapon1");
  r.weapon2 = sound("Weapon2");
  r.att1_del = c.integer("Att1Del");
  r.att2_del = c.integer("Att2Del");
  r.wea1_del = c.integer("Wea1Del");
  r.wea2_del = c.integer("Wea2Del");
  r.att1_prb = c.integer("Att1Prb");
  r.att2_prb = c.integer("Att2Prb");
  r.hit_sound = sound("HitSound");
  r.death_sound = sound("DeathSound");
  r.hit_delay = c.integer("HitDelay");
  r.dea_delay = c.integer("DeaDelay");
  r.skill1 = sound("Skill1");
  r.skill2 = sound("Skill2");
  r.skill3 = sound("Skill3");
  r.skill4 = sound("Skill4");
  r.neutral = sound("Neutral");
  r.neu_time = c.integer("NeuTime");
  r.init = sound("Init");
  r.taunt = sound("Taunt");
  r.flee = sound("Flee");
  r.footstep = sound("Footstep");
  r.footstep_layer = sound("FootstepLayer");
  r.fs_cnt = c.integer("FsCnt");
  r.fs_off = c.integer("FsOff");
  r.fs_prb = c.integer("FsPrb");
  return r;
}

SuperUniquesRow read_super_unique(const GameData& game, const Cells& c) {
  SuperUniquesRow r;
  r.name = display_text(game, c.text("Name"));
  r.monster_class = c.monster_class(game, "Class");
  r.min_grp = c.integer("MinGrp");
  r.max_grp = c.integer("MaxGrp");
  for (int n = 1; n <= 3; ++n) {
    const std::int32_t mod = c.integer(numbered("Mod", n));
    if (mod > 0) r.mods.push_back(mod);
  }
  r.tc = c.texts3("TC");
  r.utrans = c.integers3("Utrans");
  r.auto_pos = c.nonzero("AutoPos");
  r.stacks = c.nonzero("Stacks");
  r.mon_sound = c.owned("MonSound");
  return r;
}

MonUModRow read_mon_umod(const Cells& c) {
  MonUModRow r;
  r.id = c.integer("id");
  r.enabled = c.number_flag("enabled");
  r.champion = c.number_flag("champion");
  r.f_pick = c.integer("fPick");
  r.exclude1 = c.owned("exclude1");
  r.exclude2 = c.owned("exclude2");
  r.cpick = c.integers3("cpick", kSpacedDifficultySuffix);
  r.upick = c.integers3("upick", kSpacedDifficultySuffix);
  return r;
}

void load_super_uniques(GameData& game, const TextTable& table) {
  const auto marker = table.column("Superunique");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    if (marker && table.cell(row, marker) == "Expansion") continue;
    game.super_uniques.push_back(read_super_unique(game, Cells{table, row}));
  }
}

void load_name_parts(GameData& game, std::size_t list, const TextTable& table) {
  const auto name = table.column("Name");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    const std::string_view key = table.cell(row, name);
    if (key.empty() || key == "Expansion") continue;
    game.unique_name_parts[list].push_back(display_text(game, key));
  }
}

void load_mon_umods(GameData& game, const TextTable& table) {
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    const Cells c{table, row};
    if (c.text("uniquemod") == "Expansion") continue;
    const std::int32_t id = c.integer("id");
    if (id >= 0 && static_cast<std::size_t>(id) < game.mon_umod_constants.size()) {
      game.mon_umod_constants[static_cast<std::size_t>(id)] = c.integer("constants");
    }
    game.mon_umods.push_back(read_mon_umod(c));
  }
}

void append_classes(const GameData& game, const Cells& c, std::string_view prefix,
                    std::vector<std::int32_t>& out) {
  for (int n = 1; n <= static_cast<int>(kLevelMonsterColumns); ++n) {
    const std::int32_t cls = c.monster_class(game, numbered(prefix, n));
    if (cls >= 0) out.push_back(cls);
  }
}

}  // namespace

void load_expfield(GameData& game, mpq::Stack& stack) {
  const auto bytes = stack.read("data\\global\\expfield.k7", false);
  if (!bytes || bytes->size() < kExpfieldSkip + kExpfieldSize) return;
  const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(kExpfieldSkip);
  game.expfield.assign(first, first + static_cast<std::ptrdiff_t>(kExpfieldSize));
}

void load_object_groups(GameData& game, const TextTable& objgroup) {
  if (objgroup.row_count() == 0) return;
  std::int32_t highest = 0;
  std::int32_t first_skipped = -1;
  for (std::size_t row = 0; row < objgroup.row_count(); ++row) {
    const std::int32_t offset = Cells{objgroup, row}.integer("Offset");
    if (offset > kMaxObjectGroupOffset) {
      if (first_skipped < 0) first_skipped = offset;
    } else if (offset > highest) {
      highest = offset;
    }
  }
  if (first_skipped >= 0) {
    log_warning("objgroup: Offset {} is above {}; rows with such offsets are skipped",
                first_skipped, kMaxObjectGroupOffset);
  }
  game.object_groups.assign(static_cast<std::size_t>(highest) + 1, ObjGroupRow{});
  for (std::size_t row = 0; row < objgroup.row_count(); ++row) {
    const Cells c{objgroup, row};
    const std::int32_t offset = c.integer("Offset");
    if (offset < 0 || offset > highest) continue;
    ObjGroupRow& g = game.object_groups[static_cast<std::size_t>(offset)];
    for (int m = 0; m < 8; ++m) {
      const auto i = static_cast<std::size_t>(m);
      g.id[i] = c.integer(numbered("ID", m));
      g.density[i] = low_byte(c.integer(numbered("DENSITY", m)));
      g.prob[i] = low_byte(c.integer(numbered("PROB", m)));
    }
  }
}

void load_mon_levels(GameData& game, const TextTable& mon_lvl) {
  for (std::size_t row = 0; row < mon_lvl.row_count(); ++row) {
    const Cells c{mon_lvl, row};
    MonLvlRow* r = id_entry(game.mon_levels, c.integer("Level"), 0, kMaxMonsterLevel);
    if (r == nullptr) continue;
    r->ac = c.integers3("L-AC");
    r->th = c.integers3("L-TH");
    r->hp = c.integers3("L-HP");
    r->dm = c.integers3("L-DM");
    r->xp = c.integers3("L-XP");
  }
}

void load_mon_sounds(GameData& game, const TextTable& mon_sounds) {
  for (std::size_t row = 0; row < mon_sounds.row_count(); ++row) {
    const Cells c{mon_sounds, row};
    const std::string id = c.owned("Id");
    if (game.mon_sounds.count(id) != 0) continue;
    game.mon_sounds.emplace(id, read_mon_sounds_row(game, c));
  }
}

void load_unique_tables(GameData& game, mpq::Stack& stack) {
  load_super_uniques(game, rules::read_excel_table(stack, "SuperUniques"));
  load_name_parts(game, 0, rules::read_excel_table(stack, "UniquePrefix"));
  load_name_parts(game, 1, rules::read_excel_table(stack, "UniqueSuffix"));
  load_name_parts(game, 2, rules::read_excel_table(stack, "UniqueAppellation"));
  for (std::size_t k = 0; k < game.unique_name_formats.size(); ++k) {
    const auto text = find_string_by_id(game, static_cast<std::uint32_t>(1721 + k));
    if (text) game.unique_name_formats[k] = utf16_to_utf8(*text);
  }
  load_mon_umods(game, rules::read_excel_table(stack, "MonUMod"));
}

void load_mon_equip(GameData& game, const TextTable& mon_equip) {
  game.mon_equip.clear();
  game.mon_equip_first.assign(game.mon_stats.size(), -1);
  for (std::size_t row = 0; row < mon_equip.row_count(); ++row) {
    const Cells c{mon_equip, row};
    MonEquipRow r;
    if (const auto it = game.mon_stats_ids.find(c.owned("monster"));
        it != game.mon_stats_ids.end()) {
      r.monster = it->second;
    }
    r.level = c.integer("level");
    r.oninit = c.nonzero("oninit");
    for (int n = 1; n <= 3; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      const std::string_view item = c.text(numbered("item", n));
      if (!item.empty()) r.item[i] = (std::string(item) + std::string(kNoItem)).substr(0, 4);
      r.loc[i] = body_location_index(c.text(numbered("loc", n)));
      r.mod[i] = c.integer(numbered("mod", n));
      if (item.empty()) continue;
      std::string code(item);
      while (!code.empty() && code.back() == ' ') code.pop_back();
      if (game.items.base_items.count(code) == 0) {
        r.item[i] = std::string(kNoItem);
        r.loc[i] = 0;
      }
    }
    if (r.monster >= 0 && static_cast<std::size_t>(r.monster) < game.mon_equip_first.size() &&
        game.mon_equip_first[static_cast<std::size_t>(r.monster)] < 0) {
      game.mon_equip_first[static_cast<std::size_t>(r.monster)] =
          static_cast<std::int32_t>(game.mon_equip.size());
    }
    game.mon_equip.push_back(r);
  }
}

}  // namespace krv::game::internal

namespace krv::game {

using internal::append_classes;
using internal::Cells;
using internal::id_entry;
using internal::kMaxLevelId;
using internal::low_byte;
using internal::numbered;
using rules::TextTable;

void load_object_subclasses(GameData& game, const TextTable& objects) {
  for (std::size_t row = 0; row < objects.row_count(); ++row) {
    game.object_subclasses.push_back(low_byte(Cells{objects, row}.integer("SubClass")));
  }
}

void load_level_monsters(GameData& game, const TextTable& levels) {
  for (std::size_t row = 0; row < levels.row_count(); ++row) {
    const Cells c{levels, row};
    LevelMonsters* entry = id_entry(game.level_monsters, c.integer("Id"), 1, kMaxLevelId);
    if (entry == nullptr) continue;
    LevelMonsters& m = *entry;
    m.mon_den = c.integers3("MonDen");
    m.mon_u_min = c.integers3("MonUMin");
    m.mon_u_max = c.integers3("MonUMax");
    m.mon_wndr = c.flag("MonWndr");
    m.mon_spc_walk = c.integer("MonSpcWalk");
    m.num_mon = c.integer("NumMon");
    m.ranged_spawn = c.flag("rangedspawn");
    append_classes(game, c, "mon", m.mon);
    append_classes(game, c, "nmon", m.nmon);
    append_classes(game, c, "umon", m.umon);
    for (int n = 0; n < 8; ++n) {
      m.obj_grp[static_cast<std::size_t>(n)] = low_byte(c.integer(numbered("ObjGrp", n)));
      m.obj_prb[static_cast<std::size_t>(n)] = low_byte(c.integer(numbered("ObjPrb", n)));
    }
  }
}

}  // namespace krv::game
