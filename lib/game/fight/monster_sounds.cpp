// The monsters' sounds for one tick, every random choice drawn from the fight's sound generator.
#include "game/fight/monster_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/fight/fight.hpp"

#include "game/data/text_table.hpp"

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/hit_sounds.hpp"
#include "game/monsters/sound_queue.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

// tick + frames x 40, the product in 64 bits and the sum wrapping in 32.
std::uint32_t after_frames(std::uint32_t tick, std::int32_t frames) {
  return tick + static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::int64_t{frames} * 40));
}

std::int32_t low_word(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

const MonStatsRow* monster_row(const GameData& game, const Monster& m) {
  if (m.class_id < 0 || static_cast<std::size_t>(m.class_id) >= game.mon_stats.size())
    return nullptr;
  return &game.mon_stats[static_cast<std::size_t>(m.class_id)];
}

}  // namespace

const MonSoundsRow* sound_name_for_kind(const GameData& game, const Monster& monster) {
  const MonStatsRow* row = monster_row(game, monster);
  if (row == nullptr) return nullptr;
  std::string_view id = row->mon_sound;
  if (monster.rank != MonsterRank::kNormal) {
    const bool super_unique =
        monster.rank == MonsterRank::kSuperUnique && monster.super_unique >= 0 &&
        static_cast<std::size_t>(monster.super_unique) < game.super_uniques.size() &&
        !game.super_uniques[static_cast<std::size_t>(monster.super_unique)].mon_sound.empty();
    if (super_unique)
      id = game.super_uniques[static_cast<std::size_t>(monster.super_unique)].mon_sound;
    else if (!row->u_mon_sound.empty())
      id = row->u_mon_sound;
  }
  const auto it = game.mon_sounds.find(std::string(id));
  return it == game.mon_sounds.end() ? nullptr : &it->second;
}

void queue_monster_sound(SoundQueue& queue, const Monster& monster, std::int32_t sound,
                         std::uint32_t tick) {
  queue.add(unit_ref(1, static_cast<std::uint32_t>(monster.id)), sound, tick,
            from_subtile_fixed(monster.motion.x), from_subtile_fixed(monster.motion.y), 0, 0);
}

void Fight::monster_sounds(Monster& m, std::uint32_t tick) {
  if (game == nullptr || sound_queue == nullptr) return;
  SoundQueue& q = *sound_queue;
  const MonSoundsRow* row = sound_name_for_kind(*game, m);
  const Level* here = level();
  const bool town = here != nullptr && rules::is_town_level(here->id);
  const bool alive = m.life > 0 && !m.removed;
  const auto queue = [&](std::int32_t sound, std::uint32_t at) {
    queue_monster_sound(q, m, sound, at);
  };

  if (m.flee_request) {
    if (row != nullptr) queue(row->flee, tick);
    m.flee_request = false;
  }
  if (m.cry_request) {
    m.cry_request = false;
    queue(4607, tick);
  }
  if (m.taunt_request) {
    if (row != nullptr) queue(row->taunt, tick);
    m.taunt_request = false;
  }
  if (alive && m.repeat_sound >= 1)
    for (std::int32_t i = 0; i < m.repeat_sound_count; ++i) queue(m.repeat_sound, tick);
  m.repeat_sound_count = 0;

  if (!m.first_seen && alive) {
    m.first_seen = true;
    if (row != nullptr && row->init > 0 && !town) {
      queue(row->init, tick);
      idle_sound_tick = tick;
      m.idle_sound_tick = tick;
      idle_sound_wait = static_cast<std::int32_t>(sound_rng.next() % 90 + 30);
    }
  }

  const std::int32_t s = m.sound_skill;
  m.sound_skill = -1;
  const rules::Skill* skill = s >= 0 && alive ? game->skills.get(s) : nullptr;
  if (skill != nullptr) {
    bool in_room = true;
    bool point_in_room = true;
    if (skill->cltstfunc == 17) {
      in_room = here != nullptr && room_index_at(*here, from_subtile_fixed(m.motion.x),
                                                 from_subtile_fixed(m.motion.y)) >= 0;
      point_in_room = here != nullptr &&
                      room_index_at(*here, (static_cast<float>(m.skill_target_x) + 0.5f) / 5.0f,
                                    (static_cast<float>(m.skill_target_y) + 0.5f) / 5.0f) >= 0;
    }
    const bool allowed = !(skill->stsuccessonly && skill->cltstfunc == 17) ||
                         (in_room && point_in_room && (skill->in_town || !town));
    if (allowed) {
      const MonStatsRow* type = monster_row(*game, m);
      const rules::AttackSoundRow sounds{skill->stsound,
                                         skill->stsoundclass,
                                         skill->item_cast_sound,
                                         -1,
                                         static_cast<std::uint8_t>(skill->stsounddelay ? 1 : 0),
                                         static_cast<std::uint8_t>(skill->weaponsnd ? 1 : 0)};
      const std::int32_t rate = anim_rate(*game, m, m.mode);
      for (const rules::DelayedSound& part : rules::attack_sound_events(
               sounds, true, m.class_id, type == nullptr ? 0 : type->hit_class, rate, false, false))
        if (part.sound > 0) queue(part.sound, after_frames(tick, std::max(part.delay, 0)));
      add_cast_overlay(*skill, false, m.overlays, tick);
    }
  }

  if (m.mode != m.sound_mode) {
    m.sound_mode = m.mode;
    m.sound_mode_start = tick;
    const std::string_view mode = m.mode;
    const MonStatsRow* type = monster_row(*game, m);
    if ((mode == "GH" || mode == "KB" || mode == "DT") && m.last_hit_class != 0 &&
        (m.class_id < 0 || type == nullptr || !type->critter)) {
      const rules::HitSoundPair pair = rules::hit_class_sound_pair(m.last_hit_class, mode == "DT");
      const std::uint64_t key = unit_ref(1, static_cast<std::uint32_t>(m.id));
      const float x = from_subtile_fixed(m.motion.x);
      const float y = from_subtile_fixed(m.motion.y);
      q.add(key, pair.weapon, tick, x, y, 0, 0);
      q.add(key, pair.impact, tick, x, y, 0, 0);
      m.last_hit_class = 0;
    }
    if (const rules::Skill* current = game->skills.get(m.skill);
        current != nullptr && current->cltstfunc == 46 && current->prgsound > 0)
      queue(current->prgsound, tick);
    if (row != nullptr) {
      if (mode == "A1" || mode == "A2") {
        const bool first = mode == "A1";
        const std::uint32_t r = sound_rng.next();
        if (static_cast<std::int64_t>(r % 100) < (first ? row->att1_prb : row->att2_prb))
          queue(first ? row->attack1 : row->attack2,
                after_frames(tick, first ? row->att1_del : row->att2_del));
        queue(first ? row->weapon1 : row->weapon2,
              after_frames(tick, first ? row->wea1_del : row->wea2_del));
      } else if (mode == "GH" || mode == "KB") {
        queue(row->hit_sound, after_frames(tick, row->hit_delay));
      } else if (mode == "DT") {
        queue(row->death_sound, after_frames(tick, row->dea_delay));
        if (row->death_sound == 745) {
          queue(746, tick + 4240);
          queue(747, tick + 7720);
        }
      } else if (mode == "S1") {
        queue(row->skill1, tick);
      } else if (mode == "S2") {
        queue(row->skill2, tick);
      } else if (mode == "S3") {
        queue(row->skill3, tick);
      } else if (mode == "S4") {
        queue(row->skill4, tick);
      }
      if (mode == "S2") queue(row->taunt, tick);
    }
  }

  const std::string_view mode = m.mode;
  if (row == nullptr || !alive || (mode != "NU" && mode != "WL" && mode != "RN")) return;
  const float mx = from_subtile_fixed(m.motion.x);
  const float my = from_subtile_fixed(m.motion.y);
  const bool near = std::any_of(heroes.begin(), heroes.end(), [&](const Hero* h) {
    return h != nullptr &&
           std::hypot(from_subtile_fixed(h->motion.x) - mx, from_subtile_fixed(h->motion.y) - my) *
                   5.0f <
               31.0f;
  });
  if (row->neutral > 0 && !town && near &&
      std::int64_t{tick - idle_sound_tick} >= std::int64_t{idle_sound_wait} * 40) {
    const std::int64_t t = std::int64_t{row->neu_time} * 40;
    if (std::int64_t{tick - m.sound_mode_start} >= t &&
        std::int64_t{tick - m.idle_sound_tick} >= t && tick / 40 != m.idle_check_frame) {
      m.idle_check_frame = tick / 40;
      if (sound_rng.next() % 15 == 0) {
        queue(row->neutral, tick);
        idle_sound_tick = tick;
        m.idle_sound_tick = tick;
        idle_sound_wait = static_cast<std::int32_t>(sound_rng.next() % 90 + 30);
      }
    }
  }
  if ((mode != "WL" && mode != "RN") || row->footstep <= 0 || row->fs_cnt <= 0) return;
  const CofInfo& cof = unit_cof(*game, m.graphics, m.mode);
  const std::int32_t speed = cof.anim_speed != 0  ? cof.anim_speed
                             : cof.cof_speed != 0 ? cof.cof_speed
                                                  : 256;
  const std::int32_t frames = cof.anim_frames != 0 ? cof.anim_frames : cof.cof_frames;
  const std::int32_t cycle = low_word(std::int64_t{frames} * 256);
  if (cycle <= 0 || tick / 40 == m.footstep_tick / 40) return;
  const std::int64_t elapsed = (tick - m.motion.mode_start_tick) / 40;
  const auto pos = static_cast<std::int32_t>(elapsed * speed % cycle);
  if (!rules::cycle_low_point(pos, speed, cycle, row->fs_cnt,
                              low_word(std::int64_t{row->fs_off} * 256)))
    return;
  if (row->fs_cnt > 1) {
    const std::int64_t gap =
        std::int64_t{frames} * 512 / (std::int64_t{row->fs_cnt} * speed) / 3 * 40;
    if (std::int64_t{tick - m.footstep_tick} < gap) return;
  }
  m.footstep_tick = tick;
  queue(rules::shifted_event_index(row->footstep, floor_sound_kind(mx, my), mode == "RN"), tick);
  if (row->footstep_layer > 0 && static_cast<std::int64_t>(sound_rng.next() % 100) < row->fs_prb)
    queue(row->footstep_layer, tick);
}

std::int32_t Fight::floor_sound_kind(float x, float y) const {
  const Level* here = level();
  if (here == nullptr) return 1;
  const std::int32_t fallback =
      here->material_1 >= 1 && here->material_1 <= 6 ? here->material_1 : 1;
  if (!std::isfinite(x) || !std::isfinite(y)) return fallback;
  struct Candidate {
    const Level* level;
    std::size_t room;
    std::int64_t dx;
    std::int64_t dy;
  };
  std::vector<Candidate> rooms;
  const std::int32_t own = room_index_at(*here, x, y);
  if (own >= 0) rooms.push_back({here, static_cast<std::size_t>(own), 0, 0});
  if (game != nullptr) {
    for (const auto& [other, index] : rooms_around(*game, *here, x, y)) {
      if (other == nullptr || index < 0 ||
          static_cast<std::size_t>(index) >= other->room_floor_words.size())
        continue;
      if (other == here && index == own) continue;
      rooms.push_back({other, static_cast<std::size_t>(index),
                       std::int64_t{here->origin_x} - other->origin_x,
                       std::int64_t{here->origin_y} - other->origin_y});
    }
  }
  const auto fx = static_cast<std::int64_t>(std::clamp(std::floor(x), -1.0e12f, 1.0e12f));
  const auto fy = static_cast<std::int64_t>(std::clamp(std::floor(y), -1.0e12f, 1.0e12f));
  for (const Candidate& c : rooms) {
    if (c.room >= c.level->room_floor_words.size()) continue;
    for (const FloorWord& cell : c.level->room_floor_words[c.room]) {
      if (cell.x != fx + c.dx || cell.y != fy + c.dy) continue;
      const std::int32_t kind = rules::flag_code(cell.word);
      return kind > 0 ? kind : fallback;
    }
  }
  return fallback;
}

}  // namespace krv::game
