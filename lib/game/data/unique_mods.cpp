#include "game/data/unique_mods.hpp"

#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kDroppedBossMod = 24;
constexpr std::int64_t kMaxWeightTotal = std::numeric_limits<std::int32_t>::max();

std::int32_t clamp_difficulty(std::int32_t difficulty) { return std::clamp(difficulty, 0, 2); }

bool chosen_already(std::span<const std::int32_t> chosen, std::int32_t id) {
  return std::find(chosen.begin(), chosen.end(), id) != chosen.end();
}

// One weighted draw over the rows that weight_of gives a positive weight. The total is taken
// in 64 bits: a table whose weights add up past 2^31 - 1 picks nothing, without a draw.
template <typename WeightOf>
std::int32_t pick_weighted(const UniqueModTable& table, const MonStatsRow& monster, rules::Rng& rng,
                           WeightOf weight_of) {
  const auto candidate_weight = [&](const MonUModRow& mod) -> std::int32_t {
    const std::int32_t weight = weight_of(mod);
    return weight > 0 && allowed_for(mod, monster) ? weight : 0;
  };
  std::int64_t total = 0;
  for (const MonUModRow& mod : table.rows) {
    total += candidate_weight(mod);
    if (total > kMaxWeightTotal) return 0;
  }
  if (total <= 0) return 0;
  std::uint32_t r = rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(total));
  for (const MonUModRow& mod : table.rows) {
    const auto weight = static_cast<std::uint32_t>(candidate_weight(mod));
    if (weight == 0) continue;
    if (weight > r) return mod.id;
    r -= weight;
  }
  return 0;
}

std::int32_t pick_non_champion(const UniqueModTable& table, const MonStatsRow& monster,
                               rules::Rng& rng, std::span<const std::int32_t> chosen,
                               std::int32_t difficulty) {
  const auto d = static_cast<std::size_t>(clamp_difficulty(difficulty));
  return pick_weighted(table, monster, rng, [&](const MonUModRow& mod) {
    return mod.champion || chosen_already(chosen, mod.id) ? 0 : mod.upick[d];
  });
}

std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, kMaxWeightTotal));
}

}  // namespace

UniqueModTable::UniqueModTable(const GameData& game)
    : rows(game.mon_umods), constants(game.mon_umod_constants) {}

bool allowed_for(const MonUModRow& mod, const MonStatsRow& monster) {
  if (!mod.enabled) return false;
  const auto excludes = [&](const std::string& text) {
    return !text.empty() && text == monster.mon_type;
  };
  if (excludes(mod.exclude1) || excludes(mod.exclude2)) return false;
  switch (mod.f_pick) {
    case 1:
      return monster.m_a1;
    case 2:
      return !monster.is_melee && !monster.nomultishot;
    case 3:
      return monster.m_wl;
    default:
      return true;
  }
}

std::int32_t pick_champion_mod(const UniqueModTable& table, const MonStatsRow& monster,
                               rules::Rng& rng, std::int32_t difficulty) {
  const auto d = static_cast<std::size_t>(clamp_difficulty(difficulty));
  return pick_weighted(table, monster, rng,
                       [&](const MonUModRow& mod) { return mod.champion ? mod.cpick[d] : 0; });
}

std::int32_t pick_unique_mod(const UniqueModTable& table, const MonStatsRow& monster,
                             rules::Rng& rng, std::span<const std::int32_t> chosen,
                             std::int32_t difficulty) {
  return pick_non_champion(table, monster, rng, chosen, difficulty);
}

std::int32_t pick_extra_boss_mod(const UniqueModTable& table, const MonStatsRow& monster,
                                 rules::Rng& rng, std::span<const std::int32_t> chosen,
                                 std::int32_t difficulty) {
  return pick_non_champion(table, monster, rng, chosen, difficulty);
}

PackMods roll_pack_mods(const UniqueModTable& table, const MonStatsRow& monster,
                        std::int32_t difficulty, bool champion_allowed, rules::Rng& rng,
                        bool draw_name_seed) {
  const std::int32_t d = clamp_difficulty(difficulty);
  PackMods pack;
  if (champion_allowed &&
      rng.next() % 100 < static_cast<std::uint32_t>(std::max(table.constants[0], 0))) {
    pack.kind = MonsterRank::kChampion;
    if (const std::int32_t id = pick_champion_mod(table, monster, rng, d); id != 0) {
      pack.mods.push_back(id);
    }
    pack.name_seed = static_cast<std::uint16_t>(rng.next());
    return pack;
  }
  pack.kind = MonsterRank::kUnique;
  rng.next();  // taken and discarded, as the game does
  const int picks = std::min(d + 1, 8);
  for (int i = 0; i < picks; ++i) {
    const std::int32_t id = pick_unique_mod(table, monster, rng, pack.mods, d);
    if (id == 0) break;
    pack.mods.push_back(id);
  }
  if (draw_name_seed) pack.name_seed = static_cast<std::uint16_t>(rng.next());
  return pack;
}

std::vector<std::int32_t> roll_super_unique_mods(const UniqueModTable& table,
                                                 const MonStatsRow& monster,
                                                 std::span<const std::int32_t> fixed_mods,
                                                 std::int32_t difficulty, rules::Rng& rng) {
  std::vector<std::int32_t> mods;
  for (const std::int32_t id : fixed_mods) {
    if (id != kDroppedBossMod) mods.push_back(id);
  }
  const std::int32_t d = clamp_difficulty(difficulty);
  for (std::int32_t i = 0; i < d; ++i) {
    const std::int32_t id = pick_extra_boss_mod(table, monster, rng, mods, d);
    if (id == 0) break;
    mods.push_back(id);
  }
  return mods;
}

std::optional<BossMods> boss_unique_mods(std::int32_t monster_class, std::int32_t base_class) {
  // The classes 704 to 709 are the stronger variants of the bosses of their base class.
  const auto variant = [&](std::int32_t strong_class, std::vector<std::int32_t> strong_mods,
                           std::optional<BossMods> otherwise) -> std::optional<BossMods> {
    if (monster_class == strong_class) return BossMods{std::move(strong_mods), false};
    return otherwise;
  };
  const BossMods aura_only{{22}, false};
  switch (base_class) {
    case 156:
      return variant(707, {23, 6, 29}, aura_only);
    case 211:
      return variant(708, {6, 18}, std::nullopt);
    case 242:
      return variant(704, {22, 30, 17, 8, 6}, aura_only);
    case 243:
      return variant(705, {22, 8, 6}, aura_only);
    case 256:
      return variant(706, {6, 18}, aura_only);
    case 267:
      return BossMods{{12, 22}, true};
    case 284:
      return BossMods{{23, 22}, false};
    case 366:
    case 402:
    case 526:
      return aura_only;
    case 544:
      return variant(709, {22, 18, 8, 6}, aura_only);
    default:
      return std::nullopt;
  }
}

std::span<const std::int32_t> monster_traits(std::int32_t base_class) {
  static constexpr std::int32_t k13[] = {13};
  static constexpr std::int32_t k20[] = {20};
  static constexpr std::int32_t k10[] = {10};
  static constexpr std::int32_t k11_22[] = {11, 22};
  static constexpr std::int32_t k14[] = {14};
  static constexpr std::int32_t k15[] = {15};
  static constexpr std::int32_t k34[] = {34};
  static constexpr std::int32_t k33[] = {33};
  static constexpr std::int32_t k35[] = {35};
  static constexpr std::int32_t k22[] = {22};
  if (base_class == 24) return k13;
  if (base_class == 91) return k20;
  if (base_class == 96) return k10;
  if (base_class == 211) return k11_22;
  if ((base_class >= 326 && base_class <= 330) || base_class == 354) return k14;
  if (base_class >= 340 && base_class <= 343) return k15;
  if (base_class == 436) return k34;
  if (base_class == 461) return k33;
  if (base_class == 501) return k35;
  if (base_class >= 540 && base_class <= 542) return k22;
  return {};
}

TraitSetup trait_level_setup(std::int32_t base_class, std::optional<std::int32_t> level) {
  TraitSetup setup;
  setup.level = !level ? 2 : std::max(*level, 1);
  setup.percent = setup.level <= 40 ? setup.level + 50 : 90;
  // L / 2 + 1 and L fit; 3L / 2 and 2L are taken in 64 bits and held at the int32 limit.
  const std::int64_t l = setup.level;
  const std::int32_t half = setup.level / 2;
  const std::int32_t half_again = saturate(3 * l / 2);
  const std::int32_t twice = saturate(2 * l);
  switch (base_class) {
    case 326:
      setup.skills = {{21, 0}, {22, 0}, {48, half}, {49, half_again}};
      break;
    case 327:
    case 328:
      setup.skills = {{21, std::min(setup.level, half + 1)}, {22, setup.level}};
      break;
    case 329:
      setup.skills = {{21, 0}, {22, 0}, {57, setup.level}, {58, twice}, {59, twice}};
      break;
    case 330:
    case 369:
      setup.skills = {{21, 0}, {22, 0}, {50, half}, {51, half_again}};
      break;
    default:
      break;
  }
  return setup;
}

}  // namespace krv::game
