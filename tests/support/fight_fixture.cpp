#include "support/fight_fixture.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "game/data/cof.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/promote.hpp"
#include "support/item_fixture.hpp"
#include "support/sample_skills.hpp"

namespace krv::test {

namespace {

constexpr std::int32_t kFixtureDifficulty = 0;
constexpr std::int32_t kFixturePlayers = 1;

// The centre of a sub-tile in tiles.
float tile_of_subtile(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

void add_skill_rows(game::GameData& game, const std::vector<rules::Skill>& skills) {
  auto& rows = game.skills.rows;
  rows.push_back(skill_row(0, "Attack", 0, 0));
  for (const rules::Skill& s : skills) {
    if (s.id < 0) continue;
    if (rows.size() <= static_cast<std::size_t>(s.id))
      rows.resize(static_cast<std::size_t>(s.id) + 1);
    rows[static_cast<std::size_t>(s.id)] = s;
  }
  rules::CalcNames& names = game.skills.calc_names;
  names.skill_calc_codes = sample_skill_calc_codes();
  for (const rules::Skill& s : rows) {
    if (s.id < 0) continue;
    game.skills.name_index[s.skill] = s.id;
    names.skill_index.try_emplace(s.skill, s.id);
  }
}

void add_presentation_rows(game::GameData& game, const FightSetup& setup) {
  for (const auto& [name, id] : setup.sounds) game.sound_ids[name] = id;
  game.sounds = setup.sound_rows;
  for (const auto& [name, row] : setup.overlays) {
    const auto [it, added] = game.overlays.emplace(name, row);
    game.overlay_rows.push_back(added ? &it->second : nullptr);
  }
  for (const auto& [name, row] : setup.states) {
    game.state_names.push_back(name);
    game.states.try_emplace(name, row);
  }
  for (const auto& [name, row] : setup.monster_sounds) game.mon_sounds[name] = row;
}

void add_monster_classes(game::GameData& game, const std::vector<game::MonStatsRow>& classes) {
  game.mon_stats = classes;
  game.monster_looks.assign(classes.size(), game::UnitGraphics{});
  for (std::size_t c = 0; c < classes.size(); ++c) {
    game.monster_looks[c].name = classes[c].name_str;
    game.mon_stats_ids.try_emplace(classes[c].id, static_cast<std::int32_t>(c));
  }
}

void add_monster_side_rows(game::GameData& game, const FightSetup& setup) {
  game.mon_levels = setup.mon_levels;
  game.pet_types = setup.pet_types;
  game.mon_equip = setup.mon_equip;
  if (!game.mon_equip.empty()) game.mon_equip_first.assign(game.mon_stats.size(), -1);
  for (std::size_t i = 0; i < game.mon_equip.size(); ++i) {
    const std::int32_t cls = game.mon_equip[i].monster;
    if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_equip_first.size()) continue;
    auto& first = game.mon_equip_first[static_cast<std::size_t>(cls)];
    if (first < 0) first = static_cast<std::int32_t>(i);
  }
}

void add_hero_cofs(game::GameData& game, std::int32_t hero_class,
                   const std::map<std::int32_t, game::CofInfo>& cofs) {
  const auto k = static_cast<std::uint8_t>(std::clamp(hero_class, 0, 6));
  for (const auto& [mode, cof] : cofs) {
    game::CharCofKey key{};
    key[0] = k;
    key[1] = static_cast<std::uint8_t>(mode);
    std::copy(game.start_look[k].begin(), game.start_look[k].begin() + 16, key.begin() + 2);
    game.char_cof_cache[key] = cof;
  }
}

void add_hooks(FightFixture& f, const std::map<std::int32_t, std::int32_t>& levels) {
  const auto level_of = [levels](std::int32_t skill) {
    const auto it = levels.find(skill);
    return it == levels.end() ? 0 : it->second;
  };
  f.fight.base_level_hook = level_of;
  f.fight.skill_level_hook = level_of;
  f.fight.any_hero_level_hook = [level_of](const game::Fight::Hero&, std::int32_t skill) {
    return level_of(skill);
  };
}

void add_marker_monsters(FightFixture& f, const FightSetup& setup) {
  for (const auto& [c, p] : f.level.markers) {
    const auto wanted = setup.marker_monsters.find(c);
    if (wanted == setup.marker_monsters.end() || f.marker_index.contains(c)) continue;
    std::optional<game::Monster> m = game::make_monster(
        f.game, wanted->second.cls, tile_of_subtile(p.x), tile_of_subtile(p.y), f.rng,
        kFixtureDifficulty, true, kFixturePlayers, setup.level_id, std::nullopt, nullptr);
    if (!m) throw std::invalid_argument("a marker names a monster class the fight lacks");
    if (wanted->second.rank != game::MonsterRank::kNormal) {
      game::promote_monster(f.game, *m, wanted->second.rank, {}, -1, 0, kFixtureDifficulty, m->rng,
                            kFixturePlayers, nullptr);
    }
    // Exactly the sub-tile's centre, whatever the float spot rounds to.
    m->motion.x = game::fixed_from_subtile(p.x);
    m->motion.y = game::fixed_from_subtile(p.y);
    m->id = f.fight.next_unit_id++;
    f.marker_index[c] = f.fight.monsters.size();
    f.fight.monsters.push_back(std::move(*m));
  }
}

}  // namespace

rules::Skill skill_row(std::int32_t id, std::string_view name, std::int32_t srvstfunc,
                       std::int32_t srvdofunc) {
  rules::Skill s;
  s.id = id;
  s.skill = std::string(name);
  s.srvstfunc = srvstfunc;
  s.srvdofunc = srvdofunc;
  return s;
}

game::MonStatsRow hostile_melee_class() {
  game::MonStatsRow row;
  row.id = "grunt";
  row.name_str = "Grunt";
  row.base_id = 0;
  row.level = {5, 10, 15};
  row.velocity = 6;
  row.run = 9;
  row.killable = true;
  row.is_melee = true;
  row.is_att = true;
  row.align = 0;
  game::MonStatsRow::Difficulty v;
  v.min_hp = 20;
  v.max_hp = 20;
  v.ac = 10;
  v.exp = 5;
  v.a1_min_d = 3;
  v.a1_max_d = 5;
  v.a1_th = 40;
  for (auto& d : row.difficulty) d = v;
  return row;
}

game::MonStatsRow ally_class() {
  game::MonStatsRow row = hostile_melee_class();
  row.id = "warden";
  row.name_str = "Warden";
  row.base_id = 1;
  row.align = 1;
  return row;
}

game::Monster& FightFixture::monster(char marker) {
  const auto it = marker_index.find(marker);
  if (it == marker_index.end() || it->second >= fight.monsters.size())
    throw std::out_of_range("no monster at the marker");
  return fight.monsters[it->second];
}

rules::CalcProgram FightFixture::formula(std::string_view text) const {
  return rules::compile_calc(text, game.skills.calc_names, nullptr);
}

void FightFixture::place_hero(std::int32_t sx, std::int32_t sy) {
  hero.motion.x = game::fixed_from_subtile(sx);
  hero.motion.y = game::fixed_from_subtile(sy);
}

game::CofInfo& unit_cof_entry(const game::GameData& game, const game::UnitGraphics& unit,
                              std::string_view mode) {
  const game::CofInfo& cached = game::unit_cof(game, unit, mode);
  for (auto& [key, info] : game.cof_cache)
    if (&info == &cached) return info;
  throw std::logic_error("the cached animation record is missing");
}

game::Monster& add_mercenary(FightFixture& f, std::int32_t cls, game::SubtilePoint at,
                             std::uint32_t seed) {
  game::Monster merc;
  merc.class_id = cls;
  merc.life = 100;
  merc.motion.x = game::fixed_from_subtile(at.x);
  merc.motion.y = game::fixed_from_subtile(at.y);
  merc.rng = rules::Rng(seed);
  merc.id = f.fight.next_unit_id++;
  f.hero.mercenary = std::move(merc);
  f.hero.mercenary_row = cls >= 0 && static_cast<std::size_t>(cls) < f.game.mon_stats.size()
                             ? &f.game.mon_stats[static_cast<std::size_t>(cls)]
                             : nullptr;
  f.hero.mercenary_turn = game::Fight::Hero::MercTurn{};
  return *f.hero.mercenary;
}

game::Fight::Hero::Pet& add_pet(FightFixture& f, std::int32_t cls, game::SubtilePoint at,
                                std::uint32_t seed) {
  game::Fight::Hero::Pet pet;
  pet.monster.class_id = cls;
  pet.monster.life = 100;
  pet.monster.stats.life = 100;
  pet.monster.side = 2;
  pet.monster.motion.x = game::fixed_from_subtile(at.x);
  pet.monster.motion.y = game::fixed_from_subtile(at.y);
  pet.monster.rng = rules::Rng(seed);
  pet.monster.id = f.fight.next_unit_id++;
  pet.level = f.level_slot;
  f.hero.pets.push_back(std::move(pet));
  return f.hero.pets.back();
}

void FightFixture::aim_with_pending(char marker, std::int32_t skill,
                                    const rules::HitResult& record) {
  hero.skill = skill;
  hero.target_index = static_cast<std::int32_t>(marker_index.at(marker));
  game::Fight::Hero::PendingAttack p;
  p.hero = {0, hero.unit_id};
  p.monster = {1, monster(marker).id};
  p.record = record;
  hero.pending_attacks.insert(hero.pending_attacks.begin(), p);
}

rules::HitResult landing(std::int32_t damage) {
  rules::HitResult h = rules::landed_hit();
  h.total_damage = damage;
  return h;
}

std::unique_ptr<FightFixture> make_fight(const FightSetup& setup) {
  auto f = std::make_unique<FightFixture>();
  f->level = ascii_level(setup.picture);
  f->level.level.id = setup.level_id;
  f->level_slot = &f->level.level;
  f->rng = rules::Rng(setup.fight_seed);

  f->game.items = make_item_tables();
  add_equipment_rows(f->game.items);
  add_skill_rows(f->game, setup.skills);
  add_presentation_rows(f->game, setup);
  add_monster_classes(f->game, setup.monster_classes);
  add_monster_side_rows(f->game, setup);
  add_hero_cofs(f->game, setup.hero_class, setup.hero_cofs);

  f->hero.character.hero_class = setup.hero_class;
  f->hero.character.items = setup.items;
  f->hero.rng = rules::Rng(setup.hero_seed);
  f->hero.unit_id = 1;

  f->sound_queue.game = &f->game;
  f->fight.game = &f->game;
  f->fight.level_holder = &f->level_slot;
  f->fight.rng = &f->rng;
  f->fight.sound_queue = &f->sound_queue;
  f->fight.heroes.push_back(&f->hero);
  f->fight.current_hero = &f->hero;
  f->fight.difficulty = kFixtureDifficulty;
  f->fight.next_unit_id = 1;
  if (setup.skill_levels) add_hooks(*f, *setup.skill_levels);
  for (const auto& [c, p] : f->level.markers) {
    if (c == 'h') {
      f->place_hero(p.x, p.y);
      break;
    }
  }
  add_marker_monsters(*f, setup);
  return f;
}

std::unique_ptr<FightFixture> make_running_fight(std::uint32_t seed, bool with_monsters) {
  FightSetup setup;
  setup.picture =
      "########################\n"
      "#......................#\n"
      "#......................#\n"
      "#..........h...........#\n"
      "#......................#\n"
      "#......................#\n"
      "########################\n";
  setup.fight_seed = seed;
  setup.hero_seed = seed + 1;
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{};
  auto f = make_fight(setup);
  f->fight.spawning.rng = rules::Rng(seed + 2, rules::Rng::kSeedHigh);
  f->fight.sound_rng = rules::Rng(seed + 3);
  f->fight.own_level = &f->level.level;
  add_room(f->level.level, 0, 0, 5, 2);
  f->hero.character.sheet[6] = 200 * 256;
  f->hero.character.sheet[7] = 200 * 256;
  add_mercenary(*f, 1, {12, 2}, seed + 4);
  game::Fight::Hero::Pet pet;
  if (std::optional<game::Monster> m = game::make_monster(
          f->game, 1, tile_of_subtile(10), tile_of_subtile(4), f->rng, kFixtureDifficulty, true,
          kFixturePlayers, setup.level_id, std::nullopt, nullptr)) {
    pet.monster = std::move(*m);
  }
  pet.monster.id = f->fight.next_unit_id++;
  pet.monster.motion.x = game::fixed_from_subtile(10);
  pet.monster.motion.y = game::fixed_from_subtile(4);
  pet.level = &f->level.level;
  f->hero.pets.push_back(std::move(pet));
  if (!with_monsters) return f;
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::int32_t sx = 2 + 2 * i;
    const std::int32_t sy = i % 2 == 0 ? 1 : 5;
    std::optional<game::Monster> m = game::make_monster(
        f->game, 0, tile_of_subtile(sx), tile_of_subtile(sy), f->rng, kFixtureDifficulty, true,
        kFixturePlayers, setup.level_id, std::nullopt, nullptr);
    if (!m) continue;
    m->motion.x = game::fixed_from_subtile(sx);
    m->motion.y = game::fixed_from_subtile(sy);
    m->id = f->fight.next_unit_id++;
    f->fight.monsters.push_back(std::move(*m));
  }
  return f;
}

void run_fight_ticks(FightFixture& f, std::uint32_t& tick, std::int32_t count) {
  // No units in the crowd: its pointers could not follow a monster vector that grows mid-tick.
  const game::Crowd crowd;
  for (std::int32_t i = 0; i < count; ++i) {
    f.fight.update_fighters(tick);
    f.fight.step(true, tick, 0.04f, crowd);
    tick += 40;
  }
}

}  // namespace krv::test
