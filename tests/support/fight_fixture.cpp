#include "support/fight_fixture.hpp"

#include <stdexcept>

#include "support/item_fixture.hpp"

namespace krv::test {

namespace {

std::int32_t to_fixed(std::int32_t subtile) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(subtile) << 16) + 0x8000;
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

game::Monster& FightFixture::monster(char marker) {
  const game::SubtilePoint p = level.at(marker);
  for (game::Monster& m : fight.monsters)
    if (m.motion.x == to_fixed(p.x) && m.motion.y == to_fixed(p.y)) return m;
  throw std::out_of_range("no monster at the marker");
}

rules::CalcProgram FightFixture::formula(std::string_view text) const {
  return rules::compile_calc(text, game.skills.calc_names, nullptr);
}

void FightFixture::place_hero(std::int32_t sx, std::int32_t sy) {
  hero.motion.x = to_fixed(sx);
  hero.motion.y = to_fixed(sy);
}

std::unique_ptr<FightFixture> make_fight(const FightSetup& setup) {
  auto f = std::make_unique<FightFixture>();
  f->level = ascii_level(setup.picture);
  f->level.level.id = setup.level_id;
  f->level_slot = &f->level.level;
  f->rng = rules::Rng(setup.fight_seed);

  f->game.items = make_item_tables();
  add_equipment_rows(f->game.items);
  auto& rows = f->game.skills.rows;
  rows.push_back(skill_row(0, "Attack", 0, 0));
  for (const rules::Skill& s : setup.skills) {
    if (s.id < 0) continue;
    if (rows.size() <= static_cast<std::size_t>(s.id)) rows.resize(static_cast<std::size_t>(s.id) + 1);
    rows[static_cast<std::size_t>(s.id)] = s;
  }
  for (const rules::Skill& s : rows)
    if (s.id >= 0) f->game.skills.name_index[s.skill] = s.id;
  for (const auto& [name, id] : setup.sounds) f->game.sound_ids[name] = id;
  for (const auto& [name, row] : setup.overlays) {
    const auto [it, added] = f->game.overlays.emplace(name, row);
    f->game.overlay_rows.push_back(added ? &it->second : nullptr);
  }

  f->hero.character.hero_class = setup.hero_class;
  f->hero.character.items = setup.items;
  f->hero.rng = rules::Rng(setup.hero_seed);
  f->hero.unit_id = 1;
  const auto k = static_cast<std::uint8_t>(std::clamp(setup.hero_class, 0, 6));
  for (const auto& [mode, cof] : setup.hero_cofs) {
    game::CharCofKey key{};
    key[0] = k;
    key[1] = static_cast<std::uint8_t>(mode);
    std::copy(f->game.start_look[k].begin(), f->game.start_look[k].begin() + 16, key.begin() + 2);
    f->game.char_cof_cache[key] = cof;
  }

  f->sound_queue.game = &f->game;
  f->fight.game = &f->game;
  f->fight.level_holder = &f->level_slot;
  f->fight.rng = &f->rng;
  f->fight.sound_queue = &f->sound_queue;
  f->fight.heroes.push_back(&f->hero);
  f->fight.current_hero = &f->hero;
  f->fight.next_unit_id = 2;
  for (const auto& [c, p] : f->level.markers) {
    if (c == 'h') {
      f->place_hero(p.x, p.y);
      continue;
    }
    if (c != 'a' && c != 'b' && c != 'c') continue;
    game::Monster m;
    m.id = f->fight.next_unit_id++;
    m.motion.x = to_fixed(p.x);
    m.motion.y = to_fixed(p.y);
    f->fight.monsters.push_back(m);
  }
  return f;
}

}  // namespace krv::test
