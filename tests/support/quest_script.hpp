// Scripted runs of a quest state machine: one operation per step and what must
// hold after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/data/quest_flags.hpp"
#include "game/quests/quest_log.hpp"

namespace krv::test {

// A quest's sixteen flags as one word: byte 2q low, byte 2q + 1 high.
inline std::uint16_t quest_word(const game::QuestFlags& flags, std::int32_t quest) {
  const auto i = static_cast<std::size_t>(quest) * 2;
  return static_cast<std::uint16_t>(flags.bytes[i] | (flags.bytes[i + 1] << 8));
}

// The hero's and the game's flags a script runs on.
struct QuestWorld {
  game::QuestFlags flags;
  game::QuestFlags game;
};

template <typename Record>
struct QuestStep {
  const char* name;
  std::function<std::int32_t(Record&, QuestWorld&)> op;
  std::uint16_t word;      // the quest's flags after the step
  std::int32_t state;      // the record's state
  std::int32_t log_state;  // the record's log state; unchecked for records without one
  bool log_changed;        // whether this step set log_changed (cleared before each
                           // step)
  std::int32_t result;     // the operation's result as a number (bools as 0 or 1)
  std::int32_t text;       // the log entry for the record's log state
  std::int32_t message;
  std::int32_t entry_state;
  std::uint16_t game_word = 0;  // the quest's word in the game's flags
};

// Runs the steps in order on one record and world, checking each step's
// outcome.
template <typename Record>
void run_quest_script(std::int32_t quest, Record& record, QuestWorld& world,
                      std::span<const QuestStep<Record>> steps, game::QuestLogInput input = {}) {
  for (const QuestStep<Record>& step : steps) {
    SCOPED_TRACE(step.name);
    if constexpr (requires { record.log_changed; }) record.log_changed = false;
    const std::int32_t result = step.op(record, world);
    EXPECT_EQ(result, step.result);
    EXPECT_EQ(quest_word(world.flags, quest), step.word);
    EXPECT_EQ(quest_word(world.game, quest), step.game_word);
    EXPECT_EQ(record.state, step.state);
    if constexpr (requires { record.log_state; }) {
      EXPECT_EQ(record.log_state, step.log_state);
      EXPECT_EQ(record.log_changed, step.log_changed);
      input.state[static_cast<std::size_t>(quest)] = static_cast<std::uint8_t>(record.log_state);
      const game::QuestLogEntry entry = game::quest_log_state(world.flags, quest, input);
      EXPECT_EQ(entry.text, step.text);
      EXPECT_EQ(entry.message, step.message);
      EXPECT_EQ(entry.state, step.entry_state);
    }
  }
}

// A step that calls a record's tick count times and yields how many calls returned true.
template <typename Record, typename Tick>
std::function<std::int32_t(Record&, QuestWorld&)> count_true(std::int32_t count, Tick tick) {
  return [count, tick](Record& q, QuestWorld&) {
    std::int32_t trues = 0;
    for (std::int32_t i = 0; i < count; ++i) trues += tick(q) ? 1 : 0;
    return trues;
  };
}

// One action on a block with some of a quest's flags set, and the quest's word after it.
struct QuestFlagCase {
  const char* name;
  std::int32_t quest;
  std::vector<std::int32_t> set;
  std::function<void(game::QuestFlags&)> action;
  std::uint16_t word;
};

inline void run_flag_cases(std::span<const QuestFlagCase> cases) {
  for (const QuestFlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    game::QuestFlags flags;
    for (const std::int32_t f : c.set) game::set_quest_flag(flags, c.quest, f, true);
    c.action(flags);
    EXPECT_EQ(quest_word(flags, c.quest), c.word);
  }
}

}  // namespace krv::test
