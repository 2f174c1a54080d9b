// Explosions after a death and the boss-death event.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {
namespace {

using rules::internal::clamp32;

constexpr std::uint16_t kBlastWalls = 0x0805;
constexpr std::int32_t kFire = 0;
constexpr std::int32_t kCold = 2;

// A boss whose death kills those about it: its game monster number, the radius in sub-tiles,
// the frame range of their deaths and whether only the undead die.
struct BossDeathRow {
  std::int32_t number = 0;
  std::int32_t radius = 0;
  std::int32_t min_frames = 0;
  std::int64_t max_frames = 0;
  bool undead_only = false;
};

std::array<BossDeathRow, 5> boss_death_effects(const GameData& game) {
  const auto found = game.missiles.find("zumeretdeath");
  const std::int64_t range = found == game.missiles.end() ? 0 : found->second.range;
  return {{{156, 35, 1, 51, false},
           {229, 35, 40, std::max<std::int64_t>(100, range - 100), false},
           {256, 105, 1, 2, false},
           {267, 35, 25, 125, true},
           {479, 35, 25, 125, false}}};
}

// The class of a game monster number; -1 outside the table.
std::int64_t class_of_number(const GameData& game, std::int32_t number) {
  if (number < 0 || static_cast<std::size_t>(number) >= game.monster_classes.size()) return -1;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(game.monster_classes[static_cast<std::size_t>(number)]));
}

const MissilesRow* missile_named(const GameData& game, std::string_view name) {
  const auto found = game.missiles.find(std::string(name));
  return found == game.missiles.end() ? nullptr : &found->second;
}

// A missile for the picture at the monster, set up already.
Missile picture_missile(const MissilesRow& row, const Monster& monster, std::uint32_t tick) {
  Missile m;
  m.row = &row;
  m.x = from_subtile_fixed(monster.motion.x);
  m.y = from_subtile_fixed(monster.motion.y);
  m.direction = 0;
  m.start_tick = tick;
  m.end_tick = tick + static_cast<std::uint32_t>(std::max(1, row.range)) * 40u;
  m.first_tick_done = true;
  return m;
}

void add_picture(Fight& fight, std::string_view name, const Monster& monster, std::uint32_t tick) {
  if (const MissilesRow* row = missile_named(*fight.game, name)) {
    fight.new_missiles.push_back(picture_missile(*row, monster, tick));
  }
}

std::int64_t subtile(std::int32_t fixed) { return std::int64_t{fixed} >> 16; }

}  // namespace

std::pair<std::int32_t, std::int32_t> corpse_explosion_damage(std::int32_t max_life,
                                                              std::int32_t difficulty) {
  constexpr std::array<std::int64_t, 3> kPercent = {50, 35, 20};
  const auto d = static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
  const std::int64_t v = std::int64_t{max_life} * kPercent[d];
  std::int64_t maximum = 0;
  if (d == 0) {
    maximum = v / 100 - v / 400;
  } else if (d == 1) {
    maximum = v / 100 - v / 300;
  } else {
    maximum = v / 800;
  }
  return {clamp32(maximum * 60 / 100), clamp32(maximum)};
}

bool line_blocked(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  const Fight& fight) {
  if (fight.own_level == nullptr) return false;
  const std::int64_t dx = std::llabs(std::int64_t{x1} - x0);
  const std::int64_t dy = std::llabs(std::int64_t{y1} - y0);
  const std::int64_t sx = x1 >= x0 ? 1 : -1;
  const std::int64_t sy = y1 >= y0 ? 1 : -1;
  const std::int64_t steps = std::max(dx, dy);
  for (std::int64_t i = 0; i <= steps; ++i) {
    std::int64_t along_x = 0;
    std::int64_t along_y = 0;
    if (dx < dy) {
      along_y = i;
      along_x = dx * i / dy;
    } else {
      along_x = i;
      along_y = dx == 0 ? 0 : dy * i / dx;
    }
    const std::int64_t px = x0 + sx * along_x;
    const std::int64_t py = y0 + sy * along_y;
    if (fight.own_level->collides(subtile_centre(px), subtile_centre(py), kBlastWalls)) {
      return true;
    }
  }
  return false;
}

bool foe_in_blast(const Monster& monster, const Foe& foe, std::int32_t radius, const Fight& fight) {
  if (!foe.alive) return false;
  const std::int64_t mx = subtile_of_tile(from_subtile_fixed(monster.motion.x));
  const std::int64_t my = subtile_of_tile(from_subtile_fixed(monster.motion.y));
  const std::int64_t fx = subtile_of_tile(foe.x);
  const std::int64_t fy = subtile_of_tile(foe.y);
  // Sub-tiles are 32-bit: each square fits in 64 bits unsigned, their sum may not.
  const auto dx = static_cast<std::uint64_t>(std::llabs(fx - mx));
  const auto dy = static_cast<std::uint64_t>(std::llabs(fy - my));
  const std::uint64_t x2 = dx * dx;
  const std::uint64_t d2 = x2 + dy * dy;
  const auto r2 = static_cast<std::uint64_t>(std::int64_t{radius} * radius);
  if (d2 < x2 || d2 > r2) return false;
  return fight.own_level == nullptr ||
         !line_blocked(static_cast<std::int32_t>(mx), static_cast<std::int32_t>(my),
                       static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), fight);
}

void Fight::corpse_explode(Monster& monster, std::span<Foe> foes, std::uint32_t tick) {
  if (game == nullptr) return;
  const auto [minimum, maximum] = corpse_explosion_damage(monster.stats.life, monster.difficulty);
  const std::int64_t spread = std::int64_t{maximum} - minimum;
  const std::int64_t r = spread > 0 ? monster.rng.below(clamp32(spread)) : 0;
  const std::int32_t amount = clamp32((minimum + r) * 64);
  const std::int32_t radius = clamp32(std::int64_t{monster.difficulty} + 4);
  for (Foe& foe : foes) {
    if (!foe_in_blast(monster, foe, radius, *this)) continue;
    foe.receive_hit(
        rules::fixed_damage_hit(foe.fighter, amount, kFire, amount, 0, monster.stats.damage_taken),
        monster.id);
  }
  add_picture(*this, "monstercorpseexplode", monster, tick);
  log_info("{} explodes ({} fire, {} physical)", monster.graphics.name, amount >> 8, amount >> 8);
}

void Fight::suicide_explode(Monster& monster, std::span<Foe> foes, std::uint32_t tick) {
  if (game == nullptr) return;
  const MonStatsRow* row = class_row(*game, monster.class_id);
  const auto d = static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2));
  const std::int32_t low = monster.stats.a1_min;
  const std::int32_t high = monster.stats.a1_max;
  std::int64_t physical = low;
  if (high > low) physical += monster.rng.below(clamp32(std::int64_t{high} - low));
  const std::int32_t kind = row != nullptr ? row->difficulty[d].aip[0] : 0;
  const std::int32_t radius = row != nullptr ? row->difficulty[d].aip[3] : 0;
  const bool fire = kind == 1;
  const bool cold = kind >= 2;
  const std::int32_t whole = clamp32(physical * 256);
  const std::int32_t element_amount = fire || cold ? whole : 0;
  const std::int32_t element = cold ? kCold : kFire;
  const std::int32_t length = cold ? kind : 0;
  for (Foe& foe : foes) {
    if (!foe_in_blast(monster, foe, radius, *this)) continue;
    foe.receive_hit(rules::fixed_damage_hit(foe.fighter, whole, element, element_amount, length,
                                            monster.stats.damage_taken),
                    monster.id);
  }
  add_picture(*this,
              fire   ? "suicidefireexplode"
              : cold ? "suicideiceexplode"
                     : "suicidecorpseexplode",
              monster, tick);
  log_info("{} blows up ({} physical{})", monster.graphics.name, physical,
           fire   ? " + fire"
           : cold ? " + cold"
                  : "");
}

void Fight::boss_death(std::size_t index, std::uint32_t tick) {
  if (game == nullptr || index >= monsters.size()) return;
  const std::int64_t cls = monsters[index].class_id;
  const auto death_missile = [&](const MissilesRow& row, const MissilesRow* sub) {
    Missile m = picture_missile(row, monsters[index], tick);
    m.level = 1;
    m.shooter_id = monsters[index].id;
    m.sub_row = sub;
    missiles.push_back(std::move(m));
  };
  if (cls == class_of_number(*game, 229)) {
    const MissilesRow* death = missile_named(*game, "zumeretdeath");
    const MissilesRow* hand = missile_named(*game, "zumerethandofgod");
    if (death != nullptr && hand != nullptr) death_missile(*death, hand);
  }
  if (cls == class_of_number(*game, 242)) {
    if (const MissilesRow* control = missile_named(*game, "zerezerodeathcontrol")) {
      death_missile(*control, nullptr);
    }
  }
  for (const BossDeathRow& effect : boss_death_effects(*game)) {
    Level* here = level();
    if (cls != class_of_number(*game, effect.number) || here == nullptr) continue;
    const Monster& boss = monsters[index];
    const std::int64_t bx = subtile(boss.motion.x);
    const std::int64_t by = subtile(boss.motion.y);
    const float x = from_subtile_fixed(boss.motion.x);
    const float y = from_subtile_fixed(boss.motion.y);
    const std::int64_t radius = effect.radius;
    std::vector<std::int32_t> rooms;
    const std::int32_t room = room_index_at(*here, x, y);
    const std::optional<LayoutRoom> state =
        room >= 0 ? room_state_of(*here, static_cast<std::uint64_t>(room)) : std::nullopt;
    if (state && std::int64_t{state->x} * 5 < bx - radius &&
        std::int64_t{state->y} * 5 < by - radius &&
        bx + radius < (std::int64_t{state->x} + state->width) * 5 &&
        by + radius < (std::int64_t{state->y} + state->height) * 5) {
      rooms.push_back(room);
    } else {
      for (const LevelRoomIndex& around : rooms_around(*game, *here, x, y)) {
        if (around.first == here) rooms.push_back(around.second);
      }
    }
    update_rooms();
    const std::int64_t spared = class_of_number(*game, 333);
    std::vector<StampedRoomEntry> entries;
    entries.reserve(monsters.size());
    for (const Monster& m : monsters) {
      const MonStatsRow* row = class_row(*game, m.class_id);
      const std::int64_t dx = subtile(m.motion.x) - bx;
      const std::int64_t dy = subtile(m.motion.y) - by;
      const bool listed =
          m.is_active() && m.side == 0 && m.class_id != spared &&
          dx * dx + dy * dy <= radius * radius &&
          (!effect.undead_only || (row != nullptr && (row->undead || row->l_undead)));
      entries.push_back({m.motion.room, listed, m.motion.room_sequence});
    }
    const std::uint32_t first = effect.min_frames;
    const std::int64_t span = effect.max_frames - effect.min_frames;
    for (const std::int32_t picked : units_in_rooms(rooms, entries)) {
      const auto victim = static_cast<std::size_t>(picked);
      std::int64_t r = 0;
      if (span > 0) {
        const std::uint32_t draw = monsters[index].rng.next();
        const auto s = static_cast<std::uint64_t>(span);
        r = static_cast<std::int64_t>((s & (s - 1)) == 0 ? draw & (s - 1) : draw % s);
      }
      const std::uint32_t at = saturated_tick(tick, std::int64_t{first} + r);
      std::uint32_t& timer = monsters[victim].death_ticks[3];
      if (timer == 0 || timer > at) timer = at;
    }
    log_info("{} is dead: those about it die with it", monsters[index].graphics.name);
  }
}

}  // namespace krv::game
