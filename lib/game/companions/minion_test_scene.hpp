// Scenes for the minion planner and think tests: an open map with the hero and a monster.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/companions/minion_planner.hpp"
#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"

namespace krv::test {

using game::Crowd;
using game::Fight;
using game::MinionDecision;
using game::MinionFollowIn;
using game::MinionMover;
using game::MinionPlan;
using game::MinionPlanner;
using game::MinionThink;
using game::MinionThinkIn;
using game::MinionWalkRequest;

// An open map in sub-tiles with the hero in the middle and a monster beside it;
// the plan's walks go to a stub that records them and answers as told.
struct MinionScene {
  // The map is `width` sub-tiles wide and 80 high; more markers may be drawn ('d': a champion of
  // class 0).
  explicit MinionScene(std::int32_t width = 80,
                       const std::vector<std::pair<char, game::SubtilePoint>>& markers = {}) {
    FightSetup setup;
    const std::string row(static_cast<std::size_t>(width), '.');
    std::string picture;
    for (int y = 0; y < 80; ++y) picture += row + "\n";
    const auto put = [&](char c, game::SubtilePoint p) {
      picture[static_cast<std::size_t>(p.y * (width + 1) + p.x)] = c;
    };
    put('h', {40, 40});
    put('a', {50, 40});
    for (const auto& [c, p] : markers) put(c, p);
    setup.picture = picture;
    setup.marker_monsters['d'] = {0, game::MonsterRank::kChampion};
    f = make_fight(setup);
    follow.hero_x = 40;
    follow.hero_y = 40;
    follow.hero_fx = 40;
    follow.hero_fy = 40;
    follow.walk_target_x = 40;
    follow.walk_target_y = 40;
    follow.minion_x = 40;
    follow.minion_y = 20;
    follow.minion_size = 1;
    follow.hero_motion = 1;
    follow.gather_x = 1000;
    follow.gather_y = 1000;
  }

  MinionPlan plan(rules::Rng& rng, std::function<bool()> warp = {}) {
    return MinionPlan(
        follow, rng, f->fight,
        [this](const MinionWalkRequest& r) {
          walks.push_back(r);
          return answer ? answer(r) : true;
        },
        std::move(warp));
  }

  std::unique_ptr<FightFixture> f;
  MinionFollowIn follow;
  std::vector<MinionWalkRequest> walks;
  std::function<bool(const MinionWalkRequest&)> answer;
};

// The same scene with a real mover: the think-level operations walk on the open
// map.
struct MoverScene : MinionScene {
  explicit MoverScene(std::int32_t width = 80,
                      const std::vector<std::pair<char, game::SubtilePoint>>& markers = {})
      : MinionScene(width, markers),
        pet(&add_pet(*f, 0, {40, 20}, 31)),
        mover{f->fight, pet->monster.motion, crowd, slots, path_target, path, 40, 20},
        planner(mover, follow, pet->monster.rng, f->fight, {}) {
    slots = {-1, -1, -1, static_cast<std::int32_t>(f->marker_index.at('a')), -1, -1};
    in.points[1] = {40, 20};
    in.points[2] = {40, 40};
    in.points[3] = {50, 40};
  }

  MinionThink think() { return MinionThink(in, pet->monster.rng, memory, planner); }

  Fight::Hero::Pet* pet;
  Crowd crowd;
  std::array<std::int32_t, 6> slots{};
  std::int32_t path_target = -1;
  std::vector<std::array<float, 2>> path;
  MinionMover mover;
  MinionPlanner planner;
  MinionThinkIn in;
  std::array<std::int32_t, 3> memory{};
};

}  // namespace krv::test
