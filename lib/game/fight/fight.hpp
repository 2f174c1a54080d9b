// The headless simulation of one game and the player characters inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The monster record first: its rank names are scoped, the item quality names are not, and the
// other order trips the shadowing warning.
#include "game/monsters/monster.hpp"

#include "game/data/calc.hpp"
#include "game/data/rng.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/missile.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/hirelings.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct GameData;
struct Level;
struct Loot;
struct SoundQueue;

struct Fight {
  // One aura acting at a place: its skill row, its level and its own formula environment.
  struct AuraOn {
    const rules::Skill* skill = nullptr;
    std::int32_t level = 0;
    rules::CalcEnv env;
  };

  // One player character: what the item, loot and equipment rules read or write.
  struct Hero {
    std::int32_t class_index = 0;
    CharacterRecord character;
    HeroStatRecord stats{};
    HirelingState hireling;
    std::vector<Item> items;
    std::optional<Item> cursor;
    // Only the position (16.16 fixed-point sub-tiles) is the hero's own so far.
    Motion motion;
    // Monster index of the hero's target; -1 none.
    std::int32_t target_index = -1;
    // What the hero's hits take off a monster's fire, lightning, cold and poison resistance.
    std::array<std::int32_t, 4> enemy_resist_reductions{};
  };

  // The current hero's formula environment.
  rules::CalcEnv calc_env() const;
  // The auras acting on the monster, and at a point (tiles).
  std::vector<AuraOn> auras_at_monster(const Monster& monster) const;
  std::vector<AuraOn> auras_near(float x, float y) const;
  // A monster's death: credit, experience, loot and what follows.
  void kill_monster(std::size_t monster, std::uint32_t tick, bool credit);
  // The monster indexes the hero may pick as its next target.
  std::vector<std::uint32_t> hero_target_candidates() const;

  // Whether a skill with the target flag word may touch the monster from (x, y) tiles.
  bool may_target(std::int32_t flags, const Monster& monster, float x, float y,
                  bool friendly) const;
  bool skill_may_target(const rules::Skill& row, const Monster& monster, float x, float y,
                        bool friendly) const;
  // The same for a player-side unit at (ux, uy) seen from (ax, ay).
  bool may_target_spot(std::int32_t flags, float ux, float uy, bool corpse, bool friendly,
                       float ax, float ay) const;
  // True unless the word asks for sight (0x200) and walls of the current level cut the line.
  bool target_in_sight(std::int32_t flags, float ax, float ay, float bx, float by) const;

  // One formula of the row at the level with the current hero's environment.
  std::int32_t calc_skill(const rules::Skill& row, const rules::CalcProgram& formula,
                          std::int32_t level) const;
  // A monster's defence as its curse, states, extra slot and (with_auras) the auras leave it;
  // tick 0 counts every slot, another tick only the running ones.
  rules::DefenseValues monster_stats(std::size_t monster, bool with_auras, std::uint32_t tick) const;
  // The row's six aura stat lines at the level on the values; resistance cuts on a base of 100
  // or more count a fifth. Without an environment the current hero's is used.
  void apply_aura_stats(const rules::Skill& row, std::int32_t level, rules::DefenseValues& values,
                        const std::array<std::int32_t, 6>& base_resistances,
                        const rules::CalcEnv* env) const;
  // monster_stats with auras as the defender of a hit.
  rules::DefenseValues monster_stats_for_hit(std::size_t monster) const;
  // {chill frames, special length} of a cold hit; raises the hit's cold length to the special.
  std::pair<std::int32_t, std::int32_t> monster_cold_length(std::size_t monster,
                                                            const rules::DefenseValues& values,
                                                            rules::HitResult& hit,
                                                            std::int32_t length) const;
  // Chills the monster for the frames; answers its second cold end tick, or frames when 0 or less.
  std::int32_t chill_monster(std::size_t monster, const std::int32_t& frames, std::uint32_t tick);
  // The current hero's fire, lightning, cold and poison reductions; zeros without a hero.
  std::array<std::int32_t, 4> hero_resist_reductions() const;
  // value x the strongest "concentration" aura's stat-25 line / 8; 0 without one.
  std::int32_t concentration_bonus(float x, float y, std::int32_t value) const;
  // A missile's element damage on the monster, rolled on its own generator.
  void missile_element_hit(std::size_t monster, const rules::SkillDamage& damage,
                           std::uint32_t tick, Missile& missile);
  void element_hit(std::size_t monster, const rules::SkillDamage& damage, std::uint32_t tick,
                   bool interrupt);
  // Element damage (1/256) of type 0..4 after resistance, gathered in whole points.
  void apply_element_damage(std::size_t monster, std::int32_t type, std::int32_t amount,
                            std::uint32_t tick, bool interrupt);
  // The hero's next target among the candidates, turning toward it.
  void hero_pick_target();

  // The per-tick pass over every monster's states and the totals they give.
  void monster_states(std::uint32_t tick);

  const GameData* game = nullptr;
  // The slot that holds the current level; a null slot or a null level: none.
  Level** level_holder = nullptr;
  rules::Rng* rng = nullptr;
  Loot* loot = nullptr;
  SoundQueue* sound_queue = nullptr;
  std::vector<Monster> monsters;  // index = monster index
  std::vector<Hero*> heroes;
  Hero* current_hero = nullptr;
  std::int32_t difficulty = 0;  // 0..2
};

}  // namespace krv::game
