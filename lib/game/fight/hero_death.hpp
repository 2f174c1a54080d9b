// Hero death and revival: the state names of the timed shrines.
#pragma once

#include <cstdint>
#include <string_view>

namespace krv::game {

// The state of a shrine row's code 6 to 15; empty for any other code.
std::string_view shrine_state_name(std::int32_t code);

}  // namespace krv::game
