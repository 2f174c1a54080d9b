#include "game/thinks/town_npcs.hpp"

#include <algorithm>
#include <limits>

#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/turning.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kFrameMs = 40;
constexpr std::uint32_t kListedWait = 40;
constexpr std::uint32_t kAfterMode = 600;
constexpr std::int32_t kFaceReach = 7;
constexpr std::int32_t kFaceChance = 10;
constexpr std::int32_t kPartnerNear = 16;
constexpr std::int32_t kFighterReach = 25;
constexpr std::int32_t kFighterClose = 4;

enum NpcKind : std::int32_t {
  kNone = 0,
  kWalker = 1,
  kWalker2 = 2,
  kFidget = 3,
  kRoam = 4,
  kFighter = 5
};

std::uint32_t frames_ms(std::int64_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

SubtilePoint subtile(const Motion& m) { return {subtile_of_fixed(m.x), subtile_of_fixed(m.y)}; }

std::int32_t cof_rate(const CofInfo& cof) { return std::max(1, cof_speed_field(cof)); }

// The length of the unit's animation in the mode: 10240 / rate * frames ms.
std::uint32_t mode_length(const GameData& game, const UnitGraphics& unit, std::string_view mode) {
  const CofInfo& cof = unit_cof(game, unit, mode);
  const std::uint64_t frames = static_cast<std::uint64_t>(std::max(0, cof_frame_field(cof)));
  return static_cast<std::uint32_t>(
      std::uint64_t{10240u / static_cast<std::uint32_t>(cof_rate(cof))} * frames);
}

// Milliseconds from the start of "A1" to its action frame.
std::uint32_t strike_delay(const GameData& game, const UnitGraphics& unit) {
  const CofInfo& cof = unit_cof(game, unit, "A1");
  if (cof.action_frame > 0) {
    return frames_ms(rules::frames_left(cof.action_frame, 0, cof_rate(cof)));
  }
  return action_time(cof);
}

bool is_listed(const std::array<std::int32_t, 3>& listed, std::size_t i) {
  return std::any_of(listed.begin(), listed.end(),
                     [i](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) == i; });
}

const Monster* monster_by_id(std::span<const Monster> monsters, std::int32_t id) {
  for (const Monster& m : monsters) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

void stop(NpcMotion& npc, std::uint32_t tick) {
  npc.motion.moving = false;
  npc.motion.tile_points.clear();
  npc.motion.path_count = 0;
  npc.motion.mode_start_tick = tick;
}

std::string_view play_mode(std::int32_t code) {
  switch (code) {
    case 8:
      return "S1";
    case 9:
      return "S2";
    case 10:
      return "S3";
    default:
      return "S4";
  }
}

}  // namespace

std::vector<NpcMotion> make_npc_motions(const Level& level) {
  std::vector<NpcMotion> out;
  out.reserve(level.units.size());
  for (const UnitGraphics& unit : level.units) {
    NpcMotion npc;
    npc.motion.x = to_subtile_fixed(unit.x);
    npc.motion.y = to_subtile_fixed(unit.y);
    npc.motion.shape = unit.shape;
    // A bare record's direction 0 and facing 0 disagree, and the first turn would take the
    // direction back and drop a facing wanted in the same tick.
    npc.motion.set_direction(0);
    npc.motion.rng = rules::Rng{0, rules::Rng::kSeedHigh};
    npc.attack_target = -1;
    out.push_back(std::move(npc));
  }
  return out;
}

std::int32_t town_npc_tick(const GameData& game, Level& level, std::vector<NpcMotion>& motions,
                           const std::array<std::int32_t, 3>& listed, std::uint32_t tick,
                           std::int32_t /*unused*/, const Crowd& crowd,
                           std::span<const std::optional<SubtilePoint>> partners, bool night,
                           std::span<const Monster> monsters, std::optional<TileSpot> hero,
                           std::vector<NpcStrike>* strikes) {
  const std::size_t count = std::min(level.units.size(), motions.size());
  for (std::size_t i = 0; i < count; ++i) {
    const UnitGraphics& unit = level.units[i];
    NpcMotion& npc = motions[i];
    Motion& motion = npc.motion;
    const std::int32_t kind = unit.npc_kind;
    if (kind == kNone) continue;
    if ((kind == kWalker || kind == kWalker2) && unit.path_points.empty()) continue;
    motion.updated = 1;

    const bool standing = !motion.moving;
    if (hero && unit.faces_heroes && standing && npc.mode.empty() && !npc.hold &&
        unit.hc_idx != 537 && unit.hc_idx != 538 && unit.hc_idx != 539) {
      const SubtilePoint own = subtile(motion);
      const std::int32_t hx = subtile_of_tile(hero->x);
      const std::int32_t hy = subtile_of_tile(hero->y);
      const std::int32_t d = rules::unit_distance(hx - own.x, hy - own.y, unit.shape.shape_size, 2);
      if (d < kFaceReach) {
        if (!npc.seeded) {
          const TileSpot at = spot_from_fixed(motion.x, motion.y);
          motion.rng = level.next_room_seed(room_index_at(level, at.x, at.y));
          npc.seeded = true;
        }
        if (motion.rng.next() % 100 < kFaceChance) motion.face(hx, hy);
      }
    }
    if (standing) motion.turn();

    if (!npc.started) {
      npc.started = true;
      motion.wait_two_frames(tick);
    }
    const bool listed_now = is_listed(listed, i);
    if (listed_now && !npc.listed) {
      stop(npc, tick);
      motion.wander_tick = tick + kListedWait;
    }
    npc.listed = listed_now;

    if (motion.moving) {
      const auto speed = static_cast<std::int32_t>(std::clamp(
          unit.speed, 0.0f, static_cast<float>(std::numeric_limits<std::int32_t>::max() >> 8)));
      if (!advance_on_path(level, motion, speed << 8, &crowd, nullptr)) {
        stop(npc, tick);
        motion.wander_tick = tick;
      }
      continue;
    }
    if (!npc.mode.empty()) {
      if (npc.mode == "A1" && npc.attack_target >= 0 &&
          tick >= motion.mode_start_tick + strike_delay(game, unit)) {
        if (const Monster* target = monster_by_id(monsters, npc.attack_target);
            target != nullptr && strikes != nullptr) {
          const TileSpot at = spot_from_fixed(target->motion.x, target->motion.y);
          strikes->push_back({static_cast<std::int32_t>(i), target->id, at.x, at.y});
        }
        npc.attack_target = -1;
      }
      if (tick >= motion.wander_tick) {
        npc.mode = {};
        motion.mode_start_tick = tick;
        motion.wander_tick = tick + kAfterMode;
      }
      continue;
    }
    if (tick < motion.wander_tick) continue;

    std::vector<rules::NpcPathPoint> path;
    path.reserve(unit.path_points.size());
    for (std::size_t k = 0; k < unit.path_points.size(); ++k) {
      const std::int32_t wait = k < unit.path_actions.size() ? unit.path_actions[k] : 0;
      path.push_back({wait, subtile_of_tile(unit.path_points[k].first),
                      subtile_of_tile(unit.path_points[k].second)});
    }
    const SubtilePoint own = subtile(motion);
    rules::NpcSight sight;
    std::int32_t partner_distance = std::numeric_limits<std::int32_t>::max();
    if (i < partners.size() && partners[i]) {
      partner_distance =
          rules::approx_distance_beyond(own.x, own.y, partners[i]->x, partners[i]->y, 2);
      sight.near = partner_distance < kPartnerNear ? 1 : 0;
      sight.player_x = partners[i]->x;
      sight.player_y = partners[i]->y;
      sight.player_distance = partner_distance;
    }
    const bool near = sight.near != 0;
    sight.busy = (listed_now || (near && listed[0] >= 0)) ? 1 : 0;

    const Monster* foe = nullptr;
    if (kind == kFighter && !monsters.empty()) {
      std::int32_t distance = 0;
      const std::int32_t index =
          nearest_monster(game, level, &crowd, motion, std::max<std::int32_t>(1, unit.reach),
                          monsters, false, distance);
      if (index >= 0 && static_cast<std::size_t>(index) < monsters.size() &&
          distance < kFighterReach) {
        foe = &monsters[static_cast<std::size_t>(index)];
      }
    }
    rules::NpcStepResult r;
    switch (kind) {
      case kRoam:
        r = rules::npc_roam_step(npc.step, own.x, own.y, static_cast<std::int32_t>(tick / kFrameMs),
                                 night, night, sight);
        break;
      case kFidget:
        r = rules::npc_fidget_step(motion.rng);
        break;
      case kFighter:
        r = rules::npc_fighter_step(npc.step, motion.rng, sight.busy != 0, sight,
                                    near && listed[0] >= 0,
                                    near && partner_distance < kFighterClose, foe != nullptr);
        break;
      case kWalker:
      case kWalker2:
        r = rules::npc_walk_step(npc.step, motion.rng, path, own.x, own.y, unit.hc_idx,
                                 static_cast<std::uint32_t>(unit.mode_flags), 1, sight,
                                 kind == kWalker2);
        break;
      default:
        continue;
    }
    if (r.facing >= 0) set_turn_target(motion, r.facing);
    npc.flag |= r.alert;
    switch (r.kind) {
      case rules::NpcStepResult::kWait:
        // A negative wait (a busy NPC) asks again on the next tick rather than never.
        motion.wander_tick = r.frames >= 0 ? tick + frames_ms(r.frames) : tick;
        break;
      case rules::NpcStepResult::kWalk:
        motion.moving = plan_walk(level, motion, (static_cast<float>(r.x) + 0.5f) / 5.0f,
                                  (static_cast<float>(r.y) + 0.5f) / 5.0f, 0, &crowd);
        motion.mode_start_tick = tick;
        if (!motion.moving) motion.wander_tick = tick + frames_ms(r.retry_frames);
        break;
      case rules::NpcStepResult::kPlay:
        npc.mode = play_mode(r.mode);
        motion.mode_start_tick = tick;
        motion.wander_tick = tick + mode_length(game, unit, npc.mode);
        break;
      case rules::NpcStepResult::kAttack:
        npc.mode = "A1";
        npc.attack_target = foe != nullptr ? foe->id : -1;
        if (foe != nullptr) {
          motion.face(subtile_of_fixed(foe->motion.x), subtile_of_fixed(foe->motion.y));
        }
        motion.mode_start_tick = tick;
        motion.wander_tick = tick + mode_length(game, unit, "A1");
        break;
      default:
        motion.wander_tick = tick;
        break;
    }
  }
  return 0;
}

}  // namespace krv::game
