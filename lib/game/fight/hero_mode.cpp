// Entering a hero mode: its timing, speed factor and start sounds; the attack mode of a skill.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/hero_sequences.hpp"
#include "game/monsters/hit_sounds.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::string_view, 7> kClassTokens = {"ama", "sor", "nec", "pal",
                                                          "bar", "dru", "ass"};

bool attack_mode(std::int32_t m) {
  return m == 7 || m == 12 || m == 13 || m == 15 || m == 16 || m == 18;
}
bool start_sound_mode(std::int32_t m) { return attack_mode(m) || m == 10; }
bool keeps_payment(std::int32_t m) { return m == 7 || m == 10 || m == 18; }

}  // namespace

std::span<const SkillSequenceFrame> Fight::hero_sequence() const {
  const rules::Skill* s = hero_skill();
  if (s == nullptr || s->id == 0 || s->anim != "SQ" || s->seqnum <= 0) return {};
  const std::string& name = hero_anim(7).name;
  std::string w = "hth";
  if (name.size() >= 7) {
    w = name.substr(4);
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return rules::skill_sequence_frames(s->seqnum, w);
}

std::int32_t Fight::hero_attack_mode() const {
  const rules::Skill* s = hero_skill();
  if (s == nullptr || s->id == 0) return 7;
  if (s->anim == "SQ" && !hero_sequence().empty()) return 18;
  if (s->anim == "KK") return 12;
  if (s->anim == "S1") return 13;
  if (s->anim == "S3") return 15;
  if (s->anim == "S4") return 16;
  return 7;
}

void Fight::set_hero_mode(std::int32_t m, std::uint32_t tick) {
  Hero& hero = *current_hero;
  hero.mode = m;
  hero.sequence = {};
  if (!keeps_payment(m)) hero.payment = {};
  hero.motion.mode_start_tick = tick;
  hero.sequence_start = tick;
  hero.motion.updated = 0;
  hero.motion.tile_points.clear();

  const CofInfo& rec = hero_anim(m == 18 ? 7 : m);
  const std::int32_t s = std::max(rec.anim_speed != 0 ? rec.anim_speed : rec.cof_speed, 1);
  const std::int32_t n = std::max(rec.anim_frames != 0 ? rec.anim_frames : rec.cof_frames, 1);
  const std::int32_t r = rec.anim_speed != 0 ? rec.anim_speed : 256;
  const std::int32_t n1 = rec.anim_frames;

  const rules::Fighter& f = hero.fighter;
  const rules::Skill* skill = hero_skill();
  const bool chilled = tick < hero.chill_end;
  const std::int32_t chill = chilled ? 50 : 0;
  const float x = from_subtile_fixed(hero.motion.x);
  const float y = from_subtile_fixed(hero.motion.y);
  const std::int32_t weapon_class = f.hit_class;

  std::int64_t d = 0;
  std::optional<std::int32_t> attack_action;
  if (attack_mode(m) && n1 != 0) {
    std::int32_t start = 0;
    if (m == 7 && (hero.skill == 0 || (skill != nullptr && skill->anim == "A1")))
      start = hero.a1_start_frame;
    std::int32_t special = 0;
    if (skill != nullptr && skill->id != 0) {
      const std::int32_t level = skill_level_hook ? skill_level_hook(skill->id) : 1;
      special = game->skills.special_value(*skill, calc_env(), level);
    }
    const std::int32_t bonus = f.attack_rate + special - chill;
    d = std::int64_t{rules::mode_frames_left(n1, r, f.attack_speed_bonus, f.weapon_speed, bonus,
                                             start)} *
        40;
    if (rec.action_frame >= 0)
      attack_action = rules::mode_frames_left(rec.action_frame, r, f.attack_speed_bonus,
                                              f.weapon_speed, bonus, start) *
                      40;
    if ((m == 7 && hero_sequence().empty()) || (m == 15 && hero.character.hero_class == 4) ||
        (m == 16 && hero.character.hero_class == 6)) {
      const rules::WeaponSwing swing = rules::weapon_swing(weapon_class);
      const std::int32_t rate =
          rules::anim_rate(r, f.attack_speed_bonus, f.weapon_speed, f.attack_rate - chill);
      if (sound_queue != nullptr)
        sound_queue->add(hero.source_key(), swing.sound,
                         tick + static_cast<std::uint32_t>((swing.frames * 256 + 128) / rate) * 40,
                         x, y, 0, 0);
    }
  } else if (m == 10 && n1 != 0) {
    std::span<const SkillSequenceFrame> seq;
    if (skill != nullptr && skill->seqtrans == "SC") seq = hero_sequence();
    d = std::int64_t{seq.empty() ? rules::frames_before(n1, r, f.cast_speed_bonus)
                                 : rules::frames_to_reach(static_cast<std::int32_t>(seq.size()), r,
                                                          f.cast_speed_bonus)} *
        40;
    hero.sequence = seq;
    hero.loop = 0;
    hero.frame_length = static_cast<std::uint32_t>(
        std::max(1, 10240 / std::max(1, rules::capped_rate(r, f.cast_speed_bonus))));
  } else if (m == 4 && n1 != 0) {
    d = hit_recovery_time(rec, f.hit_recovery_bonus);
  } else if (m == 9 && n1 != 0) {
    const bool holy = find_hero_timed_skill("holyshield") != nullptr;
    d = std::int64_t{rules::frames_at_half_or_full_rate(n1, r, f.block_speed_bonus, holy)} * 40;
  } else {
    d = std::int64_t{n} * (10240 / s);
  }
  const auto duration = static_cast<std::uint32_t>(d);

  hero.speed_factor =
      duration != 0 ? static_cast<float>(10240 / s * n) / static_cast<float>(duration) : 1.0f;
  hero.action_time =
      attack_action
          ? *attack_action
          : static_cast<std::int32_t>(static_cast<float>(action_time(rec)) / hero.speed_factor);

  if (m == 10 && n1 != 0 && rec.action_frame >= 0) {
    std::span<const SkillSequenceFrame> seq;
    const rules::Skill* again = hero_skill();
    if (again != nullptr && again->seqtrans == "SC") seq = hero_sequence();
    std::int32_t count = rec.action_frame;
    for (std::size_t i = 0; i < seq.size(); ++i)
      if (seq[i].event == 1) {
        count = static_cast<std::int32_t>(i);
        break;
      }
    hero.action_time = rules::frames_at_rate(count, r, f.cast_speed_bonus) * 40;
    hero.mode_end = tick + duration;
  } else {
    hero.mode_end = m == 17 ? 0 : tick + duration;
    if (m == 0 || m == 4) {
      hero_hurt_sounds(tick);
      hero.last_hit_class = 0;
    } else if (m == 9) {
      if (sound_queue != nullptr)
        sound_queue->add_at(rules::hit_class_sound(hero.blocked_hit_class), tick, x, y, 0);
    } else if (m == 12) {
      if (sound_queue != nullptr)
        sound_queue->add_at(255, tick + (hero.character.hero_class == 6 ? 160 : 0), x, y, 0);
    }
  }

  if (skill == nullptr || !start_sound_mode(m) || sound_queue == nullptr) return;
  const rules::WeaponSwing swing = rules::weapon_swing(weapon_class);
  const std::int32_t rate = attack_mode(m) ? rules::anim_rate(r, f.attack_speed_bonus,
                                                              f.weapon_speed, f.attack_rate - chill)
                                           : r;
  const std::int32_t t = (swing.frames * 256 + 128) / std::max(rate, 1);
  const std::uint32_t start =
      skill->stsounddelay ? tick + static_cast<std::uint32_t>(std::max(t - 3, 0)) * 40 : tick;
  const bool item = is_pending_item_skill(skill->id);
  const bool item_sound = item && skill->item_cast_sound > 0;
  sound_queue->add(hero.source_key(), item_sound ? skill->item_cast_sound : skill->stsound, start,
                   x, y, 0, 0);
  if (skill->weaponsnd)
    sound_queue->add(hero.source_key(), swing.sound, tick + static_cast<std::uint32_t>(t) * 40, x,
                     y, 0, 0);
  const std::int32_t k = hero.character.hero_class;
  if (!item_sound && k >= 0 && k <= 6 &&
      skill->charclass == kClassTokens[static_cast<std::size_t>(k)])
    sound_queue->add(hero.source_key(), skill->stsoundclass, start, x, y, 0, 0);
  add_cast_overlay(*skill, item, hero.overlays, tick);
  if (skill->cltstfunc == 15) show_charge_overlay(*skill, tick);
}

}  // namespace krv::game
