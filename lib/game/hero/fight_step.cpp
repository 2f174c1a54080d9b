// One tick of the whole fight, in the game's fixed order, so that every generator is drawn in
// that order.
#include "game/hero/fight_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "common/log/log.hpp"
#include "game/companions/pet_time.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/loot.hpp"
#include "game/hero/missile_flight.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/sound_queue.hpp"
#include "game/monsters/special_actions.hpp"
#include "game/thinks/monster_frame.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kFindBonusMs = 69'120'000u;
constexpr std::uint64_t kMissileKind = 3;  // unit reference kind index of a missile

std::uint64_t missile_source(std::uint32_t id) {
  return id == 0 ? 0 : unit_ref(static_cast<std::int32_t>(kMissileKind), id);
}

void queue_sound(SoundQueue* queue, std::uint32_t tick, std::int32_t sound, float x, float y,
                 std::int32_t value, std::uint64_t source) {
  if (queue == nullptr) return;
  queue->events.push_back(SoundEvent{tick, sound, x, y, value, source, 0});
}

// The step's record of one hero: its entry, its first pet entry and how many pet entries it got.
struct HeroRecord {
  Fight::Hero* hero = nullptr;
  std::uint64_t hero_index = 0;
  std::uint64_t first_pet = 0;
  std::uint64_t pet_count = 0;
};

// What the step remembers of a missile before the missiles fly.
struct MissileShot {
  std::uint32_t id = 0;
  std::uint32_t end_tick = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t hit_sound = 0;
};

// Entry n + i belongs to monster i: after the fight's vector may have moved, point the entries
// at it again; an entry past the vector's end stands for nobody.
void repoint_monster_foes(Fight& fight, std::vector<Foe>& foes, std::size_t n) {
  for (std::size_t j = n; j < foes.size(); ++j) {
    const std::size_t i = j - n;
    Monster* m = i < fight.monsters.size() ? &fight.monsters[i] : nullptr;
    foes[j].monster = m;
    foes[j].rng = m != nullptr ? &m->rng : nullptr;
  }
}

// The name an event line gives a monster: its row's text.
std::string monster_name(const GameData& game, const Monster& m) {
  if (m.class_id < 0 || static_cast<std::size_t>(m.class_id) >= game.mon_stats.size()) return {};
  return display_text(game, game.mon_stats[static_cast<std::size_t>(m.class_id)].name_str);
}

bool missile_fights_monsters(const Missile& m) {
  return m.shooter_id >= 0 && !m.hero_side &&
         ((m.row != nullptr && m.row->collide_friend) || m.shooter_side != 0);
}

bool pet_standing(const Fight::Hero::Pet& pet) {
  return pet.monster.life > 0 && !pet.monster.removed;
}

// The hits, drains, poison and push of a pet entry, each list from its stored count on.
void apply_pet_entry(Fight& fight, Fight::Hero::Pet& pet, Foe& entry, std::size_t hits_from,
                     std::size_t blows_from, std::uint32_t tick) {
  for (std::size_t k = hits_from; k < entry.queued_hits.size(); ++k) {
    const rules::QueuedHit& q = entry.queued_hits[k];
    fight.hit_pet(pet.monster, q.damage, tick, q.kind, q.pending_effects, q.fraction);
  }
  for (std::size_t k = blows_from; k < entry.crushing_blows.size(); ++k) {
    fight.drain_pet_life(pet, entry.crushing_blows[k], entry.fighter.damage_reduction_percent,
                         tick);
  }
  fight.poison_pet(pet, entry, tick);
  if (entry.knock_back_from && pet_standing(pet)) {
    fight.knock_back(pet.monster, entry.knock_back_from->x, entry.knock_back_from->y, tick);
  }
}

}  // namespace

bool Fight::near_hero(float x, float y) const {
  for (const Hero* hero : heroes) {
    if (hero == nullptr) continue;
    const float hx = from_subtile_fixed(hero->motion.x);
    const float hy = from_subtile_fixed(hero->motion.y);
    if (std::fabs(x - hx) < 30.0f && std::fabs(y - hy) < 30.0f) return true;
  }
  return false;
}

void grant_find_bonus(Fight& fight, Fight::Hero& hero, const Foe& entry, std::uint32_t tick) {
  if (entry.find_bonus == 0) return;
  hero.find_bonus = entry.find_bonus;
  hero.find_bonus_end = tick + kFindBonusMs;
  // The loot always looks at the current hero's bonus.
  if (&hero == fight.current_hero && fight.loot != nullptr) {
    fight.loot->timed_magic_find = hero.find_bonus;
    fight.loot->timed_magic_find_end = hero.find_bonus_end;
  }
}

void add_monster_foes(Fight& fight, std::vector<Foe>& foes, std::uint32_t tick,
                      bool with_missiles) {
  bool wanted = with_missiles &&
                std::any_of(fight.missiles.begin(), fight.missiles.end(), missile_fights_monsters);
  if (!wanted) {
    wanted = std::any_of(fight.monsters.begin(), fight.monsters.end(),
                         [](const Monster& m) { return m.side != 0 || m.assist_state != 0; });
  }
  if (!wanted) return;
  foes.reserve(foes.size() + fight.monsters.size());
  for (Monster& m : fight.monsters) foes.push_back(fight.monster_foe(m, tick));
}

void apply_monster_foe_hits(Fight& fight, std::size_t n, std::vector<Foe>& foes,
                            std::uint32_t tick) {
  for (std::size_t j = n; j < foes.size(); ++j) {
    const Monster* before = fight.monsters.data();
    fight.apply_foe_hits_to_monster(j - n, foes[j], tick, false);
    // A death may add monsters and move the vector the entries point into.
    if (fight.monsters.data() != before) repoint_monster_foes(fight, foes, n);
  }
}

void relink_pet_foes(std::span<Foe> foes, std::vector<Fight::Hero::Pet>& pets) {
  for (Foe& entry : foes) {
    if (!entry.pet) break;
    const auto found = std::find_if(pets.begin(), pets.end(), [&](const Fight::Hero::Pet& p) {
      return p.monster.id == entry.foe_id;
    });
    if (found == pets.end()) {
      entry.rng = nullptr;
      entry.alive = false;
      entry.monster = nullptr;
      continue;
    }
    entry.rng = &found->monster.rng;
    // An entry that names its pet follows it to where the pet vector put it.
    if (entry.monster != nullptr) entry.monster = &found->monster;
  }
}

void Fight::step(bool fighting, std::uint32_t tick, float dt, const Crowd& crowd) {
  // Without a current hero, or a fight without heroes, there is nobody to act for.
  if (current_hero == nullptr) return;
  if (fighting && (heroes.empty() || heroes.front() == nullptr)) return;
  Hero* const first_current = current_hero;

  // Timers, and the town rule for the current hero's periodic skills.
  if (tick >= current_hero->curse.end_tick) current_hero->curse = SkillEffect{-1, 0, 0, -1};
  expire_hero_timers(tick, *current_hero);
  for (Hero* h : heroes) {
    if (h != nullptr) expire_hero_timers(tick, *h);
  }
  if (const Level* here = level(); here != nullptr && rules::is_town_level(here->id)) {
    expire_town_area_skills(tick);
  }

  if (fighting && game != nullptr) {
    Level* const lvl = level();
    // Rooms, then the hero side of the target list: heroes and mercenaries, then every pet.
    update_rooms();
    std::vector<HeroRecord> table;
    std::vector<Foe> foes;
    for (Hero* h : heroes) {
      if (h == nullptr) continue;
      set_current_hero(*h);
      table.push_back({h, foes.size(), 0, 0});
      foes.push_back(hero_foe(tick));
      foes.push_back(merc_foe(tick));
    }
    for (HeroRecord& r : table) {
      set_current_hero(*r.hero);
      r.first_pet = foes.size();
      for (Hero::Pet& pet : r.hero->pets) {
        Foe entry;
        pet_foe(entry, pet);
        // The step's own mark of a companion entry: later passes walk the entries by it.
        entry.pet = true;
        foes.push_back(std::move(entry));
      }
      r.pet_count = foes.size() - r.first_pet;
      const bool mark = act3_quest_mark();
      for (std::size_t j = r.first_pet; j < foes.size(); ++j) foes[j].act3_quest_mark = mark;
    }
    // Monster auras; the hero side ends here.
    monster_auras(foes, tick);
    const std::size_t n = foes.size();
    add_monster_foes(*this, foes, tick, false);

    // The monsters near a hero act.
    const std::int32_t players = player_count();
    Spawning::LevelState* level_state = lvl != nullptr ? &spawning.state_of(*lvl) : nullptr;
    RoomMemory* memory = lvl != nullptr ? &level_memory[LevelKey::of(*lvl)] : nullptr;
    set_current_hero(*table.front().hero);
    std::vector<Monster> new_monsters;
    for (std::size_t i = 0; lvl != nullptr && rng != nullptr && i < monsters.size(); ++i) {
      if (!near_hero(from_subtile_fixed(monsters[i].motion.x),
                     from_subtile_fixed(monsters[i].motion.y))) {
        continue;
      }
      const std::size_t before = missiles.size();
      const bool credit_kill =
          monster_update(*game, *lvl, monsters[i], foes, *rng, tick, dt, crowd, missiles, monsters,
                         &new_monsters, memory, nullptr, level_state, players, &spawning);
      init_missiles_from(before);
      if (credit_kill) {
        kill_monster(i, tick, true);
        repoint_monster_foes(*this, foes, n);
      }
    }

    // Hits on monster entries, and find bonuses left on hero entries.
    apply_monster_foe_hits(*this, n, foes, tick);
    for (const HeroRecord& r : table) grant_find_bonus(*this, *r.hero, foes[r.hero_index], tick);

    // What impregnated monsters leave behind.
    for (std::size_t i = 0; lvl != nullptr && i < monsters.size(); ++i) {
      Monster& dead = monsters[i];
      if (!((dead.life < 1 || dead.removed) && dead.impregnated)) continue;
      dead.impregnated = false;
      const auto skill_at = game->skills.name_index.find("Impregnate");
      if (skill_at == game->skills.name_index.end()) continue;
      const rules::Skill* row = game->skills.get(skill_at->second);
      if (row == nullptr) continue;
      const auto named = game->mon_stats_ids.find(row->summon);
      // An unknown name falls back on the first class.
      const std::int32_t named_class = named != game->mon_stats_ids.end() ? named->second : 0;
      const std::int32_t cls = level_monster_variant(*game, *lvl, named_class);
      const float dx = from_subtile_fixed(dead.motion.x);
      const float dy = from_subtile_fixed(dead.motion.y);
      const std::int32_t room = room_index_at(*lvl, dx, dy);
      const std::int32_t sx = dead.motion.x >> 16;
      const std::int32_t sy = dead.motion.y >> 16;
      SubtilePoint spot{};
      if (!random_spot_in_room(*game, *lvl, crowd, level_state, cls, sx, sy, -1, room, spot) &&
          !random_spot_in_room(*game, *lvl, crowd, level_state, cls, sx, sy, 4, room, spot)) {
        continue;
      }
      if (rng == nullptr) continue;
      const std::uint32_t draw = spawning.rng.next();
      SpawnList* list =
          lvl->id >= 0 && static_cast<std::size_t>(lvl->id) < spawning.spawn_lists.size()
              ? &spawning.spawn_lists[static_cast<std::size_t>(lvl->id)]
              : nullptr;
      std::optional<Monster> made =
          make_monster(*game, cls, (static_cast<float>(spot.x) + 0.5f) / 5.0f,
                       (static_cast<float>(spot.y) + 0.5f) / 5.0f, *rng, dead.difficulty, true,
                       players, lvl->id, rules::Rng(draw, rules::Rng::kSeedHigh), list);
      if (!made) continue;
      set_mode(*game, *made, row->summode.empty() ? std::string_view("NU") : row->summode, tick);
      log_info("a painworm comes out of {}", monster_name(*game, dead));
      new_monsters.push_back(std::move(*made));
    }

    // The tick's new monsters join, deaths and life changes, and this tick's aura marks restart.
    foes.resize(n);
    std::vector<std::int32_t> added_ids;
    for (Monster& m : new_monsters) {
      if (m.leader >= 0 && static_cast<std::size_t>(m.leader) < added_ids.size()) {
        m.group_id = added_ids[static_cast<std::size_t>(m.leader)];
      }
      add_monster_copy(std::move(m));
      added_ids.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(next_unit_id) - 1u));
    }
    monster_deaths(foes, tick);
    monster_life_tick(tick, dt);
    for (Monster& m : monsters) {
      m.in_hero_aura = false;
      m.resist_reductions = {};
    }

    // Each hero's own pass: curse, states, armours, areas, auras, pets and channelling.
    std::vector<std::uint64_t> hit_counts(n, 0);
    std::vector<std::uint64_t> blow_counts(n, 0);
    for (HeroRecord& r : table) {
      Hero& h = *r.hero;
      set_current_hero(h);
      if (tick >= h.curse.end_tick) h.curse = SkillEffect{-1, 0, 0, -1};
      monster_states(tick);
      hero_shiver_armor(foes[r.hero_index], tick);
      if (h.mercenary) merc_frozen_armor(foes[r.hero_index + 1], tick);
      hero_area_skills(tick);
      merc_aura_tick(tick);
      for (Monster& m : monsters) {
        if (m.in_hero_aura) continue;
        m.in_hero_aura = m.life > 0 && !m.removed && in_hero_aura(m);
      }
      for (std::size_t i = 0; i < monsters.size(); ++i) {
        Monster& m = monsters[i];
        if (m.life <= 0 || m.removed) continue;
        if (!(m.in_hero_aura || m.curse_skill >= 0 || !m.states.empty() ||
              extra_slot(m, 1).skill >= 0)) {
          continue;
        }
        const std::array<std::int32_t, 6> base = m.defense_values(*game).resist;
        const rules::DefenseValues effective = monster_stats(i, m.side != 2, 0);
        for (std::size_t k = 0; k < 6; ++k) {
          const std::int32_t cut =
              saturate_int32(std::int64_t{effective.resist[k]} - std::int64_t{base[k]});
          m.resist_reductions[k] = std::min(m.resist_reductions[k], cut);
        }
      }
      // The first pet pass.
      const std::size_t count = std::min<std::size_t>(r.pet_count, h.pets.size());
      for (std::size_t i = 0; i < count; ++i) {
        Hero::Pet& pet = h.pets[i];
        const std::size_t j = r.first_pet + i;
        Foe& entry = foes[j];
        apply_pet_entry(*this, pet, entry, 0, 0, tick);
        pet_melee_events(pet, entry, tick);
        const SkillEffect curse = queued_skill_effect(entry.queued_curse(), tick, 0);
        if (curse.skill >= 0 && pet_standing(pet)) {
          pet.effect = curse;
          pet_stats_rebuild(pet);
        }
        if (entry.overlay >= 0) Monster::add_overlay(pet.monster.overlays, entry.overlay, tick);
        hit_counts[j] = entry.queued_hits.size();
        blow_counts[j] = entry.crushing_blows.size();
        entry.poison_amount = 0;
        entry.poison_frames = 0;
        entry.knock_back_from.reset();
      }
      pets_turn(tick, dt, crowd, false);
      // Only this hero's entries: a later hero's pets keep theirs.
      relink_pet_foes(std::span<Foe>(foes).subspan(r.first_pet, r.pet_count), h.pets);
      hero_channel_skill(tick);
    }

    // The heroes' missiles, then the sounds and a picture of every missile.
    hero_missiles_frame(tick);
    std::vector<MissileShot> shots;
    shots.reserve(missiles.size());
    for (Missile& m : missiles) {
      if (m.row == nullptr) continue;
      const MissilesRow& row = *m.row;
      if (row.prog_sound > 0) {
        const std::uint64_t elapsed = tick - m.start_tick;
        const std::uint64_t product =
            elapsed * static_cast<std::uint64_t>(static_cast<std::int64_t>(row.anim_speed));
        const auto f = static_cast<std::int32_t>(static_cast<std::uint32_t>(product / 640u));
        const std::int32_t len = row.anim_len < 1 ? 1 : row.anim_len;
        if (f % len == len - 2 && f != m.last_sound_frame) {
          queue_sound(sound_queue, tick, row.prog_sound, m.x, m.y, 0,
                      missile_source(static_cast<std::uint32_t>(m.id)));
          m.last_sound_frame = f;
        }
      }
      if (m.id == 0) {
        ++last_missile_id;
        m.id = static_cast<std::int32_t>(last_missile_id);
        if (row.travel_sound > 0) {
          queue_sound(sound_queue, tick, row.travel_sound, m.x, m.y, m.id,
                      missile_source(last_missile_id));
        }
      }
      shots.push_back({static_cast<std::uint32_t>(m.id), m.end_tick, m.x, m.y, row.hit_sound});
    }

    // The missiles fly and the hits they and the monsters made are settled.
    add_monster_foes(*this, foes, tick, true);
    if (lvl != nullptr && rng != nullptr) update_missiles(*lvl, missiles, foes, *rng, tick, *this);
    if (lvl != nullptr) apply_missile_skill_effects(*game, *lvl, missiles, monsters, tick);
    shooter_mercenary = 0;
    credit_mercenary = 0;
    repoint_monster_foes(*this, foes, n);
    for (Foe& entry : foes) {
      for (std::size_t k = 0; k < entry.attackers.size(); ++k) {
        const std::int32_t index = monster_index(entry.attackers[k]);
        if (index < 0) continue;
        Monster& attacker = monsters[static_cast<std::size_t>(index)];
        attacker.hit_side_effects(entry, 0);
        monster_mod_on_hit(*game, attacker, foes, TileSpot{entry.x, entry.y});
      }
    }
    apply_monster_foe_hits(*this, n, foes, tick);
    foes.resize(n);

    // Chilling armour, hit sounds of vanished missiles, and the added missiles join with ids.
    for (const HeroRecord& r : table) {
      set_current_hero(*r.hero);
      hero_chilling_armor(foes[r.hero_index], tick);
    }
    for (const MissileShot& s : shots) {
      if (!(s.end_tick > tick) || s.hit_sound <= 0) continue;
      const bool gone = std::none_of(missiles.begin(), missiles.end(), [&](const Missile& m) {
        return static_cast<std::uint32_t>(m.id) == s.id;
      });
      if (gone) queue_sound(sound_queue, tick, s.hit_sound, s.x, s.y, 0, missile_source(s.id));
    }
    for (Missile& m : new_missiles) missiles.push_back(std::move(m));
    new_missiles.clear();
    for (Missile& m : missiles) {
      if (m.row == nullptr || m.id != 0) continue;
      ++last_missile_id;
      m.id = static_cast<std::int32_t>(last_missile_id);
      const std::uint64_t source = missile_source(last_missile_id);
      if (m.row->travel_sound > 0) {
        queue_sound(sound_queue, tick, m.row->travel_sound, m.x, m.y, m.id, source);
      }
      if (m.launch_sound > 0) queue_sound(sound_queue, tick, m.launch_sound, m.x, m.y, 0, source);
    }

    // Monster sounds.
    for (Monster& m : monsters) {
      if (near_hero(from_subtile_fixed(m.motion.x), from_subtile_fixed(m.motion.y))) {
        monster_sounds(m, tick);
      } else {
        m.repeat_sound_count = 0;
        m.sound_skill = -1;
      }
    }

    // The hits the hero side took.
    for (const HeroRecord& r : table) {
      Hero& h = *r.hero;
      set_current_hero(h);
      take_hits(std::span<Foe>(foes).subspan(r.hero_index, 2), tick);
      for (std::size_t j = r.first_pet; j < n && foes[j].pet; ++j) {
        Foe& entry = foes[j];
        const auto pet = std::find_if(h.pets.begin(), h.pets.end(), [&](const Hero::Pet& p) {
          return p.monster.id == entry.foe_id;
        });
        if (pet == h.pets.end()) continue;
        apply_pet_entry(*this, *pet, entry, static_cast<std::size_t>(hit_counts[j]),
                        static_cast<std::size_t>(blow_counts[j]), tick);
      }
      pets_life_tick(tick);
    }
    // The working lists go before the corpses rise.
    new_monsters.clear();
    foes.clear();
    table.clear();
    revive_corpses(tick, crowd);
  }

  // Pets and mercenaries.
  for (Hero* h : heroes) {
    if (h == nullptr) continue;
    set_current_hero(*h);
    if (!fighting) {
      // The pets act with the monsters out of sight; the monsters come back whatever happens.
      struct Restore {
        Fight& fight;
        std::vector<Monster> kept;
        ~Restore() { fight.monsters = std::move(kept); }
      } restore{*this, std::move(monsters)};
      monsters.clear();
      pets_turn(tick, dt, crowd, true);
    }
    if (h->mercenary && h->mercenary_row != nullptr) merc_turn(tick, dt, crowd, !fighting);
  }
  // The hero current at the start is current again.
  set_current_hero(*first_current);
}

}  // namespace krv::game
