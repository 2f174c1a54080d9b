#include "game/data/skill_table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/internal/monster_steps.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

using rules::CalcProgram;
using rules::cell_to_int;
using rules::Skill;
using rules::TextTable;

// Ids above this are refused, so a bogus Id cannot size the rows vector.
constexpr std::int32_t kMaxSkillId = 4095;

constexpr std::array<std::string_view, 6> kElements = {"fire", "ltng", "cold",
                                                       "pois", "mag",  "stun"};
// The SkillDesc damage columns know only the first five.
constexpr std::size_t kDescElements = 5;

std::int32_t element_code(std::string_view cell, std::size_t known) {
  for (std::size_t i = 0; i < known; ++i) {
    if (cell == kElements[i]) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::string numbered(std::string_view stem, std::size_t n, std::string_view tail = {}) {
  return internal::numbered(stem, static_cast<int>(n), tail);
}

// The formula count and the formulas that did not compile, in the order met.
struct CompileLog {
  const rules::CalcNames& names;
  std::int32_t count = 0;
  std::vector<std::string> unreadable;

  void compile(CalcProgram& field, std::string_view cell, std::string_view owner,
               std::string_view column) {
    field.clear();
    if (cell.empty()) return;
    std::string error;
    field = rules::compile_calc(cell, names, &error);
    ++count;
    if (!error.empty()) {
      unreadable.push_back(std::string(owner) + " " + std::string(column) + ": " + error);
    }
  }
};

using internal::Cells;

class SkillReader {
 public:
  SkillReader(const GameData& game, const rules::CalcNames& names, CompileLog& log)
      : game_(game), names_(names), log_(log) {}

  void read(Skill& s, const Cells& c) {
    read_fields(s, c);
    compile_formulas(s, c);
  }

  void read_desc(Skill& s, const Cells& d) {
    s.skill_page = d.integer("SkillPage");
    s.list_row = d.integer("ListRow");
    s.list_pool = d.integer("ListPool");
    s.icon_cel = d.integer("IconCel");
    s.str_name = d.owned("str name");
    s.str_alt = d.owned("str alt");
    s.descdam = d.integer("descdam");
    s.descatt = d.integer("descatt");
    for (std::size_t n = 1; n <= 3; ++n) {
      s.p_dm_elem[n - 1] = element_code(d.text(numbered("p", n, "dmelem")), kDescElements);
    }
    s.has_desc = true;
    s.str_long = d.owned("str long");
    s.str_short = d.owned("str short");
    s.str_mana = d.owned("str mana");
    for (std::size_t n = 1; n <= 3; ++n) s.descmissile[n - 1] = d.owned(numbered("descmissile", n));

    const std::string_view owner = s.skill;
    log_.compile(s.ddam_calc1, d.text("ddam calc1"), owner, "ddam calc1");
    log_.compile(s.ddam_calc2, d.text("ddam calc2"), owner, "ddam calc2");
    for (std::size_t n = 1; n <= 3; ++n) {
      const std::string min = numbered("p", n, "dmmin");
      const std::string max = numbered("p", n, "dmmax");
      log_.compile(s.p_dm_min[n - 1], d.text(min), owner, min);
      log_.compile(s.p_dm_max[n - 1], d.text(max), owner, max);
    }
    struct Group {
      std::string_view stem;
      std::size_t lines;
    };
    std::size_t record = 0;
    for (const Group g : {Group{"desc", 6}, Group{"dsc2", 4}, Group{"dsc3", 7}}) {
      for (std::size_t n = 1; n <= g.lines; ++n, ++record) {
        const auto column = [&](std::string_view what) {
          return std::string(g.stem) + std::string(what) + std::to_string(n);
        };
        rules::SkillDescLine line;
        line.line = d.integer(column("line"));
        if (line.line != 0) {
          line.texta = d.owned(column("texta"));
          line.textb = d.owned(column("textb"));
          log_.compile(line.calca, d.text(column("calca")), owner, column("calca"));
          log_.compile(line.calcb, d.text(column("calcb")), owner, column("calcb"));
        }
        s.desc_lines[record] = std::move(line);
      }
    }
  }

 private:
  std::int32_t sound(std::string_view cell) const {
    const auto it = game_.sound_ids.find(std::string(cell));
    return it == game_.sound_ids.end() ? 0 : it->second;
  }

  void stat(std::int32_t& field, std::string_view cell) const {
    if (const auto it = names_.stat_index.find(std::string(cell)); it != names_.stat_index.end()) {
      field = it->second;
    }
  }

  template <std::size_t N>
  static void texts(std::array<std::string, N>& out, const Cells& c, std::string_view stem) {
    for (std::size_t i = 0; i < N; ++i) out[i] = c.owned(numbered(stem, i + 1));
  }

  template <std::size_t N>
  static void integers(std::array<std::int32_t, N>& out, const Cells& c, std::string_view stem) {
    for (std::size_t i = 0; i < N; ++i) out[i] = c.integer(numbered(stem, i + 1));
  }

  void read_fields(Skill& s, const Cells& c) const {
    s.skill = c.owned("skill");
    s.charclass = c.owned("charclass");
    s.skilldesc = c.owned("skilldesc");
    s.srvstfunc = c.integer("srvstfunc");
    s.srvdofunc = c.integer("srvdofunc");
    s.anim = c.owned("anim");
    s.range = c.owned("range");
    s.itypea1 = c.owned("itypea1");
    texts(s.itypea, c, "itypea");
    texts(s.itypeb, c, "itypeb");
    texts(s.etypea, c, "etypea");
    texts(s.etypeb, c, "etypeb");
    s.monanim = c.owned("monanim");
    s.cltmissile = c.owned("cltmissile");
    s.aitype = c.integer("aitype");
    s.aibonus = c.integer("aibonus");
    s.attackrank = c.integer("attackrank");
    s.progressive = c.flag("progressive");
    s.leftskill = c.flag("leftskill");
    s.passive = c.flag("passive");
    s.aura = c.flag("aura");
    s.use_attack_rate = c.flag("UseAttackRate");
    s.in_town = c.flag("InTown");
    s.decquant = c.nonzero("decquant");
    s.noammo = c.nonzero("noammo");
    s.attack_no_mana = c.flag("AttackNoMana");
    s.restrict = c.integer("restrict");
    texts(s.state, c, "State");
    s.reqlevel = std::max(c.integer("reqlevel"), 1);
    if (const std::int32_t maxlvl = c.integer("maxlvl"); maxlvl > 0) s.maxlvl = maxlvl;
    s.mana = c.integer("mana");
    s.lvlmana = c.integer("lvlmana");
    s.manashift = c.integer("manashift");
    s.minmana = c.integer("minmana");
    s.startmana = c.integer("startmana");
    s.to_hit = c.integer("ToHit");
    s.lev_to_hit = c.integer("LevToHit");
    integers(s.param, c, "Param");
    s.hit_shift = c.integer("HitShift");
    const std::string_view src_dam = c.text("SrcDam");
    s.src_dam = src_dam.empty() ? 128 : cell_to_int(src_dam);
    s.hit_class = c.integer("HitClass");
    s.stsound = sound(c.text("stsound"));
    s.stsoundclass = sound(c.text("stsoundclass"));
    s.item_cast_sound = sound(c.text("ItemCastSound"));
    s.dosound = sound(c.text("dosound"));
    s.tgtsound = sound(c.text("tgtsound"));
    s.prgsound = sound(c.text("prgsound"));
    s.cltstfunc = c.integer("cltstfunc");
    s.dosound_a = sound(c.text("dosound a"));
    s.dosound_b = sound(c.text("dosound b"));
    s.cltdofunc = c.integer("cltdofunc");
    integers(s.cltprgfunc, c, "cltprgfunc");
    s.stsuccessonly = c.flag("stsuccessonly");
    s.stsounddelay = c.flag("stsounddelay");
    s.weaponsnd = c.flag("weaponsnd");
    s.interrupt = c.flag("interrupt");
    s.src_dam_raw = cell_to_int(src_dam);
    s.weapsel = c.integer("weapsel");
    s.srvmissile = c.owned("srvmissile");
    s.srvmissilea = c.owned("srvmissilea");
    s.perdelay = c.integer("perdelay");
    s.summon = c.owned("summon");
    s.pettype = c.owned("pettype");
    s.summode = c.owned("summode");
    s.sumumod = c.integer("sumumod");
    s.target_ally = c.flag("TargetAlly");
    s.target_corpse = c.flag("TargetCorpse");
    s.target_pet = c.flag("TargetPet");
    s.select_proc = c.integer("SelectProc");
    s.targetable_only = c.flag("TargetableOnly");
    s.search_enemy_xy = c.flag("SearchEnemyXY");
    s.search_enemy_near = c.flag("SearchEnemyNear");
    s.search_open_xy = c.flag("SearchOpenXY");
    texts(s.sumskill, c, "sumskill");
    s.result_flags = c.integer("ResultFlags");
    s.e_type = element_code(c.text("EType"), kElements.size());
    s.e_min = c.integer("EMin");
    s.e_max = c.integer("EMax");
    integers(s.e_min_lev.steps, c, "EMinLev");
    integers(s.e_max_lev.steps, c, "EMaxLev");
    s.e_len = c.integer("ELen");
    integers(s.e_lev_len.steps, c, "ELevLen");
    s.min_dam = c.integer("MinDam");
    s.max_dam = c.integer("MaxDam");
    integers(s.min_lev_dam.steps, c, "MinLevDam");
    integers(s.max_lev_dam.steps, c, "MaxLevDam");
    for (std::size_t n = 0; n < s.passivestat.size(); ++n) {
      stat(s.passivestat[n], c.text(numbered("passivestat", n + 1)));
    }
    s.passiveitype = c.owned("passiveitype");
    for (std::size_t n = 0; n < s.aurastat.size(); ++n) {
      stat(s.aurastat[n], c.text(numbered("aurastat", n + 1)));
    }
    s.aurafilter = c.integer("aurafilter");
    s.aurastate = c.owned("aurastate");
    s.auratargetstate = c.owned("auratargetstate");
    texts(s.auraevent, c, "auraevent");
    integers(s.auraeventfunc, c, "auraeventfunc");
    s.srvoverlay = c.owned("srvoverlay");
    s.castoverlay = c.owned("castoverlay");
    s.item_cast_overlay = c.owned("ItemCastOverlay");
    s.prgoverlay = c.owned("prgoverlay");
    s.prgdam = c.integer("prgdam");
    s.seqtrans = c.owned("seqtrans");
    s.seqinput = c.integer("seqinput");
    s.seqnum = c.integer("seqnum");
    integers(s.srvprgfunc, c, "srvprgfunc");
    s.prgstack = c.flag("prgstack");
    s.finishing = c.flag("finishing");
    s.srvmissileb = c.owned("srvmissileb");
    s.srvmissilec = c.owned("srvmissilec");
  }

  // In the order the unreadable lines report them.
  void compile_formulas(Skill& s, const Cells& c) {
    const std::string_view owner = s.skill;
    const auto one = [&](CalcProgram& field, const std::string& column) {
      log_.compile(field, c.text(column), owner, column);
    };
    one(s.delay, "delay");
    one(s.to_hit_calc, "ToHitCalc");
    for (std::size_t n = 1; n <= 4; ++n) one(s.calc[n - 1], numbered("calc", n));
    one(s.perdelay_calc, "perdelay");
    one(s.petmax, "petmax");
    for (std::size_t n = 1; n <= 5; ++n) one(s.sumsk_calc[n - 1], numbered("sumsk", n, "calc"));
    for (std::size_t n = 1; n <= 5; ++n) one(s.passivecalc[n - 1], numbered("passivecalc", n));
    for (std::size_t n = 1; n <= 6; ++n) one(s.aurastatcalc[n - 1], numbered("aurastatcalc", n));
    one(s.auralencalc, "auralencalc");
    one(s.aurarangecalc, "aurarangecalc");
    for (std::size_t n = 1; n <= 3; ++n) one(s.prgcalc[n - 1], numbered("prgcalc", n));
    one(s.e_dmg_sym_per_calc, "EDmgSymPerCalc");
    one(s.e_len_sym_per_calc, "ELenSymPerCalc");
    one(s.dmg_sym_per_calc, "DmgSymPerCalc");
  }

  const GameData& game_;
  const rules::CalcNames& names_;
  CompileLog& log_;
};

// The skill id of a row, or absent when the row is skipped everywhere.
std::optional<std::int32_t> row_id(const TextTable& skills, std::size_t row) {
  const std::string_view cell = skills.get(row, "Id");
  if (cell.empty()) return std::nullopt;
  const std::int32_t id = cell_to_int(cell);
  if (id < 0 || id > kMaxSkillId) return std::nullopt;
  return id;
}

// A missile row with its key in GameData::missiles.
struct NamedMissile {
  const std::string* name;
  MissilesRow* row;
};

// The missile rows in the order of the table's rows, so the report does not follow hash order;
// rows the table does not name (filled by hand) follow by name.
std::vector<NamedMissile> missiles_in_table_order(GameData& game, const TextTable& table) {
  std::vector<NamedMissile> order;
  std::unordered_set<const MissilesRow*> seen;
  const auto name_column = table.column("Missile");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    const auto it = game.missiles.find(std::string(table.cell(row, name_column)));
    if (it != game.missiles.end() && seen.insert(&it->second).second) {
      order.push_back({&it->first, &it->second});
    }
  }
  std::vector<NamedMissile> rest;
  for (auto& [name, m] : game.missiles) {
    if (!seen.contains(&m)) rest.push_back({&name, &m});
  }
  std::sort(rest.begin(), rest.end(),
            [](const NamedMissile& a, const NamedMissile& b) { return *a.name < *b.name; });
  order.insert(order.end(), rest.begin(), rest.end());
  return order;
}

}  // namespace

void load_skills(GameData& game, mpq::Stack& stack) {
  const TextTable skillcalc = rules::read_excel_table(stack, "skillcalc");
  const TextTable stat_cost = rules::read_excel_table(stack, "ItemStatCost");
  const TextTable skills = rules::read_excel_table(stack, "Skills");
  const TextTable descs = rules::read_excel_table(stack, "SkillDesc");
  if (skills.row_count() == 0) return;

  Skills& out = game.skills;
  rules::CalcNames& names = out.calc_names;
  for (std::size_t row = 0; row < skillcalc.row_count(); ++row) {
    names.skill_calc_codes.emplace_back(skillcalc.get(row, "code"));
  }
  for (std::size_t row = 0; row < stat_cost.row_count(); ++row) {
    names.stat_index.try_emplace(std::string(stat_cost.get(row, "Stat")),
                                 cell_to_int(stat_cost.get(row, "ID")));
  }
  const TextTable misscalc = rules::read_excel_table(stack, "misscalc");
  const TextTable missiles = rules::read_excel_table(stack, "Missiles");
  for (std::size_t row = 0; row < misscalc.row_count(); ++row) {
    names.missile_calc_codes.emplace_back(misscalc.get(row, "code"));
  }
  for (std::size_t row = 0; row < missiles.row_count(); ++row) {
    const std::string_view id = missiles.get(row, "Id");
    if (!id.empty()) {
      rules::add_missile_name(names, std::string(missiles.get(row, "Missile")), cell_to_int(id));
    }
  }
  for (std::size_t row = 0; row < skills.row_count(); ++row) {
    const std::string_view cell = skills.get(row, "Id");
    if (cell.empty() || cell_to_int(cell) < 0) continue;
    const std::string name(skills.get(row, "skill"));
    const std::int32_t id = cell_to_int(cell);
    if (id > kMaxSkillId) {
      log_warning("skill {}: Id {} is above {}; the row is skipped", name, id, kMaxSkillId);
      continue;
    }
    names.skill_index.try_emplace(name, id);
    out.name_index.try_emplace(name, id);
  }
  std::unordered_map<std::string, std::size_t> desc_rows;
  for (std::size_t row = 0; row < descs.row_count(); ++row) {
    desc_rows.try_emplace(std::string(descs.get(row, "skilldesc")), row);
  }

  CompileLog log{names, 0, {}};
  SkillReader reader(game, names, log);
  for (std::size_t row = 0; row < skills.row_count(); ++row) {
    const auto id = row_id(skills, row);
    if (!id) continue;
    const auto index = static_cast<std::size_t>(*id);
    if (index >= out.rows.size()) out.rows.resize(index + 1);
    Skill& s = out.rows[index];
    s.id = *id;
    reader.read(s, Cells{skills, row});
    for (std::size_t c = 0; c < kClassCodes.size(); ++c) {
      if (s.charclass == kClassCodes[c]) out.class_skill_ids[c].push_back(*id);
    }
    if (const auto it = desc_rows.find(s.skilldesc); it != desc_rows.end()) {
      reader.read_desc(s, Cells{descs, it->second});
    }
  }

  const std::vector<NamedMissile> order = missiles_in_table_order(game, missiles);
  struct MissilePass {
    MissileFormula MissilesRow::*field;
    std::string_view column;
  };
  for (const MissilePass pass : {MissilePass{&MissilesRow::dmg_sym_per_calc, "DmgSymPerCalc"},
                                 MissilePass{&MissilesRow::e_dmg_sym_per_calc, "EDmgSymPerCalc"},
                                 MissilePass{&MissilesRow::s_hit_calc1, "SHitCalc1"},
                                 MissilePass{&MissilesRow::srv_calc1, "SrvCalc1"}}) {
    for (const NamedMissile& m : order) {
      MissileFormula& f = m.row->*pass.field;
      log.compile(f.program, f.text, *m.name, pass.column);
    }
  }
  for (const NamedMissile& m : order) {
    const std::string& text = m.row->dmg_calc1;
    if (text.empty()) continue;
    ++log.count;
    const auto& codes = names.missile_calc_codes;
    const auto it = std::find(codes.begin(), codes.end(), text);
    if (it == codes.end()) {
      log.unreadable.push_back(*m.name + " DmgCalc1: " + text);
    } else {
      m.row->dmg_calc1_index = static_cast<std::int32_t>(it - codes.begin());
    }
  }

  log_info("  Skills: {} rows, {} calcs, {} unreadable", out.rows.size(), log.count,
           log.unreadable.size());
  for (const std::string& entry : log.unreadable) log_info("  not implemented: calc {}", entry);
}

}  // namespace krv::game
