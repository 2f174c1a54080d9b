// The six think tables, searched in order by exact name.
#include <array>

#include "game/thinks/act1_thinks.hpp"
#include "game/thinks/act2_thinks.hpp"
#include "game/thinks/act3_thinks.hpp"
#include "game/thinks/act4_thinks.hpp"
#include "game/thinks/act5_thinks.hpp"
#include "game/thinks/extra_thinks.hpp"
#include "game/thinks/think_registry.hpp"

namespace krv::rules {

namespace {

constexpr std::array<ThinkEntry, 29> kTable1 = {{
    {"Skeleton", skeleton_think},
    {"Zombie", zombie_think},
    {"Bighead", bighead_think},
    {"BloodHawk", blood_hawk_think},
    {"Brute", brute_think},
    {"Wraith", wraith_think},
    {"Goatman", wraith_think},
    {"CorruptRogue", corrupt_rogue_think},
    {"QuillRat", quill_rat_think},
    {"CorruptArcher", corrupt_archer_think},
    {"CorruptLancer", corrupt_lancer_think},
    {"SkeletonBow", skeleton_bow_think},
    {"Fallen", fallen_think},
    {"FallenShaman", fallen_shaman_think},
    {"FoulCrowNest", foul_crow_nest_think},
    {"DodovAviro", dodov_aviro_think},
    {"SkeletonMage", skeleton_mage_think},
    {"GargoyleTrap", gargoyle_trap_think},
    {"Arach", arach_think},
    {"Vampire", vampire_think},
    {"Fetish", fetish_think},
    {"Razozide", razozide_think},
    {"Smith", smith_think},
    {"Duzezave", duzezave_think},
    {"ElementalBeast", elemental_beast_think},
    {"FlyingScimitar", flying_scimitar_think},
    {"TownRogue", town_rogue_think},
    {"GoodNpcRanged", good_npc_ranged_think},
    {"QuillMother", quill_mother_think},
}};

constexpr std::array<ThinkEntry, 19> kTable2 = {{
    {"Zazera", zazera_think},
    {"Swarm", swarm_think},
    {"PinHead", pin_head_think},
    {"Mummy", mummy_think},
    {"SandLeaper", sand_leaper_think},
    {"ClawViper", claw_viper_think},
    {"PantherWoman", panther_woman_think},
    {"PantherJavelin", panther_javelin_think},
    {"Scarab", scarab_think},
    {"BatDemon", bat_demon_think},
    {"Baboon", baboon_think},
    {"SandRaider", sand_raider_think},
    {"GreaterMummy", greater_mummy_think},
    {"SandMaggot", sand_maggot_think},
    {"Summoner", summoner_think},
    {"Vulture", vulture_think},
    {"SandMaggotQueen", sand_maggot_queen_think},
    {"MaggotEgg", maggot_egg_think},
    {"MaggotLarva", maggot_larva_think},
}};

constexpr std::array<ThinkEntry, 13> kTable3 = {{
    {"Mosquito", mosquito_think},
    {"ThornHulk", thorn_hulk_think},
    {"Tentacle", tentacle_think},
    {"TentacleHead", tentacle_think},
    {"FetishBlowgun", fetish_blowgun_think},
    {"FetishShaman", fetish_shaman_think},
    {"FrogDemon", frog_demon_think},
    {"VessoranZealot", vessoran_zealot_think},
    {"VessoranPriest", vessoran_priest_think},
    {"HighPriest", high_priest_think},
    {"Zerezero", zerezero_think},
    {"WillOWisp", will_o_wisp_think},
    {"Hydra", hydra_think},
}};

constexpr std::array<ThinkEntry, 17> kTable4 = {{
    {"VileMother", vile_mother_think},
    {"VileDog", vile_dog_think},
    {"DoomKnight", doom_knight_think},
    {"AbyssKnight", abyss_knight_think},
    {"OblivionKnight", oblivion_knight_think},
    {"Megademon", megademon_think},
    {"FingerMage", finger_mage_think},
    {"Regurgitator", regurgitator_think},
    {"Korvan", korvan_think},
    {"RovoCrab", rovo_crab_think},
    {"RovoCrabClone", rovo_crab_think},
    {"TrappedSoul", trapped_soul_think},
    {"Rozir", rozir_think},
    {"UberRozir", uber_rozir_think},
    {"UberZerezero", uber_boss_think},
    {"UberKorvan", uber_boss_think},
    {"UberRovo", uber_boss_think},
}};

constexpr std::array<ThinkEntry, 33> kTable5 = {{
    {"ReanimatedHorde", reanimated_horde_think},
    {"SiegeBeast", siege_beast_think},
    {"Minion", minion_think},
    {"SuicideMinion", suicide_minion_think},
    {"Succubus", succubus_think},
    {"SuccubusWitch", succubus_witch_think},
    {"Overseer", overseer_think},
    {"MinionSpawner", minion_spawner_think},
    {"ImpRide", imp_ride_think},
    {"SiegeTower", siege_tower_think},
    {"Imp", imp_think},
    {"Catapult", catapult_think},
    {"FrozenHorror", frozen_horror_think},
    {"BloodLord", blood_lord_think},
    {"CatapultSpotter", catapult_spotter_think},
    {"NpcBarb", npc_barb_think},
    {"GenericSpawner", generic_spawner_think},
    {"DerizOzizev", death_mauler_think},
    {"PutridDefiler", putrid_defiler_think},
    {"RovoTentacle", rovo_tentacle_think},
    {"RovoTaunt", rovo_taunt_think},
    {"RovoMinion", rovo_minion_think},
    {"Ancient", ancient_think},
    {"Riderevaz", riderevaz_think},
    {"ClawViperEx", claw_viper_ex_think},
    {"HellMeteor", hell_meteor_think},
    {"Sarcophagus", sarcophagus_think},
    {"Spirit", spirit_think},
    {"ArcaneTower", arcane_tower_think},
    {"Trap-RightArrow", arrow_trap_think},
    {"Trap-LeftArrow", arrow_trap_think},
    {"Trap-Melee", melee_trap_think},
    {"DesertTurret", desert_turret_think},
}};

constexpr std::array<ThinkEntry, 5> kTable6 = {{
    {"EvilHole", evil_hole_think},
    {"InvisoSpawner", inviso_spawner_think},
    {"MosquitoNest", mosquito_nest_think},
    {"7TIllusion", seven_t_illusion_think},
    {"InvisoPet", inviso_pet_think},
}};

}  // namespace

std::span<const ThinkEntry> think_table(std::int32_t table) {
  switch (table) {
    case 1:
      return kTable1;
    case 2:
      return kTable2;
    case 3:
      return kTable3;
    case 4:
      return kTable4;
    case 5:
      return kTable5;
    case 6:
      return kTable6;
    default:
      return {};
  }
}

}  // namespace krv::rules
