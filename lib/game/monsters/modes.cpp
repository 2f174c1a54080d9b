// Mode changes of a monster.
#include "game/monsters/modes.hpp"

#include <algorithm>
#include <array>

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/data/unique_mods.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/mode_helpers.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kDeathEffectTrait = 34;
// Monster lines whose S1 and A1 animations hold their action.
constexpr std::array<std::size_t, 3> kHeldLines{345, 346, 347};
constexpr std::string_view kHeldA2Ai = "DerizOzizev";

bool is_attack_mode(std::string_view t) {
  return t == "A1" || t == "A2" || t == "SC" || t == "S1" || t == "S2" || t == "S3" || t == "S4";
}

bool holds_action(const GameData& game, const Monster& m, const MonStatsRow& row,
                  std::string_view t) {
  if (t == "S1" || t == "A1") {
    if (game.monster_classes.size() < 348) return false;
    return std::any_of(kHeldLines.begin(), kHeldLines.end(), [&](std::size_t line) {
      return m.class_id ==
             static_cast<std::int32_t>(static_cast<std::uint32_t>(game.monster_classes[line]));
    });
  }
  return t == "A2" && row.ai == kHeldA2Ai;
}

void roll_death_effect(const MonStatsRow& row, Monster& m, std::uint32_t tick) {
  const auto traits = monster_traits(row.base_id);
  if (std::find(traits.begin(), traits.end(), kDeathEffectTrait) == traits.end() || m.side != 0) {
    return;
  }
  m.death_effect_tick = 0;
  const auto& block = row.difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))];
  // The draw is taken even when it fails.
  const std::uint32_t draw = m.rng.next();
  if (static_cast<std::int64_t>(draw % 100u) < block.aip[7]) {
    // (aip1 x 10 + 1) x 40 wraps as the game's unsigned tick arithmetic does.
    const auto frames = static_cast<std::uint32_t>(block.aip[0]) * 10u + 1u;
    m.death_effect_tick = tick + frames * 40u;
  }
}

void arm_elements(Monster& m, std::string_view t) {
  m.attack_mode = t;
  for (std::size_t i = 0; i < m.stats.elem.size(); ++i) {
    const MonsterElement& e = m.stats.elem[i];
    bool armed = e.kind != -1 && e.type == t && e.chance >= 1;
    if (armed && e.chance < 100) armed = static_cast<std::int32_t>(m.rng.next() % 100u) < e.chance;
    m.elem_armed[i] = armed ? 1 : 0;
    if (armed && e.kind == -3) m.random_element = static_cast<std::int32_t>(m.rng.next() % 5u) + 1;
  }
}

// (10240 / max(1, A)) x max(1, F) x 100 / (b + 100), unsigned, in that order.
std::uint32_t mode_length(const GameData& game, const Monster& m, std::string_view t) {
  const CofInfo& cof = unit_cof(game, m.graphics, t);
  const auto a = static_cast<std::uint32_t>(std::max(1, cof_speed_field(cof)));
  const auto f = static_cast<std::uint32_t>(std::max(1, cof_frame_field(cof)));
  std::uint32_t b = static_cast<std::uint32_t>(mode_speed_bonus(game, m, t)) + 100u;
  // A speed bonus of -100 (negative table speeds) would divide by zero.
  if (b == 0) b = 1;
  return (10240u / a) * f * 100u / b;
}

}  // namespace

const MonStatsRow* class_row(const GameData& game, std::int32_t class_id) {
  if (class_id < 0 || static_cast<std::size_t>(class_id) >= game.mon_stats.size()) return nullptr;
  return &game.mon_stats[static_cast<std::size_t>(class_id)];
}

std::uint32_t set_mode(const GameData& game, Monster& m, std::string_view token,
                       std::uint32_t tick) {
  const std::string_view kept = static_mode_token(token);
  const std::string_view t = kept.empty() ? token : kept;
  const bool entering_death = t == "DT" && m.mode != "DT";
  if (m.revive_mode == "hit") {
    m.revive_mode = "GH";
  } else if (m.mode != "NU") {
    m.revive_mode = m.mode;
  }
  m.mode = t;

  const MonStatsRow* row = class_row(game, m.class_id);
  if (entering_death && row != nullptr) roll_death_effect(*row, m, tick);

  const bool two_letters = t.size() == 2;
  if (two_letters && is_attack_mode(t)) arm_elements(m, t);
  m.pending_mode_a = -1;
  m.pending_mode_b = -1;
  m.mode_aux = 0;
  m.motion.mode_start_tick = tick;
  m.motion.moving = two_letters && (t == "WL" || t == "RN");

  m.s1_hold = false;
  m.s1_started = false;
  m.rethink_tick.reset();

  if (row != nullptr && two_letters && holds_action(game, m, *row, t) && m.skill < 0) {
    const std::int32_t r = anim_rate(game, m, t);
    const CofInfo& cof = unit_cof(game, m.graphics, t);
    const std::int32_t f = cof_frame_field(cof);
    if (r > 0 && f > 0 && cof.action_frame >= 0) {
      m.s1_hold = true;
      m.s1_hold_until = tick + action_frame_delay(game, m, t);
      if (m.last_action_tick < m.next_action_tick) m.rethink_tick = m.next_action_tick;
      m.s1_started = true;
      m.s1_count = 0;
      m.s1_start = tick;
      const std::uint64_t frames = (std::uint64_t{static_cast<std::uint32_t>(f)} * 256u +
                                    static_cast<std::uint32_t>(r) - 1u) /
                                   static_cast<std::uint32_t>(r);
      m.mode_end_tick = tick + static_cast<std::uint32_t>(frames) * 40u;
      return m.mode_end_tick;
    }
  }
  if (t == "NU" || t == "WL" || t == "DD") {
    m.mode_end_tick = 0;
    return 0;
  }
  if (t == "GH") {
    const CofInfo& cof = unit_cof(game, m.graphics, t);
    m.mode_end_tick =
        tick + static_cast<std::uint32_t>(hit_recovery_time(cof, m.property_totals[2]));
    return m.mode_end_tick;
  }
  m.mode_end_tick = tick + mode_length(game, m, t);
  return m.mode_end_tick;
}

}  // namespace krv::game
