// The first act's quest state machines.
#include "game/quests/act1_quests.hpp"

#include <algorithm>

namespace krv::game {

namespace {}  // namespace

// Quest 1

MessagePairs quest1_messages(const Quest1State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 1);
  if (f(1)) return quest_messages(1, 3, npc);
  if (f(0)) return {};
  if (q.state >= 1 && q.state <= 3) return quest_messages(1, q.state - 1, npc);
  if ((q.state == 4 || q.state == 5) && f(13)) return quest_messages(1, q.state - 1, npc);
  return {};
}

bool quest1_intro(const Quest1State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 1);
  return npc == 148 && !f(0) && (q.state == 1 || f(1));
}

bool quest1_talk(Quest1State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message) {
  if (npc != 148) return false;
  QuestBits f(flags, 1);
  if (message == 64) {
    q.intro_heard = true;
    q.state = 2;
    quest1_sync(q, flags);
    return false;
  }
  if (message == 76 && f(1)) {
    if (f(13)) {
      if (q.state != 5) {
        q.state = 5;
        q.log_state = 13;
      }
      q.notice = false;
    }
    f.set(0);
    f.clear(1);
    // The first reward also settles the hidden quest 41.
    set_quest_flag(flags, 41, 13, true);
    set_quest_flag(flags, 41, 1, true);
    f.clear_progress();
    return true;
  }
  return false;
}

void quest1_approach(Quest1State& q, std::int32_t npc) {
  if (npc != 148 || !q.notice || !q.intro_heard) return;
  q.log_state = 1;
  q.log_changed = true;
  q.intro_heard = false;
  q.notice = false;
}

void quest1_enter(Quest1State& q, QuestFlags& flags) {
  bool changed = false;
  if (q.state == 1 || q.state == 2) {
    q.state = 3;
    changed = true;
  }
  if (q.log_state < 2) {
    q.log_state = 2;
    q.log_changed = true;
    q.notice = false;
    changed = true;
  }
  if (!changed) return;
  QuestBits f(flags, 1);
  if (f.settled()) return;
  if (q.state == 3) set_step_flag(f, q.log_state);
}

void quest1_progress(Quest1State& q, QuestFlags& flags) {
  QuestBits f(flags, 1);
  if (q.state != 2 || f.settled()) return;
  q.state = 3;
  set_step_flag(f, q.log_state);
  if (q.log_state != 1) {
    q.log_state = 1;
    q.log_changed = true;
    q.notice = false;
  }
}

std::int32_t quest1_remaining(Quest1State& q, std::int32_t remaining, bool here) {
  if (q.state >= 4) return 0;
  if (here && remaining == 0) {
    q.state = 4;
    q.notice = false;
    return 2;
  }
  if (here && remaining >= 1 && remaining <= 5) {
    q.log_state = 4;
    q.log_changed = true;
    q.notice = false;
    return 1;
  }
  if (q.log_state == 4 && remaining > 5) {
    q.log_changed = true;
    return 1;
  }
  return 0;
}

bool quest1_complete(Quest1State& /*q*/, QuestFlags& flags, bool eligible) {
  QuestBits f(flags, 1);
  if (f.settled()) return false;
  f.set(eligible ? 13 : 14);
  if (eligible) f.set(1);
  return eligible;
}

void quest1_init(Quest1State& q, QuestFlags& flags) {
  const QuestView f(flags, 1);
  if (f(0) || f(15)) {
    q.open = false;
  } else {
    resume_steps(q, f);
  }
}

void quest1_sync(Quest1State& q, QuestFlags& flags) {
  QuestBits f(flags, 1);
  sync_steps(q, f);
}

// Quest 2

MessagePairs quest2_messages(const Quest2State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit) {
  const QuestView f(flags, 2);
  if (f(1)) return quest_messages(2, 3, npc);
  if (has_unit(q.rewarded, unit)) return quest_messages(2, 4, npc);
  if (q.state >= 1 && q.state <= 3 && !f(0)) return quest_messages(2, q.state - 1, npc);
  return {};
}

bool quest2_intro(const Quest2State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 2);
  return npc == 150 && !f(0) && (q.state == 1 || f(1));
}

bool quest2_talk(Quest2State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit) {
  if (npc != 150) return false;
  QuestBits f(flags, 2);
  if (message == 81) {
    q.intro_heard = true;
    q.state = 2;
    quest2_sync(q, flags);
    return false;
  }
  if (message == 92 && f(1)) {
    if (f(13) && q.state != 5) {
      q.log_state = 13;
      q.state = 5;
    }
    f.set(0);
    f.clear(1);
    add_unit(q.rewarded, unit);
    return true;
  }
  return false;
}

void quest2_approach(Quest2State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc != 150 || !q.intro_heard) return;
  q.log_state = 1;
  q.log_changed = true;
  q.intro_heard = false;
  quest2_sync(q, flags);
}

void quest2_level(Quest2State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                  std::int32_t unit) {
  QuestBits f(flags, 2);
  if (level_b == 17 && q.open) {
    const std::int32_t old_state = q.state;
    const std::int32_t old_log = q.log_state;
    if (q.state < 3) q.state = 3;
    if (q.log_state <= 1) {
      q.log_state = 2;
      q.log_changed = true;
    }
    if (!(old_log > 1 && old_state > 2)) {
      if (!f.settled() && q.state == 3) set_step_flag(f, q.log_state);
      return;
    }
  }
  if (level_a != 1) return;
  remove_unit(q.rewarded, unit);
  if (q.state == 2 && !f.settled()) {
    q.state = 3;
    set_step_flag(f, q.log_state);
  }
}

bool quest2_finish(Quest2State& q, QuestFlags& flags, bool eligible) {
  if (!q.open) return false;
  QuestBits f(flags, 2);
  q.state = 4;
  bool result = false;
  if (!f.settled()) {
    if (eligible) {
      f.set(13);
      f.set(1);
      result = true;
    } else {
      f.set(14);
    }
  }
  q.timer = 16;
  q.intro_heard = false;
  return result;
}

void quest2_log_seen(Quest2State& q) {
  q.log_state = 1;
  q.log_changed = true;
  if (q.state == 0) q.state = 1;
}

void quest2_init(Quest2State& q, QuestFlags& flags) {
  const QuestView f(flags, 2);
  if (f(0) || f(15)) {
    q.open = false;
  } else {
    resume_steps(q, f);
  }
}

void quest2_sync(Quest2State& q, QuestFlags& flags) {
  QuestBits f(flags, 2);
  sync_steps(q, f);
}

// Quest 3

MessagePairs quest3_messages(const Quest3State& q, const QuestFlags& flags, std::int32_t npc,
                             bool eligible, std::int32_t count) {
  const QuestView f(flags, 3);
  if (f(0) && !f(13)) return {};
  if (eligible) return count > 7 && !f(0) ? quest_messages(3, 3, npc) : MessagePairs{};
  if (f(0) || q.state == 0 || q.state == 4) return {};
  return quest_messages(3, q.state - 1, npc);
}

bool quest3_intro(const Quest3State& q, const QuestFlags& flags, std::int32_t npc, bool eligible,
                  std::int32_t count) {
  const QuestView f(flags, 3);
  return npc == 154 && !f(0) && ((q.state == 1 && !f(1)) || (count >= 8 && eligible));
}

bool quest3_talk(Quest3State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 bool eligible) {
  if (npc != 154) return false;
  QuestBits f(flags, 3);
  if (message == 146) {
    q.state = 2;
    q.intro_heard = true;
    return false;
  }
  if (message == 163 && !f(0) && eligible) {
    f.set(13);
    f.set(1);
    if (q.open && q.state == 4) {
      q.state = 5;
      q.notice_done = true;
      q.notice_pending = true;
    }
    return true;
  }
  return false;
}

void quest3_approach(Quest3State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc != 154) return;
  if (q.intro_heard) {
    quest3_sync(q, flags);
    q.log_state = 1;
    q.intro_heard = false;
  } else if (q.notice_done) {
    q.log_state = 13;
    q.notice_done = false;
  } else {
    return;
  }
  q.log_changed = true;
}

void quest3_level(Quest3State& q, QuestFlags& flags, std::int32_t level) {
  const QuestView f(flags, 3);
  if (!q.open || level != 1 || q.state != 2 || f.settled()) return;
  if (q.log_state != 1) q.log_changed = true;
  q.log_state = 1;
  q.state = 3;
  quest3_sync(q, flags);
}

std::int32_t quest3_check(Quest3State& q, QuestFlags& flags, std::int32_t count) {
  const QuestView f(flags, 3);
  if (!q.open) return 1;
  if (q.count_done || f.settled()) return 0;
  if (count <= 7) return 1;
  q.count_done = true;
  if (q.state != 4) {
    q.state = 4;
    quest3_sync(q, flags);
  }
  q.log_state = 1;
  return 2;
}

void quest3_complete(Quest3State& /*q*/, QuestFlags& flags, std::int32_t count) {
  QuestBits f(flags, 3);
  if (count <= 7 || f.settled()) return;
  f.set(13);
  f.set(1);
}

void quest3_reward(Quest3State& /*q*/, QuestFlags& flags) {
  QuestBits f(flags, 3);
  f.set(0);
  f.clear(1);
}

bool quest3_mark6(Quest3State& q, QuestFlags& flags) {
  QuestBits f(flags, 3);
  q.log_state = 2;
  q.log_changed = true;
  if (f(6)) return false;
  f.set(6);
  return true;
}

std::int32_t quest3_log(const Quest3State& q, const QuestFlags& flags, bool eligible,
                        std::int32_t count) {
  const QuestView f(flags, 3);
  if (f(1)) return 10;
  if (eligible) return f(0) ? 0 : 2;
  if (!q.open) return 0;
  if (f(13)) return 13;
  if (f(14)) return 12;
  if (q.state < 5) return q.log_state;
  if (q.notice_pending) return count < 8 ? 4 : 12;
  return 0;
}

void quest3_tally(Quest3State& q, bool hit) {
  if (!hit || !q.open || q.state == 5) return;
  const std::int32_t before = q.count;
  q.count = wrap_add(q.count, 1);
  if (before == 0 && q.tally_armed) q.log_state = 2;
}

void quest3_sync(Quest3State& q, QuestFlags& flags) {
  QuestBits f(flags, 3);
  if (f.settled()) return;
  if (q.state == 2) f.set(2);
  if (q.state == 3 || q.state == 4) f.set(3);
}

// Quest 4

void quest4_roll_order(Quest4State& q, rules::Rng& rng) {
  shuffle_five(q.order, q.order_rolled, rng);
}

MessagePairs quest4_messages(const Quest4State& q, const QuestFlags& flags, std::int32_t npc,
                             bool flag15_seen, std::int32_t unit) {
  const QuestView f(flags, 4);
  const auto list = [&](std::int32_t index) { return quest_messages(4, index, npc); };
  const bool told = has_unit(q.told, unit);
  if (npc == 146) return list(9);
  if (npc == 265 && !told && f(13)) return list(5);
  if (f(1)) return list(npc == 265 && told ? 7 : 5);
  if (has_unit(q.waiting, unit)) return list(6);
  if (has_unit(q.thanked, unit)) {
    if (npc == 265 && !told) return list(5);
    if (f(14)) return list(8);
    if (f(0)) return list(7);
    return {};
  }
  if (f(14) || f(0) || f(15) || q.state == 0) return {};
  if (flag15_seen) return list(3);
  if (q.state == 4) return list(2);
  if (q.state > 5) return {};
  return list(q.state - 1);
}

bool quest4_intro(const Quest4State& q, const QuestFlags& flags, std::int32_t npc, bool prompt,
                  std::int32_t unit) {
  const QuestView f(flags, 4);
  if (npc == 148) {
    if (q.state == 4 && !f.settled() && prompt) return true;
    if (f(1)) return true;
    return (q.state == 1 && !f(0)) || (q.state == 6 && f(13) && !f(0));
  }
  if (npc == 265) return has_unit(q.waiting, unit) || (!has_unit(q.told, unit) && f(13));
  return false;
}

std::int32_t quest4_talk(Quest4State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                         bool ready, std::int32_t unit) {
  QuestBits f(flags, 4);
  if (npc == 265) {
    if (message == 123 || message == 126) add_unit(q.told, unit);
    if (message == 125) {
      add_unit(q.thanked, unit);
      remove_unit(q.waiting, unit);
    }
    return 0;
  }
  if (npc != 148) return 0;
  if (message == 97) {
    q.intro_heard = true;
    q.state = 2;
    return 0;
  }
  if (message == 112 && ready) {
    q.seen_c = true;
    q.rescue_heard = true;
    q.state = 5;
    q.log_state = 3;
    return 1;
  }
  if (message == 118 && f(1)) {
    f.set(0);
    f.clear(1);
    add_unit(q.thanked, unit);
    if (f(13)) {
      q.log_state = 13;
      q.state = 6;
      q.notice = true;
    }
    if (q.pending_before) q.notice = true;
    return 2;
  }
  return 0;
}

void quest4_approach(Quest4State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc != 148) return;
  if (q.intro_heard) {
    q.log_state = 1;
    q.intro_heard = false;
    q.log_changed = true;
    quest4_sync(q, flags);
  }
  if (q.rescue_heard) {
    q.log_state = 3;
    quest4_sync(q, flags);
    q.rescue_heard = false;
    q.log_changed = true;
  }
}

namespace {

// The rescue ends: the captive waits in town and the hero missed the reward.
void quest4_end(Quest4State& q, QuestBits& f, std::int32_t unit) {
  q.finished = true;
  if (!q.blocked) q.closing = true;
  q.state = 7;
  q.log_state = 5;
  q.log_changed = true;
  q.notice = true;
  f.set(14);
  add_unit(q.waiting, unit);
}

}  // namespace

std::int32_t quest4_level(Quest4State& q, QuestFlags& flags, std::int32_t level_a,
                          std::int32_t level_b, std::int32_t unit) {
  QuestBits f(flags, 4);
  if (level_b == 38 && !q.blocked && !q.finished && q.state > 5) {
    q.state = 5;
    q.log_state = 4;
    if (!f.settled()) f.set(3);
  }
  if (level_a == 1) {
    remove_unit(q.thanked, unit);
    remove_unit(q.waiting, unit);
    if (q.state == 2 && !f.settled()) q.state = 3;
  }
  if (level_b == 1) return q.closing && !q.blocked ? 1 : 0;
  if (level_b == 40 && !f.settled() && !q.finished && q.state < 6) {
    quest4_end(q, f, unit);
    q.stage_two = true;
  }
  return 0;
}

void quest4_finish(Quest4State& q, QuestFlags& flags, std::int32_t unit) {
  QuestBits f(flags, 4);
  if (f.settled() || q.finished || q.state > 5) return;
  quest4_end(q, f, unit);
}

void quest4_close(Quest4State& q, QuestFlags& flags, std::int32_t unit) {
  QuestBits f(flags, 4);
  if (f.settled()) return;
  f.set(14);
  add_unit(q.waiting, unit);
}

std::int32_t quest4_stone(Quest4State& q, QuestFlags& flags, std::int32_t stone, bool touched,
                          bool confirm) {
  QuestBits f(flags, 4);
  if (f.settled()) return 0;
  if (!touched) {
    q.misses = wrap_add(q.misses, 1);
    return 0;
  }
  if (!q.open || q.state > 5 || q.stones_done) return 0;
  q.state = 5;
  // Past the fifth stone no stone is next.
  if (q.next < 0 || q.next >= 5 || stone != q.order[static_cast<std::size_t>(q.next)]) return 0;
  ++q.next;
  if (!confirm) return 0;
  if (q.next < 5) return 1;
  q.stones_done = true;
  if (q.log_state < 4) {
    q.log_state = 4;
    q.log_changed = true;
    f.set(4);
  }
  return 2;
}

bool quest4_start_two(Quest4State& q, QuestFlags& flags, bool busy) {
  const QuestView f(flags, 4);
  if (!q.open || q.state > 5 || q.stage_two || f(0) || busy || f(1)) return false;
  q.state = 4;
  q.log_state = 2;
  q.log_changed = true;
  q.stage_two = true;
  return true;
}

bool quest4_complete(Quest4State& q, QuestFlags& flags, bool eligible) {
  QuestBits f(flags, 4);
  if (!q.open || q.finished || q.state > 5 || f.settled() || !eligible) return false;
  f.set(13);
  f.set(1);
  return true;
}

void quest4_reopen(Quest4State& q, bool again) {
  q.log_state = 6;
  q.log_changed = true;
  if (!again && !q.blocked) q.closing = true;
}

bool quest4_closing(const Quest4State& q) { return q.closing && !q.blocked; }

bool quest4_latch(Quest4State& q) {
  if (q.open && !q.seen_a) return false;
  q.seen_a = false;
  if (q.latch) return false;
  q.latch = true;
  return true;
}

std::int32_t quest4_gate(const Quest4State& /*q*/, const QuestFlags& flags, bool busy, bool act5,
                         std::int32_t status) {
  const QuestView f(flags, 4);
  if (status == 1 && !busy && !f(10) && quest_flag(flags, act5 ? 40 : 26, 0)) return status;
  return 0;
}

void quest4_init(Quest4State& q, QuestFlags& flags, bool flag15_seen, bool again) {
  const QuestView f(flags, 4);
  if (f(0) || f(15)) {
    q.open = false;
    q.closing = true;
    if (f(0)) {
      q.notice = true;
    } else {
      q.pending_before = true;
    }
    q.seen_a = true;
    q.seen_b = true;
    return;
  }
  q.open = true;
  if (f(4)) {
    q.log_state = 4;
    q.state = 5;
    q.stage_two = true;
    q.seen_b = true;
    q.seen_c = true;
    q.seen_a = true;
  } else {
    resume_steps(q, f, false);
  }
  if (again) {
    q.state = 5;
    q.log_state = 3;
    q.seen_c = true;
    q.stage_two = true;
  } else if (flag15_seen) {
    q.state = 4;
    q.log_state = 2;
    q.stage_two = true;
  }
}

void quest4_sync(Quest4State& q, QuestFlags& flags) {
  QuestBits f(flags, 4);
  if (f.settled()) return;
  if (q.state == 2) f.set(2);
  if (q.state >= 3 && q.state <= 5) f.set(3);
}

// Quest 5

MessagePairs quest5_messages(const Quest5State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit) {
  const QuestView f(flags, 5);
  const bool to_tell = has_unit(q.to_tell, unit);
  const bool told = has_unit(q.told, unit);
  if (f(0) && !f(13)) return {};
  if (q.state > 3 && !to_tell && !told) return {};
  if (to_tell) return quest_messages(5, 2, npc);
  if (f(0)) return told ? quest_messages(5, 3, npc) : MessagePairs{};
  if (q.state >= 2 && q.state <= 5) return quest_messages(5, q.state - 2, npc);
  return {};
}

bool quest5_intro(const Quest5State& q, const QuestFlags& /*flags*/, std::int32_t npc,
                  std::int32_t unit) {
  const bool town_npc = npc == 148 || npc == 150 || npc == 154 || npc == 265;
  return town_npc && has_unit(q.to_tell, unit);
}

bool quest5_event(Quest5State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t kind,
                  std::int32_t unit) {
  const QuestView f(flags, 5);
  if (kind == 20) {
    if (q.state == 0) {
      q.state = 2;
      q.log_state = 3;
      q.log_changed = true;
      return true;
    }
    if (q.state <= 3 && q.log_state == 1) {
      q.log_state = 4;
      q.log_changed = true;
      return true;
    }
    return false;
  }
  if (kind == 25) {
    if (q.state <= 3 && q.log_state != 2) {
      q.state = 3;
      q.log_state = 2;
      q.log_changed = true;
      return true;
    }
    return false;
  }
  if (level_a == 1) {
    if (q.state == 2 && !f(0)) {
      q.state = 3;
    } else if (q.state == 5) {
      remove_unit(q.told, unit);
    }
  }
  return false;
}

namespace {

// Flag 2 in state 2; in state 3 the flag one past the log's step (flags 3-6).
void quest5_progress_flags(const Quest5State& q, QuestBits& f) {
  if (q.state == 2) f.set(2);
  if (q.state == 3 && q.log_state >= 1 && q.log_state <= 4) f.set(q.log_state + 2);
}

// The gate opened: the log moves from its first step to the next one.
bool quest5_advance_log(Quest5State& q) {
  if (q.log_state == 0) {
    q.log_state = 1;
  } else if (q.log_state == 3) {
    q.log_state = 2;
    if (q.state <= 2) q.state = 3;
  } else {
    return false;
  }
  q.log_changed = true;
  return true;
}

}  // namespace

bool quest5_talk(Quest5State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit) {
  QuestBits f(flags, 5);
  if (message == 127) {
    const bool changed = q.opened && quest5_advance_log(q);
    if (q.state > 1) {
      if (!changed || f.settled()) return false;
    } else {
      q.state = 2;
    }
    if (!f.settled()) quest5_progress_flags(q, f);
    return false;
  }
  const bool town_npc =
      npc == 147 || npc == 148 || npc == 150 || npc == 154 || npc == 155 || npc == 265;
  if (!town_npc || message < 140 || message > 145) return false;
  const bool result = f(13) && q.notice;
  if (result) {
    q.notice = false;
    q.state = 5;
  }
  if (has_unit(q.to_tell, unit)) {
    remove_unit(q.to_tell, unit);
    add_unit(q.told, unit);
  }
  return result;
}

void quest5_open_gate(Quest5State& q, QuestFlags& flags) {
  QuestBits f(flags, 5);
  if (q.state < 2) q.state = 2;
  if (q.log_state == 0) q.opened = true;
  if (!q.opened) return;
  if (!quest5_advance_log(q) || f.settled()) return;
  quest5_progress_flags(q, f);
}

bool quest5_complete(Quest5State& q, QuestFlags& flags, bool eligible, std::int32_t unit) {
  QuestBits f(flags, 5);
  if (!q.done_once) {
    q.done_once = true;
    q.state = 5;
    q.notice = true;
    q.marker = 8;
  }
  if (f(0)) return false;
  if (!eligible) {
    f.set(14);
    return false;
  }
  f.set(13);
  f.set(0);
  f.clear(1);
  add_unit(q.to_tell, unit);
  return true;
}

void quest5_init(Quest5State& q, QuestFlags& flags) {
  const QuestView f(flags, 5);
  if (f(0) || f(15)) return;
  const auto put = [&](std::int32_t state, std::int32_t log_state) {
    q.state = state;
    q.log_state = log_state;
  };
  if (f(4)) {
    put(3, 1);
  } else if (f(6)) {
    put(3, 4);
  } else if (f(5)) {
    put(2, 3);
  } else if (f(3)) {
    put(3, 1);
  } else if (f(2)) {
    put(2, 1);
  }
}

void quest5_sync(Quest5State& q, QuestFlags& flags) {
  QuestBits f(flags, 5);
  if (f.settled()) return;
  quest5_progress_flags(q, f);
}

// Quest 6

MessagePairs quest6_messages(const Quest6State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit) {
  const QuestView f(flags, 6);
  const auto list = [&](std::int32_t index) { return quest_messages(6, index, npc); };
  if ((npc == 265 && has_unit(q.heard_265, unit)) || (npc == 148 && has_unit(q.heard_148, unit)) ||
      (npc == 150 && has_unit(q.heard_150, unit))) {
    return list(3);
  }
  if (f(1)) return list(npc == 148 || npc == 150 || npc == 265 ? 4 : 3);
  if (has_unit(q.rewarded, unit)) return list(4);
  if (q.state == 0 || f(0)) return {};
  if (q.state >= 1 && q.state <= 3) return list(q.state - 1);
  if ((q.state == 4 || q.state == 5) && f(13)) return list(q.state - 1);
  return {};
}

bool quest6_intro(const Quest6State& q, const QuestFlags& flags, std::int32_t npc,
                  std::int32_t unit) {
  const QuestView f(flags, 6);
  switch (npc) {
    case 265:
      return has_unit(q.heard_265, unit) || (q.state == 1 && !f.settled());
    case 155:
      return f(1) && !f(0);
    case 148:
      return has_unit(q.heard_148, unit);
    case 150:
      return has_unit(q.heard_150, unit);
    default:
      return false;
  }
}

bool quest6_talk(Quest6State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                 std::int32_t unit) {
  QuestBits f(flags, 6);
  if (npc == 265 && message == 166) {
    q.state = 2;
    q.intro_heard = true;
    if (!f.settled()) f.set(2);
    return false;
  }
  if (npc == 265 && message == 184) remove_unit(q.heard_265, unit);
  if (npc == 148 && message == 179) remove_unit(q.heard_148, unit);
  if (npc == 150 && message == 181) remove_unit(q.heard_150, unit);
  if (npc == 155 && message == 183 && f(1)) {
    if (f(13)) {
      q.log_state = 13;
      q.state = 5;
    }
    f.clear(1);
    f.set(0);
    add_unit(q.rewarded, unit);
    return true;
  }
  return false;
}

void quest6_approach(Quest6State& q, std::int32_t npc) {
  if (npc != 265 || !q.intro_heard) return;
  q.log_state = 1;
  q.intro_heard = false;
  q.log_changed = true;
}

void quest6_level(Quest6State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b) {
  QuestBits f(flags, 6);
  if (level_b >= 34 && level_b <= 37) {
    q.state = std::max(q.state, 3);
    if (level_b == 37 && q.log_state < 2) {
      q.log_state = 2;
      q.log_changed = true;
    }
    if (level_b != 37 && q.log_state == 0) q.log_state = 1;
    if (!f.settled() && q.state == 3) set_step_flag(f, q.log_state);
    return;
  }
  if (level_b == 40 && q.state == 4) {
    q.state = 5;
  } else if (level_a == 1 && q.state == 2 && !f.settled()) {
    q.state = 3;
    set_step_flag(f, q.log_state);
  }
}

void quest6_heard(Quest6State& q, QuestFlags& flags, std::int32_t unit) {
  const QuestView f(flags, 6);
  if (f(0) || f(15)) return;
  add_unit(q.heard_265, unit);
  add_unit(q.heard_148, unit);
  add_unit(q.heard_150, unit);
}

bool quest6_complete(Quest6State& q, QuestFlags& flags) {
  QuestBits f(flags, 6);
  bool result = false;
  if (!f.settled()) {
    f.set(13);
    f.set(1);
    result = true;
  }
  q.steps = 1;
  q.state = 4;
  return result;
}

bool quest6_tick(Quest6State& q) {
  if (q.delay > 0) {
    --q.delay;
    if (q.delay == 0 && q.state == 0) q.state = 1;
  }
  if (q.steps == 0) {
    q.ticks = 0;
    return false;
  }
  q.ticks = wrap_add(q.ticks, 1);
  if (q.ticks < 2) return false;
  q.ticks = 0;
  const std::int32_t before = q.steps;
  q.steps = wrap_add(q.steps, 1);
  if (before == 9) return true;
  if (before == 11) {
    if (q.log_state != 3 && q.log_state != 13) {
      q.log_state = 3;
      q.log_changed = true;
    }
    q.steps = 0;
  }
  return false;
}

void quest6_init(Quest6State& q, QuestFlags& flags) {
  const QuestView f(flags, 6);
  if (f(0) || f(15)) {
    q.open = false;
  } else {
    resume_steps(q, f);
  }
}

void quest6_sync(Quest6State& q, QuestFlags& flags) {
  QuestBits f(flags, 6);
  sync_steps(q, f);
}

// The act's chain

void act1_close(ClosingRecord& closing) {
  if (!closing.held && closing.ready) closing.value = 21;
}

void act1_chain(std::int32_t entry, Quest1State& q1, Quest2State& q2, Quest4State& q4,
                std::int32_t quest5_state, Quest3State& q3, ClosingRecord& closing) {
  // A quest that is still open and neither new nor done holds the chain; a new
  // one is offered.
  const auto runs = [](bool open, std::int32_t& state, std::int32_t done_state) {
    if (!open) return false;
    if (state == 0) {
      state = 1;
      return true;
    }
    return state != done_state;
  };
  const auto step3 = [&] { return runs(q3.open, q3.state, 5); };
  const auto step4 = [&] { return runs(q4.open, q4.state, 6) || step3(); };
  switch (entry) {
    case 1:
      if (q1.state != 5 && q1.open) return;
      [[fallthrough]];
    case 2:
      if (q2.state == 0 && q2.open) q2.state = 1;
      if (!(q2.state == 5 || !q2.open)) return;
      if (step4()) return;
      break;
    case 3:
      if (step3()) return;
      break;
    case 4:
      if (step4()) return;
      break;
    case 5:
      if (quest5_state != 5 || step3()) return;
      break;
    default:
      break;
  }
  act1_close(closing);
}

}  // namespace krv::game
