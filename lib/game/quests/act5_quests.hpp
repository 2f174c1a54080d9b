// The per-game state machines of the fifth act's quests (35-40) and its town
// greetings.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "game/data/quest_flags.hpp"
#include "game/quests/quest_common.hpp"

namespace krv::game {

// The mask bit of a town npc (512-515 -> 30-33, 520 -> 34); -1 for any other
// npc.
std::int32_t act5_npc_bit(std::int32_t npc);
bool act5_heard(std::uint64_t mask, std::int32_t npc);
// The npc's greeting, chosen by the variant; none once heard or for an npc
// without a bit.
MessagePairs act5_greeting(std::uint64_t mask, std::int32_t npc, std::int32_t variant);
// Marks a greeting heard; true only for npc 513.
bool act5_greeting_heard(std::uint64_t& mask, std::int32_t npc, std::int32_t message);

struct Quest35State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool intro_heard = false;
  bool notice = false;
  bool log_changed = false;
};

bool quest35_intro(const Quest35State& q, const QuestFlags& flags, std::int32_t npc);
void quest35_level(Quest35State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
bool quest35_talk(Quest35State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message);
void quest35_approach(Quest35State& q, std::int32_t npc);
void quest35_complete(Quest35State& q, QuestFlags& flags, bool eligible);
std::int32_t quest35_log(const Quest35State& q, const QuestFlags& flags);
void quest35_init(Quest35State& q, QuestFlags& flags, bool start);

struct Quest36Slot {
  bool used = false;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::array<std::int32_t, 5> members{};
  std::int32_t count = 0;
  bool full = false;
  bool done = false;
};

struct Quest36State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool intro_heard = false;
  bool notice = false;  // set by the driver
  std::array<Quest36Slot, 3> slots{};
  std::int32_t total = 0;
  std::int32_t found = 0;
  std::int32_t added = 0;
  UnitSet seen;  // a list: every unit appended
  bool log_changed = false;
};

struct Quest36Talk {
  std::int32_t answer = 0;
  bool done_now = false;
  bool operator==(const Quest36Talk&) const = default;
};

MessagePairs quest36_messages(const Quest36State& q, const QuestFlags& flags, std::int32_t npc);
bool quest36_intro(const Quest36State& q, const QuestFlags& flags, std::int32_t npc);
Quest36Talk quest36_talk(Quest36State& q, QuestFlags& flags, std::int32_t npc,
                         std::int32_t message);
void quest36_level(Quest36State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
// The slot taken for {a, b}; -1 when closed, already held or all three are
// used.
std::int32_t quest36_slot(Quest36State& q, std::int32_t a, std::int32_t b);
std::int32_t quest36_slot_of(const Quest36State& q, std::int32_t member);
void quest36_member(Quest36State& q, QuestFlags& flags, std::int32_t member);
// Slots 0-2 only; any other changes nothing.
void quest36_slot_count(Quest36State& q, std::int32_t slot);
void quest36_add(Quest36State& q, QuestFlags& flags, std::span<const std::int32_t> units);
void quest36_check_found(Quest36State& q, QuestFlags& flags);
// Slots 0-2 only; any other changes nothing.
void quest36_slot_done(Quest36State& q, QuestFlags& flags, std::int32_t slot);
void quest36_complete(Quest36State& q, QuestFlags& flags);
void quest36_missed(Quest36State& q, QuestFlags& flags);
std::int32_t quest36_remaining(const Quest36State& q);
void quest36_approach(Quest36State& q, std::int32_t npc);
void quest36_init(Quest36State& q, QuestFlags& flags);

struct Quest37State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool intro_heard = false;
  bool notice = false;  // set by the driver
  std::int32_t given = 0;
  std::int32_t stage = 0;
  bool state_changed = false;
  bool pulse = false;
  std::int32_t pulse_a = 0;
  std::int32_t pulse_b = 0;
  bool log_changed = false;
};

MessagePairs quest37_messages(const Quest37State& q, const QuestFlags& flags, std::int32_t npc,
                              bool busy);
bool quest37_intro(const Quest37State& q, const QuestFlags& flags, std::int32_t npc, bool busy);
void quest37_level(Quest37State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
void quest37_approach(Quest37State& q, std::int32_t npc);
bool quest37_complete(Quest37State& q, QuestFlags& flags, bool eligible);
void quest37_advance(Quest37State& q);
void quest37_mark_changed(Quest37State& q);
bool quest37_pulse_a(Quest37State& q);
std::int32_t quest37_pulse_b(Quest37State& q);
bool quest37_mark7(Quest37State& q, QuestFlags& flags);
std::int32_t quest37_log(const Quest37State& q, const QuestFlags& flags, bool busy);
void quest37_close_38(Quest37State& q, QuestFlags& flags, bool x);
void quest37_init(Quest37State& q, QuestFlags& flags, bool given_before);

struct Quest38State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool intro_heard = false;
  bool ready = false;
  bool ready_seen = false;
  bool log_changed = false;
  bool finished_once = false;
};

MessagePairs quest38_messages(const Quest38State& q, const QuestFlags& flags, std::int32_t npc);
bool quest38_intro(const Quest38State& q, const QuestFlags& flags, std::int32_t npc);
bool quest38_talk(Quest38State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message);
void quest38_level(Quest38State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
bool quest38_approach(Quest38State& q, std::int32_t npc);
bool quest38_complete(Quest38State& q, QuestFlags& flags, bool eligible);
std::int32_t quest38_log(const Quest38State& q, const QuestFlags& flags);
void quest38_init(Quest38State& q, QuestFlags& flags);

struct NpcMessageFlag {
  std::int32_t npc = 0;
  std::int32_t message = 0;
  std::int32_t flag = 0;
};
inline constexpr std::array<NpcMessageFlag, 5> kQuest39Pairs = {
    {{511, 20167, 5}, {520, 20165, 6}, {512, 20166, 7}, {513, 20168, 8}, {515, 20164, 9}}};
inline constexpr std::array<NpcMessageFlag, 6> kQuest40Pairs = {{{511, 20178, 4},
                                                                 {520, 20177, 5},
                                                                 {513, 20179, 6},
                                                                 {521, 20175, 7},
                                                                 {515, 20180, 8},
                                                                 {512, 20176, 9}}};
inline constexpr std::array<std::int32_t, 3> kQuest39Finds = {43, 45, 44};

struct Quest39State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool won = false;
  bool talked = false;
  bool armed_a = false;
  bool armed_b = false;
  std::int32_t blockers = 0;
  std::array<std::int32_t, 3> places{};  // 2 hit, 3 waiting, 4 found
  std::array<bool, 3> hit{};
  bool any_hit = false;
  std::int32_t found = 0;
  std::int32_t countdown = 0;
  bool found_changed = false;
  bool closed = false;
  std::int32_t phase = 0;
  bool log_changed = false;
};

MessagePairs quest39_messages(const Quest39State& q, const QuestFlags& flags, std::int32_t npc);
bool quest39_talk(Quest39State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                  std::int32_t have, std::int32_t need);
bool quest39_prepare(Quest39State& q);
// Places 0-2 only: 43, 45 or 44 for a new find, -1 otherwise.
std::int32_t quest39_find(Quest39State& q, std::int32_t place);
// Places 0-2 only.
bool quest39_hit(Quest39State& q, std::int32_t place);
std::array<bool, 3> quest39_take_hits(Quest39State& q);
bool quest39_tick(Quest39State& q);
void quest39_unblock(Quest39State& q);
bool quest39_reset(Quest39State& q);
bool quest39_clear(Quest39State& q);
bool quest39_done(const Quest39State& q, const QuestFlags& flags);
void quest39_level(Quest39State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t have, std::int32_t need);
void quest39_sync(Quest39State& q, QuestFlags& flags, std::int32_t have, std::int32_t need);
bool quest39_complete(Quest39State& q, QuestFlags& flags, bool eligible, std::int32_t have,
                      std::int32_t need);
void quest39_init(Quest39State& q, QuestFlags& flags);

struct Quest40State {
  bool open = true;
  std::int32_t state = 0;
  std::int32_t log_state = 0;
  bool started = false;
  bool log_changed = false;
};

MessagePairs quest40_messages(const Quest40State& q, const QuestFlags& flags, std::int32_t npc);
bool quest40_intro(const Quest40State& q, const QuestFlags& flags, std::int32_t npc);
void quest40_heard(Quest40State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message);
void quest40_start(Quest40State& q, QuestFlags& flags, bool ok);
void quest40_level(Quest40State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b);
void quest40_sync(Quest40State& q, QuestFlags& flags, bool ok);
bool quest40_complete(Quest40State& q, QuestFlags& flags, bool eligible);
bool quest40_init(Quest40State& q, QuestFlags& flags);

}  // namespace krv::game
