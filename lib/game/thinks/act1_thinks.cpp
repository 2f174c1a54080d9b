// The thinks of the act 1 AIs; each answers the empty Think until its rules
// are built.
#include "game/thinks/act1_thinks.hpp"

namespace krv::rules {

Think skeleton_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think zombie_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think bighead_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think blood_hawk_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think brute_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think wraith_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think corrupt_rogue_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think quill_rat_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think corrupt_archer_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think corrupt_lancer_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think skeleton_bow_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think fallen_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think fallen_shaman_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think foul_crow_nest_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think dodov_aviro_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think skeleton_mage_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think gargoyle_trap_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think arach_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think vampire_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think fetish_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think razozide_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think smith_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think duzezave_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think elemental_beast_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think flying_scimitar_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think town_rogue_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think good_npc_ranged_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think quill_mother_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
