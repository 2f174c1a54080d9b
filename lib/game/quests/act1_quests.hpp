// The per-game state machines of the first act's quests (1-6) and the act's
// closing chain.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/quests/quest_common.hpp"

namespace krv::game {

// Every operation takes its quest's record first, then the hero's flags of the
// current difficulty; sync writes progress flags from the record and init fills
// it at game start.

struct Quest1State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool log_changed = false;
  bool intro_heard = false;
  bool notice = false;
};

MessagePairs quest1_messages(const Quest1State& q, const QuestFlags& flags, std::int32_t npc);
bool quest1_intro(const Quest1State& q, const QuestFlags& flags, std::int32_t npc);
bool quest1_talk(Quest1State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message);
void quest1_approach(Quest1State& q, std::int32_t npc);
void quest1_enter(Quest1State& q, QuestFlags& flags);
void quest1_progress(Quest1State& q, QuestFlags& flags);
// 2 when the last monster went, 1 when the log should show the count, 0
// otherwise.
std::int32_t quest1_remaining(Quest1State& q, std::int32_t remaining, bool here);
bool quest1_complete(Quest1State& q, QuestFlags& flags, bool eligible);
void quest1_init(Quest1State& q, QuestFlags& flags);
void quest1_sync(Quest1State& q, QuestFlags& flags);

struct Quest2State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool log_changed = false;
  bool intro_heard = false;
  std::int32_t timer = 0;
  UnitSet rewarded;
};

MessagePairs quest2_messages(const Quest2State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit);
bool quest2_intro(const Quest2State& q, const QuestFlags& flags, std::int32_t npc);
bool quest2_talk(Quest2State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit);
void quest2_approach(Quest2State& q, QuestFlags& flags, std::int32_t npc);
void quest2_level(Quest2State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                  std::int32_t unit);
bool quest2_finish(Quest2State& q, QuestFlags& flags, bool eligible);
void quest2_log_seen(Quest2State& q);
void quest2_init(Quest2State& q, QuestFlags& flags);
void quest2_sync(Quest2State& q, QuestFlags& flags);

struct Quest3State {
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool open = true;
  bool tally_armed = false;
  bool intro_heard = false;
  bool notice_done = false;
  bool notice_pending = false;
  bool log_changed = false;
  bool count_done = false;
  std::int32_t count = 0;
};

MessagePairs quest3_messages(const Quest3State& q, const QuestFlags& flags, std::int32_t npc,
                             bool eligible, std::int32_t count);
bool quest3_intro(const Quest3State& q, const QuestFlags& flags, std::int32_t npc, bool eligible,
                  std::int32_t count);
bool quest3_talk(Quest3State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 bool eligible);
void quest3_approach(Quest3State& q, QuestFlags& flags, std::int32_t npc);
void quest3_level(Quest3State& q, QuestFlags& flags, std::int32_t level);
std::int32_t quest3_check(Quest3State& q, QuestFlags& flags, std::int32_t count);
void quest3_complete(Quest3State& q, QuestFlags& flags, std::int32_t count);
void quest3_reward(Quest3State& q, QuestFlags& flags);
bool quest3_mark6(Quest3State& q, QuestFlags& flags);
std::int32_t quest3_log(const Quest3State& q, const QuestFlags& flags, bool eligible,
                        std::int32_t count);
void quest3_tally(Quest3State& q, bool hit);
void quest3_sync(Quest3State& q, QuestFlags& flags);

struct Quest4State {
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool open = true;
  std::array<std::int32_t, 5> order{};
  std::int32_t next = 0;
  std::int32_t misses = 0;
  bool order_rolled = false;
  bool stones_done = false;
  bool seen_a = false;
  bool seen_b = false;
  bool seen_c = false;
  bool finished = false;
  bool blocked = false;  // set by the driver
  bool closing = false;
  bool intro_heard = false;
  bool pending_before = false;
  bool rescue_heard = false;
  bool latch = false;
  bool stage_two = false;
  bool notice = false;
  bool log_changed = false;
  UnitSet waiting;
  UnitSet told;
  UnitSet thanked;
};

// The five stones 17-21 in random order.
void quest4_roll_order(Quest4State& q, rules::Rng& rng);
MessagePairs quest4_messages(const Quest4State& q, const QuestFlags& flags, std::int32_t npc,
                             bool flag15_seen, std::int32_t unit);
bool quest4_intro(const Quest4State& q, const QuestFlags& flags, std::int32_t npc, bool prompt,
                  std::int32_t unit);
std::int32_t quest4_talk(Quest4State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                         bool ready, std::int32_t unit);
void quest4_approach(Quest4State& q, QuestFlags& flags, std::int32_t npc);
std::int32_t quest4_level(Quest4State& q, QuestFlags& flags, std::int32_t level_a,
                          std::int32_t level_b, std::int32_t unit);
void quest4_finish(Quest4State& q, QuestFlags& flags, std::int32_t unit);
void quest4_close(Quest4State& q, QuestFlags& flags, std::int32_t unit);
// 1 for a right stone before the last, 2 for the last, 0 otherwise.
std::int32_t quest4_stone(Quest4State& q, QuestFlags& flags, std::int32_t stone, bool touched,
                          bool confirm);
bool quest4_start_two(Quest4State& q, QuestFlags& flags, bool busy);
bool quest4_complete(Quest4State& q, QuestFlags& flags, bool eligible);
void quest4_reopen(Quest4State& q, bool again);
bool quest4_closing(const Quest4State& q);
bool quest4_latch(Quest4State& q);
std::int32_t quest4_gate(const Quest4State& q, const QuestFlags& flags, bool busy, bool act5,
                         std::int32_t status);
void quest4_init(Quest4State& q, QuestFlags& flags, bool flag15_seen, bool again);
void quest4_sync(Quest4State& q, QuestFlags& flags);

struct Quest5State {
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  UnitSet told;
  UnitSet to_tell;
  bool notice = false;
  bool opened = false;
  bool log_changed = false;
  std::int32_t marker = 0;
  bool done_once = false;
};

MessagePairs quest5_messages(const Quest5State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit);
bool quest5_intro(const Quest5State& q, const QuestFlags& flags, std::int32_t npc,
                  std::int32_t unit);
bool quest5_event(Quest5State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t kind,
                  std::int32_t unit);
bool quest5_talk(Quest5State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit);
void quest5_open_gate(Quest5State& q, QuestFlags& flags);
bool quest5_complete(Quest5State& q, QuestFlags& flags, bool eligible, std::int32_t unit);
void quest5_init(Quest5State& q, QuestFlags& flags);
void quest5_sync(Quest5State& q, QuestFlags& flags);

struct Quest6State {
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool open = true;
  UnitSet heard_265;
  UnitSet heard_148;
  UnitSet heard_150;
  UnitSet rewarded;
  bool intro_heard = false;
  bool log_changed = false;
  std::int32_t delay = 0;
  std::int32_t ticks = 0;
  std::int32_t steps = 0;
};

MessagePairs quest6_messages(const Quest6State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit);
bool quest6_intro(const Quest6State& q, const QuestFlags& flags, std::int32_t npc,
                  std::int32_t unit);
bool quest6_talk(Quest6State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit);
void quest6_approach(Quest6State& q, std::int32_t npc);
void quest6_level(Quest6State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
void quest6_heard(Quest6State& q, QuestFlags& flags, std::int32_t unit);
bool quest6_complete(Quest6State& q, QuestFlags& flags);
bool quest6_tick(Quest6State& q);
void quest6_init(Quest6State& q, QuestFlags& flags);
void quest6_sync(Quest6State& q, QuestFlags& flags);

// The act's closing record: value becomes 21 when held is clear and ready set.
struct ClosingRecord {
  bool held = false;
  std::int32_t value = 0;
  bool ready = false;
};

// Walks the act's quests from the entry's step and stops at the first one still
// running.
void act1_chain(std::int32_t entry, Quest1State& q1, Quest2State& q2, Quest4State& q4,
                std::int32_t quest5_state, Quest3State& q3, ClosingRecord& closing);
void act1_close(ClosingRecord& closing);

}  // namespace krv::game
