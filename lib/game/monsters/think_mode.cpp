// A monster's think mode, its idle waits and the start of a skill attack.
#include "game/monsters/think_mode.hpp"

#include <array>
#include <cmath>

#include "game/data/game_data.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/think_helpers.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::game {

namespace {

// Lines of the named-class table whose classes strike with "A2".
constexpr std::array<std::size_t, 2> kA2ClassLines = {211, 73};

bool strikes_with_a2(const GameData& game, std::int32_t class_id) {
  for (const std::size_t line : kA2ClassLines) {
    if (line < game.monster_classes.size() && static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                                  game.monster_classes[line])) == class_id) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_patient_ai(std::string_view name) {
  return name == "SandMaggot" || name == "BatDemon" || name == "FetishShaman" ||
         name == "FrogDemon" || rules::is_special_boss_ai(name);
}

void set_think_mode(const GameData& game, Monster& monster, std::int32_t mode) {
  const MonStatsRow* row = class_row(game, monster.class_id);
  const bool patient = row != nullptr && is_patient_ai(row->ai);
  std::uint8_t kept = monster.wait_flag ? 1 : 0;
  if (rules::reset_wait_state(monster.think_mode, kept, &monster.ai_var1, &monster.ai_var2,
                              &monster.ai_var3, mode, patient)) {
    monster.ai_var4 = 0;
  }
  monster.wait_flag = kept != 0;
}

void start_skill_attack(const GameData& game, Monster& monster, TileSpot point, std::int32_t skill,
                        std::uint32_t tick) {
  const std::string_view mode = strikes_with_a2(game, monster.class_id) ? "A2" : "A1";
  const std::int32_t sx = subtile_of_tile(point.x);
  const std::int32_t sy = subtile_of_tile(point.y);
  monster.motion.face(sx, sy);
  monster.skill = skill;
  set_mode(game, monster, mode, tick);
  monster.action_done = false;
  monster.skill_flag = false;
  monster.seq_event_done = false;
  monster.seq_event = 0;
  monster.spray_step = 0;
  monster.skill_target_x = sx;
  monster.skill_target_y = sy;
  roll_attack_element(game, monster, mode);
}

WaitRoll roll_wait_frames(bool a, bool b, std::int32_t percent, std::int32_t count,
                          rules::Rng& rng) {
  if (a || b) return {};
  WaitRoll out;
  out.rolled = true;
  if (static_cast<std::int64_t>(rng.next() % 100u) < percent) {
    // count x 10 + 1 wraps as the game's 32-bit words do.
    out.frames = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) * 10u + 1u);
  }
  return out;
}

}  // namespace krv::game
