// A hero's quest flags: sixteen bits per quest in one 96-byte block per difficulty.
#pragma once

#include <array>
#include <cstdint>

namespace krv::game {

// One difficulty's block: flag f of quest q is bit q * 16 + f, counted from each byte's low bit.
struct QuestFlags {
  std::array<std::uint8_t, 96> bytes{};
  bool operator==(const QuestFlags&) const = default;
};

// The bit of a quest's flag; false for a quest or flag outside the block.
bool quest_flag(const QuestFlags& flags, std::int32_t quest, std::int32_t flag);
// Sets or clears the bit; a quest or flag outside the block changes nothing.
void set_quest_flag(QuestFlags& flags, std::int32_t quest, std::int32_t flag, bool on);

// The packed word object set-up reads: with e = eligible and count below 2, bit 0 for e without
// quest 8 or 12 completed in this game, bit 8 unless e without quest 8 or 9 completed in this
// game, bit 16 while quest 14 is not completed in this game, bit 24 for e.
std::uint32_t object_quest_state(const QuestFlags& flags, bool eligible, std::int32_t count);

// The hero's three difficulty status bytes, then one block per difficulty.
struct HeroQuestFlags {
  std::array<std::int8_t, 3> status{};
  std::array<QuestFlags, 3> difficulties{};
};

// The first difficulty whose status byte is negative; 0 when none is.
std::int32_t current_difficulty(const HeroQuestFlags& record);

// Flag f of quest q in difficulty d; false for a difficulty outside 0 to 2 or a bit past 767.
bool quest_flag_set(const HeroQuestFlags& record, std::int32_t difficulty, std::int32_t quest,
                    std::int32_t flag);

// The number of blocks in [first, last) whose quest 37 flag 7 is set.
std::int32_t count_quest37_flag7(const QuestFlags* first, const QuestFlags* last);
// The same over the hero's three difficulties.
std::int32_t count_quest37_flag7(const HeroQuestFlags& record);
// 10 for each difficulty with quest 37 flag 7 set: 0, 10, 20 or 30.
std::int32_t quest37_bonus(const HeroQuestFlags& record);

}  // namespace krv::game
