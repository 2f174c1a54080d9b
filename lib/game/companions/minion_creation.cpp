// Minion creation: the limits of a pet type, then one new pet of the current hero built from its
// monster row, the summoning skill's formulas and the hero's passive stats.
#include "game/companions/minion_creation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "game/companions/merc_values.hpp"
#include "game/companions/pet_time.hpp"
#include "game/data/calc.hpp"
#include "game/data/component_variants.hpp"
#include "game/data/game_data.hpp"
#include "game/data/monster_equipment.hpp"
#include "game/data/skill_bonuses.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/items/create_item.hpp"
#include "game/items/equipment_stats.hpp"
#include "game/items/properties.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_stats.hpp"
#include "game/monsters/player_scaling.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kMaxLevelSkill = 24;
constexpr std::int32_t kNoModeIndex = 14;
constexpr std::int64_t kLifeCap = std::int64_t{0x7FFFFF} * 256;
constexpr std::uint32_t kFrameMs = 40;
constexpr std::int32_t kSkeletonClass = 363;
constexpr std::int32_t kSkeletonMageClass = 364;
constexpr std::int32_t kFirstBodySlot = 1;
constexpr std::int32_t kLastBodySlot = 10;
constexpr std::int32_t kLastUniqueMod = 42;
constexpr std::uint32_t kReviveRiseMs = 600;

// Game values that may wrap do so in unsigned arithmetic.
std::int32_t add_wrapped(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int64_t add_saturated(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}

// value + value x percent / 100, the product in 64 bits and the sum read back with 32-bit wrap.
std::int32_t add_percent_of(std::int32_t value, std::int32_t percent) {
  return add_wrapped(value, std::int64_t{value} * percent / 100);
}

// tick + frames x 40 in unsigned 32-bit arithmetic.
std::uint32_t after_frames(std::uint32_t tick, std::int64_t frames) {
  return tick + static_cast<std::uint32_t>(static_cast<std::uint64_t>(frames) * kFrameMs);
}

bool is_any(std::int32_t v, std::initializer_list<std::int32_t> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The pet type row's position in the table; -1 for none.
std::int32_t pet_type_index(const GameData& game, std::string_view name) {
  const PetTypeRow* row = game.pet_type(name);
  if (row == nullptr) return -1;
  return static_cast<std::int32_t>(row - game.pet_types.data());
}

void add_stat(std::unordered_map<std::int32_t, std::int32_t>& stats, std::int32_t stat,
              std::int64_t value) {
  stats[stat] = add_wrapped(stats[stat], value);
}

// The worn items' totals into the pet: stats (flat life in 1/256), the first attack's damage with
// the weapon and the defence.
void add_item_totals(const GameData& game, std::span<const Item> items, Fight::Hero::Pet& pet) {
  const EquipmentStatArray totals = equipment_stat_array(game.items, items);
  for (std::size_t s = 0; s < totals.sums.size(); ++s) {
    if (totals.sums[s] == 0) continue;
    const std::int64_t v =
        s == static_cast<std::size_t>(kStatMaxLife)
            ? static_cast<std::int64_t>(static_cast<std::uint64_t>(totals.sums[s]) * 256u)
            : totals.sums[s];
    add_stat(pet.stat_map, static_cast<std::int32_t>(s), v);
  }
  MonsterStats& st = pet.monster.stats;
  const EquipmentDamageRange damage = equipment_damage_range(totals, st.a1_min, st.a1_max);
  st.a1_min = damage.min;
  st.a1_max = damage.max;
  st.defense = add_wrapped(st.defense, totals.defence);
}

}  // namespace

std::int32_t minion_level(std::int32_t hero_level, std::int32_t fixed_level,
                          std::int32_t skill_level) {
  if (fixed_level > 0) return fixed_level;
  const std::int64_t raised = std::int64_t{skill_level} + std::int64_t{3} * hero_level / 4;
  return saturate_int32(std::min<std::int64_t>(hero_level, std::max<std::int64_t>(1, raised)));
}

std::int32_t shadow_skill_level(std::int32_t base_level, std::int32_t summon_level) {
  const std::int64_t v = std::int64_t{base_level / 2} + summon_level / 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, kMaxLevelSkill));
}

std::int32_t stat_map_value(const std::unordered_map<std::int32_t, std::int32_t>& stats,
                            std::int32_t stat) {
  const auto it = stats.find(stat);
  return it == stats.end() ? 0 : it->second;
}

std::vector<SkillAtLevel> shadow_master_skills(
    std::array<std::int32_t, 3>& counters, std::int32_t level, bool has_skill_0,
    std::span<const std::int32_t> class_skills, const std::function<bool(std::int32_t)>& may_learn,
    const std::function<std::int32_t(std::int32_t)>& base_level) {
  counters[0] = 0;
  counters[2] = level >= 0 ? level : 1;
  std::vector<SkillAtLevel> out;
  if (!has_skill_0) out.push_back({0, 1});
  for (const std::int32_t s : class_skills) {
    if (!may_learn || !may_learn(s)) continue;
    std::int32_t base = base_level ? base_level(s) : 0;
    if (base < 0) base = 1;
    out.push_back({s, shadow_skill_level(base, counters[2])});
  }
  return out;
}

bool four_three_flag_test(std::int32_t a, std::int32_t b, std::int32_t flags1, std::int32_t flags2,
                          bool flag) {
  return a == 4 && b == 3 && (flags1 & 0x2) != 0 && (flags2 & 0x10) != 0 && !flag;
}

std::int32_t Fight::summon_missile_skill(const rules::Skill& skill) const {
  if (game == nullptr) return -1;
  for (const std::string& name : skill.sumskill) {
    if (name.empty()) continue;
    const auto it = game->skills.name_index.find(name);
    if (it == game->skills.name_index.end()) continue;
    const rules::Skill* row = game->skills.get(it->second);
    if (row == nullptr) continue;
    if (skill_missile(*row, true) != nullptr || row->srvdofunc == 95) return it->second;
  }
  return -1;
}

std::int32_t Fight::make_minion(const rules::Skill& skill, std::int32_t monster_class,
                                std::int32_t level, const rules::CalcEnv& env, float x, float y,
                                std::uint32_t tick, std::int32_t corpse) {
  if (game == nullptr || current_hero == nullptr) return -1;
  const GameData& g = *game;
  Hero& hero = *current_hero;
  const std::int32_t fn = skill.srvdofunc;
  const bool class_valid =
      monster_class >= 0 && static_cast<std::size_t>(monster_class) < g.mon_stats.size();
  const MonStatsRow* row =
      class_valid ? &g.mon_stats[static_cast<std::size_t>(monster_class)] : nullptr;
  const auto calc_at = [&](const rules::CalcProgram& p) {
    return rules::eval_calc(g.skills, p, env, skill.id, level, 0);
  };
  const auto skill_pet_type = [&](std::int32_t id) -> const std::string* {
    const rules::Skill* s = g.skills.get(id);
    return s == nullptr ? nullptr : &s->pettype;
  };

  // 1. Room for one more pet of the type: first the other types of its group go, then the
  // oldest of its own type while the limit is reached. Leaving pets neither count nor go.
  const std::int32_t limit = std::max(1, calc_at(skill.petmax));
  if (!skill.pettype.empty() && skill.pettype != "none") {
    const std::int32_t type_row = pet_type_index(g, skill.pettype);
    if (g.pet_types.empty() || type_row > 0) {
      if (type_row > 0 && g.pet_types[static_cast<std::size_t>(type_row)].group > 0) {
        const std::int32_t group = g.pet_types[static_cast<std::size_t>(type_row)].group;
        std::erase_if(hero.pets, [&](const Hero::Pet& p) {
          if (p.leaving) return false;
          const std::string* other = skill_pet_type(p.summoning_skill);
          if (other == nullptr || *other == skill.pettype) return false;
          const std::int32_t other_row = pet_type_index(g, *other);
          return other_row > 0 && g.pet_types[static_cast<std::size_t>(other_row)].group == group;
        });
      }
      const auto same_type = [&](const Hero::Pet& p) {
        if (p.leaving) return false;
        const std::string* other = skill_pet_type(p.summoning_skill);
        return other != nullptr && *other == skill.pettype;
      };
      while (std::count_if(hero.pets.begin(), hero.pets.end(), same_type) >= limit)
        hero.pets.erase(std::find_if(hero.pets.begin(), hero.pets.end(), same_type));
    }
  }

  // 2. The level the kind fixes.
  const std::int32_t hero_level = saturate_int32(hero.character.sheet[12]);
  std::int32_t fixed_level = 0;
  bool has_fixed_level = false;
  if (is_any(fn, {15, 16, 31, 44, 45, 56, 57})) {
    fixed_level = minion_level(hero_level, 0, level);
    has_fixed_level = true;
  } else if (fn == 114 || fn == 119) {
    fixed_level = std::max(1, calc_at(skill.calc[1]));
    has_fixed_level = true;
  }

  // 3. The pet and its monster part.
  Hero::Pet pet;
  Monster& m = pet.monster;
  const std::int32_t hero_diff = merc_difficulty(hero.character.difficulty_bytes);
  const auto d = static_cast<std::size_t>(std::clamp(hero_diff, 0, 2));
  m.class_id = monster_class;
  if (monster_class >= 0 && static_cast<std::size_t>(monster_class) < g.monster_looks.size()) {
    m.graphics = g.monster_looks[static_cast<std::size_t>(monster_class)];
    m.motion.shape = m.graphics.shape;
    if (m.motion.shape.shape_kind == 1 || m.motion.shape.shape_kind == 2)
      m.motion.shape.shape_kind = static_cast<std::uint8_t>(m.motion.shape.shape_kind + 2);
  }
  m.difficulty = hero_diff;
  if (row != nullptr) m.align = row->align;
  m.player_scaling = no_player_scaling == 0 ? 1 : 0;

  // 4. Values: a revive takes the corpse's, anything else rolls its own.
  const bool copies_corpse =
      fn == 58 && corpse >= 0 && static_cast<std::size_t>(corpse) < monsters.size();
  std::int32_t corpse_level = 0;
  if (copies_corpse) {
    const Monster& c = monsters[static_cast<std::size_t>(corpse)];
    m.stats = c.stats;
    m.rng = c.rng;
    m.graphics.components = c.graphics.components;
    m.components = c.components;
    m.variant = c.variant;
    m.name_seed = c.name_seed;
    pet.look = std::max(0, c.variant);
    corpse_level = c.stats.level;
  } else {
    m.rng = rules::Rng(rng != nullptr ? rng->next() : 0u, 666);
    Level* here = this->level();
    SpawnList* spawn_list = nullptr;
    if (here != nullptr && here->id >= 0 &&
        static_cast<std::size_t>(here->id) < spawning.spawn_lists.size())
      spawn_list = &spawning.spawn_lists[static_cast<std::size_t>(here->id)];
    const std::vector<LookVariant>* presets =
        spawn_list != nullptr ? spawn_list->presets_for(g.mon_stats, monster_class, m.rng)
                              : nullptr;
    const std::array<std::uint8_t, 16> no_counts{};
    LookVariant codes =
        roll_components(presets, row != nullptr ? row->component_choice_count : no_counts, m.rng);
    if (fn == 31 && (monster_class == kSkeletonClass || monster_class == kSkeletonMageClass)) {
      const rules::Skill* mastery = skill_by_name("Skeleton Mastery");
      const std::int32_t mastery_level =
          mastery != nullptr && skill_level_hook ? skill_level_hook(mastery->id) : 0;
      const SkeletonLook look = minion_look(codes, monster_class == kSkeletonMageClass,
                                            mastery_level, level, skill.param[0], hero.rng);
      codes = look.components;
      pet.look = look.variant;
    }
    m.components = codes;
    if (row != nullptr) {
      for (std::size_t j = 0; j < codes.size(); ++j) {
        const auto& names = row->component_choices[j];
        if (codes[j] < names.size()) m.graphics.components[j] = names[codes[j]];
      }
    }
    m.stats = monster_stats_at(g, monster_class, hero_diff, m.rng, 0, 1, -1);
  }

  // 5. Damage from the row, or a revive's rolled level and life.
  MonsterStats& st = m.stats;
  std::int64_t rolled_life = 0;
  std::int32_t rolled_level = 0;
  if (fn != 58) {
    if (row != nullptr) {
      const MonStatsRow::Difficulty& rd = row->difficulty[d];
      st.a1_min = rd.a1_min_d;
      st.a1_max = std::max(rd.a1_min_d, rd.a1_max_d);
      st.a2_min = rd.a2_min_d;
      st.a2_max = std::max(rd.a2_min_d, rd.a2_max_d);
      st.regen = rules::mul_fraction_4096(st.life, row->damageregen);
    }
  } else {
    m.side = 2;
    rules::Rng& life_rng = copies_corpse || rng == nullptr ? m.rng : *rng;
    const RolledLife rolled =
        roll_looked_up_range(g, monster_class, hero_diff, corpse_level, hero_level, life_rng);
    rolled_life = rolled.life;
    rolled_level = rolled.level;
  }

  // 6. The skill's own damage and rating, and the level.
  std::int32_t extra_rating = 0;
  if (st.a1_max == 0 && skill.max_dam >= 1) {
    const std::int32_t low =
        g.skills.physical_damage(skill, env, level, rules::kDamageMin, 0) / 256;
    const std::int32_t high =
        std::max(low, g.skills.physical_damage(skill, env, level, rules::kDamageMax, 0) / 256);
    st.a1_min = add_wrapped(st.a1_min, low);
    st.a1_max = add_wrapped(st.a1_max, high);
    st.a2_min = add_wrapped(st.a2_min, low);
    st.a2_max = add_wrapped(st.a2_max, high);
    st.s1_min = add_wrapped(st.s1_min, low);
    st.s1_max = add_wrapped(st.s1_max, high);
    extra_rating = g.skills.attack_rating(skill, env, level, 0);
    pet.skill_damage_given = true;
    pet.skill_damage_low = low;
    pet.skill_damage_high = high;
    pet.skill_attack_rating = extra_rating;
  }
  if (fn == 58) {
    st.level = rolled_level;
  } else if (fn == 49) {
    st.level = hero_level;
  } else if (has_fixed_level) {
    st.level = fixed_level;
    // No MonLvl rows: no level bonus.
    if (!g.mon_levels.empty()) {
      const auto last = static_cast<std::int32_t>(g.mon_levels.size() - 1);
      const MonLvlRow& lv =
          g.mon_levels[static_cast<std::size_t>(std::clamp(fixed_level, 0, last))];
      st.defense = add_wrapped(st.defense, lv.ac[d]);
      st.a1_rating = add_wrapped(st.a1_rating, lv.th[d]);
      st.a2_rating = add_wrapped(st.a2_rating, lv.th[d]);
      st.s1_rating = add_wrapped(st.s1_rating, lv.th[d]);
    }
  }
  st.a1_rating = add_wrapped(st.a1_rating, extra_rating);
  st.a2_rating = add_wrapped(st.a2_rating, extra_rating);
  st.s1_rating = add_wrapped(st.s1_rating, extra_rating);

  // 7. The skill's passive and aura stats.
  const SummonStatMaps maps = summon_stat_maps(g.skills, skill, env, level);
  for (const auto& [stat, value] : maps.passive) add_stat(pet.stat_map, stat, value);
  for (const auto& [stat, value] : maps.aura) add_stat(pet.stat_map, stat, value);

  // 8. Equipment from the class's MonEquip rows, each item seeded by two play draws.
  if (class_valid && static_cast<std::size_t>(monster_class) < g.mon_equip_first.size() &&
      g.mon_equip_first[static_cast<std::size_t>(monster_class)] >= 0 && fn != 49) {
    std::uint32_t worn = 0;
    for (const Item& it : hero.character.items)
      if (it.storage == 1 && it.body_slot >= kFirstBodySlot && it.body_slot <= kLastBodySlot)
        worn |= 1u << it.body_slot;
    const std::int32_t item_level =
        nonzero_or_triple_capped(calc_skill(skill, skill.calc[1], level), level, hero_level);
    const std::vector<MonEquipPick> picks = pick_monster_equipment(
        g.mon_equip, g.mon_equip_first[static_cast<std::size_t>(monster_class)], monster_class,
        item_level, false, 0, BlankRule{worn, true}, m.rng);
    std::vector<Item> items;
    for (const MonEquipPick& p : picks) {
      if (p.blank) continue;
      const MonEquipRow& er = g.mon_equip[static_cast<std::size_t>(p.row)];
      const std::string code = trimmed(er.item[static_cast<std::size_t>(p.slot)]);
      if (code.empty() || !g.items.base_items.contains(code)) continue;
      rules::Rng seed_rng(rng != nullptr ? rng->next() : 0u, 666);
      rules::Rng roll_rng(rng != nullptr ? rng->next() : 0u, 666);
      Item item;
      create_item(item, g.items, code, item_level, p.mod, roll_rng, &seed_rng, nullptr, false,
                  hero_diff, 0, (hero.character.flags & 0x20) == 0);
      item.storage = 1;
      item.body_slot = p.loc;
      items.push_back(std::move(item));
    }
    if (!items.empty()) add_item_totals(g, items, pet);
  }

  // 9. A golem made from a ground item wears it.
  if (fn == 57 && golem_item) {
    Item item = std::move(*golem_item);
    golem_item.reset();
    std::int32_t location = 0;
    if (const auto base = g.items.base_items.find(item.code); base != g.items.base_items.end()) {
      if (const auto type = g.items.item_types.find(base->second.type);
          type != g.items.item_types.end())
        location = type->second.body_loc1;
    }
    item.storage = 1;
    item.body_slot = location;
    for (const Item& filler : item.socketed_items) {
      const std::vector<StatEntry> extra = socketed_item_stats(g.items, item, filler);
      item.stats.insert(item.stats.end(), extra.begin(), extra.end());
    }
    add_item_totals(g, std::span<const Item>(&item, 1), pet);
  }

  // 10. The hero's elemental passives reach the elements the pet does not already resist.
  if (is_any(fn, {31, 56, 57})) {
    std::int64_t sum = 0;
    for (const rules::PassiveStat& p : rules::passive_skill_stats(g.skills, env))
      if (p.stat == 349) sum += p.value;
    for (const rules::StatPair& p :
         missing_stat_pairs(saturate_int32(sum), stat_map_value(pet.stat_map, 142),
                            stat_map_value(pet.stat_map, 144), stat_map_value(pet.stat_map, 148)))
      add_stat(pet.stat_map, p.stat, p.value);
  }

  // 11. Life in 1/256, in 64 bits and capped as monster creation caps it.
  std::int64_t base = 0;
  if (fn == 15) {
    base = rules::mul_div_wide(hero.character.sheet[kStatMaxLife],
                               calc_skill(skill, skill.calc[2], level), 100);
  } else if (fn == 58) {
    base = rolled_life;
  } else {
    base = std::int64_t{st.life} * 256;
  }
  {
    const std::int64_t raised = add_saturated(
        add_saturated(base, rules::mul_div_wide(
                                base, stat_map_value(pet.stat_map, kStatMaxLifePercent), 100)),
        stat_map_value(pet.stat_map, kStatMaxLife));
    const std::int64_t calc1 = calc_skill(skill, skill.calc[0], level);
    std::int64_t life = add_saturated(raised, rules::mul_div_wide(raised, calc1, 100));
    life = std::min(life, kLifeCap);
    if (life <= 0) {
      life = 256;
      m.no_life = true;
    }
    const std::int64_t whole = (life + 255) / 256;
    st.life = static_cast<std::int32_t>(whole);
    m.life = static_cast<std::int32_t>(whole);
    m.max_life_frac = static_cast<std::int32_t>(whole * 256 - life);
    m.life_frac = m.max_life_frac;
  }

  // 12. Damage and rating bonuses of the stat map.
  const auto stat = [&](std::int32_t id) { return stat_map_value(pet.stat_map, id); };
  st.a1_min = add_wrapped(st.a1_min, stat(111));
  st.a1_max = add_wrapped(st.a1_max, stat(111));
  pet.base_damage = {st.a1_min, st.a1_max};
  pet.damage_percent = stat(25);
  st.a1_min = add_percent_of(st.a1_min, stat(25));
  st.a1_max = add_percent_of(st.a1_max, stat(25));
  st.a1_rating = add_wrapped(st.a1_rating, stat(19));
  pet.base_attack_rating = st.a1_rating;
  pet.attack_rating_percent = stat(119);
  st.a1_rating = add_percent_of(st.a1_rating, stat(119));
  st.defense = add_wrapped(st.defense, stat(31));
  st.defense = add_percent_of(st.defense, add_wrapped(stat(16), stat(171)));
  const std::array<std::int32_t, 6> resist =
      row != nullptr ? row->difficulty[d].resist : std::array<std::int32_t, 6>{};
  pet.fire_resistance = add_wrapped(stat(39), resist[2]);
  pet.lightning_resistance = add_wrapped(stat(41), resist[3]);
  pet.cold_resistance = add_wrapped(stat(43), resist[4]);
  pet.poison_resistance = add_wrapped(stat(45), resist[5]);
  pet.stat_131 = stat(131);
  pet.stat_48 = stat(48);
  pet.stat_49 = std::max(stat(49), stat(48));
  pet.walk_speed_bonus = stat(67);
  pet.stat_150 = stat(150);

  // 13. The pet's own aura and attack skills.
  for (const SkillAtLevel& e : minion_skills(g.skills, skill, env, level)) {
    const rules::Skill* own = g.skills.get(e.skill);
    if (own == nullptr) continue;
    if (own->aura) {
      pet.aura_skill = e.skill;
      pet.aura_level = e.level;
    } else if (missile_of_skill(*own, 0) != nullptr && fn != 115 && fn != 45) {
      pet.event_skill = e.skill;
      pet.event_skill_level = e.level;
    }
  }

  // 14. Position, facing and origin.
  m.motion.x = to_subtile_fixed(x);
  m.motion.y = to_subtile_fixed(y);
  m.motion.set_direction(hero.motion.direction);
  pet.summoning_skill = skill.id;
  pet.summoning_level = level;
  pet.level = this->level();

  // 15. Lifetime and kind marks.
  switch (fn) {
    case 15:
      pet.expires = after_frames(tick, std::max(1, calc_skill(skill, skill.calc[1], level)));
      pet.timed = true;
      break;
    case 49:
      pet.shadow = true;
      break;
    case 58: {
      const std::int32_t frames = calc_skill(skill, skill.calc[1], level);
      pet.expires = frames >= 1 ? after_frames(tick, frames) : 0;
      pet.revived = true;
      m.motion.wander_tick = tick + kReviveRiseMs;
      break;
    }
    case 60:
    case 62: {
      const std::int64_t p2 = skill.param[1];
      const std::uint64_t ms =
          p2 < 25 ? 1000u : 1600u + static_cast<std::uint64_t>((p2 - 25) / 15) * 600u;
      pet.expires = tick + static_cast<std::uint32_t>(ms);
      pet.timed = true;
      break;
    }
    case 114:
      pet.kind_flag_114 = true;
      st.regen = 0;
      break;
    case 115:
      st.level = std::max(1, calc_skill(skill, skill.calc[1], level));
      break;
    case 144:
      pet.expires = after_frames(tick, std::max(1, skill.param[0]));
      if (const rules::Skill* hydra = skill_by_name("HydraMissile"); hydra != nullptr) {
        pet.event_skill = hydra->id;
        pet.event_skill_level = level;
      }
      break;
    default:
      break;
  }

  // 16. A missile summon's skill, its level and its shots.
  if (fn == 45) {
    const std::int32_t missile = summon_missile_skill(skill);
    pet.missile_skill = missile;
    if (missile >= 0) {
      std::int32_t missile_level = 1;
      for (std::size_t k = 0; k < skill.sumskill.size(); ++k) {
        const auto it = g.skills.name_index.find(skill.sumskill[k]);
        if (it != g.skills.name_index.end() && it->second == missile)
          missile_level = std::max(1, calc_at(skill.sumsk_calc[k]));
      }
      pet.missile_skill_level = missile_level;
    }
    const std::int32_t calc4 = calc_at(skill.calc[3]);
    pet.shot_count = std::max(1, calc4 >= 1 ? calc4 : skill.param[0]);
  }

  // 17. Counters the kind's own think reads.
  if (row != nullptr) {
    if (row->id == "Hydra") {
      pet.kind_counters[0] = static_cast<std::int32_t>(pet.expires / kFrameMs);
    } else if (row->id == "Raven") {
      const std::uint32_t draw = m.rng.next();
      pet.kind_counters = {-1, saturate_int32(std::int64_t{row->difficulty[d].aip[2]} + 1),
                           static_cast<std::int32_t>(draw & 1u)};
    } else if (row->id == "AssassinSentry" || row->id == "DeathSentry") {
      pet.kind_counters = {static_cast<std::int32_t>(tick / kFrameMs), pet.shot_count, 0};
    } else if (row->id == "BladeCreeper") {
      pet.kind_counters = {-1, 1, 0};
    }
  }

  // 18. A shadow's own skills.
  if (fn == 49 && row != nullptr) {
    for (std::size_t k = 0; k < row->skill.size(); ++k) {
      const rules::Skill* own = skill_by_name(row->skill[k]);
      if (own == nullptr || row->skill_level[k] <= 0) continue;
      pet_add_skill(pet, own->id, rules::add_difficulty_step(row->skill_level[k], hero_diff));
      for (Hero::PetSkill& ps : pet.skills)
        if (ps.skill == own->id)
          ps.monster_mode = monster_mode_of(row->skill_mode[k], kNoModeIndex);
    }
    if (row->id == "ShadowMaster") {
      pet.kind_counters = {0, 0, level >= 0 ? level : 1};
      const bool has_skill_0 = std::any_of(pet.skills.begin(), pet.skills.end(),
                                           [](const Hero::PetSkill& ps) { return ps.skill == 0; });
      const auto& list = g.skills.class_skill_ids[static_cast<std::size_t>(
          std::clamp(hero.character.hero_class, 0, 6))];
      const auto may_learn = [&](std::int32_t s) {
        return shadow_may_learn(g.skills.get(s), *row, &skill);
      };
      const auto base_level = [&](std::int32_t s) {
        return base_level_hook ? base_level_hook(s) : 0;
      };
      for (const SkillAtLevel& e :
           shadow_master_skills(pet.kind_counters, level, has_skill_0, list, may_learn, base_level))
        pet_add_skill(pet, e.skill, e.level);
      pet.skill_cursor = 0;
    } else {
      pet.kind_counters = {0, 0, level >= 0 ? level : 1};
    }
  }

  // 19 to 21. Its modifier, first mode and unit id.
  if (skill.sumumod >= 1 && skill.sumumod <= kLastUniqueMod) m.mods.push_back(skill.sumumod);
  set_mode(g, m, "NU", tick);
  m.id = next_unit_id;
  next_unit_id = add_wrapped(next_unit_id, 1);
  if (fn == 58) revived_units.emplace_back(m.id, hero.unit_id);

  // 22. The pet joins the hero's list; earlier pets may move.
  ++hero.pet_counter;
  pet.pet_id = hero.pet_counter;
  hero.pets.push_back(std::move(pet));
  return hero.pets.back().monster.id;
}

}  // namespace krv::game
