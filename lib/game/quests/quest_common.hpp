// What every quest state machine shares: NPC message lists, unit sets and flag
// shorthands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/quest_flags.hpp"

namespace krv::game {

// One entry of an NPC message list; flag 1 marks the messages that move the
// quest on.
struct MessageEntry {
  std::int32_t npc = 0;
  std::int32_t message = 0;
  std::uint8_t flag = 0;
};
using MessageList = std::span<const MessageEntry>;

// What a messages operation offers for one NPC.
struct MessagePair {
  std::int32_t message = 0;
  std::uint8_t flag = 0;
  bool operator==(const MessagePair&) const = default;
};
using MessagePairs = std::vector<MessagePair>;

// A quest's message lists (quests 1-6, 9, 11-14 and 35-40); empty for any other
// quest.
std::span<const MessageList> quest_message_table(std::int32_t quest);
// The three greeting lists of the act 5 town.
std::span<const MessageList> act5_greeting_table();

// The pairs of list index whose npc is the asked one, in table order; none for
// a bad index.
MessagePairs list_messages(std::span<const MessageList> table, std::int32_t index,
                           std::int32_t npc);
// The same for a quest's own table.
MessagePairs quest_messages(std::int32_t quest, std::int32_t index, std::int32_t npc);

// Unit ids in insertion order.
using UnitSet = std::vector<std::int32_t>;
bool has_unit(const UnitSet& set, std::int32_t unit);
// Appends the unit unless it is already there.
void add_unit(UnitSet& set, std::int32_t unit);
// Erases every copy of the unit.
void remove_unit(UnitSet& set, std::int32_t unit);

// A counter step that wraps instead of overflowing.
constexpr std::int32_t wrap_add(std::int32_t value, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                   static_cast<std::uint32_t>(step));
}

// have >= 20 x need + 20, in 64 bits.
constexpr bool count_reached(std::int32_t have, std::int32_t need) {
  return std::int64_t{have} >= std::int64_t{20} * need + 20;
}

// Flag shorthands for one quest.
class QuestView {
 public:
  QuestView(const QuestFlags& flags, std::int32_t quest) : view_(flags), quest_(quest) {}
  bool operator()(std::int32_t flag) const { return quest_flag(view_, quest_, flag); }
  // Flag 0 or 1: the quest is done or its reward is pending, so progress flags
  // stay.
  bool settled() const { return (*this)(0) || (*this)(1); }

 protected:
  const QuestFlags& view_;
  std::int32_t quest_;
};

class QuestBits : public QuestView {
 public:
  QuestBits(QuestFlags& flags, std::int32_t quest) : QuestView(flags, quest), flags_(flags) {}
  void set(std::int32_t flag) { set_quest_flag(flags_, quest_, flag, true); }
  void clear(std::int32_t flag) { set_quest_flag(flags_, quest_, flag, false); }
  void clear_progress() { clear_progress_flags(flags_, quest_); }

 private:
  QuestFlags& flags_;
};

// Progress kept from an earlier game: flag 4 resumes state 3 with log state 2 (when with_flag4),
// else flag 3 state 3 with log state 1, else flag 2 state 2 with log state 1.
template <typename Record>
void resume_steps(Record& q, const QuestView& f, bool with_flag4 = true) {
  if (with_flag4 && f(4)) {
    q.state = 3;
    q.log_state = 2;
  } else if (f(3)) {
    q.state = 3;
    q.log_state = 1;
  } else if (f(2)) {
    q.state = 2;
    q.log_state = 1;
  }
}

// Flag 3 while the log shows state 1, flag 4 afterwards.
inline void set_step_flag(QuestBits& f, std::int32_t log_state) { f.set(log_state == 1 ? 3 : 4); }

// Unless settled: state 2 sets flag 2; state 3 sets flag 3 while the log shows state 1, else 4.
template <typename Record>
void sync_steps(const Record& q, QuestBits& f) {
  if (f.settled()) return;
  if (q.state == 2) f.set(2);
  if (q.state == 3) set_step_flag(f, q.log_state);
}

// Marks a quest as completed in this game in the game's flags.
inline void mark_game_done(QuestFlags& game_flags, std::int32_t quest) {
  set_quest_flag(game_flags, quest, 13, true);
}

}  // namespace krv::game
