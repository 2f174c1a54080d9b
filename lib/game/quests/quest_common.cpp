// Message list lookups and unit sets of the quest state machines.
#include "game/quests/quest_common.hpp"

#include <algorithm>

namespace krv::game {

MessagePairs list_messages(std::span<const MessageList> table, std::int32_t index,
                           std::int32_t npc) {
  MessagePairs pairs;
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return pairs;
  for (const MessageEntry& entry : table[static_cast<std::size_t>(index)]) {
    if (entry.npc == npc) pairs.push_back({entry.message, entry.flag});
  }
  return pairs;
}

MessagePairs quest_messages(std::int32_t quest, std::int32_t index, std::int32_t npc) {
  return list_messages(quest_message_table(quest), index, npc);
}

bool has_unit(const UnitSet& set, std::int32_t unit) {
  return std::find(set.begin(), set.end(), unit) != set.end();
}

void add_unit(UnitSet& set, std::int32_t unit) {
  if (!has_unit(set, unit)) set.push_back(unit);
}

void remove_unit(UnitSet& set, std::int32_t unit) { std::erase(set, unit); }

}  // namespace krv::game
