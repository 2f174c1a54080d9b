// The mercenary's turn: its slots, death, hit recovery, attacks, walks and decisions.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::merc_turn(std::uint32_t /*tick*/, float /*time_scale*/, const Crowd& /*crowd*/,
                      bool /*peaceful*/) {}

void Fight::set_merc_mode(std::string_view /*mode*/, std::uint32_t /*tick*/) {}

std::uint32_t Fight::merc_mode_duration(std::string_view /*mode*/) const { return 0; }

void Fight::merc_track_heroes() {}

bool Fight::near_merc(const Hero& /*hero*/) const { return false; }

std::int32_t Fight::count_heroes_near_merc(std::span<Hero* const> /*list*/) const { return 0; }

bool Fight::merc_attack_move(const Crowd& /*crowd*/, bool /*run*/, SubtilePoint /*point*/,
                             std::uint32_t /*tick*/) {
  return false;
}

}  // namespace krv::game
