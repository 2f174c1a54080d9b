// The five AI hook tables, searched in order by exact name.
#include <array>

#include "game/thinks/act1_act2_hooks.hpp"
#include "game/thinks/act3_hooks.hpp"
#include "game/thinks/act4_hooks.hpp"
#include "game/thinks/act5_hooks.hpp"
#include "game/thinks/crab_hooks.hpp"
#include "game/thinks/hook_only_hooks.hpp"
#include "game/thinks/hook_tables.hpp"

namespace krv::rules {

namespace {

constexpr std::array<AiHooks, 8> kHooks1 = {{
    {"Fallen", false, false, nullptr, nullptr, nullptr, fallen_think_inputs, nullptr, nullptr},
    {"FallenShaman", false, false, nullptr, nullptr, nullptr, fallen_shaman_think_inputs, nullptr,
     nullptr},
    {"FoulCrowNest", false, false, nullptr, nullptr, nullptr, start_frame_think_inputs, nullptr,
     nullptr},
    {"DodovAviro", false, false, nullptr, nullptr, nullptr, dodov_aviro_think_inputs, nullptr,
     nullptr},
    {"GargoyleTrap", false, false, nullptr, nullptr, nullptr, start_frame_think_inputs, nullptr,
     gargoyle_trap_after_execute},
    {"Fetish", false, false, nullptr, nullptr, nullptr, fetish_think_inputs, nullptr, nullptr},
    {"Duzezave", false, false, nullptr, nullptr, nullptr, nullptr, duzezave_execute, nullptr},
    {"GoodNpcRanged", true, false, good_npc_ranged_after_target, nullptr, nullptr, nullptr, nullptr,
     nullptr},
}};

constexpr std::array<AiHooks, 8> kHooks2 = {{
    {"SandLeaper", false, false, nullptr, nullptr, nullptr, sand_leaper_think_inputs, nullptr,
     nullptr},
    {"ClawViper", false, false, nullptr, nullptr, nullptr, claw_viper_think_inputs, nullptr,
     nullptr},
    {"PantherWoman", false, false, nullptr, nullptr, nullptr, panther_think_inputs, nullptr,
     nullptr},
    {"PantherJavelin", false, false, nullptr, nullptr, nullptr, panther_think_inputs, nullptr,
     nullptr},
    {"SandRaider", false, false, nullptr, nullptr, nullptr, sand_raider_think_inputs, nullptr,
     nullptr},
    {"GreaterMummy", false, false, nullptr, nullptr, nullptr, greater_mummy_think_inputs, nullptr,
     nullptr},
    {"Vulture", false, false, nullptr, nullptr, nullptr, vulture_think_inputs, nullptr, nullptr},
    {"SandMaggotQueen", false, false, sand_maggot_queen_after_target, nullptr, nullptr, nullptr,
     nullptr, nullptr},
}};

constexpr std::array<AiHooks, 10> kHooks3 = {{
    {"ThornHulk", false, false, nullptr, nullptr, nullptr, thorn_hulk_think_inputs, nullptr,
     nullptr},
    {"Tentacle", true, false, nullptr, nullptr, nullptr, tentacle_think_inputs, nullptr, nullptr},
    {"FetishShaman", false, false, nullptr, nullptr, nullptr, fetish_shaman_think_inputs, nullptr,
     nullptr},
    {"FrogDemon", false, true, nullptr, nullptr, nullptr, frog_demon_think_inputs, nullptr,
     nullptr},
    {"VessoranZealot", false, false, nullptr, nullptr, nullptr, vessoran_zealot_think_inputs,
     nullptr, nullptr},
    {"VessoranPriest", false, false, nullptr, nullptr, nullptr, vessoran_priest_think_inputs,
     nullptr, skill_point_after_execute},
    {"HighPriest", false, false, nullptr, nullptr, nullptr, high_priest_think_inputs, nullptr,
     skill_point_after_execute},
    {"WillOWisp", false, false, nullptr, nullptr, nullptr, will_o_wisp_think_inputs, nullptr,
     nullptr},
    {"TentacleHead", true, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"DarkWanderer", false, false, nullptr, nullptr, dark_wanderer_think, nullptr, nullptr,
     nullptr},
}};

constexpr std::array<AiHooks, 9> kHooks4 = {{
    {"VileMother", false, false, nullptr, nullptr, nullptr, vile_mother_think_inputs, nullptr,
     nullptr},
    {"FingerMage", false, false, nullptr, nullptr, nullptr, finger_mage_think_inputs, nullptr,
     nullptr},
    {"Regurgitator", false, false, nullptr, nullptr, nullptr, regurgitator_think_inputs, nullptr,
     nullptr},
    {"AbyssKnight", false, false, nullptr, nullptr, nullptr, abyss_knight_think_inputs,
     abyss_knight_execute, nullptr},
    {"OblivionKnight", false, false, nullptr, nullptr, nullptr, oblivion_knight_think_inputs,
     nullptr, nullptr},
    {"Korvan", false, false, korvan_after_target, nullptr, nullptr, korvan_think_inputs, nullptr,
     nullptr},
    {"RovoCrab", false, false, rovo_crab_after_target, nullptr, nullptr, rovo_crab_think_inputs,
     nullptr, skill_point_after_execute},
    {"RovoCrabClone", false, false, rovo_crab_after_target, nullptr, nullptr,
     rovo_crab_clone_think_inputs, nullptr, skill_point_after_execute},
    {"UberRozir", false, false, nullptr, nullptr, nullptr, uber_rozir_think_inputs, nullptr,
     nullptr},
}};

constexpr std::array<AiHooks, 24> kHooks5 = {{
    {"SiegeBeast", false, false, nullptr, nullptr, nullptr, siege_beast_think_inputs, nullptr,
     nullptr},
    {"Minion", false, false, minion_after_target, nullptr, nullptr, minion_think_inputs, nullptr,
     nullptr},
    {"Succubus", false, false, nullptr, nullptr, nullptr, succubus_think_inputs, nullptr, nullptr},
    {"SuccubusWitch", false, false, nullptr, nullptr, nullptr, succubus_think_inputs, nullptr,
     nullptr},
    {"Overseer", false, false, nullptr, nullptr, nullptr, overseer_attacker_inputs, nullptr,
     nullptr},
    {"MinionSpawner", false, false, nullptr, nullptr, nullptr, minion_spawner_think_inputs, nullptr,
     nullptr},
    {"SiegeTower", false, false, nullptr, nullptr, nullptr, siege_tower_think_inputs, nullptr,
     nullptr},
    {"Imp", false, false, nullptr, nullptr, nullptr, imp_think_inputs, nullptr, imp_after_execute},
    {"PutridDefiler", false, false, nullptr, nullptr, nullptr, putrid_defiler_think_inputs, nullptr,
     putrid_defiler_after_execute},
    {"RovoTentacle", false, false, nullptr, nullptr, nullptr, rovo_tentacle_think_inputs, nullptr,
     nullptr},
    {"RovoTaunt", false, false, nullptr, nullptr, nullptr, rovo_taunt_think_inputs, nullptr,
     nullptr},
    {"Ancient", true, false, nullptr, nullptr, nullptr, ancient_think_inputs, nullptr, nullptr},
    {"Riderevaz", true, false, nullptr, nullptr, nullptr, riderevaz_think_inputs, nullptr,
     skill_point_after_execute},
    {"ClawViperEx", false, false, nullptr, nullptr, nullptr, claw_viper_think_inputs, nullptr,
     nullptr},
    {"Sarcophagus", false, false, nullptr, nullptr, nullptr, start_frame_think_inputs, nullptr,
     nullptr},
    {"Trap-RightArrow", false, false, nullptr, nullptr, nullptr, right_arrow_trap_think_inputs,
     nullptr, nullptr},
    {"Trap-LeftArrow", false, false, nullptr, nullptr, nullptr, left_arrow_trap_think_inputs,
     nullptr, nullptr},
    {"DesertTurret", false, false, nullptr, nullptr, nullptr, turret_think_inputs, nullptr,
     turret_after_execute},
    {"NpcBarb", true, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"HellMeteor", false, false, nullptr, nullptr, nullptr, nullptr, nullptr, turret_after_execute},
    {"CatapultSpotter", false, false, nullptr, nullptr, nullptr, nullptr, catapult_spotter_execute,
     nullptr},
    {"Wussie", false, false, nullptr, wussie_decide, nullptr, nullptr, nullptr, nullptr},
    {"RovoThrone", false, false, nullptr, rovo_throne_decide, nullptr, nullptr, nullptr, nullptr},
    {"RovoToStairs", false, false, nullptr, rovo_to_stairs_decide, nullptr, nullptr, nullptr,
     nullptr},
}};

}  // namespace

std::span<const AiHooks> hook_table(std::int32_t table) {
  switch (table) {
    case 1:
      return kHooks1;
    case 2:
      return kHooks2;
    case 3:
      return kHooks3;
    case 4:
      return kHooks4;
    case 5:
      return kHooks5;
    default:
      return {};
  }
}

}  // namespace krv::rules
