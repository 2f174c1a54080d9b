// Sample monster tables: three monster types with their looks, the density classes after them,
// properties, level bonuses, sounds and equipment, the unique monster tables, the experience
// field and the COF files of the sample monsters and of one character.
#include <string>
#include <vector>

#include "support/cof_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

const std::string kExcel = "data\\global\\excel\\";

void add_table(std::vector<MpqEntry>& archive, const std::string& name,
               const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
  archive.push_back({kExcel + name + ".txt", to_bytes(make_tsv(header, rows))});
}

// The classes room population draws from, after the first three so their classes stay: packs
// and parties, a leader with two minion classes, a spawner, a ranged class, spawn-point classes,
// a class that never spawns, footprints of SizeX 0 to 4, look variants of 2 and 3 choices, and
// a NextInClass chain that comes back to its start.
void add_density_monsters(SampleFiles& files) {
  const auto monster = [](const char* id, const char* hc, SampleRow more) {
    SampleRow row = {{"Id", id},      {"hcIdx", hc},  {"BaseId", id},     {"MonStatsEx", id},
                     {"NameStr", id}, {"Level", "2"}, {"Level(N)", "30"}, {"Level(H)", "60"}};
    row.insert(row.end(), more.begin(), more.end());
    return row;
  };
  // clang-format off
  add_sample_rows(
      files.data, "MonStats.txt",
      {monster("gnasher1", "3",
               {{"NextInClass", "gnasher2"}, {"isSpawn", "1"}, {"Rarity", "3"}, {"MinGrp", "2"},
                {"MaxGrp", "4"}}),
       monster("gnasher2", "4",
               {{"BaseId", "gnasher1"}, {"NextInClass", "gnasher1"}, {"Level", "9"},
                {"isSpawn", "1"}, {"Rarity", "2"}, {"MinGrp", "1"}, {"MaxGrp", "3"}}),
       monster("skulker1", "5",
               {{"isSpawn", "1"}, {"Rarity", "2"}, {"MinGrp", "1"}, {"MaxGrp", "1"},
                {"minion1", "skulkling1"}, {"minion2", "gnasher1"}, {"PartyMin", "1"},
                {"PartyMax", "3"}, {"rangedtype", "1"}}),
       monster("skulkling1", "6", {{"isSpawn", "0"}, {"Rarity", "5"}}),
       monster("brute1", "7",
               {{"isSpawn", "1"}, {"Rarity", "1"}, {"MinGrp", "1"}, {"MaxGrp", "2"},
                {"sparsePopulate", "50"}}),
       monster("spitter1", "8",
               {{"isSpawn", "1"}, {"Rarity", "4"}, {"MinGrp", "3"}, {"MaxGrp", "5"},
                {"rangedtype", "1"}, {"placespawn", "1"}, {"spawn", "skulkling1"},
                {"sparsePopulate", "20"}}),
       monster("lurker1", "9",
               {{"isSpawn", "1"}, {"Rarity", "2"}, {"MinGrp", "2"}, {"MaxGrp", "2"},
                {"PartyMin", "2"}, {"PartyMax", "2"}, {"minion1", "gnasher2"}})});
  // SizeX 0 (no footprint), 2, 3 and 4; spawnCol 1 (spawn points), 2 and 3.
  add_sample_rows(files.data, "MonStats2.txt",
                  {{{"Id", "gnasher1"}, {"SizeX", "2"}, {"spawnCol", "2"}, {"HD", "1"},
                    {"HDv", "\"hd1,hd2\""}, {"TR", "1"}, {"TRv", "tr1,tr2,tr3"},
                    {"TotalPieces", "3"}},
                   {{"Id", "gnasher2"}, {"SizeX", "2"}, {"spawnCol", "0"}, {"TRv", "tr1,tr2"},
                    {"TotalPieces", "2"}},
                   {{"Id", "skulker1"}, {"SizeX", "3"}, {"spawnCol", "1"}, {"HDv", "hd1,hd2,hd3"},
                    {"LGv", "lg1,lg2"}, {"TotalPieces", "4"}},
                   {{"Id", "skulkling1"}, {"SizeX", "0"}, {"spawnCol", "3"}},
                   {{"Id", "brute1"}, {"SizeX", "4"}, {"spawnCol", "1"}, {"TotalPieces", "3"}},
                   {{"Id", "spitter1"}, {"SizeX", "2"}, {"spawnCol", "3"}, {"RHv", "bow,xbw"},
                    {"TotalPieces", "3"}},
                   {{"Id", "lurker1"}, {"SizeX", "2"}, {"spawnCol", "2"}}});
  // clang-format on
}

// The level tables count these rows: three monster types and one super-unique.
void add_mon_stats(SampleFiles& files) {
  add_table(files.data, "MonStats",
            {"Id",
             "hcIdx",
             "BaseId",
             "NextInClass",
             "NameStr",
             "Code",
             "MonStatsEx",
             "MonProp",
             "AI",
             "Velocity",
             "Run",
             "npc",
             "inTown",
             "interact",
             "flying",
             "opendoors",
             "Level",
             "Level(N)",
             "Level(H)",
             "MinHP",
             "MaxHP",
             "MinHP(N)",
             "MaxHP(N)",
             "El1Type",
             "El1Pct",
             "El1MinD(N)",
             "ResFi(H)",
             "aip1(N)",
             "TreasureClass1",
             "TreasureClass2(H)",
             "placespawn",
             "spawn",
             "minion1",
             "MonSound",
             "MissA1",
             "Skill1",
             "Sk1mode",
             "Sk1lvl",
             "boss",
             "hUndead",
             "threat"},
            {{"husk1", "0",     "husk1", "shambler1",   "Husk",
              "hk",    "husk1", "husk1", "Zombie",      "6",
              "0",     "0",     "0",     "0",           "0",
              "1",     "1",     "20",    "40",          "5",
              "9",     "50",    "90",    "frze",        "25",
              "4",     "30",    "7",     "Act 1 H2H A", "Act 1 (H) Good",
              "0",     "imp1",  "Imp1",  "husk",        "",
              "",      "",      "0",     "0",           "1",
              "1"},
             {"shambler1",
              "1",
              "Husk1",
              "",
              "Shambler",
              "sb",
              "shambler1",
              "",
              "Zombie",
              "8",
              "10",
              "0",
              "0",
              "0",
              "1",
              "1",
              "3",
              "22",
              "42",
              "9",
              "14",
              "80",
              "120",
              "rand",
              "",
              "",
              "",
              "",
              "Act 1 H2H B",
              "",
              "1",
              "imp1",
              "nobody",
              "husk",
              "",
              "",
              "",
              "",
              "",
              "",
              "2"},
             {"Expansion"},
             {"imp1", "2",        "",         "",   "Imp", "ip", "imp1", "",   "Npc", "",  "",
              "1",    "1",        "0",        "1",  "0",   "2",  "21",   "41", "3",   "4", "30",
              "40",   "fire",     "",         "",   "",    "",   "",     "",   "",    "",  "",
              "",     "firebolt", "imp bolt", "S1", "3",   "",   "",     "0"}});
  add_table(files.data, "MonStats2",
            {"Id",
             "SizeX",
             "SizeY",
             "BaseW",
             "HD",
             "HDv",
             "TR",
             "TRv",
             "RH",
             "RHv",
             "mWL",
             "mS1",
             "isSel",
             "Height",
             "compositeDeath",
             "Light",
             "OverlayHeight",
             "HitClass",
             "automapCel",
             "Utrans(N)",
             "MeleeRng",
             "TotalPieces",
             "spawnCol"},
            {{"husk1", "2", "1", "",  "1", "\"hd1,hd2\"", "1", "",  "0", "",  "1", "0",
              "1",     "4", "0", "3", "5", "1",           "7", "2", "1", "2", "0"},
             {"shambler1", "3", "255", "1hs", "1", "hd3", "0", "tr1,tr2,tr3", "1", "axe", "1", "1",
              "0",         "6", "1",   "0",   "0", "2",   "0", "0",           "2", "3",   "1"},
             {"imp1", "0", "-1", "hth", "0", "",  "1", "lit", "0", "",  "0", "0",
              "1",    "2", "0",  "0",   "1", "0", "0", "0",   "0", "1", "2"}});
  add_density_monsters(files);
  // A nightmare gap: slot 2 is empty, so slot 3 is not read.
  add_table(
      files.data, "MonProp",
      {"Id", "prop1", "par1", "min1", "max1", "chance1", "prop1 (N)", "min1 (N)", "max1 (N)",
       "prop3 (N)", "min3 (N)", "prop1 (H)", "prop2 (H)", "chance2 (H)"},
      {{"husk1", "ac", "", "5", "10", "100", "res-fire", "10", "20", "hp", "3", "ac", "hp", "50"}});
}

void add_monster_side_tables(SampleFiles& files) {
  std::vector<std::vector<std::string>> levels;
  for (int l = 0; l <= 3; ++l) {
    const std::string v = std::to_string(l * 10);
    levels.push_back({std::to_string(l), v, v, v, v, v, v + "1", v + "2"});
  }
  add_table(files.data, "MonLvl",
            {"Level", "L-AC", "L-TH", "L-HP", "L-DM", "L-XP", "L-AC(N)", "L-HP(H)"}, levels);
  add_table(files.data, "MonSounds", {"Id", "Attack1", "Att1Del", "HitSound", "FsCnt"},
            {{"husk", "husk_attack", "5", "husk_hit", "2"}, {"husk", "other", "9", "", "4"}});
  add_table(files.data, "MonEquip",
            {"monster", "oninit", "level", "item1", "loc1", "mod1", "item2", "loc2"},
            {{"shambler1", "1", "3", "axe", "rarm", "2", "", "larm"},
             {"Husk1", "0", "1", "buc", "larm", "0", "", ""},
             {"gnasher1", "0", "1", "axe", "rarm", "0", "buc", "larm"},
             {"gnasher1", "1", "20", "gax", "rarm", "1", "", ""},
             {"skulker1", "0", "1", "jav", "rarm", "0", "", ""}});
  add_table(files.data, "SuperUniques",
            {"Superunique", "Name", "Class", "Mod1", "Mod2", "Mod3", "MinGrp", "MaxGrp", "TC",
             "TC(N)", "TC(H)", "Utrans", "AutoPos", "Stacks", "MonSound"},
            {{"Gravel Jaw", "Gravel Jaw", "husk1", "5", "0", "8", "2", "4", "Gravel TC",
              "Gravel TC (N)", "Gravel TC (H)", "3", "1", "0", "husk"},
             // Placed again and again, alone, with the modifier that no table row enables.
             {"Twice Seen", "Twice Seen", "gnasher1", "24", "0", "0", "0", "0", "Seen TC", "", "",
              "0", "0", "1", ""},
             {"Pack Mother", "Pack Mother", "skulker1", "7", "24", "0", "1", "3", "", "", "", "0",
              "1", "1", ""}});
  add_table(files.data, "UniquePrefix", {"Name"}, {{"Grim"}, {"Ashen Moor"}});
  add_table(files.data, "UniqueSuffix", {"Name"}, {{"Maw"}, {"Expansion"}, {"Shade"}});
  add_table(files.data, "UniqueAppellation", {"Name"}, {{"the Cold"}});
  files.data.push_back(sample_mon_umod_table());
  // The grid follows a 10-byte head; each byte holds the low byte of its index.
  std::vector<std::uint8_t> field(65546, 0);
  for (std::size_t i = 10; i < field.size(); ++i) field[i] = static_cast<std::uint8_t>(i - 10);
  files.data.push_back({"data\\global\\expfield.k7", field});
}

void add_cof_files(SampleFiles& files) {
  struct Monster {
    const char* token;
    const char* weapon;
  };
  const Monster kMonsters[] = {{"hk", "hth"}, {"sb", "1hs"}, {"ip", "hth"}};
  for (const Monster& m : kMonsters) {
    for (const char* mode : {"NU", "WL", "GH"}) {
      const std::string path = std::string("data\\global\\monsters\\") + m.token + "\\COF\\" +
                               m.token + mode + m.weapon + ".cof";
      CofFixture cof{8, 8, 128, {"HD", "TR"}, {0, 0, 0, 1}};
      auto bytes = cof_bytes(cof);
      // The imp's hit recovery is cut short inside its events.
      if (std::string(m.token) == "ip" && std::string(mode) == "GH") bytes.resize(28 + 18 + 3);
      files.data.push_back({path, bytes});
    }
  }
  files.chr.push_back({"data\\global\\CHARS\\AM\\COF\\AMNUhth.cof",
                       cof_bytes({12, 16, 255, {"HD", "TR", "LG"}, {0, 0, 0, 0, 0, 1}})});
}

}  // namespace

// Champion and unique weights by difficulty, a disabled row, MonType exclusions and each fPick
// rule (1 mA1, 2 ranged and multishot, 3 mWL, others anyone); constants[0] is the champion chance.
MpqEntry sample_mon_umod_table() {
  const std::vector<std::string> header = {
      "uniquemod", "id",        "enabled",   "champion", "fPick",     "exclude1",  "exclude2",
      "cpick",     "cpick (N)", "cpick (H)", "upick",    "upick (N)", "upick (H)", "constants"};
  const std::vector<std::vector<std::string>> rows = {
      {"none", "0", "1", "0", "3", "", "", "0", "0", "0", "5", "5", "5", "50"},
      {"rndname", "1", "1", "0", "1", "", "", "0", "0", "0", "1", "1", "1", "0"},
      {"hpmultiply", "2", "1", "1", "1", "", "", "3", "3", "3", "1", "1", "1", "4"},
      {"Expansion", "3", "1", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "77"},
      {"strong", "4", "1", "0", "1", "", "", "0", "0", "0", "2", "2", "2", "0"},
      {"fast", "5", "1", "0", "1", "undead", "", "0", "0", "0", "0", "3", "3", "0"},
      {"curse", "6", "0", "0", "0", "", "", "9", "9", "9", "9", "9", "9", "0"},
      {"firechamp", "7", "1", "1", "2", "", "", "0", "0", "4", "0", "0", "0", "0"},
      {"magicres", "8", "1", "1", "7", "", "", "0", "0", "1", "0", "0", "0", "0"},
      {"cold", "33", "01", "0", "2", "fire", "ltng", "1", "2", "3", "4", "5", "6", "9"}};
  return {kExcel + "MonUMod.txt", to_bytes(make_tsv(header, rows))};
}

void add_sample_monsters(SampleFiles& files) {
  add_mon_stats(files);
  add_monster_side_tables(files);
  add_cof_files(files);
}

}  // namespace krv::test
