// The lookup of an AI's hook row.
#include "game/thinks/hook_tables.hpp"

namespace krv::rules {

const AiHooks* ai_hooks_for(std::string_view name) {
  constexpr std::int32_t kTableCount = 5;
  for (std::int32_t t = 1; t <= kTableCount; ++t) {
    for (const AiHooks& row : hook_table(t)) {
      if (row.name == name) return &row;
    }
  }
  return nullptr;
}

}  // namespace krv::rules
