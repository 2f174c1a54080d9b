#include "game/monsters/anim_timing.hpp"

#include <algorithm>
#include <limits>

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/mode_helpers.hpp"

namespace krv::game {

namespace {

using rules::diminished;

constexpr std::int64_t kMaxRate = 0x7FFF;

std::int32_t saturated(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A percent times the base rate, divided by 100 as the unsigned 32-bit product
// it wraps to, and capped at the highest rate.
std::int32_t percent_of_rate(std::int64_t percent, std::int32_t base) {
  const auto product = static_cast<std::uint32_t>(percent * base);
  return static_cast<std::int32_t>(std::min<std::uint32_t>(product / 100, kMaxRate));
}

std::int32_t walk_formula(const ModeRateInput& in, std::int32_t row_rate) {
  const std::int64_t speed = std::max<std::int64_t>(25, in.speed + diminished(in.walk_bonus, 150));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(speed * row_rate / 100, 0, kMaxRate));
}

bool is_attack_skill_mode(std::int32_t kind) { return (kind >= 8 && kind <= 11) || kind == 14; }

bool skill_uses_attack_rate(const GameData& game, const Monster& monster) {
  const rules::Skill* skill = game.skills.get(monster.skill);
  return skill != nullptr && skill->use_attack_rate;
}

std::int32_t speed_of(const CofInfo& cof) {
  return cof.anim_speed != 0 ? cof.anim_speed : cof.cof_speed;
}

std::int32_t frame_count_of(const CofInfo& cof) {
  return cof.anim_frames != 0 ? cof.anim_frames : cof.cof_frames;
}

// 100 + the mode's speed bonus as the divisor of a duration; a bonus of -100
// (only a negative table speed gives it) would divide by zero and counts as 1.
std::uint32_t bonus_divisor(const GameData& game, const Monster& monster, std::string_view mode) {
  const auto b = static_cast<std::uint32_t>(mode_speed_bonus(game, monster, mode)) + 100u;
  return b == 0 ? 1 : b;
}

}  // namespace

std::int32_t monster_mode_value(const ModeRateInput& in) {
  const std::int32_t kind = in.kind;
  switch (kind) {
    case 2:  // WL
      return walk_formula(in, in.walk_rate);
    case 15:  // RN
      return walk_formula(in, in.run_rate);
    case 3:  // GH
      return percent_of_rate(diminished(in.hit_recovery_bonus) + 50, in.cof_rate);
    case 6: {  // BL
      const std::int64_t percent = diminished(in.block_bonus) + 100 - (in.block_flag ? 0 : 50);
      return std::max(1, percent_of_rate(percent, in.cof_rate));
    }
    case 7:  // SC
      return percent_of_rate(std::min<std::int64_t>(175, diminished(in.cast_rate_bonus) + 100),
                             in.cof_rate);
    case 13:  // KB
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(in.walk_rate, 0, kMaxRate));
    default:
      break;
  }
  if (!in.npc_class) {
    const bool skill_mode = kind >= 8 && kind <= 11;
    if ((skill_mode && in.low_class) || (is_attack_skill_mode(kind) && in.charging)) {
      return walk_formula(in, in.walk_rate);
    }
  }
  if (kind == 4 || kind == 5 || (is_attack_skill_mode(kind) && in.skill_uses_attack_rate)) {
    const std::int64_t percent =
        std::clamp<std::int64_t>(diminished(in.attack_rate_bonus) + in.attack_rate_total, 15, 175);
    return percent_of_rate(percent, in.cof_rate);
  }
  if (kind == 0 || kind == 12) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(in.cof_rate, 0, kMaxRate));
  }
  return percent_of_rate(std::clamp<std::int64_t>(in.anim_rate_total, 15, 175), in.cof_rate);
}

std::int32_t cof_base_rate(const GameData& game, const Monster& monster, std::string_view mode) {
  const std::int32_t speed = speed_of(unit_cof(game, monster.graphics, mode));
  return speed != 0 ? speed : 256;
}

std::int32_t anim_rate(const GameData& game, const Monster& monster, std::string_view mode) {
  ModeRateInput in;
  in.kind = mode_index(mode);
  in.low_class = monster.class_id >= 0 && monster.class_id < 410;
  in.npc_class = is_npc_class(game, monster);
  in.skill_uses_attack_rate = skill_uses_attack_rate(game, monster);
  in.cof_rate = cof_base_rate(game, monster, mode);
  if (monster.class_id >= 0 && static_cast<std::size_t>(monster.class_id) < game.mon_stats.size()) {
    const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(monster.class_id)];
    in.walk_rate = row.walk_anim_rate;
    in.run_rate = row.run_anim_rate;
  }
  in.speed = monster.move_speed;
  in.walk_bonus = 0;
  in.hit_recovery_bonus = monster.property_totals[2];
  in.block_bonus = 0;
  in.cast_rate_bonus = monster.property_totals[1];
  in.attack_rate_bonus = monster.property_totals[0];
  in.block_flag = false;
  in.attack_rate_total = saturated(static_cast<std::int64_t>(monster.state_attack_rate) +
                                   monster.aura_attack_rate + 100);
  in.anim_rate_total = saturated(static_cast<std::int64_t>(monster.state_anim_rate) + 100);
  in.charging = monster.charge_state > 1;
  return monster_mode_value(in);
}

std::int32_t speed_bonus(const Monster& monster, std::string_view mode, bool skill_attack_rate) {
  const std::int32_t kind = mode_index(mode);
  const bool attack =
      mode == "A1" || mode == "A2" || (skill_attack_rate && is_attack_skill_mode(kind));
  if (attack) {
    const std::int64_t v = static_cast<std::int64_t>(monster.state_attack_rate) + 100 +
                           monster.aura_attack_rate + diminished(monster.property_totals[0]);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 15, 175) - 100);
  }
  if (mode == "SC") {
    // No lower bound: a slowed cast may go far below -100.
    const std::int64_t c = diminished(monster.property_totals[1]);
    return c + 100 > 175 ? 75 : static_cast<std::int32_t>(c);
  }
  const std::int64_t v = static_cast<std::int64_t>(monster.state_anim_rate) + 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 15, 175) - 100);
}

std::int32_t mode_speed_bonus(const GameData& game, const Monster& monster, std::string_view mode) {
  if (mode != "GH" && mode_runs_by_rate(game, monster, mode)) {
    const std::int64_t base = cof_base_rate(game, monster, mode);
    const std::int64_t r = std::max(anim_rate(game, monster, mode), 1);
    return saturated((r * 100 + base - 1) / base - 100);
  }
  return speed_bonus(monster, mode, skill_uses_attack_rate(game, monster));
}

std::uint32_t mode_end_frame(const GameData& game, const Monster& monster, std::string_view mode,
                             std::uint32_t start) {
  const CofInfo& cof = unit_cof(game, monster.graphics, mode);
  auto s = static_cast<std::uint32_t>(speed_of(cof));
  auto n = static_cast<std::uint32_t>(frame_count_of(cof));
  if (s == 0) s = 1;
  if (n == 0) n = 1;
  const std::uint32_t b = bonus_divisor(game, monster, mode);
  return start + 1 + ((10240u / s) * n * 100u / b) / 40u;
}

bool mode_has_action_frame(const GameData& game, const Monster& monster, std::string_view mode) {
  return unit_cof(game, monster.graphics, mode).action_frame >= 0;
}

std::uint32_t action_time(const CofInfo& cof) {
  auto s = static_cast<std::uint32_t>(speed_of(cof));
  if (s == 0) s = 1;
  const std::uint32_t per = 10240u / s;
  if (cof.action_frame >= 0) return static_cast<std::uint32_t>(cof.action_frame) * per;
  auto n = static_cast<std::uint32_t>(frame_count_of(cof));
  if (n == 0) n = 1;
  return (n * per) >> 1;
}

std::uint32_t action_frame_delay(const GameData& game, const Monster& monster,
                                 std::string_view mode) {
  const CofInfo& cof = unit_cof(game, monster.graphics, mode);
  if (cof.action_frame < 0) {
    return action_time(cof) * 100u / bonus_divisor(game, monster, mode);
  }
  const std::int32_t r = std::max(anim_rate(game, monster, mode), 1);
  return static_cast<std::uint32_t>(rules::frames_left(cof.action_frame, 0, r)) * 40u;
}

std::int32_t hit_recovery_time(const CofInfo& cof, std::int32_t rate) {
  const std::int64_t frames = rules::frames_for_speed(frame_count_of(cof), speed_of(cof), rate);
  return saturated(frames * 40);
}

std::int32_t cof_speed_field(const CofInfo& cof) { return speed_of(cof); }

std::int32_t cof_frame_field(const CofInfo& cof) { return frame_count_of(cof); }

}  // namespace krv::game
