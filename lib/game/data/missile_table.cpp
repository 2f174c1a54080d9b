#include "game/data/missile_table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "game/data/game_data.hpp"
#include "game/data/internal/monster_steps.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

using rules::cell_to_int;
using rules::TextTable;

// Missiles the simulation launches by name, whatever the tables name.
constexpr std::array<std::string_view, 25> kFixedMissiles = {
    "arrow",
    "denofevillight",
    "cairnstones",
    "orbmist",
    "zumeretdeath",
    "zumerethandofgod",
    "zerezerodeathcontrol",
    "zerezerofirewallmaker",
    "ancient death center",
    "ancient death cloud",
    "chainlightning",
    "trapfirebolt",
    "primepoisoncloud",
    "trapnova",
    "lightunique",
    "coldunique",
    "monstercorpseexplode",
    "suicidecorpseexplode",
    "suicidefireexplode",
    "suicideiceexplode",
    "monglacialspike",
    "icebreaksmall",
    "icebreakmedium",
    "icebreaklarge",
    "icebreaksmoke",
};

using NameSet = std::unordered_set<std::string>;

using internal::Cells;

// The columns prefix + 1 to prefix + N.
template <std::size_t N>
void integers(std::array<std::int32_t, N>& out, const Cells& r, std::string_view prefix) {
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = r.integer(internal::numbered(prefix, static_cast<int>(i) + 1));
  }
}

std::int32_t missile_element(std::string_view cell) {
  if (cell == "fire") return 0;
  if (cell == "ltng") return 1;
  if (cell == "cold" || cell == "frze") return 2;
  if (cell == "pois") return 3;
  if (cell == "mag") return 4;
  return -1;
}

void set_sound(std::int32_t& field, std::string_view cell, const GameData& game) {
  if (const auto it = game.sound_ids.find(std::string(cell)); it != game.sound_ids.end()) {
    field = it->second;
  }
}

MissilesRow make_row(const Cells& r, const GameData& game) {
  MissilesRow m;
  m.name = r.owned("Missile");
  m.cel_file = r.owned("CelFile");
  m.id = r.integer("Id");
  m.vel = r.integer("Vel");
  m.range = r.integer("Range");
  m.src_damage = r.integer("SrcDamage");
  m.min_damage = r.integer("MinDamage");
  m.max_damage = r.integer("MaxDamage");
  m.anim_speed = std::max(r.integer("AnimSpeed"), 1);
  m.anim_len = std::max(r.integer("AnimLen"), 1);
  m.vel_lev = r.integer("VelLev");
  m.max_vel = r.integer("MaxVel");
  m.accel = r.integer("Accel");
  m.activate = r.integer("Activate");
  m.skill = r.owned("Skill");
  m.lev_range = r.integer("LevRange");
  m.p_srv_hit_func = r.integer("pSrvHitFunc");
  m.s_hit_par1 = r.integer("sHitPar1");
  m.hit_class = r.integer("HitClass");
  set_sound(m.travel_sound, r.text("TravelSound"), game);
  set_sound(m.hit_sound, r.text("HitSound"), game);
  set_sound(m.prog_sound, r.text("ProgSound"), game);
  m.prog_overlay = r.owned("ProgOverlay");
  m.to_hit = r.number_flag("ToHit");
  m.collide_kill = r.number_flag("CollideKill");
  m.pierce = r.number_flag("Pierce");
  m.half_2h_src = r.integer("Half2HSrc") != 0;
  m.return_fire = r.number_flag("ReturnFire");
  m.collide_friend = r.number_flag("CollideFriend");
  m.src_miss_dmg = r.integer("SrcMissDmg");
  m.can_slow = r.number_flag("CanSlow");
  m.client_col = r.number_flag("ClientCol");
  m.e_type = missile_element(r.text("EType"));
  m.e_min = r.integer("EMin");
  m.e_max = r.integer("Emax");
  m.hit_shift = r.integer("HitShift");
  m.e_len = r.integer("ELen");
  integers(m.min_e_lev, r, "MinELev");
  integers(m.max_e_lev, r, "MaxELev");
  integers(m.e_lev_len, r, "ELevLen");
  integers(m.min_lev_dam, r, "MinLevDam");
  integers(m.max_lev_dam, r, "MaxLevDam");
  m.dmg_sym_per_calc.text = r.owned("DmgSymPerCalc");
  m.e_dmg_sym_per_calc.text = r.owned("EDmgSymPerCalc");
  m.s_hit_calc1.text = r.owned("SHitCalc1");
  m.srv_calc1.text = r.owned("SrvCalc1");
  m.p_clt_do_func = r.integer("pCltDoFunc");
  m.p_clt_hit_func = r.integer("pCltHitFunc");
  m.p_srv_do_func = r.integer("pSrvDoFunc");
  integers(m.param, r, "Param");
  m.s_hit_par2 = r.integer("sHitPar2");
  m.s_hit_par3 = r.integer("sHitPar3");
  m.param5 = r.integer("Param5");
  integers(m.clt_param, r, "CltParam");
  integers(m.c_hit_par, r, "cHitPar");
  m.sub_loop = r.integer("SubLoop");
  m.sub_start = r.integer("SubStart");
  m.sub_stop = r.integer("SubStop");
  m.loop_anim = r.integer("LoopAnim");
  m.damage_rate = r.integer("DamageRate");
  m.p_srv_dmg_func = r.integer("pSrvDmgFunc");
  m.d_param1 = r.integer("dParam1");
  m.d_param2 = r.integer("dParam2");
  m.dmg_calc1 = r.owned("DmgCalc1");
  m.next_hit = r.number_flag("NextHit");
  m.next_delay = r.integer("NextDelay");
  m.last_collide = r.number_flag("LastCollide");
  m.missile_skill = r.number_flag("MissileSkill");
  m.sub_missile1 = r.owned("SubMissile1");
  m.sub_missile2 = r.owned("SubMissile2");
  m.hit_sub_missile1 = r.owned("HitSubMissile1");
  m.clt_sub_missile1 = r.owned("CltSubMissile1");
  m.init_steps = r.integer("InitSteps");
  m.clt_hit_sub_missile[0] = r.owned("CltHitSubMissile1");
  m.clt_hit_sub_missile[1] = r.owned("CltHitSubMissile2");
  m.clt_sub_missile2 = r.owned("CltSubMissile2");
  m.explosion_missile = r.owned("ExplosionMissile");
  m.always_explode = r.number_flag("AlwaysExplode");
  m.light = r.integer("Light");
  m.size = r.integer("Size");
  m.trans = r.integer("Trans");
  return m;
}

void add_if_set(NameSet& set, std::string_view name) {
  if (!name.empty()) set.emplace(name);
}

// Names of skills, descriptions, monsters and weapons, closed under sub-missiles.
NameSet needed_names(const GameData& game, const TextTable& missiles, const TextTable& skills,
                     const TextTable& descs, const TextTable& weapons,
                     std::unordered_map<std::string, std::string>& weapon_missiles) {
  NameSet needed;
  for (std::size_t row = 0; row < skills.row_count(); ++row) {
    for (const char* column :
         {"srvmissile", "CltMissile", "srvmissilea", "srvmissileb", "srvmissilec"}) {
      needed.emplace(skills.get(row, column));
    }
    const std::int32_t dofunc = cell_to_int(skills.get(row, "srvdofunc"));
    const std::string_view first = skills.get(row, "srvmissilea");
    if ((dofunc == 148 || dofunc == 149) && !first.empty()) {
      const std::string stem(first.substr(0, first.size() - 1));
      for (const char* digit : {"2", "3", "4"}) needed.emplace(stem + digit);
    }
  }
  for (std::size_t row = 0; row < descs.row_count(); ++row) {
    for (const char* column : {"descmissile1", "descmissile2", "descmissile3"}) {
      needed.emplace(descs.get(row, column));
    }
  }
  for (const MonStatsRow& monster : game.mon_stats) {
    add_if_set(needed, monster.miss_s1);
    add_if_set(needed, monster.miss_c);
  }

  std::unordered_map<std::int32_t, std::string> weapon_of_type;
  for (std::size_t row = 0; row < weapons.row_count(); ++row) {
    const std::int32_t type = cell_to_int(weapons.get(row, "missiletype"));
    if (type > 0) weapon_of_type.try_emplace(type, weapons.get(row, "code"));
  }
  const auto id_column = missiles.column("Id");
  const auto name_column = missiles.column("Missile");
  for (std::size_t row = 0; row < missiles.row_count(); ++row) {
    const auto it = weapon_of_type.find(cell_to_int(missiles.cell(row, id_column)));
    if (it == weapon_of_type.end()) continue;
    const std::string name(missiles.cell(row, name_column));
    needed.insert(name);
    weapon_missiles[it->second] = name;
  }

  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t row = 0; row < missiles.row_count(); ++row) {
      if (!needed.contains(std::string(missiles.cell(row, name_column)))) continue;
      for (const char* column : {"SubMissile1", "SubMissile2", "HitSubMissile1"}) {
        const std::string_view sub = missiles.get(row, column);
        if (!sub.empty() && needed.emplace(sub).second) grew = true;
      }
    }
  }
  return needed;
}

bool is_fixed_missile(std::string_view name) {
  for (const std::string_view fixed : kFixedMissiles) {
    if (name == fixed) return true;
  }
  return false;
}

const MissilesRow* row_named(const GameData& game, const std::string& name) {
  if (name.empty()) return nullptr;
  const auto it = game.missiles.find(name);
  return it == game.missiles.end() ? nullptr : &it->second;
}

}  // namespace

void load_missiles(GameData& game, mpq::Stack& stack) {
  const TextTable missiles = rules::read_excel_table(stack, "Missiles");
  const TextTable skills = rules::read_excel_table(stack, "Skills");
  const TextTable descs = rules::read_excel_table(stack, "SkillDesc");
  const TextTable weapons = rules::read_excel_table(stack, "weapons");

  const NameSet needed = needed_names(game, missiles, skills, descs, weapons, game.weapon_missiles);
  // Monster attack missiles are taken as they are, without their sub-missiles.
  NameSet monster_missiles;
  for (const MonStatsRow& monster : game.mon_stats) {
    for (const std::string* name : {&monster.miss_a1, &monster.miss_a2, &monster.miss_s1}) {
      monster_missiles.insert(*name);
    }
  }
  const auto name_column = missiles.column("Missile");

  NameSet client;
  for (std::size_t row = 0; row < missiles.row_count(); ++row) {
    const std::string name(missiles.cell(row, name_column));
    if (!needed.contains(name) && !is_fixed_missile(name) && !monster_missiles.contains(name)) {
      continue;
    }
    for (const char* column : {"ExplosionMissile", "CltSubMissile1", "CltSubMissile2",
                               "CltHitSubMissile1", "CltHitSubMissile2"}) {
      add_if_set(client, missiles.get(row, column));
    }
    if (!game.missiles.contains(name))
      game.missiles.emplace(name, make_row(Cells{missiles, row}, game));
  }
  for (std::size_t row = 0; row < missiles.row_count(); ++row) {
    const std::string name(missiles.cell(row, name_column));
    if (client.contains(name) && !game.missiles.contains(name)) {
      game.missiles.emplace(name, make_row(Cells{missiles, row}, game));
    }
  }

  for (auto& [name, m] : game.missiles) {
    m.explosion_missile_row = row_named(game, m.explosion_missile);
    m.sub_missile1_row = row_named(game, m.sub_missile1);
    m.sub_missile2_row = row_named(game, m.sub_missile2);
    m.hit_sub_missile1_row = row_named(game, m.hit_sub_missile1);
    m.clt_sub_missile1_row = row_named(game, m.clt_sub_missile1);
    m.clt_sub_missile2_row = row_named(game, m.clt_sub_missile2);
    for (std::size_t i = 0; i < 2; ++i) {
      m.clt_hit_sub_missile_row[i] = row_named(game, m.clt_hit_sub_missile[i]);
    }
  }
}

}  // namespace krv::game
