// The AI hook tables and the lookup of an AI's hook row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/monsters/think_records.hpp"

namespace krv::rules {

// Hook table 1 to 5 in row order; empty for any other number.
std::span<const AiHooks> hook_table(std::int32_t table);

// The first row of tables 1 to 5 whose name has the same bytes; null when none.
const AiHooks* ai_hooks_for(std::string_view name);

}  // namespace krv::rules
