// A digest of the fight's state, so that two runs can be compared in one number.
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/hero/fight_step.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

// FNV-1a over 64 bits, fed whole values byte by byte from the lowest.
struct Digest {
  std::uint64_t value = 0xcbf29ce484222325ull;

  void bytes(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) {
      value ^= (v >> (8 * i)) & 0xFFu;
      value *= 0x100000001b3ull;
    }
  }
  void u64(std::uint64_t v) { bytes(v, 8); }
  void i32(std::int32_t v) { bytes(static_cast<std::uint32_t>(v), 4); }
  void u32(std::uint32_t v) { bytes(v, 4); }
  void flag(bool v) { bytes(v ? 1u : 0u, 1); }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void text(std::string_view s) {
    u64(s.size());
    for (const char c : s) bytes(static_cast<unsigned char>(c), 1);
  }
  void rng(const rules::Rng& r) {
    u32(r.low);
    u32(r.high);
  }
  void slot(const SkillEffect& e) {
    i32(e.skill);
    i32(e.level);
    u32(e.end_tick);
    i32(e.line);
  }

  void monster(const Monster& m) {
    i32(m.id);
    i32(m.class_id);
    i32(m.life);
    i32(m.life_frac);
    flag(m.removed);
    i32(m.motion.x);
    i32(m.motion.y);
    i32(m.motion.direction);
    flag(m.motion.moving);
    u32(m.motion.room_sequence);
    text(m.mode);
    i32(m.side);
    i32(m.assist_state);
    flag(m.in_hero_aura);
    for (const std::int32_t r : m.resist_reductions) i32(r);
    flag(m.impregnated);
    i32(m.curse_skill);
    i32(m.curse_level);
    u32(m.curse_end);
    u64(m.states.size());
    for (const SkillEffect& s : m.states) slot(s);
    rng(m.rng);
    u64(m.overlays.size());
    i32(m.repeat_sound_count);
    i32(m.sound_skill);
    i32(m.leader);
    i32(m.group_id);
    i32(m.difficulty);
    u32(m.mode_end_tick);
    i32(m.target_foe);
  }

  void missile(const Missile& m) {
    i32(m.id);
    i32(m.row != nullptr ? m.row->id : -1);
    f32(m.x);
    f32(m.y);
    f32(m.vx);
    f32(m.vy);
    i32(m.direction);
    u32(m.start_tick);
    u32(m.end_tick);
    i32(m.last_sound_frame);
    i32(m.skill);
    i32(m.level);
    flag(m.hero_side);
    i32(m.shooter_id);
    flag(m.own_rng.has_value());
    if (m.own_rng) rng(*m.own_rng);
    u64(m.units_hit ? m.units_hit->size() : 0);
  }

  void hero(const Fight::Hero& h) {
    i32(h.unit_id);
    rng(h.rng);
    i32(h.motion.x);
    i32(h.motion.y);
    u32(h.motion.room_sequence);
    for (const std::int64_t v : h.character.sheet) u64(static_cast<std::uint64_t>(v));
    slot(h.curse);
    slot(h.mercenary_curse);
    u32(h.mercenary_antidote.end_tick);
    u32(h.mercenary_thawing.end_tick);
    i32(h.find_bonus);
    u32(h.find_bonus_end);
    i32(h.mode);
    u32(h.mode_end);
    i32(h.target_index);
    u64(h.timed_skills.size());
    for (const TimedSkill& t : h.timed_skills) {
      i32(t.skill);
      i32(t.level);
      u32(t.end_tick);
    }
    u64(static_cast<std::uint64_t>(h.pending_self_damage));
    i32(h.pending_merc_damage);
    flag(h.mercenary.has_value());
    if (h.mercenary) monster(*h.mercenary);
    i32(h.mercenary_turn.target);
    u32(h.mercenary_turn.next_decision);
    u64(h.pets.size());
    for (const Fight::Hero::Pet& p : h.pets) {
      monster(p.monster);
      i32(p.target);
      slot(p.effect);
      u64(p.timed_skills.size());
    }
  }
};

}  // namespace

std::uint64_t fight_digest(const Fight& fight) {
  Digest d;
  d.flag(fight.rng != nullptr);
  if (fight.rng != nullptr) d.rng(*fight.rng);
  d.rng(fight.spawning.rng);
  d.rng(fight.sound_rng);
  d.i32(fight.next_unit_id);
  d.u32(fight.last_missile_id);
  d.u64(fight.monsters.size());
  for (const Monster& m : fight.monsters) d.monster(m);
  d.u64(fight.heroes.size());
  for (const Fight::Hero* h : fight.heroes) {
    d.flag(h != nullptr);
    if (h != nullptr) d.hero(*h);
  }
  d.u64(fight.missiles.size());
  for (const Missile& m : fight.missiles) d.missile(m);
  d.u64(fight.new_missiles.size());
  for (const Missile& m : fight.new_missiles) d.missile(m);
  d.flag(fight.sound_queue != nullptr);
  if (fight.sound_queue != nullptr) {
    d.u64(fight.sound_queue->events.size());
    for (const SoundEvent& e : fight.sound_queue->events) {
      d.u32(e.tick);
      d.i32(e.sound);
      d.f32(e.x);
      d.f32(e.y);
      d.i32(e.value);
      d.u64(e.source);
      d.bytes(e.flag, 1);
    }
  }
  return d.value;
}

}  // namespace krv::game
