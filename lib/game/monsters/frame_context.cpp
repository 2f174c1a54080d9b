#include "game/monsters/frame_context.hpp"

#include <algorithm>

#include "game/monsters/hit_damage.hpp"
#include "game/monsters/make_monster.hpp"

namespace krv::game {

std::int32_t FrameContext::self_index() const {
  if (monster == nullptr || monsters.empty()) return -1;
  const Monster* first = monsters.data();
  if (monster < first || monster >= first + monsters.size()) return -1;
  return static_cast<std::int32_t>(monster - first);
}

bool FrameContext::target_attackable() const { return target != nullptr && target->alive; }

std::optional<Monster> spawn_for_skill(const FrameContext& frame, std::int32_t cls,
                                       std::int32_t x, std::int32_t y) {
  if (frame.new_monsters == nullptr || frame.spawn_rng == nullptr || frame.rng == nullptr) {
    return std::nullopt;
  }
  const std::uint32_t seed = frame.spawn_rng->next();
  const auto heroes = static_cast<std::int32_t>(std::min<std::size_t>(
      count_hero_foes(frame.foes), static_cast<std::size_t>(INT32_MAX)));
  const std::int32_t players = std::max(heroes, frame.players);
  const float cx = (static_cast<float>(x) + 0.5f) / 5.0f;
  const float cy = (static_cast<float>(y) + 0.5f) / 5.0f;
  return make_monster(*frame.data, cls, cx, cy, *frame.rng, frame.monster->difficulty, true,
                      players, frame.level->id, rules::Rng{seed, 666}, frame.spawn_list);
}

}  // namespace krv::game
