#include "game/data/constant_tables.hpp"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

namespace krv::game {
namespace {

// The entries a handler would give an NPC from one table, in table order.
std::vector<std::pair<std::int32_t, bool>> said_by(const NpcMessageTable& table, std::int32_t npc) {
  std::vector<std::pair<std::int32_t, bool>> out;
  for (const NpcMessage& m : table) {
    if (m.npc == npc) out.emplace_back(m.string_id, m.flag);
  }
  return out;
}

TEST(LevelLinks, ParentsPointBackwards) {
  const std::vector<LevelLink>* tables[] = {&act1_links_1, &act1_links_2, &act2_links_1,
                                            &act2_links_2, &act4_links_1, &act4_links_2,
                                            &act5_links_1, &act5_links_2, &act5_links_3};
  std::size_t rows = 0;
  for (const auto* table : tables) {
    for (std::size_t i = 0; i < table->size(); ++i) {
      const LevelLink& link = (*table)[i];
      EXPECT_LT(link.parent, static_cast<std::int32_t>(i));
      EXPECT_GE(link.parent, -1);
      EXPECT_GE(link.rule, 0);
      EXPECT_LE(link.rule, 11);
    }
    rows += table->size();
  }
  EXPECT_EQ(rows, 5u + 5 + 6 + 1 + 4 + 1 + 4 + 1 + 2);
  EXPECT_EQ(act1_links_1[3].level, 1);
  EXPECT_EQ(act1_links_2[1].parent, -1);
  EXPECT_EQ(act5_links_3[1].parent, -1);
  EXPECT_EQ(act5_links_1[1].rule, 0);
  EXPECT_EQ(act5_links_1[1].parent, 0);
  EXPECT_EQ(act2_links_1[5].rule, 7);
  EXPECT_EQ(act2_links_1[5].level, 45);
}

TEST(NpcMessages, TablesAsStored) {
  EXPECT_TRUE(said_by(quest1_npc_messages[0], 150).empty());
  EXPECT_EQ(said_by(quest39_npc_messages[4], 537),
            (std::vector<std::pair<std::int32_t, bool>>{{20002, true}}));
  EXPECT_EQ(said_by(quest39_npc_messages[4], 538),
            (std::vector<std::pair<std::int32_t, bool>>{{20002, true}}));
  EXPECT_EQ(said_by(quest39_npc_messages[4], 539),
            (std::vector<std::pair<std::int32_t, bool>>{{20002, true}}));
  EXPECT_EQ(said_by(quest6_npc_messages[3], 150),
            (std::vector<std::pair<std::int32_t, bool>>{{181, true}}));
  EXPECT_EQ(said_by(quest6_npc_messages[4], 150),
            (std::vector<std::pair<std::int32_t, bool>>{{181, false}}));
  // Two entries of one NPC in one table come back in table order.
  EXPECT_EQ(said_by(quest14_npc_messages[3], 251),
            (std::vector<std::pair<std::int32_t, bool>>{{302, true}}));
  EXPECT_EQ(quest11_npc_messages[3].size(), 10u);
  EXPECT_EQ(quest11_npc_messages[4].back().npc, 178);
  EXPECT_EQ(intro_npc_messages[1][1].string_id, 20039);
  EXPECT_EQ(quest40_npc_messages[5].size(), 1u);
  EXPECT_EQ(quest4_npc_messages[9][0].npc, 146);

  // Counts of tables and of entries across all arrays, so a dropped or doubled line shows.
  std::size_t entries = 0;
  const auto count = [&](std::span<const NpcMessageTable> tables) {
    for (const auto& t : tables) entries += t.size();
  };
  count(quest1_npc_messages);
  count(quest2_npc_messages);
  count(quest3_npc_messages);
  count(quest4_npc_messages);
  count(quest5_npc_messages);
  count(quest6_npc_messages);
  count(quest9_npc_messages);
  count(quest11_npc_messages);
  count(quest13_npc_messages);
  count(quest14_npc_messages);
  count(quest36_npc_messages);
  count(quest37_npc_messages);
  count(quest38_npc_messages);
  count(quest39_npc_messages);
  count(quest40_npc_messages);
  count(intro_npc_messages);
  EXPECT_EQ(entries, 450u);
}

}  // namespace
}  // namespace krv::game
