#include "game/monsters/hit_damage.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/data/records.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/player_scaling.hpp"

namespace krv::game {

namespace {

// One end of the range: the source's share plus the row's shifted amount, both
// wrapping as unsigned so that table values cannot overflow a signed product.
std::int32_t missile_amount(std::int32_t source, std::int32_t share, std::int32_t own,
                            std::int32_t step, std::int32_t shift) {
  const std::uint32_t from_source =
      share > 0 ? static_cast<std::uint32_t>(source) * static_cast<std::uint32_t>(share) * 2u : 0u;
  const auto row_amount =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(own) + static_cast<std::uint32_t>(step));
  return static_cast<std::int32_t>(
      from_source + static_cast<std::uint32_t>(rules::shift_left_wrapped(row_amount, shift)));
}

std::int32_t share_of(std::int32_t value, std::int32_t f) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * f / 128);
}

}  // namespace

DamageRange missile_damage_range(const MissilesRow& row, std::int32_t a, std::int32_t b,
                                 std::int32_t level) {
  const std::int32_t min_step = rules::LevelSteps{row.min_lev_dam}.total(level);
  const std::int32_t max_step = rules::LevelSteps{row.max_lev_dam}.total(level);
  return {missile_amount(a, row.src_damage, row.min_damage, min_step, row.hit_shift),
          missile_amount(b, row.src_damage, row.max_damage, max_step, row.hit_shift)};
}

MonsterStats monster_hit_damage(const MissilesRow& row, MonsterStats stats, bool a1, bool sc,
                                bool s1, std::int32_t level) {
  DamageRange source{stats.a2_min, stats.a2_max};
  if (a1) {
    source = {stats.a1_min, stats.a1_max};
  } else if (sc || s1) {
    source = {stats.s1_min, stats.s1_max};
  }
  const DamageRange range = missile_damage_range(row, source.min, source.max, level);
  stats.a2_min = range.min >> 8;
  stats.a2_max = range.max >> 8;
  if (s1) stats.a1_rating = stats.s1_rating;
  stats.always_hits = !row.to_hit;
  stats.no_physical_damage = range.min < 1 || range.max < 1;

  if (a1 || sc || s1) {
    // Only the entries of the mode that fired travel with the missile, as its
    // A2 part.
    const std::string_view fired = sc ? "SC" : (s1 ? "S1" : "A1");
    for (MonsterElement& e : stats.elem) e.type = e.type == fired ? "A2" : "";
  }

  const rules::SkillDamage element = rules::element_damage_record(
      row.e_type, row.e_min, row.e_max, rules::LevelSteps{row.min_e_lev},
      rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len, rules::LengthSteps{row.e_lev_len},
      level);
  const std::int32_t t = element.element_type;
  const bool has_range = element.element_max > 0;

  const std::int32_t f = row.src_damage & 0xFF;
  if (f == 0) {
    stats.extra_min = 0;
    stats.extra_max = 0;
    stats.extra_length = 0;
  }
  if (t == 3 && has_range) {
    const auto add = [](std::int32_t x, std::int32_t y) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) +
                                       static_cast<std::uint32_t>(y));
    };
    stats.extra_min = add(stats.extra_min, element.element_min);
    stats.extra_max = add(stats.extra_max, element.element_max);
    stats.extra_length = add(stats.extra_length, element.element_length);
  }
  if (f != 0) {
    stats.extra_min = share_of(stats.extra_min, f);
    stats.extra_max = share_of(stats.extra_max, f);
  } else {
    for (std::optional<DamageRange>& part : stats.elem_bonus) part.reset();
  }
  for (std::optional<DamageRange>& part : stats.elem_bonus) {
    if (!part) continue;
    part->min = share_of(part->min, f);
    part->max = share_of(part->max, f);
  }
  stats.mod_effect_value = share_of(stats.mod_effect_value, f);

  if (t != 3 && t >= 0 && has_range) {
    for (MonsterElement& e : stats.elem) {
      if (e.kind >= 0 && !e.type.empty()) continue;
      e = {t,   100, element.element_min >> 8, element.element_max >> 8, element.element_length,
           "A2"};
      break;
    }
  }
  return stats;
}

std::int32_t Monster::hit_weight(const GameData& game) const {
  constexpr std::array<std::int32_t, 5> kHeavyClasses = {271, 338, 359, 560, 561};
  if (std::find(kHeavyClasses.begin(), kHeavyClasses.end(), class_id) != kHeavyClasses.end()) {
    return 10;
  }
  const bool boss = class_id >= 0 && static_cast<std::size_t>(class_id) < game.mon_stats.size() &&
                    game.mon_stats[static_cast<std::size_t>(class_id)].boss;
  const std::int64_t w = boss || rank == MonsterRank::kSuperUnique ? 8 : 4;
  return static_cast<std::int32_t>(w + w * rules::player_count_bonus(std::max(players, 1)) / 100);
}

void Monster::hit_side_effects(Foe& foe, std::uint8_t weight_factor) {
  if (knock_back_chance > 0 &&
      static_cast<std::int64_t>(rng.next() & 0x7Fu) < foe.push_back_chance) {
    foe.knock_back_from = spot_from_fixed(motion.x, motion.y);
  }
  if (pending_weight_percent > 0 &&
      static_cast<std::int64_t>(rng.next() % 100u) < pending_weight_percent) {
    const std::int64_t weight = (std::int64_t{weight_factor} + 1) * foe.hit_weight;
    foe.pending_weights.push_back(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(weight, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max())));
  }
}

std::int32_t foe_flags_from_monster(const GameData& game, const Monster& monster, Foe& foe) {
  foe.stance = monster.mode == "NU";
  const MonStatsRow* row =
      monster.class_id >= 0 && static_cast<std::size_t>(monster.class_id) < game.mon_stats.size()
          ? &game.mon_stats[static_cast<std::size_t>(monster.class_id)]
          : nullptr;
  foe.push_back_chance =
      row != nullptr && row->large ? 32 : (row != nullptr && row->small ? 128 : 64);
  foe.hit_weight = monster.hit_weight(game);
  return foe.hit_weight;
}

std::size_t count_hero_foes(std::span<const Foe> foes) {
  return static_cast<std::size_t>(std::count_if(
      foes.begin(), foes.end(), [](const Foe& f) { return f.monster == nullptr && !f.pet; }));
}

std::size_t monster_index_in(std::span<const Monster> monsters, const Monster& monster) {
  const std::less<const Monster*> before;
  const Monster* first = monsters.data();
  const Monster* end = first + monsters.size();
  if (before(&monster, first) || !before(&monster, end)) return monsters.size();
  return static_cast<std::size_t>(&monster - first);
}

}  // namespace krv::game
