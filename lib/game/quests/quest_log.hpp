// The quest log: each quest's text, number, replayable message and kind, and
// the text tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/data/quest_flags.hpp"

namespace krv::game {

// What the caller knows beyond the flags: each quest's log state and marks, and
// three numbers.
struct QuestLogInput {
  std::array<std::uint8_t, 42> state{};
  std::array<std::uint16_t, 42> marks{};  // only bits 13 and 15 are read
  std::int32_t quest1_count = 0;
  std::int32_t text_arg = 0;
  std::uint8_t closed_text = 0;
};

// One log entry; the empty one is {0, -1, 0, 2, -1, false}.
struct QuestLogEntry {
  std::int32_t text = 0;
  std::int32_t arg = -1;
  std::int32_t message = 0;
  std::int32_t kind = 2;
  std::int32_t state = -1;
  bool active = false;
  bool operator==(const QuestLogEntry&) const = default;
};

// A text or message id that stands for none.
inline constexpr std::int32_t kNoText = 3725;
// The text shown when a quest is closed to the hero (plus closed_text).
inline constexpr std::int32_t kClosedText = 3729;
// Quest 1's text while its count is 1 or less.
inline constexpr std::int32_t kQuest1CountText = 3739;
// The name text of a message in no quest's range.
inline constexpr std::int32_t kNoQuestName = 3724;
// The completion state column value that stands for none.
inline constexpr std::uint16_t kNoCompletionState = 65535;

// One row per quest of the log: name, completion message, completion state,
// then the text and message of states 1-13 in columns 2s + 1 and 2s + 2.
using QuestTextRow = std::array<std::uint16_t, 29>;
inline constexpr std::int32_t kQuestTextRows = 27;

// The text-table row of a quest of the log; -1 for a quest without an entry.
std::int32_t quest_text_row_index(std::int32_t quest);
// The row itself; index 0 to 26.
const QuestTextRow& quest_text_row(std::int32_t row);

struct QuestNameRow {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t name = 0;
};
inline constexpr std::int32_t kQuestNameRows = 32;
const QuestNameRow& quest_name_row(std::int32_t row);
// first <= message <= last.
bool in_message_range(std::int32_t message, const QuestNameRow& row);
// The name text of the first row holding the message; kNoQuestName when none
// does.
std::int32_t quest_name_for_message(std::int32_t message);

// A level's discovery: its quest and sound; level lists pad with 0.
struct LevelDiscovery {
  std::array<std::int32_t, 6> levels{};
  std::int32_t quest = 0;
  std::string_view sound;
  std::int32_t sound_id = 0;
};
inline constexpr std::int32_t kLevelDiscoveryRows = 14;
const LevelDiscovery& level_discovery_row(std::int32_t row);
// The first row whose list holds the level; null for level 0 and a level in no
// row.
const LevelDiscovery* level_discovery(std::int32_t level);

// An entry with 3725 read as 0 in text and message and no number.
QuestLogEntry make_log_entry(std::int32_t text, std::int32_t message, std::int32_t kind,
                             std::int32_t state, bool active);

// The log state to show when a quest's state depends on a count reaching its
// goal.
std::int32_t clamp_log_state(const QuestFlags& flags, std::int32_t quest, std::int32_t have,
                             std::int32_t state, std::int32_t need);

// The log entry of one quest; the empty entry for a quest the log does not
// show.
QuestLogEntry quest_log_state(const QuestFlags& flags, std::int32_t quest,
                              const QuestLogInput& input);

}  // namespace krv::game
