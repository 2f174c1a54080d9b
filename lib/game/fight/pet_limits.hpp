// How many pets of each type a hero may keep.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krv::game {

struct PetLimit {
  std::string type;
  std::int32_t max = 0;
};

// The indices of the pets to remove, ascending: for each limit the first pets of its type beyond
// max(limit, 0), in pet order.
std::vector<std::size_t> pets_over_limit(std::span<const std::string_view> types,
                                         std::span<const PetLimit> limits);

}  // namespace krv::game
