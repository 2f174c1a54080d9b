// A small fight: a level drawn as text, one hero and monsters at its markers, skill rows with
// compiled formulas, monster classes and hand-made hero animation records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// A skill row with its id, name and function pair; the other columns stay at their defaults.
rules::Skill skill_row(std::int32_t id, std::string_view name, std::int32_t srvstfunc,
                       std::int32_t srvdofunc);

// A hit that lands for the whole damage, made as the fight starts its own hits.
rules::HitResult landing(std::int32_t damage);

// Class 0 of the default fight: a hostile, killable melee monster with life 20, defence 10,
// first attack 3 to 5 at rating 40, velocity 6; its look is named "Grunt".
game::MonStatsRow hostile_melee_class();
// Class 1: the same with "Align" 1, so it stands on the heroes' side; named "Warden".
game::MonStatsRow ally_class();

// How the monster at a marker is made.
struct MarkerMonster {
  std::int32_t cls = 0;
  game::MonsterRank rank = game::MonsterRank::kNormal;  // a champion is promoted after it is made
};

struct FightSetup {
  // 'h' the hero, 'a', 'b', 'c' monsters.
  std::string picture = "....\n.h..\n..a.\n....\n";
  std::int32_t level_id = 2;  // 1 for a town
  std::int32_t hero_class = 0;
  // Items of the item-fixture codes (make_item_tables and add_equipment_rows) with their storage
  // and slot, as worn_item, backpack_item and belt_item make them.
  std::vector<game::Item> items;
  // Rows by id; row 0, the plain attack, is added when missing. Their formulas are compiled with
  // the fixture's calc names (FightFixture::formula).
  std::vector<rules::Skill> skills;
  // The hero's levels by skill id for the base-level, skill-level and any-hero hooks (0 for a
  // skill not listed); none leaves the hooks empty.
  std::optional<std::map<std::int32_t, std::int32_t>> skill_levels;
  // Monster rows by class, and what stands at each marker drawn in the picture (the first of a
  // repeated marker only).
  std::vector<game::MonStatsRow> monster_classes = {hostile_melee_class(), ally_class()};
  std::map<char, MarkerMonster> marker_monsters = {{'a', {0, game::MonsterRank::kNormal}},
                                                   {'b', {0, game::MonsterRank::kChampion}},
                                                   {'c', {1, game::MonsterRank::kNormal}}};
  // MonEquip rows (monster = class index; each class's first row becomes its start row), the
  // MonLvl rows by level and the PetType rows in table order.
  std::vector<game::MonEquipRow> mon_equip;
  std::vector<game::MonLvlRow> mon_levels;
  std::vector<game::PetTypeRow> pet_types;
  std::vector<std::pair<std::string, game::StateRow>> states;      // in row order
  std::map<std::string, std::int32_t> sounds;                      // sound ids by name
  std::vector<game::SoundRow> sound_rows;                          // by sound id
  std::vector<std::pair<std::string, game::OverlayRow>> overlays;  // in row order
  std::map<std::string, game::MonSoundsRow> monster_sounds;
  // Hero animation records by mode, for the hero's class and default look.
  std::map<std::int32_t, game::CofInfo> hero_cofs;
  std::uint32_t fight_seed = 1;
  std::uint32_t hero_seed = 2;
};

struct FightFixture {
  game::GameData game;
  AsciiLevel level;
  game::Level* level_slot = nullptr;
  rules::Rng rng;
  game::SoundQueue sound_queue;
  game::Fight fight;
  game::Fight::Hero hero;
  // The index in fight.monsters of the monster made at each marker.
  std::map<char, std::size_t> marker_index;

  // The monster made at a marker; throws when none was.
  game::Monster& monster(char marker);
  const std::vector<game::SoundEvent>& events() const { return sound_queue.events; }
  // A formula compiled with the game's calc names; empty on an error.
  rules::CalcProgram formula(std::string_view text) const;
  // Moves the hero to the centre of a sub-tile.
  void place_hero(std::int32_t sx, std::int32_t sy);
  // Aims the hero with the skill at the monster of the marker, with a pending record against it.
  void aim_with_pending(char marker, std::int32_t skill, const rules::HitResult& record);
};

// The cached animation record of a unit in a mode, for a test to fill by hand.
game::CofInfo& unit_cof_entry(const game::GameData& game, const game::UnitGraphics& unit,
                              std::string_view mode);

// Gives the hero a mercenary of the class at the centre of the sub-tile: its monster row is its
// graphics record, its life 100 and its generator {seed, 666}.
game::Monster& add_mercenary(FightFixture& f, std::int32_t cls, game::SubtilePoint at,
                             std::uint32_t seed);

// Gives the hero a pet of the class at the centre of the sub-tile, on the fixture's level: its
// life and maximum life 100, on the heroes' side, in "NU", its generator {seed, 666} and the
// fight's next unit id. The reference holds until the pet list changes.
game::Fight::Hero::Pet& add_pet(FightFixture& f, std::int32_t cls, game::SubtilePoint at,
                                std::uint32_t seed);

// The fixture of the setup. Monsters are made in the picture's reading order from the fight's
// generator, with stats, at difficulty 0 for one player; their ids run from 1.
std::unique_ptr<FightFixture> make_fight(const FightSetup& setup);

// A fight that runs tick by tick: a hero on an open map with a mercenary and one pet, and with
// monsters ten hostile melee monsters round it; every generator comes from the seed.
std::unique_ptr<FightFixture> make_running_fight(std::uint32_t seed, bool with_monsters);
// Ticks of the running fight from the tick on (40 ms apart): the fighter update, then the step;
// the tick is left at the next one.
void run_fight_ticks(FightFixture& f, std::uint32_t& tick, std::int32_t count);

}  // namespace krv::test
