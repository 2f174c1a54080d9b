// The hero's look and animation records, its action time, and skill overlays.
#include <algorithm>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/sound_queue.hpp"
#include "game/monsters/unit_overlays.hpp"

namespace krv::game {

namespace {

// Modes whose action time the mode start stores.
bool stored_action_time(std::int32_t mode) {
  return mode == 7 || mode == 12 || mode == 13 || mode == 15 || mode == 16 || mode == 18;
}

const OverlayRow* overlay_row(const GameData& game, std::int32_t index) {
  if (index <= 0 || static_cast<std::size_t>(index) >= game.overlay_rows.size()) return nullptr;
  return game.overlay_rows[static_cast<std::size_t>(index)];
}

}  // namespace

std::span<const std::uint8_t, 16> Fight::hero_appearance() const {
  if (current_hero->own_look_set != 0) return current_hero->own_look;
  const auto k = static_cast<std::size_t>(std::clamp(current_hero->character.hero_class, 0, 6));
  return std::span<const std::uint8_t, 16>(game->start_look[k].data(), 16);
}

const CofInfo& Fight::hero_anim(std::int32_t mode) const {
  return game->char_cof(std::max(current_hero->character.hero_class, 0), mode,
                        hero_appearance().data());
}

std::int32_t Fight::hero_action_time() const {
  if (stored_action_time(current_hero->mode)) return current_hero->action_time;
  const auto t = static_cast<float>(action_time(hero_anim(current_hero->mode)));
  return static_cast<std::int32_t>(t / current_hero->speed_factor);
}

void Fight::add_cast_overlay(const rules::Skill& skill, bool from_item,
                             std::vector<rules::RunningOverlay>& overlays, std::uint32_t tick) {
  const std::int32_t a = game->overlay_index(skill.item_cast_overlay);
  const std::int32_t c = game->overlay_index(skill.castoverlay);
  const std::int32_t overlay = from_item && a > 0 ? a : c;
  const OverlayRow* row = overlay_row(*game, overlay);
  if (row == nullptr) return;
  if (rules::overlay_not_running(overlay, overlays, tick, row->anim_rate, row->frames))
    rules::add_overlay(overlays, overlay, tick);
}

void Fight::show_charge_overlay(const rules::Skill& skill, std::uint32_t tick) {
  Hero& hero = *current_hero;
  const std::uint32_t next = hero.charge_overlay_tick;
  if (tick >= next) {
    const std::int32_t p = game->overlay_index(skill.prgoverlay);
    if (overlay_row(*game, p) != nullptr) rules::add_overlay(hero.overlays, p, tick);
    if (skill.prgsound > 0 && sound_queue != nullptr)
      sound_queue->add_at(skill.prgsound, tick, from_subtile_fixed(hero.motion.x),
                          from_subtile_fixed(hero.motion.y), 0);
    hero.charge_overlay_tick = tick + 840;
    return;
  }
  hero.charge_overlay_tick = tick + 280;
  if (hero.sequence.empty()) return;
  // Back to the ninth frame, keeping the fraction of the current one.
  const std::uint64_t f = std::max<std::uint32_t>(1, hero.frame_length);
  const std::uint64_t e = tick - std::min(hero.sequence_start, tick);
  const std::uint64_t q = ((e * 256) / f) % 256;
  const std::uint64_t b = ((q + 2048) * f) >> 8;
  hero.sequence_start = tick - static_cast<std::uint32_t>(std::min<std::uint64_t>(b, tick));
}

}  // namespace krv::game
