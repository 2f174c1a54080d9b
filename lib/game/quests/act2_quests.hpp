// The per-game state machines of the second act's quests (8-14).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/data/quest_flags.hpp"
#include "game/quests/quest_common.hpp"

namespace krv::game {

// As in the first act: the record first, then the hero's flags; game_flags is
// the game's block.

struct Quest8State {
  UnitSet followed;
};

MessagePairs quest8_messages(Quest8State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit, UnitSet& quest4_waiting);
void quest8_talk(Quest8State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                 std::int32_t message, std::int32_t unit);

struct Quest9State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  std::int32_t done_mark = 0;
  bool intro_heard = false;
  bool level_seen = false;
  UnitSet rewarded;
  bool pending_copy = false;
  bool log_changed = false;
};

MessagePairs quest9_messages(const Quest9State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit);
bool quest9_intro(const Quest9State& q, const QuestFlags& flags, std::int32_t npc);
void quest9_talk(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                 std::int32_t message, std::int32_t unit);
void quest9_approach(Quest9State& q, QuestFlags& flags, std::int32_t npc);
bool quest9_level(Quest9State& q, std::int32_t level);
void quest9_town(Quest9State& q, QuestFlags& flags, std::int32_t level, std::int32_t unit);
// {flag 5 set and not kept, flag 13}.
std::pair<bool, bool> quest9_complete(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags,
                                      bool eligible, bool keep);
bool quest9_take_flag5(Quest9State& q, QuestFlags& flags);
void quest9_init(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags, bool keep);
void quest9_sync(Quest9State& q, QuestFlags& flags);

// What the hero carries, entries 0-4, supplied with each call.
using Quest10Items = std::array<bool, 5>;
// The message of each index of quest 10's choice.
inline constexpr std::array<std::int32_t, 10> kQuest10Messages = {335, 336, 337, 338, 339,
                                                                  339, 335, 336, 337, 338};

struct Quest10State {
  bool open = true;
  UnitSet told;
  bool offered_msf = false;
  bool offered_box = false;
};

struct Quest10Next {
  bool ready = false;
  std::int32_t index = -1;
  bool operator==(const Quest10Next&) const = default;
};
Quest10Next quest10_next(const QuestFlags& flags, const Quest10Items& items);

struct Quest14State;

bool quest10_intro(const Quest10State& q, const QuestFlags& flags, std::int32_t npc,
                   const Quest10Items& items);
MessagePairs quest10_messages(const Quest10State& q, const QuestFlags& flags, std::int32_t npc,
                              const Quest10Items& items, std::int32_t unit);
bool quest10_talk(Quest10State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                  std::int32_t unit);
// The item an object offers: "tr1", "msf", "box" or the empty text.
std::string_view quest10_item(Quest10State& q, const QuestFlags& flags, std::int32_t object,
                              const Quest10Items& items);
void quest10_recheck(Quest10State& q, QuestFlags& flags, const Quest10Items& items, bool busy);
std::int32_t quest10_log(const Quest10State& q, const QuestFlags& flags, const Quest10Items& items,
                         bool extra);
void quest10_complete(Quest10State& q, Quest14State& q14, QuestFlags& flags, std::int32_t value);
bool quest10_idle(const Quest10State& q, const QuestFlags& flags, bool a, bool b);

struct Quest11State {
  bool open = true;
  std::int32_t state = 0;  // reaches 5 when the reward talk comes in this game
  std::int32_t log_state = 0;
  std::int32_t delay = -1;  // below 0 once run out
  bool seen = false;
  bool finished_once = false;
  std::int32_t countdown = 0;
  bool log_changed = false;
  UnitSet told;
};

struct Quest11Finish {
  bool closed = false;
  bool done = false;
  bool now = false;
  bool idle = false;
  bool operator==(const Quest11Finish&) const = default;
};

MessagePairs quest11_messages(const Quest11State& q, const QuestFlags& flags, std::int32_t npc,
                              std::int32_t unit);
bool quest11_intro(const Quest11State& q, const QuestFlags& flags, std::int32_t npc);
bool quest11_watch(Quest11State& q, std::int32_t level_a, std::int32_t level_b, std::int32_t unit);
void quest11_talk(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                  std::int32_t message, std::int32_t unit);
void quest11_start(Quest11State& q);
Quest11Finish quest11_finish(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags, bool a,
                             bool b);
bool quest11_complete(Quest11State& q, QuestFlags& flags);
std::int32_t quest11_tick(Quest11State& q, QuestFlags& flags);
void quest11_init(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags);
void quest11_sync(Quest11State& q, QuestFlags& flags);

struct Quest12State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t step = 0;
  bool seen = false;
  std::int32_t stage = 0;
  bool new_stage = false;
  bool went_on = false;
  std::int32_t guide = -1;  // a unit id; below 0 for none
  bool told = false;
  bool log_changed = false;
  UnitSet visitors;
};

std::int32_t quest12_intro(const Quest12State& q, const QuestFlags& flags, std::int32_t npc);
bool quest12_talk(Quest12State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                  std::int32_t message, std::int32_t unit, std::int32_t unit_b);
void quest12_level(Quest12State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t unit);
void quest12_meet(Quest12State& q, QuestFlags& flags, std::int32_t npc);
void quest12_stage(Quest12State& q, QuestFlags& flags);
void quest12_begin(Quest12State& q, QuestFlags& flags);
bool quest12_guide(Quest12State& q, std::int32_t unit);
bool quest12_ready(const Quest12State& q, const QuestFlags& flags, bool a, bool b);
void quest12_complete(Quest12State& q, QuestFlags& flags, bool eligible);
void quest12_init(Quest12State& q, QuestFlags& flags, QuestFlags& game_flags, bool start);
void quest12_sync(Quest12State& q, QuestFlags& flags);

struct Quest13State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool started = false;
  std::int32_t countdown = 0;
  bool notice = false;
  bool log_changed = false;
  UnitSet told;
  bool step_done = false;
};

MessagePairs quest13_messages(const Quest13State& q, const QuestFlags& flags, std::int32_t npc,
                              std::int32_t unit);
void quest13_talk(Quest13State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t message,
                  std::int32_t unit);
void quest13_seen(Quest13State& q, QuestFlags& flags);
bool quest13_complete(Quest13State& q, QuestFlags& flags, bool eligible);
bool quest13_tick(Quest13State& q);
void quest13_sync(Quest13State& q, QuestFlags& flags);

struct Quest14State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  std::int32_t tomb = 0;  // a level id set by the driver; 0 for none
  bool hinted = false;
  bool reveal = false;
  bool drawn = false;
  bool met = false;
  bool met2 = false;
  bool go_on = false;
  bool q10_pending = false;
  bool q10_ready = false;
  bool q10_before = false;
  bool q10_timing = false;
  std::int32_t q10_delay = -1;
  std::int32_t countdown = 0;
  bool log_changed = false;
  UnitSet rewarded;
};

struct NpcFlag {
  std::int32_t id = 0;  // an npc or a message
  std::int32_t flag = 0;
};
inline constexpr std::array<NpcFlag, 6> kQuest14NpcFlags = {
    {{176, 6}, {175, 7}, {177, 8}, {202, 9}, {244, 10}, {178, 11}}};
inline constexpr std::array<NpcFlag, 6> kQuest14MessageFlags = {
    {{444, 9}, {445, 6}, {446, 7}, {447, 11}, {449, 8}, {452, 10}}};

struct Quest14Talk {
  bool talked = false;
  bool done_now = false;
  bool q10_done = false;
  bool operator==(const Quest14Talk&) const = default;
};

MessagePairs quest14_messages(const Quest14State& q, const QuestFlags& flags, std::int32_t npc,
                              bool asked, std::int32_t unit);
bool quest14_intro(const Quest14State& q, const QuestFlags& flags, std::int32_t npc);
Quest14Talk quest14_talk(Quest14State& q, QuestFlags& flags, QuestFlags& game_flags,
                         std::int32_t npc, std::int32_t message, bool a, std::int32_t unit);
void quest14_approach(Quest14State& q, QuestFlags& flags, std::int32_t npc);
void quest14_level(Quest14State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t unit);
void quest14_reveal(Quest14State& q, QuestFlags& flags, bool a);
bool quest14_tick(Quest14State& q);
bool quest14_q10_check(Quest14State& q);
std::int32_t quest14_log(const Quest14State& q, const QuestFlags& flags);
void quest14_sync(Quest14State& q, QuestFlags& flags);
void quest14_init(Quest14State& q, QuestFlags& flags);

}  // namespace krv::game
