// The pieces of one fight tick that work on its target list, and a digest of the fight's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/fight/fight.hpp"

namespace krv::game {

// A find bonus a monster's think left on the hero's entry lasts 69,120,000 ms; 0 leaves the
// hero's bonus as it is.
void grant_find_bonus(Fight& fight, Fight::Hero& hero, const Foe& entry, std::uint32_t tick);

// Appends one entry per monster, in monster order, when some monster fights monsters (a side or
// forced-target word not 0) or, with_missiles, when a monster's live missile may hit monsters.
void add_monster_foes(Fight& fight, std::vector<Foe>& foes, std::uint32_t tick, bool with_missiles);

// The hits queued on the monster entries from index n on go to their monsters (entry n + i
// belongs to monster i).
void apply_monster_foe_hits(Fight& fight, std::size_t n, std::vector<Foe>& foes,
                            std::uint32_t tick);

// Points the companion entries at the start of the span at the pets they stand for, found by
// unit id; an entry whose pet is gone loses its generator and its alive flag.
void relink_pet_foes(std::span<Foe> foes, std::vector<Fight::Hero::Pet>& pets);

// A 64-bit FNV-1a digest of what a tick changes: the generators, the ids, every monster, hero,
// mercenary, pet and missile, and the sound queue, in list order.
std::uint64_t fight_digest(const Fight& fight);

}  // namespace krv::game
