// Quest flag bits and the current difficulty of a hero's record.
#include "game/data/quest_flags.hpp"

namespace krv::game {

namespace {

// The bit index, or -1 when the quest or flag does not fit the block.
std::int32_t bit_index(std::int32_t quest, std::int32_t flag) {
  if (quest < 0 || quest >= 48 || flag < 0 || flag >= 16) return -1;
  return quest * 16 + flag;
}

}  // namespace

bool quest_flag(const QuestFlags& flags, std::int32_t quest, std::int32_t flag) {
  const std::int32_t i = bit_index(quest, flag);
  if (i < 0) return false;
  return ((flags.bytes[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1) != 0;
}

void set_quest_flag(QuestFlags& flags, std::int32_t quest, std::int32_t flag, bool on) {
  const std::int32_t i = bit_index(quest, flag);
  if (i < 0) return;
  std::uint8_t& byte = flags.bytes[static_cast<std::size_t>(i >> 3)];
  const auto bit = static_cast<std::uint8_t>(1u << (i & 7));
  byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

std::uint32_t object_quest_state(const QuestFlags& flags, bool eligible, std::int32_t count) {
  // Flag 13: the quest was completed during this game.
  const auto done_now = [&](std::int32_t quest) { return quest_flag(flags, quest, 13); };
  const bool e = eligible && count < 2;
  std::uint32_t state = 0;
  if (e && !done_now(8) && !done_now(12)) state |= 0x1u;
  if (!(e && !done_now(8) && !done_now(9))) state |= 0x100u;
  if (!done_now(14)) state |= 0x10000u;
  if (e) state |= 0x1000000u;
  return state;
}

std::int32_t current_difficulty(const HeroQuestFlags& record) {
  for (std::int32_t d = 0; d < 3; ++d) {
    if (record.status[static_cast<std::size_t>(d)] < 0) return d;
  }
  return 0;
}

bool quest_flag_set(const HeroQuestFlags& record, std::int32_t difficulty, std::int32_t quest,
                    std::int32_t flag) {
  if (difficulty < 0 || difficulty > 2) return false;
  // The bit number alone decides: flag 16 of quest 0 is flag 0 of quest 1.
  if (quest < 0 || flag < 0 || quest > 47) return false;
  const std::int64_t bit = std::int64_t{quest} * 16 + flag;
  if (bit > 767) return false;
  return quest_flag(record.difficulties[static_cast<std::size_t>(difficulty)],
                    static_cast<std::int32_t>(bit / 16), static_cast<std::int32_t>(bit % 16));
}

std::int32_t count_quest37_flag7(const QuestFlags* first, const QuestFlags* last) {
  std::int32_t count = 0;
  for (const QuestFlags* it = first; it != last; ++it) {
    if (quest_flag(*it, 37, 7)) ++count;
  }
  return count;
}

std::int32_t count_quest37_flag7(const HeroQuestFlags& record) {
  return count_quest37_flag7(record.difficulties.data(),
                             record.difficulties.data() + record.difficulties.size());
}

std::int32_t quest37_bonus(const HeroQuestFlags& record) {
  return 10 * count_quest37_flag7(record);
}

}  // namespace krv::game
