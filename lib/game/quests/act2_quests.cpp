// The second act's quest state machines.
#include "game/quests/act2_quests.hpp"

#include <algorithm>

namespace krv::game {

namespace {

bool in_range(std::int32_t value, std::int32_t first, std::int32_t last) {
  return value >= first && value <= last;
}

}  // namespace

// Quest 8

MessagePairs quest8_messages(Quest8State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit, UnitSet& quest4_waiting) {
  if (npc == 201) {
    if (!quest_flag(flags, 8, 0)) return {{253, 1}};
    return {};
  }
  if (npc == 244 && quest_flag(flags, 4, 14) && !has_unit(q.followed, unit)) {
    remove_unit(quest4_waiting, unit);
    return {{125, 1}};
  }
  return {};
}

void quest8_talk(Quest8State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                 std::int32_t message, std::int32_t unit) {
  if (npc == 244 && message == 125) add_unit(q.followed, unit);
  if (npc == 201 && message == 253) {
    set_quest_flag(flags, 8, 0, true);
    mark_game_done(game_flags, 8);
  }
}

// Quest 9

MessagePairs quest9_messages(const Quest9State& q, const QuestFlags& flags, std::int32_t npc,
                             std::int32_t unit) {
  const QuestView f(flags, 9);
  if (f(1)) return quest_messages(9, 3, npc);
  if (has_unit(q.rewarded, unit)) return quest_messages(9, 4, npc);
  if (f(0) || q.state == 0) return {};
  if (q.state > 3 && !f(13)) return {};
  return quest_messages(9, q.state - 1, npc);
}

bool quest9_intro(const Quest9State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 9);
  return npc == 176 && !f(0) && (f(1) || (q.open && q.state == 1 && !f(15)));
}

void quest9_talk(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                 std::int32_t message, std::int32_t unit) {
  if (npc != 176) return;
  QuestBits f(flags, 9);
  if (message == 304) {
    q.intro_heard = true;
    q.state = 2;
    quest9_sync(q, flags);
    return;
  }
  if (message != 334 || !f(1)) return;
  if (f(13)) {
    if (q.state != 5) {
      q.log_state = 13;
      q.intro_heard = false;
      q.state = 5;
      q.log_changed = true;
    }
    if (!q.open) mark_game_done(game_flags, 9);
  }
  f.set(0);
  f.clear(1);
  add_unit(q.rewarded, unit);
}

void quest9_approach(Quest9State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc != 176 || !q.intro_heard) return;
  q.log_state = 1;
  q.intro_heard = false;
  q.log_changed = true;
  quest9_sync(q, flags);
}

bool quest9_level(Quest9State& q, std::int32_t level) {
  if (!q.open || level != 49) return false;
  if (q.state >= 3 && q.log_state >= 2) return false;
  q.intro_heard = false;
  bool result = false;
  if (q.state <= 2) {
    q.state = 3;
    result = true;
  }
  if (q.log_state <= 1) {
    q.log_state = 2;
    if (!q.level_seen) {
      q.level_seen = true;
      q.log_changed = true;
    }
    result = true;
  }
  return result;
}

void quest9_town(Quest9State& q, QuestFlags& flags, std::int32_t level, std::int32_t unit) {
  if (level != 40) return;
  remove_unit(q.rewarded, unit);
  const QuestView f(flags, 9);
  if (q.state == 2 && !f.settled()) {
    q.state = 3;
    quest9_sync(q, flags);
  }
}

std::pair<bool, bool> quest9_complete(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags,
                                      bool eligible, bool keep) {
  if (!q.open) return {false, false};
  QuestBits f(flags, 9);
  q.state = 4;
  mark_game_done(game_flags, 9);
  q.intro_heard = false;
  if (!f.settled()) {
    if (eligible) {
      f.set(13);
      f.set(1);
      f.set(5);
    } else {
      f.set(14);
    }
  }
  if (q.done_mark == 0) q.done_mark = 13;
  return {f(5) && !keep, f(13)};
}

bool quest9_take_flag5(Quest9State& /*q*/, QuestFlags& flags) {
  QuestBits f(flags, 9);
  if (!f(5)) return false;
  f.clear(5);
  return true;
}

void quest9_init(Quest9State& q, QuestFlags& flags, QuestFlags& game_flags, bool keep) {
  QuestBits f(flags, 9);
  if (f(0)) {
    // Done without keeping its reward: the quest can be done again in a later
    // game.
    if (f(5) && !keep) {
      f.clear(0);
      f.clear(1);
      f.clear(15);
      f.clear(5);
    }
    mark_game_done(game_flags, 9);
    q.open = false;
    q.state = 0;
  } else if (f(15)) {
    q.pending_copy = f(1);
    q.state = 0;
    q.open = false;
  } else {
    resume_steps(q, f);
  }
}

void quest9_sync(Quest9State& q, QuestFlags& flags) {
  QuestBits f(flags, 9);
  sync_steps(q, f);
}

// Quest 10

Quest10Next quest10_next(const QuestFlags& flags, const Quest10Items& items) {
  const QuestView f(flags, 10);
  if (items[4]) return f(10) ? Quest10Next{false, 5} : Quest10Next{true, 4};
  struct Try {
    std::size_t entry;
    std::int32_t flag, ready_index, seen_index;
  };
  static constexpr std::array<Try, 4> kOrder = {
      {{2, 6, 3, 9}, {0, 3, 0, 6}, {3, 4, 1, 7}, {1, 5, 2, 8}}};
  Quest10Next result;
  for (const Try& t : kOrder) {
    if (!items[t.entry]) continue;
    if (!f(t.flag)) return {true, t.ready_index};
    result.index = t.seen_index;
  }
  return result;
}

bool quest10_intro(const Quest10State& /*q*/, const QuestFlags& flags, std::int32_t npc,
                   const Quest10Items& items) {
  return npc == 244 && (quest_flag(flags, 10, 1) || quest10_next(flags, items).ready);
}

MessagePairs quest10_messages(const Quest10State& q, const QuestFlags& flags, std::int32_t npc,
                              const Quest10Items& items, std::int32_t unit) {
  if (npc != 244) return {};
  const QuestView f(flags, 10);
  std::int32_t index = 4;
  if (!f(1)) {
    const Quest10Next next = quest10_next(flags, items);
    if (next.ready) {
      index = next.index;
    } else if (has_unit(q.told, unit)) {
      index = 5;
    } else if (f(0)) {
      return {};
    } else if (next.index == -1) {
      if (!f(3)) return {};
      index = 6;
    } else {
      index = next.index;
    }
  }
  return {{kQuest10Messages[static_cast<std::size_t>(index)],
           static_cast<std::uint8_t>(index < 5 ? 1 : 0)}};
}

bool quest10_talk(Quest10State& q, QuestFlags& flags, std::int32_t npc, std::int32_t message,
                  std::int32_t unit) {
  if (npc != 244) return false;
  QuestBits f(flags, 10);
  switch (message) {
    case 335:
      f.set(3);
      return true;
    case 336:
      f.set(4);
      f.set(3);
      return true;
    case 337:
      f.set(5);
      f.set(3);
      return true;
    case 338:
      f.set(6);
      f.set(3);
      return true;
    case 339:
      f.clear(1);
      add_unit(q.told, unit);
      f.set(10);
      f.set(4);
      f.set(6);
      f.set(5);
      f.set(3);
      return true;
    default:
      return false;
  }
}

std::string_view quest10_item(Quest10State& q, const QuestFlags& flags, std::int32_t object,
                              const Quest10Items& items) {
  const QuestView f(flags, 10);
  switch (object) {
    case 40:
      return f(0) || f(3) ? "" : "tr1";
    case 41:
      if (f(0) || items[1] || items[4]) return "";
      q.offered_msf = true;
      return "msf";
    case 39:
      if (items[2]) return "";
      q.offered_box = true;
      return "box";
    default:
      return "";
  }
}

void quest10_recheck(Quest10State& q, QuestFlags& flags, const Quest10Items& items, bool busy) {
  QuestBits f(flags, 10);
  if (f(0) || f(15)) q.open = false;
  if (busy || f(0) || items[4]) return;
  if (!items[1]) f.clear(5);
  if (!items[2]) f.clear(6);
  if (!items[3]) f.clear(4);
}

std::int32_t quest10_log(const Quest10State& q, const QuestFlags& flags, const Quest10Items& items,
                         bool extra) {
  const QuestView f(flags, 10);
  if (!quest_flag(flags, 7, 0)) return 0;
  if (f.settled()) {
    if (quest_flag(flags, 14, 0)) return f(13) ? 13 : 11;
    return f(10) ? 5 : 6;
  }
  if (items[1] && !items[2] && !items[3]) return f(6) ? 3 : (f(3) ? 2 : 4);
  if (items[4]) return f(10) ? 5 : 6;
  if (items[0] && !f(3)) return 1;
  if (f(3)) return 2;
  if (items[1] || items[3] || items[2]) return 4;
  if ((q.offered_box && !items[2]) || (!items[3] && extra) || (q.offered_msf && !items[1])) {
    return 9;
  }
  return 0;
}

void quest10_complete(Quest10State& /*q*/, Quest14State& q14, QuestFlags& flags,
                      std::int32_t value) {
  QuestBits f(flags, 10);
  f.set(0);
  f.set(13);
  q14.q10_pending = true;
  // The delay starts once; a later completion while it runs leaves it.
  if (!q14.q10_timing) {
    q14.q10_timing = true;
    q14.q10_delay = value;
  }
}

bool quest10_idle(const Quest10State& /*q*/, const QuestFlags& flags, bool a, bool b) {
  return !a && !b && !quest_flag(flags, 10, 0);
}

// Quest 11

namespace {

bool quest11_npc(std::int32_t npc) {
  static constexpr std::array<std::int32_t, 10> kNpcs = {176, 175, 198, 199, 177,
                                                         202, 244, 210, 200, 201};
  return std::find(kNpcs.begin(), kNpcs.end(), npc) != kNpcs.end();
}

}  // namespace

MessagePairs quest11_messages(const Quest11State& q, const QuestFlags& flags, std::int32_t npc,
                              std::int32_t unit) {
  const QuestView f(flags, 11);
  if (f(1)) return quest_messages(11, 3, npc);
  if (f(14)) return {};
  if (has_unit(q.told, unit)) return quest_messages(11, 4, npc);
  if (q.state >= 1 && q.state <= 3 && q.open && !f(0)) {
    return quest_messages(11, q.state - 1, npc);
  }
  return {};
}

bool quest11_intro(const Quest11State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 11);
  return !f(0) && ((f(1) && quest11_npc(npc)) || (npc == 177 && q.state == 1));
}

bool quest11_watch(Quest11State& q, std::int32_t level_a, std::int32_t level_b, std::int32_t unit) {
  if (level_a == 40) {
    remove_unit(q.told, unit);
    if (q.state == 2) q.state = 3;
  }
  return (level_b == 44 || level_b == 45) && q.state == 0 && q.open && q.delay < 0 && !q.seen;
}

void quest11_talk(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                  std::int32_t message, std::int32_t unit) {
  QuestBits f(flags, 11);
  if (message == 348 && npc == 177 && q.open) {
    if (q.log_state == 1) q.log_state = 2;
    if (q.state == 1) {
      q.state = 2;
      quest11_sync(q, flags);
    }
    return;
  }
  if (!in_range(message, 362, 372)) return;
  if (q.open && q.state != 5 && f(13)) {
    q.log_state = 13;
    q.state = 5;
  }
  if (f(1)) {
    f.set(0);
    f.clear(1);
    add_unit(q.told, unit);
    if (!q.open) mark_game_done(game_flags, 11);
  }
}

void quest11_start(Quest11State& q) {
  if (!q.open) return;
  if (q.state < 2) {
    q.log_state = 1;
    q.seen = true;
    q.state = 3;
    q.log_changed = true;
  }
  if (q.log_state == 0) {
    q.log_state = 2;
    q.log_changed = true;
  }
}

Quest11Finish quest11_finish(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags, bool a,
                             bool b) {
  QuestBits f(flags, 11);
  const bool quest10_done = quest_flag(flags, 10, 0);
  if (f.settled() && (a || b || quest10_done)) return {true, false, false, false};
  if (q.finished_once) return {};
  q.finished_once = true;
  const bool idle = !a && !b && !quest10_done;
  if (!q.open) return {false, true, false, idle};
  q.seen = false;
  q.state = 4;
  if (!f(0)) {
    f.set(1);
    f.set(13);
    f.clear(14);
  }
  const bool now = f(13);
  mark_game_done(game_flags, 11);
  q.countdown = 11;
  return {false, true, now, idle};
}

bool quest11_complete(Quest11State& /*q*/, QuestFlags& flags) {
  QuestBits f(flags, 11);
  if (!f(0)) {
    f.set(1);
    f.set(13);
    f.clear(14);
  }
  return f(13);
}

std::int32_t quest11_tick(Quest11State& q, QuestFlags& flags) {
  if (q.delay >= 0) {
    const std::int32_t before = q.delay--;
    if (before == 0 && !q.seen) {
      q.log_state = 1;
      q.state = std::max(q.state, 1);
      q.seen = true;
      q.log_changed = true;
      quest11_sync(q, flags);
    }
  }
  if (q.countdown > 0) {
    --q.countdown;
    if (q.countdown == 0 && q.state == 4) {
      q.log_state = 3;
      q.log_changed = true;
    }
  }
  return q.countdown;
}

void quest11_init(Quest11State& q, QuestFlags& flags, QuestFlags& game_flags) {
  const QuestView f(flags, 11);
  if (f(0) || f(15)) q.open = false;
  if (f.settled()) {
    mark_game_done(game_flags, 11);
    return;
  }
  if (f(2)) {
    q.log_state = 1;
    q.state = std::max(q.state, 1);
    q.seen = true;
  }
  if (f(4)) {
    q.log_state = 2;
    q.state = 3;
  } else if (f(3)) {
    q.log_state = 2;
    q.state = 2;
  } else {
    q.state = 1;
  }
}

void quest11_sync(Quest11State& q, QuestFlags& flags) {
  QuestBits f(flags, 11);
  if (f.settled()) return;
  if (q.state > 0) f.set(2);
  if (q.state == 2) f.set(3);
  if (q.state == 3) f.set(4);
}

// Quest 12

std::int32_t quest12_intro(const Quest12State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 12);
  if (f(0)) return 0;
  if (npc == 331) {
    if (f(1)) return 0;
    if (q.stage == 2 && q.new_stage && !f(8)) return 1;
    if (q.stage == 0) return f(7) ? 0 : 1;
    return 0;
  }
  if ((npc == 177 && q.state == 1) || (npc == 201 && q.state == 2)) return f(1) ? 0 : 1;
  return 0;
}

bool quest12_talk(Quest12State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t npc,
                  std::int32_t message, std::int32_t unit, std::int32_t unit_b) {
  QuestBits f(flags, 12);
  if (npc == 331) {
    if (message == 186) f.set(7);
    if (in_range(message, 187, 189)) f.set(8);
    return false;
  }
  if (message == 396) {
    if (q.open && q.step < 5) q.step = 5;
    if (!q.told && q.guide >= 0 && unit == q.guide) {
      q.told = true;
      mark_game_done(game_flags, 12);
      return true;
    }
    return false;
  }
  if (in_range(message, 397, 407)) {
    if (f(1)) {
      f.clear(1);
      add_unit(q.visitors, unit_b);
    }
    return false;
  }
  if (npc == 201 && message == 377) {
    q.state = 3;
    q.step = 3;
    q.log_changed = true;
    quest12_sync(q, flags);
  } else if (npc == 177 && message == 373) {
    q.state = 2;
    q.went_on = true;
    q.seen = true;
    if (q.stage == 0) q.new_stage = true;
    q.stage = 2;
    if (!f.settled()) {
      f.set(2);
      quest12_sync(q, flags);
    }
  }
  return false;
}

void quest12_level(Quest12State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t unit) {
  QuestBits f(flags, 12);
  if (level_b == 74) {
    const std::int32_t before = q.state;
    q.state = std::max(q.state, 4);
    if (before <= 3) {
      if (q.step < 4) {
        q.step = 4;
        q.log_changed = true;
      }
      if (!f.settled()) quest12_sync(q, flags);
    }
  } else if (level_b == 50) {
    f.set(8);
    f.set(7);
  }
  if (level_a == 40) {
    remove_unit(q.visitors, unit);
    if (q.state == 3 && !f.settled()) {
      q.state = 4;
      quest12_sync(q, flags);
    }
  }
}

void quest12_meet(Quest12State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc != 177 || !q.went_on) return;
  q.step = 2;
  q.went_on = false;
  q.log_changed = true;
  quest12_sync(q, flags);
}

void quest12_stage(Quest12State& q, QuestFlags& flags) {
  q.seen = true;
  if (q.stage == 0) q.new_stage = true;
  q.stage = 2;
  quest12_sync(q, flags);
}

void quest12_begin(Quest12State& q, QuestFlags& flags) {
  if (!q.open) {
    quest12_stage(q, flags);
    return;
  }
  if (q.state == 0) q.state = 1;
  if (q.step == 0) {
    q.step = 1;
    q.log_changed = true;
  }
}

bool quest12_guide(Quest12State& q, std::int32_t unit) {
  q.guide = unit;
  if (!q.open || q.state == 5) return false;
  q.state = 5;
  return true;
}

bool quest12_ready(const Quest12State& /*q*/, const QuestFlags& flags, bool a, bool b) {
  const QuestView f(flags, 12);
  return !a && !b && !f(8) && !f(1);
}

void quest12_complete(Quest12State& /*q*/, QuestFlags& flags, bool eligible) {
  QuestBits f(flags, 12);
  if (f.settled()) return;
  if (!eligible) {
    f.set(14);
    return;
  }
  f.set(13);
  f.set(1);
  f.set(0);
  f.clear_progress();
  f.set(8);
  f.set(7);
}

void quest12_init(Quest12State& q, QuestFlags& flags, QuestFlags& game_flags, bool start) {
  const QuestView f(flags, 12);
  if (f(0) || f(15)) q.open = false;
  if (quest_flag(flags, 11, 0)) {
    q.seen = true;
    q.stage = 2;
  }
  if (f.settled()) {
    mark_game_done(game_flags, 12);
    q.seen = true;
    q.stage = 2;
    return;
  }
  const auto put = [&](std::int32_t step, std::int32_t state) {
    q.step = step;
    q.state = state;
  };
  if (start) put(1, 1);
  if (f(5)) {
    put(4, 4);
  } else if (f(4)) {
    put(3, 4);
  } else if (f(3)) {
    put(3, 3);
  } else if (f(2)) {
    put(2, 2);
  } else if (!quest_flag(flags, 10, 0)) {
    return;
  }
  q.seen = true;
  q.stage = 2;
}

void quest12_sync(Quest12State& q, QuestFlags& flags) {
  QuestBits f(flags, 12);
  if (f.settled()) return;
  if (q.state == 2) f.set(2);
  if (q.state == 3) f.set(3);
  if (q.state == 4 && (q.step == 2 || q.step == 3)) f.set(4);
  if (q.state == 4 && q.step == 4) f.set(5);
}

// Quest 13

MessagePairs quest13_messages(const Quest13State& q, const QuestFlags& flags, std::int32_t npc,
                              std::int32_t unit) {
  const QuestView f(flags, 13);
  if (f(1)) return quest_messages(13, 1, npc);
  if (has_unit(q.told, unit)) return quest_messages(13, 2, npc);
  if (!q.open || q.state == 0 || (f(0) && !f(13)) || (q.state > 1 && !f(13))) return {};
  return quest_messages(13, q.state - 1, npc);
}

void quest13_talk(Quest13State& q, QuestFlags& flags, QuestFlags& game_flags, std::int32_t message,
                  std::int32_t unit) {
  QuestBits f(flags, 13);
  if (!in_range(message, 419, 429) || !f(1)) return;
  if (f(13)) {
    q.log_state = 13;
    q.log_changed = true;
    mark_game_done(game_flags, 13);
    q.state = 3;
  }
  add_unit(q.told, unit);
  f.set(0);
  f.clear(1);
}

void quest13_seen(Quest13State& q, QuestFlags& flags) {
  if (!q.open) return;
  QuestBits f(flags, 13);
  q.started = true;
  if (q.state == 0) q.state = 1;
  if (q.log_state <= 1) {
    q.log_state = 2;
    q.log_changed = true;
    if (q.state == 1 && !f.settled()) f.set(2);
  }
}

bool quest13_complete(Quest13State& q, QuestFlags& flags, bool eligible) {
  if (!q.open) return false;
  QuestBits f(flags, 13);
  q.state = 2;
  if (q.countdown == 0) q.countdown = 4;
  if (f.settled()) return false;
  if (!eligible) {
    f.set(14);
    return false;
  }
  f.set(13);
  f.set(1);
  return true;
}

bool quest13_tick(Quest13State& q) {
  if (q.countdown <= 0) return false;
  --q.countdown;
  if (q.countdown != 0) return false;
  if (!q.step_done) {
    q.step_done = true;
    q.countdown = 4;
    return true;
  }
  if (q.open) {
    q.log_state = 4;
    q.log_changed = true;
  }
  return false;
}

void quest13_sync(Quest13State& q, QuestFlags& flags) {
  QuestBits f(flags, 13);
  if (q.state == 1 && !f.settled()) f.set(2);
}

// Quest 14

namespace {

// The flag an npc of the quest's pairs answers for; -1 for another npc.
std::int32_t pair_flag(const std::array<NpcFlag, 6>& pairs, std::int32_t id) {
  for (const NpcFlag& pair : pairs) {
    if (pair.id == id) return pair.flag;
  }
  return -1;
}

}  // namespace

MessagePairs quest14_messages(const Quest14State& q, const QuestFlags& flags, std::int32_t npc,
                              bool asked, std::int32_t unit) {
  const QuestView f(flags, 14);
  const auto list = [&](std::int32_t index) { return quest_messages(14, index, npc); };
  if (npc == 251) return q.reveal ? list(2) : MessagePairs{};
  if (f(13)) {
    const std::int32_t flag = pair_flag(kQuest14NpcFlags, npc);
    if (flag >= 0 && !f(flag)) return list(6);
  }
  if (f(3)) return list(3);
  if (f(4)) return list(npc == 210 ? 5 : 4);
  if (has_unit(q.rewarded, unit)) return list(4);
  if (q.state == 0) return {};
  if (f(0) && !f(13)) return {};
  if (q.state >= 1 && q.state <= 3 && !(q.state == 2 && npc == 177 && asked)) {
    return list(q.state - 1);
  }
  if ((q.state == 4 || q.state == 5) && f(13)) return list(q.state - 1);
  return {};
}

bool quest14_intro(const Quest14State& q, const QuestFlags& flags, std::int32_t npc) {
  const QuestView f(flags, 14);
  if (npc == 201) return !f(0) && (f(3) || (q.state == 1 && !f(3) && !f(4)));
  if (npc == 210) return f(4);
  if (npc == 251) return q.open && q.hinted && !q.drawn;
  const std::int32_t flag = pair_flag(kQuest14NpcFlags, npc);
  return flag >= 0 && f(13) && !f(flag);
}

Quest14Talk quest14_talk(Quest14State& q, QuestFlags& flags, QuestFlags& game_flags,
                         std::int32_t npc, std::int32_t message, bool a, std::int32_t unit) {
  QuestBits f(flags, 14);
  Quest14Talk result;
  if (npc == 251) {
    if (message == 302 && q.open && !q.drawn) {
      result.talked = true;
      q.state = 4;
      if (!f(13) && !f(3) && !f(4) && a) {
        f.set(13);
        f.set(3);
        result.done_now = true;
      }
      if (!f(0) && !f(3) && !f(4)) f.set(14);
      q.drawn = true;
      q.go_on = true;
    }
    return result;
  }
  if (npc == 201 && message == 430) {
    q.state = 2;
    q.met = true;
    return result;
  }
  if (npc == 201 && message == 442 && f(3)) {
    if (f(13)) q.state = 5;
    q.met2 = true;
    f.set(4);
    f.clear(3);
    return result;
  }
  if (npc == 210 && message == 450 && f(4)) {
    result.q10_done = quest_flag(flags, 10, 0);
    if (f(13)) {
      mark_game_done(game_flags, 14);
      q.state = 5;
      q.log_state = 13;
      q.log_changed = true;
    }
    f.set(0);
    f.clear(4);
    add_unit(q.rewarded, unit);
    return result;
  }
  const std::int32_t flag = pair_flag(kQuest14MessageFlags, message);
  if (flag >= 0) f.set(flag);
  return result;
}

void quest14_approach(Quest14State& q, QuestFlags& flags, std::int32_t npc) {
  if (npc == 251 && q.go_on) {
    q.log_state = 4;
    q.go_on = false;
    q.log_changed = true;
    return;
  }
  if (npc != 201) return;
  if (q.met) {
    q.log_state = 1;
    q.met = false;
  } else if (q.met2) {
    q.log_state = 6;
    q.met2 = false;
  }
  q.log_changed = true;
  QuestBits f(flags, 14);
  if (!f(0) && q.state > 1) f.set(2);
}

void quest14_level(Quest14State& q, QuestFlags& flags, std::int32_t level_a, std::int32_t level_b,
                   std::int32_t unit) {
  if (!in_range(level_b, 40, 74)) return;
  if (level_a == 40) remove_unit(q.rewarded, unit);
  if (!q.open) return;
  QuestBits f(flags, 14);
  if (!q.hinted) {
    if (q.tomb != 0 && level_b == q.tomb) {
      if (q.state != 2) {
        q.state = 2;
        if (q.log_state < 2) q.log_state = 2;
        if (!f(0)) f.set(2);
      }
      return;
    }
    if (level_b == 46) {
      if (q.state == 0) {
        q.state = 2;
        if (!f(0)) f.set(2);
      }
      if (q.log_state == 0) {
        q.log_state = 1;
        q.log_changed = true;
      }
      return;
    }
  }
  if (level_b == 73 && q.state <= 1) {
    q.state = 2;
    if (q.log_state < 2) q.log_state = 2;
    if (!f(0)) f.set(2);
  }
}

void quest14_reveal(Quest14State& q, QuestFlags& flags, bool a) {
  QuestBits f(flags, 14);
  if (q.open) {
    q.state = 3;
    if (q.countdown == 0) q.countdown = 9;
  }
  if (a && !f(0) && !f(3) && !f(4)) f.set(5);
  q.reveal = true;
  q.hinted = true;
}

bool quest14_tick(Quest14State& q) {
  if (q.countdown > 0) {
    --q.countdown;
    if (q.countdown == 0 && !in_range(q.log_state, 3, 5)) {
      q.log_state = 3;
      q.log_changed = true;
    }
  }
  if (q.q10_delay >= 0) {
    --q.q10_delay;
    if (q.q10_delay < 0) {
      q.q10_timing = false;
      if (q.q10_pending) {
        q.q10_pending = false;
        q.q10_ready = true;
        return true;
      }
    }
  }
  return false;
}

bool quest14_q10_check(Quest14State& q) {
  if (q.q10_before && !q.q10_timing && !q.q10_ready) {
    q.q10_timing = true;
    q.q10_delay = 1;
    return true;
  }
  return q.q10_ready;
}

std::int32_t quest14_log(const Quest14State& q, const QuestFlags& flags) {
  const QuestView f(flags, 14);
  if (!quest_flag(flags, 7, 0) || f(0)) return 0;
  if (f(3)) return 5;
  if (f(4)) return 6;
  if (!q.open) return 0;
  if (f(5) || q.state < 3) return q.log_state;
  return 12;
}

void quest14_sync(Quest14State& q, QuestFlags& flags) {
  QuestBits f(flags, 14);
  if (f.settled()) return;
  if (q.state > 1) f.set(2);
}

void quest14_init(Quest14State& q, QuestFlags& flags) {
  set_quest_flag(flags, 10, 9, false);
  if (quest_flag(flags, 10, 0)) {
    q.q10_before = true;
    q.q10_pending = true;
  }
  const QuestView f(flags, 14);
  if (f(0) || f(15)) {
    q.open = false;
    return;
  }
  // Later steps win: the flags of earlier ones stay set.
  if (f(2)) {
    q.log_state = 1;
    q.state = 2;
  }
  if (f(3)) {
    q.log_state = 5;
    q.state = 5;
  }
  if (f(4)) {
    q.log_state = 6;
    q.state = 5;
  }
}

}  // namespace krv::game
