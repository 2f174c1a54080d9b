#include "game/companions/summon_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "game/companions/pet_time.hpp"
#include "game/data/game_data.hpp"
#include "game/data/records.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

// Component codes of a raised skeleton by mastery level 1 to 10.
constexpr std::array<std::array<std::uint8_t, 9>, 10> kSkeletonLooks = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 0, 0, 0, 0, 1},
    {0, 1, 0, 0, 0, 0, 0, 1, 1},
    {1, 1, 0, 0, 0, 0, 1, 1, 2},
    {1, 1, 0, 0, 0, 0, 1, 1, 2},
    {1, 1, 1, 0, 0, 1, 1, 1, 3},
    {2, 2, 1, 0, 0, 1, 1, 1, 3},
    {2, 2, 1, 0, 0, 1, 1, 2, 4},
    {2, 3, 1, 0, 0, 1, 2, 2, 4},
    {2, 3, 1, 0, 0, 1, 2, 2, 4},
}};

// clang-format off
constexpr std::array<std::array<std::int32_t, 2>, 12> kRingOffsets = {{
    {-1, -4}, {1, -4}, {3, -3}, {4, -1}, {4, 1}, {3, 3},
    {-1, 4}, {1, 4}, {-3, 3}, {-4, -1}, {-4, 1}, {-3, -3},
}};
// clang-format on

constexpr std::array<std::string_view, 12> kListedPetTypes = {
    "Hydra", "AssassinSentry", "BladeCreeper", "DeathSentry", "Raven",         "DruidWolf",
    "Totem", "Vines",          "CycleOfLife",  "DruidBear",   "ShadowWarrior", "ShadowMaster"};

// Sub-tile sums wrap as the game's 32-bit arithmetic does.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

const rules::Skill* skill_named(const Skills& skills, std::string_view name) {
  if (name.empty()) return nullptr;
  return skills.get(rules::find_name_id(skills.name_index, name));
}

}  // namespace

const HirelingRow* find_hireling_row(const ItemTables& items, std::int32_t id, std::int32_t level) {
  const HirelingRow* found = nullptr;
  for (const HirelingRow& row : items.hirelings) {
    if (row.version != 100 || row.id != id) continue;
    if (found == nullptr) {
      found = &row;
    } else if (row.level > level) {
      break;
    } else {
      found = &row;
    }
  }
  return found;
}

SkeletonLook minion_look(const std::array<std::uint8_t, 16>& base, bool class364,
                         std::int32_t mastery_level, std::int32_t skill_level,
                         std::int32_t shield_percent, rules::Rng& gen) {
  const auto& b = kSkeletonLooks[static_cast<std::size_t>(std::clamp(mastery_level, 1, 10) - 1)];
  bool shield = false;
  if (!class364 && skill_level >= 3) {
    shield = gen.next() % 100 < static_cast<std::uint32_t>(std::max(shield_percent, 0));
  }
  SkeletonLook look{base, 0};
  look.components[0] = b[0];
  look.components[1] = b[2];
  look.components[8] = b[3];
  look.components[9] = b[4];
  look.components[2] = b[5];
  look.components[3] = b[6];
  look.components[4] = b[7];
  if (shield) look.components[7] = b[1];
  if (class364) {
    look.variant = static_cast<std::int32_t>(gen.next() & 3);
    look.components[11] = static_cast<std::uint8_t>(look.variant);
    look.components[12] = static_cast<std::uint8_t>(look.variant);
  } else {
    look.components[5] = b[8];
  }
  return look;
}

std::vector<SkillAtLevel> minion_skills(const Skills& skills, const rules::Skill& summoning,
                                        const rules::CalcEnv& env, std::int32_t level) {
  std::vector<SkillAtLevel> out;
  for (std::size_t k = 0; k < summoning.sumskill.size(); ++k) {
    const rules::Skill* sub = skill_named(skills, summoning.sumskill[k]);
    if (sub == nullptr) continue;
    const std::int32_t at =
        rules::eval_calc(skills, summoning.sumsk_calc[k], env, summoning.id, level, 0);
    if (at > 0) out.push_back({sub->id, at});
  }
  return out;
}

SummonStatMaps summon_stat_maps(const Skills& skills, const rules::Skill& summoning,
                                const rules::CalcEnv& env, std::int32_t level) {
  SummonStatMaps maps;
  const auto add = [](std::map<std::int32_t, std::int32_t>& map, std::int32_t stat,
                      std::int32_t value) {
    std::int32_t& slot = map[stat];
    slot = saturate_int32(std::int64_t{slot} + value);
  };
  for (std::size_t k = 0; k < summoning.passivestat.size(); ++k) {
    if (summoning.passivestat[k] < 0) continue;
    add(maps.passive, summoning.passivestat[k],
        rules::eval_calc(skills, summoning.passivecalc[k], env, summoning.id, level, 0));
  }
  for (std::size_t k = 0; k < summoning.aurastat.size(); ++k) {
    if (summoning.aurastat[k] < 0) continue;
    add(maps.aura, summoning.aurastat[k],
        rules::eval_calc(skills, summoning.aurastatcalc[k], env, summoning.id, level, 0));
  }
  return maps;
}

std::vector<rules::StatPair> missing_stat_pairs(std::int32_t value, std::int32_t fire,
                                                std::int32_t lightning, std::int32_t cold) {
  std::vector<rules::StatPair> out;
  if (value == 0) return out;
  if (fire <= 0) out.push_back({39, value});
  if (lightning <= 0) out.push_back({41, value});
  if (cold <= 0) out.push_back({43, value});
  out.push_back({45, value});
  return out;
}

std::array<RingSpot, 12> summon_ring_spots(std::int32_t x, std::int32_t y,
                                           const RingBlockedTest& blocked,
                                           const RingSpotFinder& finder) {
  std::array<RingSpot, 12> spots{};
  for (std::size_t i = 0; i < kRingOffsets.size(); ++i) {
    const std::int32_t px = wrap_add(x, kRingOffsets[i][0]);
    const std::int32_t py = wrap_add(y, kRingOffsets[i][1]);
    if (blocked && blocked(px, py)) continue;
    if (!finder) continue;
    const auto spot = finder(px, py);
    if (!spot) continue;
    spots[i] = {true, (*spot)[0], (*spot)[1], rules::direction_to((*spot)[0], (*spot)[1], x, y)};
  }
  return spots;
}

SummonLine summon_line_bounds(std::int32_t hero_x, std::int32_t hero_y, std::int32_t point_x,
                              std::int32_t point_y, std::int32_t count, bool single) {
  if (single || count < 4) return {};
  SummonLine line;
  line.half_length = count / 2;
  if (hero_x == point_x && hero_y == point_y) {
    line.x1 = point_x;
    line.y1 = wrap_add(point_y, 1);
    line.x2 = point_x;
    line.y2 = wrap_sub(point_y, 1);
    return line;
  }
  const std::int32_t dx = wrap_sub(point_x, hero_x);
  const std::int32_t dy = wrap_sub(point_y, hero_y);
  line.x1 = wrap_add(point_x, dy);
  line.y1 = wrap_sub(point_y, dx);
  line.x2 = wrap_sub(point_x, dy);
  line.y2 = wrap_add(point_y, dx);
  return line;
}

std::int32_t pet_follow_mode(bool warp, bool range, bool same_level, std::int64_t squared) {
  if (warp) return 0;
  if (range && same_level && squared <= 1600) return 1;
  return 2;
}

std::int32_t capped_percent(std::int32_t percent, std::int32_t kind, bool flag) {
  if (percent == 0 || (kind != 0 && kind != 1)) return 0;
  const std::int32_t cap = kind == 0 || flag ? 50 : 90;
  return std::min(percent, cap);
}

std::int32_t percent_increase(std::int32_t a, std::int32_t b) {
  if (a <= 0) return 0;
  return saturate_int32(std::int64_t{b} * 100 / a - 100);
}

std::int32_t minion_extra_level(std::int32_t n, std::int32_t value, bool flag) {
  if (flag && value != 568) return 0;
  return saturate_int32(std::int64_t{n} + 1);
}

bool is_listed_pet_type(std::string_view ai) {
  return std::find(kListedPetTypes.begin(), kListedPetTypes.end(), ai) != kListedPetTypes.end();
}

bool shadow_may_learn(const rules::Skill* skill, const MonStatsRow& shadow,
                      const rules::Skill* summoning) {
  if (skill == nullptr) return false;
  if (skill->summon.empty()) return true;
  if (skill->summon == shadow.id) return false;
  if (summoning != nullptr && skill->pettype == summoning->pettype) return false;
  return true;
}

bool pet_left_behind(const PetFollowPlace& place, const Fight::Hero::Pet& pet) {
  if (place.game == nullptr) return false;
  const rules::Skill* summoning = place.game->skills.get(pet.summoning_skill);
  if (summoning == nullptr) return false;
  const auto& types = place.game->pet_types;
  const auto it = std::find_if(types.begin(), types.end(), [&](const PetTypeRow& row) {
    return row.pet_type == summoning->pettype;
  });
  if (it == types.end() || it == types.begin()) return false;
  // floor(v x 5), held to the int32 range; NaN counts as 0.
  const auto floor5 = [](float v) -> std::int64_t {
    const double d = std::floor(static_cast<double>(v) * 5.0);
    if (std::isnan(d)) return 0;
    return static_cast<std::int64_t>(std::clamp(d, -2147483648.0, 2147483647.0));
  };
  const std::int64_t dx = std::int64_t{pet.monster.motion.x >> 16} - floor5(place.x);
  const std::int64_t dy = std::int64_t{pet.monster.motion.y >> 16} - floor5(place.y);
  const std::int64_t squared = dx * dx + dy * dy;
  return pet_follow_mode(it->warp, it->range, place.level == pet.level, squared) == 2;
}

}  // namespace krv::game
