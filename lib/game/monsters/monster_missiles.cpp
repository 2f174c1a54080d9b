// Missiles a monster launches and the small direction and trail tests of missiles.
#include "game/monsters/monster_missiles.hpp"

#include "game/data/game_data.hpp"

namespace krv::game {

void fire_missile(const GameData&, const Monster&, std::string_view, float, float, std::uint32_t,
                  std::vector<Missile>&, std::int32_t, const rules::Skill*) {}
void fire_missile_offset(const GameData&, const Monster&, std::string_view, float, float,
                         std::uint32_t, std::vector<Missile>&, std::int32_t,
                         const rules::Skill*) {}
Missile make_missile(const Missile&, const MissilesRow& row, float x, float y, float vx, float vy,
                     std::uint32_t tick) {
  Missile m;
  m.row = &row;
  m.x = x;
  m.y = y;
  m.vx = vx;
  m.vy = vy;
  m.start_tick = tick;
  return m;
}
std::int32_t direction_toward(float, float, float, float) { return 0; }
std::int32_t direction_of_delta(float, float) { return 0; }
bool missile_path_touches(const Level&, const Missile&, float, float, std::int32_t) {
  return false;
}
float missile_speed_factor(float v) { return v * 5.0f / 4096.0f; }
TileSpot missile_velocity(float, float, std::int32_t) { return {}; }

}  // namespace krv::game
