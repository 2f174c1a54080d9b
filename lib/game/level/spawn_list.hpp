// The monster classes a level may show in one game, their weights and look variants.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/component_variants.hpp"
#include "game/data/records.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

struct GameData;
struct Level;

struct SpawnList {
  struct Entry {
    std::int32_t cls = 0;
    std::int32_t weight = 0;

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  std::vector<Entry> entries;
  std::vector<std::vector<LookVariant>> presets;  // parallel to entries
  // Summed wide: a total past 2^31 - 1 makes pick return -1.
  std::int64_t total_weight = 0;
  // Entries from the front that pick may return; classes added for their looks lie beyond.
  std::uint64_t usable = 0;

  // A weighted random class; -1 without a usable entry or when the weights overflow.
  std::int32_t pick(rules::Rng& rng) const;
  // The look variants of a class, adding it (weight 0) when missing and allowed; null otherwise.
  std::vector<LookVariant>* presets_for(const std::vector<MonStatsRow>& rows, std::int32_t cls,
                                        rules::Rng& rng);

  friend bool operator==(const SpawnList&, const SpawnList&) = default;
};

SpawnList make_spawn_list(const std::vector<MonStatsRow>& rows, const LevelMonsters& level,
                          std::int32_t difficulty, rules::Rng& rng);

// A look: one of the presets when there are any, else a fresh draw per slot with choices.
LookVariant roll_components(const std::vector<LookVariant>* presets,
                            const std::array<std::uint8_t, 16>& counts, rules::Rng& rng);

// The class's variant that fits the level: a class of the level's list with the same base, else
// the class's chain followed while the next one's level stays within the area's.
std::int32_t level_monster_variant(const GameData& game, const Level& level, std::int32_t cls);

}  // namespace krv::game
