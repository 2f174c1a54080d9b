// One flight step of every live missile, with the monster-side impacts and the bursts it makes.
#include "game/hero/missile_flight.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/data/distances.hpp"
#include "game/data/line_geometry.hpp"
#include "game/data/text_table.hpp"
#include "game/hero/missile_common.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

using namespace missile_detail;

namespace {

float speed_of(const MissilesRow& row, std::int32_t level) {
  return static_cast<float>(velocity_at_level(row.vel, row.vel_lev, level, -1)) * 5.0f / 4096.0f;
}

TileSpot toward(float ox, float oy, float speed) {
  const float d = std::max(0.01f, std::hypot(ox, oy));
  return {ox / d * speed, oy / d * speed};
}

// The step of every missile of one tick.
struct FlightStep {
  Level& level;
  std::span<Foe> foes;
  rules::Rng& rng;
  std::uint32_t tick;
  Fight& fight;
  std::vector<Missile> made;

  std::int32_t frame() const { return static_cast<std::int32_t>(tick / 40u); }
  std::int32_t frames_since(const Missile& m) const {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(tick) - m.start_tick) / 40;
  }
  // Once per frame: the first behaviour that runs in a frame takes the stamp.
  bool take_frame(Missile& m) const {
    if (m.frame_stamp == frame()) return false;
    m.frame_stamp = frame();
    return true;
  }
  std::int32_t origin_x() const { return level.origin_x * 5; }
  std::int32_t origin_y() const { return level.origin_y * 5; }

  void seed_room_rng(Missile& m) {
    if (m.room_rng_seeded) return;
    m.room_rng = level.next_room_seed(room_index_at(level, m.x, m.y));
    m.room_rng_seeded = true;
  }

  std::vector<RoomRect> rooms_at(float x, float y) const {
    if (fight.game == nullptr) return {};
    return subtile_rects_around(*fight.game, level, x, y, &fight.spawning.levels);
  }

  bool cell_in_rooms(Missile& m, SubtilePoint cell) {
    if (m.rooms.empty()) return true;
    for (const RoomRect& r : m.rooms) {
      if (r.holds(cell.x, cell.y)) return true;
    }
    const RoomRect& first = m.rooms.front();
    const float cx =
        (static_cast<float>(std::int64_t{first.x} + first.w / 2 - origin_x()) + 0.5f) / 5.0f;
    const float cy =
        (static_cast<float>(std::int64_t{first.y} + first.h / 2 - origin_y()) + 0.5f) / 5.0f;
    m.rooms = rooms_at(cx, cy);
    for (const RoomRect& r : m.rooms) {
      if (r.holds(cell.x, cell.y)) return true;
    }
    return false;
  }

  static bool outside_first(const Missile& m, std::int64_t x, std::int64_t y) {
    return m.rooms.empty() || !m.rooms.front().holds(x, y);
  }

  bool move_missile(Missile& m) {
    const std::int32_t ox = origin_x();
    const std::int32_t oy = origin_y();
    if (!m.motion_started) {
      const std::int32_t sx = ox + subtile(m.x);
      const std::int32_t sy = oy + subtile(m.y);
      const double raw = static_cast<double>(std::hypot(m.vx, m.vy)) * 4096.0 / 5.0;
      const std::int32_t speed =
          std::isfinite(raw) && std::fabs(raw) < 2e9
              ? static_cast<std::int32_t>(std::lroundf(static_cast<float>(raw)))
              : 0;
      const std::int32_t top = m.row != nullptr ? line_walk::wrap_mul(m.row->max_vel, 256) : speed;
      const std::int32_t accel = m.row != nullptr ? m.row->accel : 0;
      if (m.new_aim) {
        m.aim_point = m.new_aim;
        m.new_aim.reset();
      }
      std::int32_t tx = sx + 1;
      std::int32_t ty = sy + 1;
      if (m.aim_point) {
        tx = ox + subtile(m.aim_point->x);
        ty = oy + subtile(m.aim_point->y);
        if (tx == sx && ty == sy) {
          tx += 1;
          ty += 1;
        }
      }
      m.motion = make_line_motion(sx, sy, tx, ty, speed, top, accel);
      if (!m.path.empty()) m.motion.path = m.path;
      if (m.volley_index >= 0 && m.aim_point) {
        m.end_tick = std::min(m.end_tick, m.start_tick + 3080u);
        std::uint32_t v =
            static_cast<std::uint32_t>(m.volley_index) + static_cast<std::uint32_t>(tx);
        rules::Rng g(v, rules::Rng::kSeedHigh);
        bool wander = true;
        if (m.wander_chance) {
          const std::uint32_t v2 = g.next();
          if (v2 % 100u < 20u) {
            wander = false;
          } else {
            g = rules::Rng(v2, g.high);
          }
        }
        if (wander) {
          const std::int32_t frames = static_cast<std::int32_t>((m.end_tick - m.start_tick) / 40u);
          const std::vector<SubtilePoint> cells = line_cells(sx, sy, tx, ty, frames, g);
          m.motion.path.insert(m.motion.path.end(), cells.begin(), cells.end());
        }
      }
      m.rooms = rooms_at(m.x, m.y);
      m.outside_rooms = outside_first(m, tx, ty);
      m.motion_started = true;
    } else if (m.new_aim) {
      const TileSpot aim = *m.new_aim;
      m.new_aim.reset();
      const std::int64_t ax = std::int64_t{ox} + subtile(aim.x);
      const std::int64_t ay = std::int64_t{oy} + subtile(aim.y);
      const std::int64_t mx = subtile_of_fixed(m.motion.x);
      const std::int64_t my = subtile_of_fixed(m.motion.y);
      if (std::llabs(ax - mx) <= 99 && std::llabs(ay - my) <= 99 && ax != 0 && ay != 0) {
        const rules::UnitStep step = rules::direction_step(
            m.motion.x, m.motion.y, static_cast<std::int32_t>(ax * 65536 + 32768),
            static_cast<std::int32_t>(ay * 65536 + 32768));
        m.motion.step_x = step.x;
        m.motion.step_y = step.y;
        if (outside_first(m, ax, ay)) m.outside_rooms = true;
      }
    }
    const bool moved = m.motion.step([&](SubtilePoint cell) {
      if (!cell_in_rooms(m, cell)) return false;
      const float cx = (static_cast<float>(std::int64_t{cell.x} - ox) + 0.5f) / 5.0f;
      const float cy = (static_cast<float>(std::int64_t{cell.y} - oy) + 0.5f) / 5.0f;
      return !level.collides(cx, cy, 4);
    });
    m.x = static_cast<float>((static_cast<double>(m.motion.x) / 65536.0 - ox) / 5.0);
    m.y = static_cast<float>((static_cast<double>(m.motion.y) / 65536.0 - oy) / 5.0);
    if (moved && m.outside_rooms && !m.rooms.empty()) {
      const SubtilePoint cell{subtile_of_fixed(m.motion.x), subtile_of_fixed(m.motion.y)};
      if (!m.rooms.front().holds(cell.x, cell.y)) {
        if (!cell_in_rooms(m, cell)) {
          m.motion.x = fixed_from_subtile(cell.x);
          m.motion.y = fixed_from_subtile(cell.y);
          return false;
        }
        m.rooms = rooms_at(m.x, m.y);
      }
    }
    return moved;
  }

  // The foe entry whose monster has the unit id, or -1.
  std::int32_t foe_of_unit(std::int32_t id) const {
    for (std::size_t i = 0; i < foes.size(); ++i) {
      if (foes[i].foe_id == id) return static_cast<std::int32_t>(i);
    }
    return -1;
  }

  void guide_missile(Missile& m) {
    if (m.hero_side || m.visual_only || m.row == nullptr || m.row->p_srv_do_func != 7) return;
    if (static_cast<std::int64_t>(tick) - m.start_tick < std::int64_t{m.row->activate} * 40) return;
    if (m.target_index >= 2) m.target_index = foe_of_unit(m.target_id);
    const Foe* t = m.target_index >= 0 && static_cast<std::size_t>(m.target_index) < foes.size()
                       ? &foes[static_cast<std::size_t>(m.target_index)]
                       : nullptr;
    std::int32_t n = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    if (t != nullptr) {
      n = rules::unit_gap_distance(subtile(t->x) - subtile(m.x), subtile(t->y) - subtile(m.y), 0,
                                   t->size);
      dx = t->x - m.x;
      dy = t->y - m.y;
    }
    const bool alive = fight.unit_alive_by_id(m.shooter_id);
    const std::int32_t left =
        static_cast<std::int32_t>((m.end_tick - m.start_tick) / 40u) - frames_since(m);
    const std::int32_t k =
        periodic_proc_kind(alive, rules::is_town_level(level.id), t != nullptr && t->alive,
                           m.row->param[0], left, static_cast<std::uint32_t>(n));
    if (k == 0) {
      m.visual_only = true;
    } else if (k == 1) {
      const float speed = std::hypot(m.vx, m.vy);
      const TileSpot v = toward(dx, dy, speed);
      m.vx = v.x;
      m.vy = v.y;
      m.direction = direction_toward(m.x, m.y, dx, dy);
      m.new_aim = TileSpot{t->x, t->y};
    }
  }

  // The side rule of monster missiles against a foe.
  static bool side_allows(const Missile& m, const Foe& f) {
    if (m.shooter_id < 0) return true;
    if (f.monster != nullptr && f.monster->id == m.shooter_id) return false;
    if (m.row != nullptr && m.row->collide_friend) return true;
    const std::int32_t e = f.monster != nullptr ? f.monster->side : 2;
    const std::int32_t s = m.shooter_side;
    return s == 0 ? e != 0 : !(s == 2 && e == 2);
  }

  bool touches(const Missile& m, const Foe& f, bool moving) const {
    return moving ? missile_path_touches(level, m, f.x, f.y, f.size) : m.touches(f.x, f.y, f.size);
  }

  void missile_hits_foe(Missile& m, std::size_t index) {
    Foe& f = foes[index];
    rules::Rng* main = nullptr;
    for (Foe& other : foes) {
      if (other.monster != nullptr && other.monster->id == m.shooter_id && other.rng != nullptr) {
        main = other.rng;
        break;
      }
    }
    if (main == nullptr) main = fight.unit_rng_by_id(m.shooter_id);
    if (main == nullptr) main = &rng;
    rules::Rng* damage = m.own_rng ? &*m.own_rng : nullptr;
    const rules::HitRoll roll =
        rules::monster_attack_result(f.fighter, f.level, static_cast<std::uint8_t>(f.attack_kind()),
                                     m.stats, true, *main, true, false, false, f.rng, damage);
    f.receive_hit(roll, m.shooter_id);
    if (roll.landed) {
      if (m.shooter_id >= 0) f.attackers.push_back(m.shooter_id);
      if (m.row != nullptr) {
        f.hit_value = m.row->hit_class;
        if (!f.queued_hits.empty()) f.queued_hits.back().kind = m.row->hit_class;
      }
    }
    if (m.row != nullptr && m.row->return_fire && m.shooter_id >= 0) {
      f.return_fire_shooters.push_back(m.shooter_id);
    }
  }

  void cloud_damage(Missile& m) {
    const std::int32_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(frame()) % 262144u);
    if (!m.units_hit) m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    std::vector<std::int32_t>& hits = *m.units_hit;
    hits.erase(std::remove_if(hits.begin(), hits.end(),
                              [&](std::int32_t e) { return stale_cloud_entry(e, k); }),
               hits.end());
    if (m.rooms.empty()) m.rooms = rooms_at(m.x, m.y);
    std::vector<std::int32_t> candidates;
    if (m.rooms.size() < 2) {
      for (std::size_t i = 0; i < foes.size(); ++i)
        candidates.push_back(static_cast<std::int32_t>(i));
    } else {
      std::vector<std::int32_t> room_list;
      for (std::size_t r = 1; r < m.rooms.size(); ++r)
        room_list.push_back(static_cast<std::int32_t>(r));
      std::vector<UnitRoomEntry> entries;
      for (const Foe& f : foes) {
        const std::int64_t wx = std::int64_t{origin_x()} + subtile(f.x);
        const std::int64_t wy = std::int64_t{origin_y()} + subtile(f.y);
        std::int32_t room = -1;
        for (std::size_t r = 1; r < m.rooms.size(); ++r) {
          if (m.rooms[r].holds(wx, wy)) {
            room = static_cast<std::int32_t>(r);
            break;
          }
        }
        entries.push_back({room, true});
      }
      candidates = units_in_rooms(room_list, entries);
    }
    for (const std::int32_t i : candidates) {
      Foe& f = foes[static_cast<std::size_t>(i)];
      const std::int32_t e = frame_hit_entry(static_cast<std::uint32_t>(k), i);
      if (!f.alive || !side_allows(m, f) || !m.touches(f.x, f.y, f.size) || m.was_hit(e)) continue;
      hits.push_back(e);
      rules::Rng& g = m.own_rng ? *m.own_rng : rng;
      const rules::SkillDamage& d = m.own_damage ? *m.own_damage : rules::SkillDamage{};
      const std::int32_t lo = std::min(d.element_min, d.element_max);
      const std::int32_t hi = std::max(d.element_min, d.element_max);
      const std::int32_t a =
          lo < 1 ? 0
                 : static_cast<std::int32_t>(
                       std::int64_t{lo} + g.below(static_cast<std::int32_t>(std::min<std::int64_t>(
                                              std::int64_t{hi} - lo, INT32_MAX))));
      const std::size_t j = static_cast<std::size_t>(std::clamp(d.element_type, 0, 2));
      const std::int32_t flat =
          rules::scale_by_1024(f.fighter.flat_magic_reduction, m.row->damage_rate);
      const std::int32_t dealt =
          rules::reduce_by_percent(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                       std::int64_t{a} - flat, INT32_MIN, INT32_MAX)),
                                   f.fighter.resist[j]);
      const std::int32_t w = dealt >> 8;
      const std::int32_t frac = dealt & 255;
      f.pending_damage = line_walk::wrap_add(f.pending_damage, w);
      f.damage_totals[0] += w;
      f.damage_fraction = line_walk::wrap_add(f.damage_fraction, frac);
      rules::QueuedHit q;
      q.damage = w;
      q.pending_effects = 1;
      q.physical_damage = w;
      q.fraction = frac;
      q.rolled_physical = -1;
      q.attacker = m.shooter_id;
      f.queued_hits.push_back(q);
      if (m.shooter_id >= 0) f.last_attacker = m.shooter_id;
      f.hit_value = m.row->hit_class;
      if (m.chance_roll(rng)) f.hit_count += 1;
      return;
    }
  }

  // The foe test of a monster missile; true when the missile ends.
  bool foe_test(Missile& m, bool moving, bool last_collide) {
    for (std::size_t i = 0; i < foes.size(); ++i) {
      Foe& f = foes[i];
      if (!f.alive || !touches(m, f, moving) || !side_allows(m, f)) continue;
      if (last_collide) {
        if (f.foe_id == m.last_hit) continue;
        m.last_hit = f.foe_id;
        m.last_hit_tick = static_cast<std::int32_t>(tick);
      } else {
        const std::int32_t e = foe_hit_entry(static_cast<std::int32_t>(i));
        if (m.was_hit(e)) continue;
        m.note_hit(e);
      }
      missile_hits_foe(m, i);
      if (m.row == nullptr || m.row->collide_kill) return true;
      if (moving && m.row->client_col && m.row->explosion_missile_row != nullptr &&
          !m.visual_only) {
        add_explosion(m, *m.row->explosion_missile_row);
      }
      return false;
    }
    return false;
  }

  void add_explosion(const Missile& m, const MissilesRow& e) {
    Missile x;
    x.row = &e;
    x.x = m.x;
    x.y = m.y;
    x.start_tick = tick;
    x.end_tick = after_frames(tick, std::max(1, e.range));
    x.visual_only = true;
    x.units_hit = std::make_shared<std::vector<std::int32_t>>();
    made.push_back(std::move(x));
  }

  void trail(Missile& m) {
    if (m.hero_side || m.visual_only || m.row == nullptr || m.row->p_srv_do_func != 2) return;
    const MissilesRow* s = m.row->sub_missile1_row;
    if (s == nullptr) return;
    const std::int32_t cx = subtile(m.x);
    const std::int32_t cy = subtile(m.y);
    if (cx == m.cell_x && cy == m.cell_y) return;
    m.cell_x = cx;
    m.cell_y = cy;
    Missile p = make_missile(m, *s, subtile_centre(cx), subtile_centre(cy), 0.0f, 0.0f, tick);
    p.end_tick += static_cast<std::uint32_t>(std::max(0, m.trail_frames)) * 40u;
    if (s->src_damage == 0 && s->src_miss_dmg > 0) {
      p.stats.a2_min =
          static_cast<std::int32_t>(std::int64_t{m.stats.a2_min} * s->src_miss_dmg / 128);
      p.stats.a2_max =
          static_cast<std::int32_t>(std::int64_t{m.stats.a2_max} * s->src_miss_dmg / 128);
      p.stats.no_physical_damage = p.stats.a2_min < 1 || p.stats.a2_max < 1;
    }
    made.push_back(std::move(p));
  }

  void client_missiles(Missile& m) {
    if (m.row == nullptr) return;
    const MissilesRow& row = *m.row;
    switch (row.p_clt_do_func) {
      case 55: {
        if (m.sub_row == nullptr || frames_since(m) % 3 != 0 || !take_frame(m)) return;
        seed_room_rng(m);
        const std::uint32_t r1 = m.room_rng.next();
        const std::uint32_t r2 = m.room_rng.next();
        const std::uint32_t r3 = m.room_rng.next();
        const std::uint32_t r4 = m.room_rng.next();
        const std::int32_t cx = subtile(m.x) + static_cast<std::int32_t>(r3 & 1u) - 1;
        const std::int32_t cy = subtile(m.y) + static_cast<std::int32_t>(r4 & 1u) - 1;
        const std::int32_t ox = static_cast<std::int32_t>(r1 % 20u) - 10;
        const std::int32_t oy = static_cast<std::int32_t>(r2 % 20u) - 10;
        Missile p =
            make_missile(m, *m.sub_row, subtile_centre(cx), subtile_centre(cy), 0.0f, 0.0f, tick);
        p.visual_only = true;
        p.aim_point = TileSpot{subtile_centre(cx + ox), subtile_centre(cy + oy)};
        const TileSpot v =
            toward(static_cast<float>(ox), static_cast<float>(oy), speed_of(*m.sub_row, 0));
        p.vx = v.x;
        p.vy = v.y;
        made.push_back(std::move(p));
        return;
      }
      case 32: {
        if (m.sub_row == nullptr || !take_frame(m)) return;
        const std::int32_t n =
            static_cast<std::int32_t>((m.end_tick - std::min(m.end_tick, tick)) / 40u);
        static constexpr std::array<std::array<std::int32_t, 2>, 5> kPeriods = {
            {{300, 25}, {250, 10}, {100, 8}, {75, 6}, {30, 4}}};
        // With 30 frames or fewer left no period applies and no piece is made.
        for (const auto& [threshold, period] : kPeriods) {
          if (n > threshold) {
            if (n % period == 0) {
              Missile p = make_missile(m, *m.sub_row, m.x, m.y, 0.0f, 0.0f, tick);
              p.visual_only = true;
              made.push_back(std::move(p));
            }
            break;
          }
        }
        return;
      }
      case 26: {
        if (!take_frame(m)) return;
        seed_room_rng(m);
        const std::int32_t n = row.clt_param[2];
        if (const MissilesRow* c1 = row.clt_sub_missile1_row) {
          if (m.count_a < 1) {
            const SubtilePoint o = random_ring_offset(m.room_rng, n);
            made.push_back(client_child(m, *c1, o.x, o.y, tick));
            m.count_a = row.clt_param[0];
          }
          m.count_a = line_walk::wrap_add(m.count_a, -1);
        }
        if (const MissilesRow* c2 = row.clt_sub_missile2_row) {
          if (m.count_b < 1) {
            m.room_rng.next();
            const SubtilePoint o = random_ring_offset(m.room_rng, n);
            Missile child = client_child(m, *c2, o.x, o.y, tick);
            child.count_a = static_cast<std::int32_t>(m.room_rng.next() % 5u);
            made.push_back(std::move(child));
            m.count_b = row.clt_param[1];
          }
          m.count_b = line_walk::wrap_add(m.count_b, -1);
        }
        return;
      }
      case 27: {
        if (!take_frame(m)) return;
        const std::int32_t cx = subtile(m.x);
        const std::int32_t cy = subtile(m.y);
        if (row.clt_sub_missile1_row != nullptr && (cx != m.cell_x || cy != m.cell_y)) {
          m.cell_x = cx;
          m.cell_y = cy;
          Missile p = make_missile(m, *row.clt_sub_missile1_row, subtile_centre(cx),
                                   subtile_centre(cy), 0.0f, 0.0f, tick);
          p.visual_only = true;
          made.push_back(std::move(p));
        }
        if (frames_since(m) % std::max(1, row.clt_param[0]) == 0) {
          seed_room_rng(m);
          const std::uint32_t d = m.room_rng.next();
          const std::int64_t a = m.offset_x;
          const std::int64_t b = m.offset_y;
          if ((d & 3u) == 0) {
            m.offset_x = static_cast<std::int32_t>((a - b) * 3 / 4);
            m.offset_y = static_cast<std::int32_t>((a + b) * 3 / 4);
          } else if ((d & 3u) == 2) {
            m.offset_x = static_cast<std::int32_t>((a + b) * 3 / 4);
            m.offset_y = static_cast<std::int32_t>((b - a) * 3 / 4);
          }
          m.new_aim = TileSpot{subtile_centre(cx + m.offset_x), subtile_centre(cy + m.offset_y)};
        }
        return;
      }
      case 51: {
        if (!take_frame(m)) return;
        const std::int32_t f = frames_since(m);
        if (const MissilesRow* c1 = row.clt_sub_missile1_row;
            c1 != nullptr && f == row.clt_param[0]) {
          Missile p = make_missile(m, *c1, m.x, m.y, 0.0f, 0.0f, tick);
          p.visual_only = true;
          made.push_back(std::move(p));
          const std::int64_t n = row.clt_param[3];
          const std::int32_t cx = subtile(m.x);
          const std::int32_t cy = subtile(m.y);
          const std::int32_t count = std::clamp(row.clt_param[2], 0, kMaxMissilesPerCall);
          for (std::int32_t i = 0; i < count; ++i) {
            seed_room_rng(m);
            std::int64_t px = cx - n;
            std::int64_t py = cy - n;
            if (2 * n >= 0) {
              const std::uint64_t span = static_cast<std::uint64_t>(2 * n + 1);
              px += static_cast<std::int64_t>(m.room_rng.next() % span);
              py += static_cast<std::int64_t>(m.room_rng.next() % span);
            }
            Missile q =
                make_missile(m, *c1, subtile_centre(static_cast<std::int32_t>(px)),
                             subtile_centre(static_cast<std::int32_t>(py)), 0.0f, 0.0f, tick);
            q.visual_only = true;
            made.push_back(std::move(q));
          }
        }
        if (const MissilesRow* c2 = row.clt_sub_missile2_row;
            c2 != nullptr && f == row.clt_param[1]) {
          Missile p = make_missile(m, *c2, m.x, m.y, 0.0f, 0.0f, tick);
          p.visual_only = true;
          p.launch_sound = row.prog_sound;
          made.push_back(std::move(p));
        }
        return;
      }
      default:
        return;
    }
  }

  bool fly_missile(Missile& m) {
    m.motion.visited.clear();
    guide_missile(m);
    const bool moving = m.vx != 0.0f || m.vy != 0.0f;
    if (moving && !move_missile(m)) {
      m.blocked = true;
      if (m.hero_side) {
        if (m.own_damage && !m.sweeping) {
          fight.missile_explode(m, tick);
        } else if (m.skill >= 0 && m.row != nullptr && ends_with_effect(m.row->p_srv_hit_func)) {
          if (Fight::Hero* h = fight.hero_by_id(m.owner_hero)) fight.set_current_hero(*h);
          fight.shooter_mercenary = m.by_mercenary;
          fight.credit_mercenary = m.by_mercenary;
          fight.missile_hit_effect(m, tick, -1);
        }
      }
      return true;
    }
    if (tick >= m.end_tick || (!moving && level.collides(m.x, m.y, 4))) return true;
    trail(m);
    client_missiles(m);
    if (m.visual_only) return false;
    if (m.row != nullptr &&
        static_cast<std::int64_t>(tick) - m.start_tick < std::int64_t{m.row->activate} * 40) {
      return false;
    }
    if (m.hero_side) return fight.missile_hits_monsters(m, tick);
    if (m.row == nullptr) return foe_test(m, moving, false);
    const MissilesRow& row = *m.row;
    if (row.p_srv_do_func == 31 && m.sub_row != nullptr) {
      if (take_frame(m)) {
        Missile copy = m;
        copy.row = m.sub_row;
        copy.sub_row = nullptr;
        copy.start_tick = tick;
        copy.end_tick = after_frames(tick, std::max(1, copy.row->range));
        copy.room_rng_seeded = false;
        made.push_back(std::move(copy));
      }
      return false;
    }
    if (row.p_srv_do_func == 34) {
      const std::int32_t f = frames_since(m);
      if (f < row.param[0] || !take_frame(m)) return false;
      if (row.sub_missile1_row == nullptr || row.param[1] < 1) return true;
      std::size_t k = 0;
      if (row.sub_missile2_row != nullptr && row.param[2] >= 1) {
        k = (static_cast<std::uint32_t>(subtile(m.x)) * 0x6AC690C5u + 666u) & 1u;
      }
      const std::int32_t period = row.param[1 + k];
      if (period != 0 && f % period == 0) {
        made.push_back(make_missile(m, k == 0 ? *row.sub_missile1_row : *row.sub_missile2_row, m.x,
                                    m.y, 0.0f, 0.0f, tick));
      }
      return false;
    }
    if ((row.p_srv_do_func == 5 || row.p_srv_do_func == 6) && m.own_damage) {
      if (!take_frame(m)) return false;
      if (m.sub_row != nullptr) {
        Missile copy = m;
        copy.row = m.sub_row;
        copy.sub_row = nullptr;
        copy.vx = 0.0f;
        copy.vy = 0.0f;
        copy.start_tick = tick;
        copy.end_tick = after_frames(
            tick, std::max(1, level_range(copy.row->range, m.level, copy.row->lev_range)));
        copy.room_rng_seeded = false;
        copy.units_hit = std::make_shared<std::vector<std::int32_t>>();
        made.push_back(std::move(copy));
      } else if (row.p_srv_do_func == 5) {
        cloud_damage(m);
      }
      return false;
    }
    const bool last = last_collide_only(row);
    if (last && static_cast<std::int32_t>(tick) == m.last_hit_tick) return false;
    return foe_test(m, moving, last);
  }

  void end_burst(Missile& m) {
    if (m.row == nullptr || m.row->hit_sub_missile1_row == nullptr || m.shooter_id < 0) return;
    const MissilesRow& row = *m.row;
    const MissilesRow& h = *row.hit_sub_missile1_row;
    if (row.p_srv_hit_func != 58 && row.p_srv_hit_func != 59) return;
    const std::int64_t b = std::max(1, row.s_hit_par1);
    const std::int32_t cx = subtile(m.x);
    const std::int32_t cy = subtile(m.y);
    const float v = speed_of(h, m.level);
    if (row.p_srv_hit_func == 58) {
      rules::Rng g(static_cast<std::uint32_t>(cx), rules::Rng::kSeedHigh);
      const std::uint64_t span = static_cast<std::uint64_t>(2 * b + 1);
      std::int64_t px = cx - b + static_cast<std::int64_t>(g.next() % span);
      std::int64_t py = cy - b + static_cast<std::int64_t>(g.next() % span);
      if (v != 0.0f && px == cx && py == cy) {
        ++px;
        ++py;
      }
      const float dx = subtile_centre(static_cast<std::int32_t>(px)) - m.x;
      const float dy = subtile_centre(static_cast<std::int32_t>(py)) - m.y;
      const TileSpot vel = toward(dx, dy, v);
      Missile p = make_missile(m, h, m.x, m.y, vel.x, vel.y, tick);
      p.aim_point = TileSpot{m.x + dx, m.y + dy};
      made.push_back(std::move(p));
      return;
    }
    const auto ring = [&](std::int32_t start, std::int64_t stride, std::int32_t speed_value) {
      const float s = ring_speed(speed_value);
      for (std::int64_t k = start; k < 16; k += stride) {
        const SubtilePoint o = kRing16[static_cast<std::size_t>(k)];
        const TileSpot vel = toward(static_cast<float>(o.x), static_cast<float>(o.y), s);
        Missile p = make_missile(m, h, m.x, m.y, vel.x, vel.y, tick);
        p.aim_point = TileSpot{subtile_centre(cx + o.x), subtile_centre(cy + o.y)};
        made.push_back(std::move(p));
      }
    };
    ring(0, 2, h.param[0]);
    ring(1, b, h.param[1]);
  }

  void hit_burst(Missile& m) {
    if (m.row == nullptr || m.row->p_clt_hit_func != 33) return;
    const MissilesRow* c = m.row->clt_hit_sub_missile_row[0];
    if (c == nullptr) return;
    seed_room_rng(m);
    const float v = speed_of(*c, m.level);
    const std::int64_t a = std::max(3, m.row->c_hit_par[0]);
    const std::uint64_t span = static_cast<std::uint64_t>(2 * a + 1);
    const std::int32_t count = std::clamp(m.count_a, 0, kMaxMissilesPerCall);
    for (std::int32_t i = 0; i < count; ++i) {
      m.room_rng.next();
      std::int32_t ox =
          static_cast<std::int32_t>(static_cast<std::int64_t>(m.room_rng.next() % span) - a);
      const std::int32_t oy =
          static_cast<std::int32_t>(static_cast<std::int64_t>(m.room_rng.next() % span) - a);
      if (ox == 0 && oy == 0)
        ox = 1 + static_cast<std::int32_t>(m.room_rng.below(static_cast<std::int32_t>(a)));
      const TileSpot vel = toward(static_cast<float>(ox), static_cast<float>(oy), v);
      Missile p = make_missile(m, *c, m.x, m.y, vel.x, vel.y, tick);
      p.visual_only = true;
      p.aim_point =
          TileSpot{m.x + static_cast<float>(ox) / 5.0f, m.y + static_cast<float>(oy) / 5.0f};
      p.offset_x = ox;
      p.offset_y = oy;
      p.cell_x = subtile(m.x);
      p.cell_y = subtile(m.y);
      made.push_back(std::move(p));
    }
  }

  bool step_missile(Missile& m) {
    seed_room_rng(m);
    if (!fly_missile(m)) return false;
    if (tick >= m.end_tick || m.blocked) end_burst(m);
    const bool always = m.row != nullptr && m.row->always_explode;
    if (tick < m.end_tick || always) hit_burst(m);
    if (m.row != nullptr && m.row->explosion_missile_row != nullptr && !m.visual_only &&
        (tick < m.end_tick || always)) {
      add_explosion(m, *m.row->explosion_missile_row);
    }
    return true;
  }
};

}  // namespace

Missile client_child(const Missile& m, const MissilesRow& row, std::int32_t ox, std::int32_t oy,
                     std::uint32_t tick) {
  const TileSpot v = toward(static_cast<float>(ox), static_cast<float>(oy), speed_of(row, m.level));
  Missile child = make_missile(m, row, m.x, m.y, v.x, v.y, tick);
  child.visual_only = true;
  child.aim_point =
      TileSpot{m.x + static_cast<float>(ox) / 5.0f, m.y + static_cast<float>(oy) / 5.0f};
  child.offset_x = ox;
  child.offset_y = oy;
  child.cell_x = subtile(m.x);
  child.cell_y = subtile(m.y);
  return child;
}

void update_missiles(Level& level, std::vector<Missile>& missiles, std::span<Foe> foes,
                     rules::Rng& rng, std::uint32_t tick, Fight& fight) {
  FlightStep step{level, foes, rng, tick, fight, {}};
  std::size_t kept = 0;
  // By index: the hero-side impacts may look at the list while it is stepped.
  for (std::size_t i = 0; i < missiles.size(); ++i) {
    if (step.step_missile(missiles[i])) continue;
    if (kept != i) missiles[kept] = std::move(missiles[i]);
    ++kept;
  }
  missiles.resize(kept);
  for (Missile& m : step.made) missiles.push_back(std::move(m));
}

}  // namespace krv::game
