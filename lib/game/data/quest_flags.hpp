// A hero's quest flags: sixteen bits per quest in one 96-byte block per difficulty.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "game/data/rng.hpp"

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

  bool operator==(const HeroQuestFlags&) const = default;
};

// The first difficulty whose status byte is negative; 0 when none is.
std::int32_t current_difficulty(const HeroQuestFlags& record);

// Flag f of quest q in difficulty d; false for a difficulty outside 0 to 2 or a bit past 767.
bool quest_flag_set(const HeroQuestFlags& record, std::int32_t difficulty, std::int32_t quest,
                    std::int32_t flag);

// The pass run when a hero enters a game, quests 0-41 in order: clear flags 13 and 14, then set
// flag 15 when flag 1 is still set.
void enter_game_quest_flags(QuestFlags& flags);

// Act 0 is always complete, acts 1-3 by flag 0 of quest 7, 15 or 23, act 4 by quest 26's flag 0
// only with with_act4; other acts are not.
bool act_complete(const QuestFlags& flags, std::int32_t act, bool with_act4);
// The highest complete act from acts downwards (from 0 when acts is above 4); 0 when none.
std::int32_t highest_complete_act(const QuestFlags& flags, std::int32_t acts);

// False only when flag 0 or 15 is set while neither 13 nor 14 is.
bool quest_open(const QuestFlags& flags, std::int32_t quest);
// As quest_open, but quest 5 ignores flag 15 and quest 18 ignores flags 13 and 14.
bool quest_open_for_log(const QuestFlags& flags, std::int32_t quest);
// Quest 5's case of quest_open_for_log.
bool quest5_open(const QuestFlags& flags);

// Unless flag 0 or 1 is set: state 2 sets flag 2, state 3 sets flag 3 + step.
void set_progress_flag(QuestFlags& flags, std::int32_t quest, std::int32_t state,
                       std::int32_t step);
// Clears flags 2 to 11.
void clear_progress_flags(QuestFlags& flags, std::int32_t quest);

// A one-argument test of one quest's flags over a captured block.
struct QuestFlagTest {
  const QuestFlags* flags = nullptr;
  std::int32_t quest = 0;
  bool operator()(std::int32_t flag) const { return quest_flag(*flags, quest, flag); }
};
QuestFlagTest quest_flag_test(const QuestFlags& flags, std::int32_t quest);
QuestFlagTest quest10_flag_test(const QuestFlags& flags);
QuestFlagTest quest12_flag_test(const QuestFlags& flags);

// The number of blocks in [first, last) whose quest 37 flag 7 is set.
std::int32_t count_quest37_flag7(const QuestFlags* first, const QuestFlags* last);
// The same over the hero's three difficulties.
std::int32_t count_quest37_flag7(const HeroQuestFlags& record);
// 10 for each difficulty with quest 37 flag 7 set: 0, 10, 20 or 30.
std::int32_t quest37_bonus(const HeroQuestFlags& record);

// 75 below 50, else value rounded down to 25 plus 50; 64-bit so no value overflows.
std::int64_t progress_goal(std::int32_t value);
// 4 at or past a positive goal, 3 within 25 below it, else 1 below 25 and 2 otherwise.
std::int32_t progress_band(std::int32_t value, std::int64_t goal);

// One draw: its bit 0 with coin, else its remainder by 3 plus 2.
std::int32_t quest_roll(bool coin, rules::Rng& rng);

// Fills the five slots with 17-21 in draw order (a draw naming a filled slot is spent), then
// sets done. A generator that never fills them all stops after this many draws and the empty
// slots take the remaining values in slot order.
inline constexpr std::int32_t kShuffleDrawLimit = 1000;
void shuffle_five(std::array<std::int32_t, 5>& slots, bool& done, rules::Rng& rng);

// A sub-tile position as tile coordinates, the x side shifted by two sub-tiles.
std::pair<float, float> tile_centre(std::int32_t x, std::int32_t y);

struct PickListEntry {
  std::int32_t id = 0;
  std::int32_t kind = 0;
  bool mark = false;
};
// chosen when it is 0 or more; else the first marked or kind-0 entry's id; else -1 for an empty
// list, fallback when it is 0 or more, or the first kind-3 entry's id (-1 without one).
std::int32_t pick_list_entry(std::span<const PickListEntry> list, std::int32_t chosen,
                             std::int32_t fallback);

}  // namespace krv::game
