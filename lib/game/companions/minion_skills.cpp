// The totem's think and the small operations on minion skills.
#include "game/companions/minion_skills.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/companions/minion_planner.hpp"
#include "game/companions/pet_time.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/modes.hpp"

namespace krv::game {

void think_totem(MinionThink& think) {
  const MinionThinkIn& in = think.in;
  const bool near = in.nearest_present != 0 && in.nearest_distance <= 24;
  bool react = false;
  if (in.nearest_present != 0 && in.nearest_in_reach != 0) {
    if (near) {
      const std::uint32_t a = think.rng.next();
      if (static_cast<std::int64_t>(a % 100) < in.aip[0] && think.step_from_point(kNearestSlot, 6))
        return;
    }
    react = true;
  }
  const std::int64_t e = think.rng.next() % 100;
  const std::int32_t edge = in.edge(kMinionSlot, kHeroSlot);
  if (in.aip[2] < edge && think.planner.warp && think.planner.warp()) {
    think.idle(25);
    return;
  }
  if (in.aip[3] < edge) {
    if ((in.hero_motion == 2 || in.hero_motion == 6) && think.move(0, false, 0, 0)) return;
    if (in.hero_motion == 3 && think.move(0, false, 60, 0)) return;
  }
  const bool calm = e >= in.aip[1];
  if (think.follow(near && calm ? 3 : 0, react && calm, false, 6)) return;
  think.idle(25);
}

std::int32_t skill_class_index(const rules::Skill* row) {
  static constexpr std::array<std::string_view, 7> kClasses = {"ama", "sor", "nec", "pal",
                                                               "bar", "dru", "ass"};
  if (row == nullptr) return 7;
  for (std::size_t i = 0; i < kClasses.size(); ++i)
    if (row->charclass == kClasses[i]) return static_cast<std::int32_t>(i);
  return 7;
}

bool skill_meets_pet(const rules::Skill* row, const MonStatsRow* minion_row,
                     const rules::Skill* summoning_row) {
  if (row == nullptr) return false;
  if (row->summon.empty()) return true;
  if (minion_row != nullptr && row->summon == minion_row->id) return false;
  if (!row->pettype.empty() && summoning_row != nullptr && row->pettype == summoning_row->pettype)
    return false;
  return true;
}

std::int32_t shadow_skill_level(const Fight& fight, const Fight::Hero::Pet& pet, std::int32_t id) {
  const std::int64_t t = pet.kind_counters[2];
  const std::int64_t l = fight.skill_level_hook ? fight.skill_level_hook(id) : 1;
  return saturate_int32(std::max<std::int64_t>(1, t / 3 + l / 2));
}

void Fight::blade_launch(Hero::Pet& pet, std::uint32_t tick) {
  if (game == nullptr) return;
  const MonStatsRow* row = class_row(*game, pet.monster.class_id);
  if (row == nullptr) return;
  const rules::Skill* skill = skill_by_name(row->skill[0]);
  if (skill == nullptr) return;
  const auto found = game->missiles.find(skill->srvmissilea);
  if (found == game->missiles.end()) return;
  const float x = (static_cast<float>(pet.monster.motion.x >> 16) + 0.5f) / 5.0f;
  const float y = (static_cast<float>(pet.monster.motion.y >> 16) + 0.5f) / 5.0f;
  Missile* missile = launch_missile(found->second, *skill, std::max(pet.summoning_level, 1), x, y,
                                    0.0f, 0.0f, 10, tick);
  if (missile != nullptr) missile->owner_hero = pet.monster.id;
}

void Fight::pet_skill_start(Hero::Pet& pet, std::uint32_t tick) {
  pet.sequence = {};
  if (game == nullptr) return;
  const auto& rows = game->skills.rows;
  if (pet.skill_in_use < 0 || static_cast<std::size_t>(pet.skill_in_use) >= rows.size()) return;
  const rules::Skill& skill = rows[static_cast<std::size_t>(pet.skill_in_use)];
  if (skill.srvdofunc != 52) return;
  const MonStatsRow* row = class_row(*game, pet.monster.class_id);
  if (row == nullptr) return;
  std::span<const SequenceFrame> frames;
  for (std::size_t i = 0; i < row->skill.size(); ++i) {
    const rules::Skill* named = skill_by_name(row->skill[i]);
    if (named == nullptr || named->id != skill.id) continue;
    const auto found = game->monster_sequences.find(row->skill_mode[i]);
    if (found != game->monster_sequences.end() && !found->second.empty()) frames = found->second;
    break;
  }
  if (frames.empty()) return;
  pet.sequence = frames;
  const std::int32_t rate = std::max(anim_rate(*game, pet.monster, "SQ"), 1);
  pet.sequence_rate = rate;
  pet.sequence_frame = 0;
  const std::string& token = frames.front().mode;
  if (cof_frame_field(unit_cof(*game, pet.monster.graphics, token)) != 0)
    set_mode(*game, pet.monster, token, tick);
  // Frames x 256 rounded up to whole frames of the rate, in 64 bits: the
  // table's sizes are outside input.
  const std::int64_t count = static_cast<std::int64_t>(frames.size());
  pet.monster.mode_end_tick = tick_after_frames(tick, (count * 256 + rate - 1) / rate);
}

}  // namespace krv::game
