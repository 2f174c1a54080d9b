// The fifth act's quest state machines and town greetings.
#include "game/quests/act5_quests.hpp"

#include <algorithm>
#include <limits>

namespace krv::game {

namespace {

bool in_range(std::int32_t value, std::int32_t first, std::int32_t last) {
  return value >= first && value <= last;
}

// Raises the log from 0 to 1; true when it did.
bool open_log(std::int32_t& log_state, bool& log_changed) {
  if (log_state != 0) return false;
  log_state = 1;
  log_changed = true;
  return true;
}

// Sets the log state, with log_changed only when it moved.
void show_log(std::int32_t& log_state, bool& log_changed, std::int32_t value) {
  if (log_state != value) log_changed = true;
  log_state = value;
}

}  // namespace

// Greetings

std::int32_t act5_npc_bit(std::int32_t npc) {
  switch (npc) {
    case 512:
      return 30;
    case 513:
      return 31;
    case 514:
      return 32;
    case 515:
      return 33;
    case 520:
      return 34;
    default:
      return -1;
  }
}

bool act5_heard(std::uint64_t mask, std::int32_t npc) {
  const std::int32_t bit = act5_npc_bit(npc);
  return bit >= 0 && ((mask >> bit) & 1u) != 0;
}

MessagePairs act5_greeting(std::uint64_t mask, std::int32_t npc, std::int32_t variant) {
  if (act5_npc_bit(npc) < 0 || act5_heard(mask, npc)) return {};
  std::int32_t first = 7;
  std::int32_t second = 7;
  if (npc == 515) {
    first = 5;
    second = 3;
  } else if (npc == 514) {
    first = 6;
    second = 2;
  } else if (npc == 513) {
    first = 4;
    second = 1;
  }
  const std::int32_t index = variant == first ? 1 : (variant == second ? 2 : 0);
  return list_messages(act5_greeting_table(), index, npc);
}

bool act5_greeting_heard(std::uint64_t& mask, std::int32_t npc, std::int32_t message) {
  const std::int32_t bit = act5_npc_bit(npc);
  if (bit < 0) return false;
  for (const MessageList& list : act5_greeting_table()) {
    for (const MessageEntry& entry : list) {
      if (entry.npc == npc && entry.message == message) {
        mask |= std::uint64_t{1} << bit;
        return npc == 513;
      }
    }
  }
  return false;
}

// Quest 35

bool quest35_intro(const Quest35State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 35);
  if (npc != 511) return false;
  return (f(1) && !f(5)) || (q.open && q.state == 1 && !f.settled());
}

void quest35_level(Quest35State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 35);
  if (in_range(level_b, 110, 112)) {
    if (q.open && (q.state == 1 || q.state == 2)) {
      q.state = 3;
      if (!f.settled()) f.set(q.log_state == 2 ? 4 : 3);
    }
    return;
  }
  if (level_a == 109 && q.state == 2 && !f.settled()) {
    q.state = 3;
    open_log(q.log_state, q.log_changed);
    f.set(q.log_state == 2 ? 4 : 3);
  }
}

bool quest35_talk(Quest35State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message) {
  if (npc != 511) return false;
  QuestBits f(flags, 35);
  if (message == 20077) {
    q.intro_heard = true;
    q.state = 2;
    if (!f.settled()) f.set(2);
    return false;
  }
  if (message == 20090 && f(1)) {
    // The reward is marked in flag 5; flag 1 stays so the log keeps the entry
    // open.
    q.notice = true;
    f.clear_progress();
    f.set(5);
    if (f(13) && q.state != 5) {
      q.state = 5;
      q.log_state = 13;
      q.log_changed = true;
      return true;
    }
  }
  return false;
}

void quest35_approach(Quest35State& q, std::int32_t npc) {
  if (npc != 511) return;
  if (q.intro_heard) {
    q.intro_heard = false;
    q.log_state = 1;
    q.log_changed = true;
  }
  if (q.notice) {
    q.notice = false;
    q.log_state = 4;
    q.log_changed = true;
  }
}

void quest35_complete(Quest35State& q, QuestFlags& flags, bool eligible) {
  if (!q.open) return;
  QuestBits f(flags, 35);
  if (eligible && !f(0)) {
    f.set(1);
    f.set(13);
  } else if (!f(0) && !f(1) && !f(13)) {
    f.set(14);
  }
  if (q.log_state < 3) {
    q.log_state = 3;
    q.log_changed = true;
  }
}

std::int32_t quest35_log(const Quest35State& q, const QuestFlags& flags) {
  const QuestView f(flags, 35);
  if (f(1) || f(13)) return 3 + (f(5) ? 1 : 0);
  if (!q.open || f(0)) return 0;
  if (f(14)) return 12;
  return q.state < 5 ? q.log_state : 0;
}

void quest35_init(Quest35State& q, QuestFlags& flags, bool start) {
  const QuestView f(flags, 35);
  if (f(0) || f(15)) {
    q.open = false;
    q.log_state = 5;
    return;
  }
  q.open = true;
  if (f(1)) {
    q.log_state = 5;
  } else if (f(2) || f(3) || f(4)) {
    resume_steps(q, f);
  } else if (start && q.state == 0) {
    q.state = 1;
  }
}

// Quest 36

namespace {

bool valid_slot(std::int32_t slot) { return slot >= 0 && slot < 3; }

// Flag 5, 6 or 7 by how many were added.
std::int32_t quest36_reward_flag(std::int32_t added) {
  if (added == 15) return 5;
  if (added == 14) return 6;
  return 7;
}

void quest36_mark_done(const Quest36State& q, QuestBits& f) {
  f.set(13);
  f.set(1);
  f.set(quest36_reward_flag(q.added));
}

void count_member(Quest36Slot& slot) {
  slot.count = wrap_add(slot.count, 1);
  if (slot.count > 4) slot.full = true;
}

}  // namespace

MessagePairs quest36_messages(const Quest36State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 36);
  if (f(1)) return quest_messages(36, 3, npc);
  if (f(0)) return {};
  if (q.state > 3 && !f(13)) return {};
  if (q.open && in_range(q.state, 1, 5)) {
    if (npc == 515 && q.state == 3 && f(4)) return quest_messages(36, 5, npc);
    return quest_messages(36, q.state - 1, npc);
  }
  return {};
}

bool quest36_intro(const Quest36State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 36);
  if (npc == 534) return !f.settled();
  if (npc == 515) return q.state == 1 ? !f.settled() : f(1);
  return false;
}

Quest36Talk quest36_talk(Quest36State& q, QuestFlags& flags, std::int32_t npc,
                         std::int32_t message) {
  Quest36Talk result;
  if (npc != 515) return result;
  QuestBits f(flags, 36);
  if (message == 20096) {
    q.intro_heard = true;
    q.state = 2;
    if (!f.settled()) f.set(2);
  } else if (message == 20110 && f(1)) {
    if (f(13)) {
      if (q.state != 5) {
        q.state = 5;
        q.log_state = 13;
        result.done_now = true;
      }
      q.notice = false;
    }
    result.answer = f(6) ? 2 : (f(7) ? 1 : 3);
    f.set(0);
    f.clear(1);
    f.clear_progress();
  }
  return result;
}

void quest36_level(Quest36State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 36);
  if (in_range(level_b, 111, 112)) {
    if (!q.open || q.found >= 5) return;
    bool changed = false;
    if (q.state == 1 || q.state == 2) {
      q.state = 3;
      changed = true;
    }
    if (open_log(q.log_state, q.log_changed)) {
      q.notice = false;
      changed = true;
    }
    if (changed && !f.settled()) {
      if (q.state == 2) f.set(2);
      if (q.state == 3) f.set(3);
    }
    return;
  }
  if (level_a == 109 && q.state == 2 && !f.settled()) {
    q.state = 3;
    f.set(3);
    if (q.open && q.found < 5 && open_log(q.log_state, q.log_changed)) q.notice = false;
  }
}

std::int32_t quest36_slot(Quest36State& q, std::int32_t a, std::int32_t b) {
  if (!q.open) return -1;
  if (q.state < 2) q.state = 2;
  if (q.found < 5) open_log(q.log_state, q.log_changed);
  for (std::size_t i = 0; i < q.slots.size(); ++i) {
    Quest36Slot& slot = q.slots[i];
    if (!slot.used) {
      slot.used = true;
      slot.a = a;
      slot.b = b;
      return static_cast<std::int32_t>(i);
    }
    if (slot.a == a && slot.b == b) return -1;
  }
  return -1;
}

std::int32_t quest36_slot_of(const Quest36State& q, std::int32_t member) {
  for (std::size_t i = 0; i < q.slots.size(); ++i) {
    const auto& members = q.slots[i].members;
    if (std::find(members.begin(), members.end(), member) != members.end()) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void quest36_member(Quest36State& q, QuestFlags& flags, std::int32_t member) {
  if (!q.open) return;
  if (!has_unit(q.seen, member)) {
    q.found = wrap_add(q.found, 1);
    quest36_check_found(q, flags);
  }
  const std::int32_t slot = quest36_slot_of(q, member);
  if (slot >= 0) count_member(q.slots[static_cast<std::size_t>(slot)]);
}

void quest36_slot_count(Quest36State& q, std::int32_t slot) {
  if (!valid_slot(slot)) return;
  count_member(q.slots[static_cast<std::size_t>(slot)]);
}

void quest36_add(Quest36State& q, QuestFlags& flags, std::span<const std::int32_t> units) {
  if (!q.open) return;
  for (const std::int32_t unit : units) {
    q.seen.push_back(unit);
    q.added = wrap_add(q.added, 1);
  }
  quest36_check_found(q, flags);
}

void quest36_check_found(Quest36State& q, QuestFlags& flags) {
  if (q.found <= 4 || q.log_state == 12) return;
  q.log_state = 12;
  q.log_changed = true;
  q.intro_heard = false;
  quest36_missed(q, flags);
}

void quest36_slot_done(Quest36State& q, QuestFlags& flags, std::int32_t slot) {
  if (!valid_slot(slot)) return;
  QuestBits f(flags, 36);
  q.slots[static_cast<std::size_t>(slot)].done = true;
  const bool all_used =
      std::all_of(q.slots.begin(), q.slots.end(), [](const Quest36Slot& s) { return s.used; });
  if (std::int64_t{q.total} == std::int64_t{q.found} + q.added && all_used) {
    if (q.added < 12) {
      if (!f.settled() && !f(13)) f.set(14);
    } else {
      q.log_state = 3;
      q.log_changed = true;
      if (!f.settled()) quest36_mark_done(q, f);
    }
    return;
  }
  f.set(4);
  if (q.found < 5) {
    q.log_state = 2;
    q.log_changed = true;
  }
  q.intro_heard = false;
}

void quest36_complete(Quest36State& q, QuestFlags& flags) {
  QuestBits f(flags, 36);
  if (!f.settled()) quest36_mark_done(q, f);
}

void quest36_missed(Quest36State& /*q*/, QuestFlags& flags) {
  QuestBits f(flags, 36);
  if (!f.settled() && !f(13)) f.set(14);
}

std::int32_t quest36_remaining(const Quest36State& q) {
  std::int64_t remaining = std::int64_t{q.total} - q.added - q.found;
  for (const Quest36Slot& slot : q.slots) {
    if (!slot.used) remaining += 5;
  }
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(remaining, 0, std::numeric_limits<std::int32_t>::max()));
}

void quest36_approach(Quest36State& q, std::int32_t npc) {
  if (npc != 515 || !q.notice || q.found >= 5 || !q.intro_heard) return;
  q.intro_heard = false;
  q.log_state = 1;
  q.log_changed = true;
  q.notice = false;
}

void quest36_init(Quest36State& q, QuestFlags& flags) {
  QuestBits f(flags, 36);
  f.clear(4);
  if (f(0) || f(15)) {
    q.open = false;
    return;
  }
  q.open = true;
  if (f(1)) return;
  resume_steps(q, f, false);
}

// Quest 37

MessagePairs quest37_messages(const Quest37State& q, const QuestFlags& flags, std::int32_t npc,
                              bool busy) {
  const QuestView f(flags, 37);
  if (npc == 527) return {};
  if (npc == 513 && q.state == 4) {
    return !busy && q.given == 0 ? quest_messages(37, 3, npc) : MessagePairs{};
  }
  if (f(1)) {
    if ((npc == 512 && f(9)) || (npc == 513 && f(8))) return {};
    return quest_messages(37, 5, npc);
  }
  if (!f(0) && q.open && (q.state < 5 || f(13)) && in_range(q.state, 1, 6)) {
    return quest_messages(37, q.state - 1, npc);
  }
  return {};
}

bool quest37_intro(const Quest37State& q, const QuestFlags& flags, std::int32_t npc, bool busy) {
  const QuestView f(flags, 37);
  switch (npc) {
    case 513:
      if (f(1) && !f(8)) return true;
      if (f.settled()) return false;
      return q.state == 1 || (q.state == 4 && q.given == 0);
    case 527:
      return q.open && q.state <= 4 && !busy;
    case 512:
      return f(1) && !f(9);
    default:
      return false;
  }
}

void quest37_level(Quest37State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 37);
  if (level_b == 112) {
    if (q.open && q.state == 0) {
      q.state = 1;
      q.state_changed = true;
    }
  } else if (in_range(level_b, 113, 114) && q.open) {
    bool rose = false;
    if (q.state < 3) {
      q.state = 3;
      rose = true;
    }
    if (open_log(q.log_state, q.log_changed) || rose) set_progress_flag(flags, 37, q.state, 0);
    q.state_changed = true;
  }
  if (level_a == 109 && q.state == 2 && !f.settled()) {
    q.state = 3;
    open_log(q.log_state, q.log_changed);
    set_progress_flag(flags, 37, 3, 0);
  }
  if (in_range(level_b, 121, 124) && q.open && q.state < 5) {
    if (!f.settled() && !f(13)) f.set(14);
    q.state = 6;
    q.stage = 2;
    q.state_changed = true;
  }
}

void quest37_approach(Quest37State& q, std::int32_t npc) {
  if (npc != 513) return;
  if (q.intro_heard) {
    q.intro_heard = false;
    q.log_state = 1;
    q.log_changed = true;
  }
  if (q.open && q.notice && q.log_state < 4) {
    q.log_state = 4;
    q.log_changed = true;
    q.notice = false;
  }
}

bool quest37_complete(Quest37State& q, QuestFlags& flags, bool eligible) {
  QuestBits f(flags, 37);
  if (!eligible) {
    if (q.open && q.state < 4) {
      q.state = 4;
      q.state_changed = true;
    }
    if (q.log_state == 1) {
      q.log_state = 3;
      q.log_changed = true;
    }
    return false;
  }
  if (f.settled()) return false;
  q.given = wrap_add(q.given, -1);
  q.state = 5;
  q.stage = 1;
  f.set(13);
  f.set(1);
  q.log_state = 5;
  q.log_changed = true;
  // Flag 1 now blocks this branch, so it runs once until the reward is taken.
  q.pulse = true;
  q.pulse_a = 0;
  q.pulse_b = 0;
  return true;
}

void quest37_advance(Quest37State& q) {
  if (!q.open || q.state >= 4) return;
  q.state = 4;
  q.state_changed = true;
}

void quest37_mark_changed(Quest37State& q) { q.state_changed = true; }

bool quest37_pulse_a(Quest37State& q) {
  if (!q.pulse) return false;
  q.pulse_b = wrap_add(q.pulse_b, 1);
  if (q.pulse_b <= 1) return false;
  q.pulse_b = 0;
  return true;
}

std::int32_t quest37_pulse_b(Quest37State& q) {
  if (!q.pulse) return 0;
  q.pulse_a = wrap_add(q.pulse_a, 1);
  if (q.pulse_a > 1) q.pulse = false;
  return q.pulse_a;
}

bool quest37_mark7(Quest37State& /*q*/, QuestFlags& flags) {
  QuestBits f(flags, 37);
  if (!f(8) || f(7)) return false;
  f.set(7);
  return true;
}

std::int32_t quest37_log(const Quest37State& q, const QuestFlags& flags, bool busy) {
  const QuestView f(flags, 37);
  if (f(0)) return 0;
  if (f(1) || f(13)) {
    if (!f(8)) return 5;
    return f(9) ? 13 : 6;
  }
  if (!q.open) return 0;
  if (busy) return 4;
  if (f(14)) return 12;
  if (q.state > 4) return 0;
  return q.log_state;
}

void quest37_close_38(Quest37State& q, QuestFlags& flags, bool x) {
  const QuestView f(flags, 37);
  if ((!q.open || q.state > 4) && x && !f(1) && !f(6) && !f(0)) {
    set_quest_flag(flags, 38, 14, true);
  }
}

void quest37_init(Quest37State& q, QuestFlags& flags, bool given_before) {
  const QuestView f(flags, 37);
  if (given_before) q.given = 1;
  if (f(0) || f(15)) {
    q.open = false;
    q.stage = 2;
    q.state_changed = true;
    return;
  }
  q.open = true;
  resume_steps(q, f, false);
  if (q.given != 0) {
    q.state = 3;
    q.log_state = 4;
  }
}

// Quest 38

MessagePairs quest38_messages(const Quest38State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 38);
  if (!quest_flag(flags, 37, 0) && !quest_flag(flags, 37, 1)) return {};
  if (npc == 512 && q.state == 1) {
    return f.settled() ? MessagePairs{} : quest_messages(38, 0, npc);
  }
  if (f(1)) return quest_messages(38, f(4) ? 4 : 3, npc);
  if (!f(0) && (q.state < 4 || f(13)) && q.open && in_range(q.state, 1, 5)) {
    return quest_messages(38, q.state - 1, npc);
  }
  return {};
}

bool quest38_intro(const Quest38State& q, const QuestFlags& flags, std::int32_t npc) {
  if (npc != 512) return false;
  const QuestView f(flags, 38);
  if (q.state == 1) {
    if ((!quest_flag(flags, 37, 0) && !quest_flag(flags, 37, 1)) || f(0)) return false;
    return !f(1);
  }
  return f(13) && !f(4);
}

bool quest38_talk(Quest38State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message) {
  if (npc != 512) return false;
  QuestBits f(flags, 38);
  if (message == 20137 && q.open) {
    q.state = 2;
    q.intro_heard = true;
    q.ready = true;
    if (!f.settled()) f.set(2);
    return false;
  }
  if (message == 20148) {
    q.log_changed = true;
    f.set(4);
    if (f(13)) {
      q.state = 5;
      return true;
    }
  }
  return false;
}

void quest38_level(Quest38State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 38);
  if (level_a == 109 && q.state == 2) {
    q.state = 3;
    if (!f.settled()) f.set(3);
  }
  if (level_b == 121 && q.log_state == 1) {
    q.log_state = 2;
    q.log_changed = true;
    q.intro_heard = false;
  }
}

bool quest38_approach(Quest38State& q, std::int32_t npc) {
  if (npc != 512) return false;
  if (q.intro_heard) {
    q.intro_heard = false;
    q.log_state = 1;
    q.log_changed = true;
  }
  if (q.ready && !q.ready_seen) {
    q.ready = false;
    q.ready_seen = true;
    return true;
  }
  return false;
}

bool quest38_complete(Quest38State& q, QuestFlags& flags, bool eligible) {
  if (!q.open) return false;
  QuestBits f(flags, 38);
  const bool quest37_reached = quest_flag(flags, 37, 0) || quest_flag(flags, 37, 1);
  if (eligible && quest37_reached && !f.settled() && !f(14)) {
    f.set(1);
    f.set(13);
  }
  if (!f.settled() && !f(13)) f.set(14);
  q.state = 4;
  if (q.finished_once) return false;
  q.finished_once = true;
  return true;
}

std::int32_t quest38_log(const Quest38State& q, const QuestFlags& flags) {
  const QuestView f(flags, 38);
  if (f(0)) return 0;
  if (f(1) || f(13)) return 4 + (f(4) ? 1 : 0);
  if (!q.open) return 0;
  if (f(14)) return 12;
  if (q.state > 3) return 0;
  return q.log_state;
}

void quest38_init(Quest38State& q, QuestFlags& flags) {
  const QuestView f(flags, 38);
  if (f(0) || f(15)) {
    q.open = false;
    q.state = 5;
    return;
  }
  q.open = true;
  if (f(1)) return;
  if (f(3)) {
    q.ready = true;
    q.log_state = 2;
    q.state = 3;
    q.log_changed = true;
  } else if (f(2)) {
    q.ready = true;
    q.log_state = 1;
    q.state = 2;
    q.log_changed = true;
  }
}

// Quest 39

namespace {

bool valid_place(std::int32_t place) { return place >= 0 && place < 3; }

void quest39_arm(Quest39State& q) {
  if (std::any_of(q.places.begin(), q.places.end(), [](std::int32_t p) { return p != 0; })) {
    return;
  }
  q.places = {3, 3, 3};
  q.found = 0;
  q.countdown = 0;
  q.armed_a = true;
  q.armed_b = true;
}

bool quest39_all_places_clear(const Quest39State& q) {
  return std::all_of(q.places.begin(), q.places.end(), [](std::int32_t p) { return p == 0; });
}

void quest39_zero(Quest39State& q) {
  q.places = {};
  q.found = 0;
  q.countdown = 0;
  q.phase = 0;
  q.hit = {};
  q.found_changed = false;
  q.armed_a = false;
  q.armed_b = false;
}

}  // namespace

MessagePairs quest39_messages(const Quest39State& q, const QuestFlags& flags, std::int32_t npc) {
  if (!q.open) return {};
  const QuestView f(flags, 39);
  if (!f(0)) {
    return in_range(q.state, 1, 5) ? quest_messages(39, q.state - 1, npc) : MessagePairs{};
  }
  for (const NpcMessageFlag& pair : kQuest39Pairs) {
    if (pair.npc != npc) continue;
    if (!f(pair.flag)) return quest_messages(39, 5, npc);
    if (f(13)) return quest_messages(39, 3, npc);
  }
  return {};
}

bool quest39_talk(Quest39State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                  std::int32_t have, std::int32_t need) {
  QuestBits f(flags, 39);
  if (message == 20153 && npc == 515 && q.open && q.state == 1) {
    q.state = 2;
    show_log(q.log_state, q.log_changed, 1);
    quest39_sync(q, flags, have, need);
    q.talked = true;
    return false;
  }
  if (message == 20002) {
    if (!q.open || q.state >= 4 || q.log_state == 3) return false;
    q.log_state = 3;
    q.log_changed = true;
    if (!quest39_all_places_clear(q)) return false;
    quest39_arm(q);
    return true;
  }
  if (message == 20169) {
    f.set(4);
    return false;
  }
  for (const NpcMessageFlag& pair : kQuest39Pairs) {
    if (pair.npc == npc && pair.message == message) f.set(pair.flag);
  }
  return false;
}

bool quest39_prepare(Quest39State& q) {
  if (q.phase != 0) return false;
  if (!q.open) {
    q.phase = 2;
  } else {
    if (q.state > 3) return false;
    q.state = std::max(q.state, 2);
    q.phase = 2;
    show_log(q.log_state, q.log_changed, 3);
  }
  quest39_arm(q);
  return true;
}

std::int32_t quest39_find(Quest39State& q, std::int32_t place) {
  if (!valid_place(place)) return -1;
  std::int32_t& value = q.places[static_cast<std::size_t>(place)];
  if (q.found >= 3 || value == 4) return -1;
  value = 4;
  q.found = wrap_add(q.found, 1);
  q.countdown = wrap_add(q.countdown, 1);
  q.found_changed = true;
  return kQuest39Finds[static_cast<std::size_t>(place)];
}

bool quest39_hit(Quest39State& q, std::int32_t place) {
  if (!valid_place(place) || !q.armed_a || !q.armed_b || q.blockers != 0) return false;
  q.any_hit = true;
  q.hit[static_cast<std::size_t>(place)] = true;
  return true;
}

std::array<bool, 3> quest39_take_hits(Quest39State& q) {
  q.any_hit = false;
  if (!q.armed_b) return {};
  const std::array<bool, 3> hits = q.hit;
  q.hit = {};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (hits[i]) q.places[i] = 2;
  }
  return hits;
}

bool quest39_tick(Quest39State& q) {
  if (!q.armed_a || !q.armed_b || q.blockers != 0 || q.countdown <= 0) return false;
  --q.countdown;
  if (q.countdown != 0) return false;
  q.won = true;
  if (q.open) {
    q.state = 5;
    show_log(q.log_state, q.log_changed, 13);
    q.closed = true;
  }
  return true;
}

void quest39_unblock(Quest39State& q) {
  const std::int32_t before = q.blockers;
  q.blockers = wrap_add(q.blockers, -1);
  if (before == 1 && q.armed_a) q.armed_b = true;
}

bool quest39_reset(Quest39State& q) {
  if (q.won) return false;
  q.blockers = wrap_add(q.blockers, 1);
  quest39_zero(q);
  return true;
}

bool quest39_clear(Quest39State& q) {
  if (q.won) return false;
  quest39_zero(q);
  return true;
}

bool quest39_done(const Quest39State& q, const QuestFlags& flags) {
  const QuestView f(flags, 39);
  if (!f.settled()) return false;
  return (q.won || !q.open) && (q.won || !q.found_changed);
}

void quest39_level(Quest39State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t have, std::int32_t need) {
  const QuestView f(flags, 39);
  if (level_a == 109 && q.open && q.state == 2 && !f(0)) {
    q.state = 3;
    show_log(q.log_state, q.log_changed, 1);
    quest39_sync(q, flags, have, need);
  }
  if (level_b == 120) {
    bool changed = false;
    if (q.log_state < 2 && q.state > 2) {
      q.log_state = 2;
      q.log_changed = true;
      changed = true;
    }
    if (q.state < 3) {
      q.state = 3;
      changed = true;
    }
    if (changed) quest39_sync(q, flags, have, need);
  }
}

void quest39_sync(Quest39State& q, QuestFlags& flags, std::int32_t have, std::int32_t need) {
  QuestBits f(flags, 39);
  if (f.settled() || !count_reached(have, need)) return;
  if (q.state == 2) f.set(2);
  if (q.state == 3) f.set(3);
}

bool quest39_complete(Quest39State& /*q*/, QuestFlags& flags, bool eligible, std::int32_t have,
                      std::int32_t need) {
  QuestBits f(flags, 39);
  if (eligible && count_reached(have, need) && !f(0)) {
    f.set(13);
    f.set(0);
    return true;
  }
  if (!f(0) && !f(13)) f.set(14);
  return false;
}

void quest39_init(Quest39State& q, QuestFlags& flags) {
  const QuestView f(flags, 39);
  if (f(0) || f(15)) {
    q.open = false;
    q.closed = true;
    return;
  }
  q.open = true;
  resume_steps(q, f, false);
}

// Quest 40

MessagePairs quest40_messages(const Quest40State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 40);
  const auto list = [&](std::int32_t index) { return quest_messages(40, index, npc); };
  if (!f(0)) return q.state == 3 ? list(0) : MessagePairs{};
  std::int32_t flag = -1;
  switch (npc) {
    case 511:
      flag = 4;
      break;
    case 512:
      flag = 9;
      break;
    case 513:
      flag = 6;
      break;
    case 515:
      flag = 8;
      break;
    case 520:
      if (f(10)) return {};
      if (!f(5)) return list(4);
      return f(13) ? list(5) : MessagePairs{};
    case 521:
      return f(13) ? list(2) : MessagePairs{};
    default:
      return {};
  }
  if (!f(flag)) return list(2);
  return f(13) ? list(3) : MessagePairs{};
}

bool quest40_intro(const Quest40State& /*q*/, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 40);
  if (!f(0)) return false;
  switch (npc) {
    case 511:
      return !f(4);
    case 512:
      return !f(9);
    case 513:
      return !f(6);
    case 515:
      return !f(8);
    case 521:
      return !f(7);
    case 520:
      return !f(10) && !f(5);
    default:
      return false;
  }
}

void quest40_heard(Quest40State& /*q*/, QuestFlags& flags, std::int32_t npc, std::int32_t message) {
  for (const NpcMessageFlag& pair : kQuest40Pairs) {
    if (pair.npc == npc && pair.message == message) set_quest_flag(flags, 40, pair.flag, true);
  }
}

void quest40_start(Quest40State& q, QuestFlags& flags, bool ok) {
  if (!q.open || q.state != 0) return;
  q.started = true;
  q.state = 2;
  q.log_state = 1;
  q.log_changed = true;
  quest40_sync(q, flags, ok);
}

void quest40_level(Quest40State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 40);
  if (level_a == 109 && q.state == 2 && !f.settled()) {
    q.state = 3;
    show_log(q.log_state, q.log_changed, 1);
    f.set(3);
  }
  if (level_b > 130) {
    if (q.open && q.log_state < 2) {
      q.log_state = 2;
      q.log_changed = true;
    }
    if (!f.settled()) {
      if (q.state == 2) f.set(2);
      if (q.state == 3) f.set(3);
    }
  }
}

void quest40_sync(Quest40State& q, QuestFlags& flags, bool ok) {
  QuestBits f(flags, 40);
  if (!ok || f.settled()) return;
  if (q.state == 2) f.set(2);
  if (q.state == 3) f.set(3);
}

bool quest40_complete(Quest40State& /*q*/, QuestFlags& flags, bool eligible) {
  QuestBits f(flags, 40);
  if (f(0)) return false;
  if (eligible && !f(1)) {
    f.set(13);
    f.set(0);
    return true;
  }
  f.set(14);
  return false;
}

bool quest40_init(Quest40State& q, QuestFlags& flags) {
  QuestBits f(flags, 40);
  if (f(0) || f(15)) {
    q.open = false;
    f.set(10);
    return true;
  }
  q.open = true;
  if (f(1)) return false;
  if (f(2) || f(3)) {
    q.log_state = 1;
    q.state = 3;
    if (!f(3)) q.started = true;
  }
  return false;
}

}  // namespace krv::game
