// Random operations with random arguments on fresh records and random flags: nothing faults and
// every log entry shows a text the log can show.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "game/data/rng.hpp"
#include "game/quests/act1_quests.hpp"
#include "game/quests/act2_quests.hpp"
#include "game/quests/act5_quests.hpp"
#include "game/quests/quest_log.hpp"

namespace krv::game {
namespace {

constexpr std::array<std::int32_t, 32> kNpcs = {
    146, 147, 148, 150, 154, 155, 265, 175, 176, 177, 178, 198, 199, 200, 201, 202,
    210, 244, 251, 331, 511, 512, 513, 514, 515, 520, 521, 527, 534, 537, 0,   -1};
constexpr std::array<std::int32_t, 32> kLevels = {
    0,  1,  2,  8,  17,  34,  35,  36,  37,  38,  40,  44,  45,  46,  49,  50,
    60, 73, 74, 75, 109, 110, 111, 112, 113, 114, 120, 121, 124, 131, 132, -1};
constexpr std::array<std::int32_t, 24> kExtraMessages = {
    76,  92,  112, 118, 123, 125, 126, 127, 163,   183,   186,   187,
    188, 253, 335, 339, 396, 400, 442, 450, 20002, 20090, 20110, 20169};

// Every text the log may show besides 0, 3739 and 3729 plus the closed text.
std::set<std::int32_t> table_texts() {
  std::set<std::int32_t> texts;
  for (std::int32_t row = 0; row < kQuestTextRows; ++row) {
    for (std::int32_t s = 1; s <= 13; ++s) {
      texts.insert(quest_text_row(row)[static_cast<std::size_t>(2 * s + 1)]);
    }
  }
  texts.erase(kNoText);
  return texts;
}

class Driver {
 public:
  explicit Driver(std::uint32_t seed) : rng_(seed) {
    for (auto& byte : flags_.bytes) byte = static_cast<std::uint8_t>(rng_.next());
    for (auto& byte : game_.bytes) byte = static_cast<std::uint8_t>(rng_.next() & rng_.next());
  }

  std::uint32_t draw(std::uint32_t n) { return rng_.next() % n; }
  bool coin() { return (rng_.next() & 1u) != 0; }
  std::int32_t npc() { return kNpcs[draw(kNpcs.size())]; }
  std::int32_t level() { return kLevels[draw(kLevels.size())]; }
  std::int32_t unit() { return static_cast<std::int32_t>(draw(5)); }
  std::int32_t number() {
    switch (draw(8)) {
      case 0:
        return std::numeric_limits<std::int32_t>::min();
      case 1:
        return std::numeric_limits<std::int32_t>::max();
      case 2:
        return static_cast<std::int32_t>(rng_.next());
      default:
        return static_cast<std::int32_t>(draw(30)) - 3;
    }
  }
  std::int32_t message() {
    const std::uint32_t kind = draw(8);
    if (kind == 0) return static_cast<std::int32_t>(rng_.next());
    if (kind < 3) return kExtraMessages[draw(kExtraMessages.size())];
    static constexpr std::array<std::int32_t, 18> kQuests = {1,  2,  3,  4,  5,  6,  9,  11, 12,
                                                             13, 14, 35, 36, 37, 38, 39, 40, 0};
    const std::int32_t quest = kQuests[draw(kQuests.size())];
    const auto table = quest == 0 ? act5_greeting_table() : quest_message_table(quest);
    const MessageList list = table[draw(static_cast<std::uint32_t>(table.size()))];
    return list[draw(static_cast<std::uint32_t>(list.size()))].message;
  }
  Quest10Items items() {
    Quest10Items out{};
    for (bool& entry : out) entry = coin();
    return out;
  }

  // One random operation; returns the log state it produced, or -1.
  std::int32_t step();
  void check_log(const std::set<std::int32_t>& texts);

 private:
  rules::Rng rng_;
  QuestFlags flags_;
  QuestFlags game_;
  std::uint64_t mask_ = 0;
  Quest1State q1_;
  Quest2State q2_;
  Quest3State q3_;
  Quest4State q4_;
  Quest5State q5_;
  Quest6State q6_;
  ClosingRecord closing_;
  Quest8State q8_;
  Quest9State q9_;
  Quest10State q10_;
  Quest11State q11_;
  Quest12State q12_;
  Quest13State q13_;
  Quest14State q14_;
  Quest35State q35_;
  Quest36State q36_;
  Quest37State q37_;
  Quest38State q38_;
  Quest39State q39_;
  Quest40State q40_;
  std::array<std::int32_t, 42> produced_{};
};

std::int32_t Driver::step() {
  QuestFlags& f = flags_;
  QuestFlags& g = game_;
  switch (draw(150)) {
    // clang-format off
    case 0: quest1_messages(q1_, f, npc()); break;
    case 1: quest1_intro(q1_, f, npc()); break;
    case 2: quest1_talk(q1_, f, npc(), message()); break;
    case 3: quest1_approach(q1_, npc()); break;
    case 4: quest1_enter(q1_, f); break;
    case 5: quest1_progress(q1_, f); break;
    case 6: quest1_remaining(q1_, number(), coin()); break;
    case 7: quest1_complete(q1_, f, coin()); break;
    case 8: quest1_init(q1_, f); break;
    case 9: quest1_sync(q1_, f); break;
    case 10: quest2_messages(q2_, f, npc(), unit()); break;
    case 11: quest2_talk(q2_, f, npc(), message(), unit()); break;
    case 12: quest2_approach(q2_, f, npc()); break;
    case 13: quest2_level(q2_, f, level(), level(), unit()); break;
    case 14: quest2_finish(q2_, f, coin()); break;
    case 15: quest2_log_seen(q2_); break;
    case 16: quest2_init(q2_, f); break;
    case 17: quest3_messages(q3_, f, npc(), coin(), number()); break;
    case 18: quest3_intro(q3_, f, npc(), coin(), number()); break;
    case 19: quest3_talk(q3_, f, npc(), message(), coin()); break;
    case 20: quest3_approach(q3_, f, npc()); break;
    case 21: quest3_level(q3_, f, level()); break;
    case 22: quest3_check(q3_, f, number()); break;
    case 23: quest3_complete(q3_, f, number()); break;
    case 24: quest3_reward(q3_, f); break;
    case 25: quest3_mark6(q3_, f); break;
    case 26: return produced_[3] = quest3_log(q3_, f, coin(), number());
    case 27: q3_.tally_armed = coin(); quest3_tally(q3_, coin()); break;
    case 28: { rules::Rng copy(rng_.next()); quest4_roll_order(q4_, copy); break; }
    case 29: quest4_messages(q4_, f, npc(), coin(), unit()); break;
    case 30: quest4_intro(q4_, f, npc(), coin(), unit()); break;
    case 31: quest4_talk(q4_, f, npc(), message(), coin(), unit()); break;
    case 32: quest4_approach(q4_, f, npc()); break;
    case 33: quest4_level(q4_, f, level(), level(), unit()); break;
    case 34: quest4_finish(q4_, f, unit()); break;
    case 35: quest4_close(q4_, f, unit()); break;
    case 36: quest4_stone(q4_, f, coin() ? 17 + static_cast<std::int32_t>(draw(5)) : number(), coin(), coin()); break;
    case 37: quest4_start_two(q4_, f, coin()); break;
    case 38: quest4_complete(q4_, f, coin()); break;
    case 39: quest4_reopen(q4_, coin()); break;
    case 40: quest4_latch(q4_); break;
    case 41: quest4_gate(q4_, f, coin(), coin(), number()); break;
    case 42: quest4_init(q4_, f, coin(), coin()); break;
    case 43: q4_.blocked = coin(); quest4_sync(q4_, f); break;
    case 44: quest5_messages(q5_, f, npc(), unit()); break;
    case 45: quest5_intro(q5_, f, npc(), unit()); break;
    case 46: quest5_event(q5_, f, level(), coin() ? 20 + 5 * static_cast<std::int32_t>(draw(2)) : number(), unit()); break;
    case 47: quest5_talk(q5_, f, npc(), message(), unit()); break;
    case 48: quest5_open_gate(q5_, f); break;
    case 49: quest5_complete(q5_, f, coin(), unit()); break;
    case 50: quest5_init(q5_, f); break;
    case 51: quest5_sync(q5_, f); break;
    case 52: quest6_messages(q6_, f, npc(), unit()); break;
    case 53: quest6_intro(q6_, f, npc(), unit()); break;
    case 54: quest6_talk(q6_, f, npc(), message(), unit()); break;
    case 55: quest6_approach(q6_, npc()); break;
    case 56: quest6_level(q6_, f, level(), level()); break;
    case 57: quest6_heard(q6_, f, unit()); break;
    case 58: quest6_complete(q6_, f); break;
    case 59: if (coin()) q6_.delay = number(); quest6_tick(q6_); break;
    case 60: quest6_init(q6_, f); break;
    case 61: closing_ = {coin(), 0, coin()}; act1_chain(number() % 7, q1_, q2_, q4_, q5_.state, q3_, closing_); break;
    case 62: { UnitSet waiting = q4_.waiting; quest8_messages(q8_, f, npc(), unit(), waiting); break; }
    case 63: quest8_talk(q8_, f, g, npc(), message(), unit()); break;
    case 64: quest9_messages(q9_, f, npc(), unit()); break;
    case 65: quest9_intro(q9_, f, npc()); break;
    case 66: quest9_talk(q9_, f, g, npc(), message(), unit()); break;
    case 67: quest9_approach(q9_, f, npc()); break;
    case 68: quest9_level(q9_, level()); break;
    case 69: quest9_town(q9_, f, level(), unit()); break;
    case 70: quest9_complete(q9_, f, g, coin(), coin()); break;
    case 71: quest9_take_flag5(q9_, f); break;
    case 72: quest9_init(q9_, f, g, coin()); break;
    case 73: quest10_intro(q10_, f, npc(), items()); break;
    case 74: quest10_messages(q10_, f, npc(), items(), unit()); break;
    case 75: quest10_talk(q10_, f, npc(), message(), unit()); break;
    case 76: quest10_item(q10_, f, 38 + static_cast<std::int32_t>(draw(4)), items()); break;
    case 77: quest10_recheck(q10_, f, items(), coin()); break;
    case 78: return produced_[10] = quest10_log(q10_, f, items(), coin());
    case 79: quest10_complete(q10_, q14_, f, number()); break;
    case 80: quest10_idle(q10_, f, coin(), coin()); break;
    case 81: quest11_messages(q11_, f, npc(), unit()); break;
    case 82: quest11_intro(q11_, f, npc()); break;
    case 83: quest11_watch(q11_, level(), level(), unit()); break;
    case 84: quest11_talk(q11_, f, g, npc(), message(), unit()); break;
    case 85: quest11_start(q11_); break;
    case 86: quest11_finish(q11_, f, g, coin(), coin()); break;
    case 87: quest11_complete(q11_, f); break;
    case 88: if (coin()) q11_.delay = number(); quest11_tick(q11_, f); break;
    case 89: quest11_init(q11_, f, g); break;
    case 90: quest12_intro(q12_, f, npc()); break;
    case 91: quest12_talk(q12_, f, g, npc(), message(), unit(), unit()); break;
    case 92: quest12_level(q12_, f, level(), level(), unit()); break;
    case 93: quest12_meet(q12_, f, npc()); break;
    case 94: quest12_begin(q12_, f); break;
    case 95: quest12_guide(q12_, unit()); break;
    case 96: quest12_complete(q12_, f, coin()); break;
    case 97: quest12_init(q12_, f, g, coin()); break;
    case 98: quest13_messages(q13_, f, npc(), unit()); break;
    case 99: quest13_talk(q13_, f, g, message(), unit()); break;
    case 100: quest13_seen(q13_, f); break;
    case 101: quest13_complete(q13_, f, coin()); break;
    case 102: quest13_tick(q13_); break;
    case 103: quest13_sync(q13_, f); break;
    case 104: quest14_messages(q14_, f, npc(), coin(), unit()); break;
    case 105: quest14_intro(q14_, f, npc()); break;
    case 106: quest14_talk(q14_, f, g, npc(), message(), coin(), unit()); break;
    case 107: quest14_approach(q14_, f, npc()); break;
    case 108: if (coin()) q14_.tomb = level(); quest14_level(q14_, f, level(), level(), unit()); break;
    case 109: quest14_reveal(q14_, f, coin()); break;
    case 110: quest14_tick(q14_); quest14_q10_check(q14_); break;
    case 111: return produced_[14] = quest14_log(q14_, f);
    case 112: quest14_init(q14_, f); break;
    case 113: act5_greeting(mask_, npc(), number()); act5_greeting_heard(mask_, npc(), message()); break;
    case 114: quest35_intro(q35_, f, npc()); quest35_talk(q35_, f, npc(), message()); break;
    case 115: quest35_level(q35_, f, level(), level()); quest35_approach(q35_, npc()); break;
    case 116: quest35_complete(q35_, f, coin()); break;
    case 117: return produced_[35] = quest35_log(q35_, f);
    case 118: quest35_init(q35_, f, coin()); break;
    case 119: quest36_messages(q36_, f, npc()); quest36_intro(q36_, f, npc()); quest36_talk(q36_, f, npc(), message()); break;
    case 120: quest36_level(q36_, f, level(), level()); break;
    case 121: quest36_slot(q36_, number(), number()); break;
    case 122: quest36_member(q36_, f, number()); break;
    case 123: quest36_slot_count(q36_, number()); quest36_slot_done(q36_, f, number()); break;
    case 124: { const std::vector<std::int32_t> units(draw(4), unit()); quest36_add(q36_, f, units); break; }
    case 125: if (coin()) q36_.total = number(); quest36_check_found(q36_, f); quest36_remaining(q36_); break;
    case 126: quest36_complete(q36_, f); quest36_missed(q36_, f); q36_.notice = coin(); quest36_approach(q36_, npc()); break;
    case 127: quest36_init(q36_, f); break;
    case 128: quest37_messages(q37_, f, npc(), coin()); quest37_intro(q37_, f, npc(), coin()); break;
    case 129: quest37_level(q37_, f, level(), level()); break;
    case 130: q37_.notice = coin(); quest37_approach(q37_, npc()); break;
    case 131: quest37_complete(q37_, f, coin()); quest37_advance(q37_); break;
    case 132: quest37_pulse_a(q37_); quest37_pulse_b(q37_); quest37_mark7(q37_, f); break;
    case 133: return produced_[37] = quest37_log(q37_, f, coin());
    case 134: quest37_close_38(q37_, f, coin()); quest37_init(q37_, f, coin()); break;
    case 135: quest38_messages(q38_, f, npc()); quest38_intro(q38_, f, npc()); quest38_talk(q38_, f, npc(), message()); break;
    case 136: quest38_level(q38_, f, level(), level()); quest38_approach(q38_, npc()); break;
    case 137: quest38_complete(q38_, f, coin()); break;
    case 138: return produced_[38] = quest38_log(q38_, f);
    case 139: quest38_init(q38_, f); break;
    case 140: quest39_messages(q39_, f, npc()); quest39_talk(q39_, f, npc(), message(), number(), number()); break;
    case 141: quest39_prepare(q39_); quest39_find(q39_, coin() ? static_cast<std::int32_t>(draw(3)) : number()); break;
    case 142: quest39_hit(q39_, coin() ? static_cast<std::int32_t>(draw(3)) : number()); quest39_take_hits(q39_); break;
    case 143: quest39_tick(q39_); if (coin()) quest39_unblock(q39_); break;
    case 144: if (coin()) { quest39_reset(q39_); } else { quest39_clear(q39_); } quest39_done(q39_, f); break;
    case 145: quest39_level(q39_, f, level(), level(), number(), number()); quest39_complete(q39_, f, coin(), number(), number()); break;
    case 146: quest39_init(q39_, f); break;
    case 147: quest40_messages(q40_, f, npc()); quest40_intro(q40_, f, npc()); quest40_heard(q40_, f, npc(), message()); break;
    case 148: quest40_start(q40_, f, coin()); quest40_level(q40_, f, level(), level()); break;
    default: quest40_complete(q40_, f, coin()); quest40_init(q40_, f); break;
      // clang-format on
  }
  return -1;
}

void Driver::check_log(const std::set<std::int32_t>& texts) {
  QuestLogInput input;
  const auto put = [&](std::int32_t quest, std::int32_t log_state) {
    input.state[static_cast<std::size_t>(quest)] = static_cast<std::uint8_t>(log_state);
  };
  put(1, q1_.log_state);
  put(2, q2_.log_state);
  put(3, coin() ? q3_.log_state : produced_[3]);
  put(4, q4_.log_state);
  put(5, q5_.log_state);
  put(6, q6_.log_state);
  put(9, q9_.log_state);
  put(10, produced_[10]);
  put(11, q11_.log_state);
  put(12, q12_.step);
  put(13, q13_.log_state);
  put(14, coin() ? q14_.log_state : produced_[14]);
  put(35, coin() ? q35_.log_state : produced_[35]);
  put(36, q36_.log_state);
  put(37, coin() ? q37_.log_state : produced_[37]);
  put(38, coin() ? q38_.log_state : produced_[38]);
  put(39, q39_.log_state);
  put(40, q40_.log_state);
  for (auto& marks : input.marks) marks = static_cast<std::uint16_t>(rng_.next());
  input.quest1_count = number();
  input.text_arg = coin() ? 0 : number();
  input.closed_text = static_cast<std::uint8_t>(draw(4) == 0 ? rng_.next() : draw(3));
  for (std::int32_t quest = -1; quest <= 42; ++quest) {
    const QuestLogEntry entry = quest_log_state(flags_, quest, input);
    const bool known = entry.text == 0 || entry.text == kQuest1CountText ||
                       entry.text == kClosedText + input.closed_text || texts.count(entry.text) > 0;
    ASSERT_TRUE(known) << "quest " << quest << " text " << entry.text;
  }
}

TEST(QuestDriver, RandomOperationsKeepTheLogShowable) {
  const std::set<std::int32_t> texts = table_texts();
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    SCOPED_TRACE(seed);
    Driver driver(seed);
    for (int call = 0; call < 500; ++call) {
      driver.step();
      if (call % 50 == 49) driver.check_log(texts);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace krv::game
