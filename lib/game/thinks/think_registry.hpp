// The think registry: the six tables from AI names to think functions and the lookups `think`
// and the monster update make.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

// One row of a think table.
struct ThinkEntry {
  std::string_view name;
  ThinkFn fn = nullptr;
};

// Think table 1 to 6 in row order; empty for any other number.
std::span<const ThinkEntry> think_table(std::int32_t table);

// The first row of tables 1 to 6 whose name has the same bytes; null when none.
const ThinkEntry* think_for(std::string_view name);

// Whether `think` may decide for the AI: a row, or one of the four AIs run by hooks alone.
// "ImpRide" is false: its row serves the riding think mode only.
bool has_think(std::string_view name);

// The Think of the name's row function; the empty Think, without a draw, for a name without one.
Think think_by_name(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

// Outcome 0 to 4 of one to three percent rolls against aip1 to aip4.
std::int32_t roll_think_outcome(bool in_reach, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                std::int32_t p4, Rng& rng);

}  // namespace krv::rules
