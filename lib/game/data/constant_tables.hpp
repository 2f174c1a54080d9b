// The built-in level link and NPC message tables: process-wide constants, built before main.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace krv::game {

// One row of a level link table: the placement rule, the level placed, and the row it is placed
// against (-1 for none).
struct LevelLink {
  std::int32_t rule = 0;
  std::int32_t level = 0;
  std::int32_t parent = -1;
};

// One line an NPC may say: the NPC's monster class, the string id and the handler's flag.
struct NpcMessage {
  std::int32_t npc = 0;
  std::int32_t string_id = 0;
  bool flag = false;
};

using NpcMessageTable = std::vector<NpcMessage>;

extern const std::vector<LevelLink> act1_links_1;
extern const std::vector<LevelLink> act1_links_2;
extern const std::vector<LevelLink> act2_links_1;
extern const std::vector<LevelLink> act2_links_2;
extern const std::vector<LevelLink> act4_links_1;
extern const std::vector<LevelLink> act4_links_2;
extern const std::vector<LevelLink> act5_links_1;
extern const std::vector<LevelLink> act5_links_2;
extern const std::vector<LevelLink> act5_links_3;

// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest1_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest2_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest3_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 10> quest4_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 4> quest5_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest6_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest9_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest11_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 3> quest13_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 7> quest14_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 6> quest36_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 7> quest37_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 5> quest38_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 6> quest39_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 6> quest40_npc_messages;
// Indexed by message state.
extern const std::array<NpcMessageTable, 3> intro_npc_messages;

}  // namespace krv::game
