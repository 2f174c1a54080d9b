// Quest log entries from the flags and the log states, and the log's text
// tables.
#include "game/quests/quest_log.hpp"

#include <cstddef>

namespace krv::game {

namespace {

// Rows in quest order; 3725 stands for none, 65535 for no completion state.
constexpr std::array<QuestTextRow, kQuestTextRows> kQuestTexts = {{
    // quest 1
    {{3714, 76,   4,    3735, 64,   3736, 64,   3737, 64,   3738, 64,   3740, 64,   3725, 3725,
      3725, 3725, 3725, 3725, 3725, 3725, 3740, 64,   3728, 3725, 3727, 3725, 3726, 64}},
    // quest 2
    {{3715, 92,   2,    3741, 81,   3742, 81,   3743, 81,   3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725, 3725, 3725, 3725, 3743, 81,   3728, 3725, 3727, 3725, 3726, 81}},
    // quest 3
    {{3716, 163,  65535, 3755, 146,  3756, 146,  3733, 146,  3732, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 3757, 163,  3728, 3725, 3727, 3725, 3726, 146}},
    // quest 4
    {{3717, 123, 65535, 3744, 97,   3745, 97,   3746, 97,   3747, 97,   3748, 97,   3749, 97,
      3734, 97,  3725,  3725, 3725, 3725, 3750, 97,   3728, 3725, 3727, 3725, 3726, 97}},
    // quest 5
    {{3718, 127,  65535, 3751, 127,  3754, 127,  3752, 127,  3753, 127,  3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 3725, 3725, 3728, 3725, 3727, 3725, 3726, 127}},
    // quest 6
    {{3719, 184,  9,    3758, 166,  3759, 166,  3761, 166,  3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725, 3725, 3725, 3725, 3760, 166,  3728, 3725, 3727, 3725, 3726, 184}},
    // quest 9
    {{923,  334,  2,    941,  304,  942,  304, 943,  304,  3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725, 3725, 3725, 3725, 943, 3725, 3728, 3725, 3727, 3725, 3726, 304}},
    // quest 10
    {{924,  339,  65535, 944,  3725, 945,  335, 946,  338,  948,  3725, 947,  339,  947, 3725,
      3725, 3725, 3725,  3725, 3730, 3725, 947, 3725, 3728, 3725, 3727, 3725, 3726, 339}},
    // quest 11
    {{925,  3725, 65535, 950,  3725, 951,  3725, 952,  348,  3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 952,  3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 12
    {{926,  3725, 65535, 954,  3725, 953,  373, 953, 377,  955, 377,  956,  396,  3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 956, 396, 3728, 396, 3727, 3725, 3726, 396}},
    // quest 13
    {{927,  3725, 65535, 957,  3725, 958,  3725, 3726, 3725, 959,  3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 959,  3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 14
    {{928, 442, 4,    960,  430,  962,  431, 11030, 431,  964,  431,  965,  302,  966, 442,
      961, 396, 3729, 3725, 3730, 3725, 965, 3725,  3728, 3725, 3727, 3725, 3726, 442}},
    // quest 17
    {{930,  564,  65535, 968,  549,  969,  549,  3725, 3725, 3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3730,  3725, 3729, 3725, 3725, 3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 18
    {{931, 548,  65535, 970,  543,  971,  543,  972,  543,  973,  543,  974,  543,  975, 548,
      976, 3725, 3725,  3725, 3725, 3725, 3725, 3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 19
    {{932,  587,  65535, 993,  3725, 977,  571,  978,  571,  979,  571,  980,  587,  981, 587,
      3730, 3725, 3729,  3725, 3725, 3725, 3725, 3725, 3725, 3725, 3728, 3725, 3727, 3725}},
    // quest 20
    {{933,  3725, 4,    982,  3725, 983,  527, 984, 529,  985,  531,  986,  534,  3729, 3725,
      3730, 3725, 3725, 3725, 3725, 3725, 986, 534, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 21
    {{934,  3725, 3,    994,  3725, 987,  594, 988, 594,  989, 594,  3725, 3725, 3725, 3725,
      3725, 3725, 3725, 3725, 3725, 3725, 989, 594, 3728, 626, 3727, 3725, 3726, 626}},
    // quest 22
    {{935,  3725, 4,    995,  3725, 990,  628,  991,  628,  992,  628,  935,  628,  3729, 3725,
      3730, 3725, 3725, 3725, 3725, 3725, 3728, 3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 25
    {{937,  675,  65535, 996,  670,  997,  670, 998,  670,  999,  675,  3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 999, 3725, 3728, 3725, 3727, 3725, 3726, 676}},
    // quest 26
    {{938,  3725, 65535, 1004, 681,  1005, 681,  3725, 3725, 3725, 3725, 3725, 3725, 3725, 3725,
      3725, 3725, 3725,  3725, 3725, 3725, 3725, 3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 27
    {{939,  3725, 65535, 1000, 678,  1001, 678,  1002, 678,  1000, 679,  3725, 3725, 3729, 3725,
      3730, 3725, 3725,  3725, 3725, 3725, 3728, 3725, 3728, 3725, 3727, 3725, 3726, 3725}},
    // quest 35
    {{22618, 3725,  65535, 22619, 20077, 22620, 20077, 22621, 20077, 21786,
      20090, 3725,  3725,  3729,  3725,  3730,  3725,  3725,  3725,  3725,
      3725,  21786, 20090, 3728,  3725,  3727,  3725,  3726,  3725}},
    // quest 36
    {{22622, 3725,  65535, 22623, 20096, 22624, 20104, 22625, 20096, 22626,
      20096, 21789, 20096, 3729,  3725,  3730,  3725,  3725,  3725,  3725,
      3725,  22625, 20096, 3728,  3725,  3727,  3725,  3726,  3725}},
    // quest 37
    {{22627, 3725,  65535, 22628, 20116, 21788, 20116, 22629, 20116, 22630,
      20116, 22631, 20116, 22632, 20116, 3730,  3725,  3725,  3725,  3725,
      3725,  22631, 20116, 3728,  3725,  3727,  3725,  3726,  3725}},
    // quest 38
    {{22633, 3725,  65535, 22634, 20137, 21787, 20137, 22635, 20137, 22636,
      20137, 21790, 20148, 3729,  3725,  3730,  3725,  3725,  3725,  3725,
      3725,  21790, 3725,  3728,  3725,  3727,  3725,  3726,  3725}},
    // quest 39
    {{22637, 3725,  3,     22638, 20153, 22639, 20153, 22640, 20002, 22639,
      20002, 3725,  3725,  3729,  3725,  3730,  3725,  3725,  3725,  3725,
      3725,  22639, 20002, 3728,  3725,  3727,  3725,  3726,  3725}},
    // quest 40
    {{22641, 3725,  65535, 21792, 20169, 21881, 20169, 22643, 20169, 22644,
      20169, 22645, 20169, 3725,  3725,  3725,  3725,  3725,  3725,  3725,
      3725,  3728,  3725,  3728,  3725,  3727,  3725,  3726,  3725}},
}};

constexpr std::array<QuestNameRow, kQuestNameRows> kQuestNames = {{
    {64, 80, 3714},        {81, 96, 3715},        {97, 126, 3717},       {127, 145, 3718},
    {146, 165, 3716},      {166, 184, 3719},      {304, 334, 923},       {335, 339, 924},
    {340, 372, 925},       {373, 395, 926},       {397, 407, 926},       {408, 429, 927},
    {430, 452, 928},       {527, 542, 933},       {543, 548, 931},       {549, 570, 930},
    {571, 593, 932},       {594, 627, 934},       {628, 635, 935},       {637, 663, 935},
    {670, 677, 937},       {678, 680, 939},       {681, 685, 938},       {20000, 20001, 938},
    {20002, 20002, 22641}, {20077, 20095, 22618}, {20096, 20115, 22622}, {20116, 20136, 22627},
    {20137, 20137, 22633}, {20139, 20152, 22633}, {20153, 20168, 22637}, {20169, 20180, 22641},
}};

constexpr std::array<LevelDiscovery, kLevelDiscoveryRows> kLevelDiscoveries = {{
    {{17}, 2, "act1_find_burial", 38},
    {{34, 35, 36, 37}, 6, "act1_find_catacombs", 40},
    {{8}, 1, "act1_find_den", 41},
    {{29, 30, 31}, 6, "act1_find_jail", 42},
    {{26, 27}, 3, "act1_find_monastery", 43},
    {{20, 21, 22, 23, 24, 25}, 5, "act1_find_tower", 44},
    {{38}, 6, "act1_find_hollowmere", 46},
    {{2, 3, 4, 5, 6, 7}, 1, "act1_find_wilderness", 47},
    {{74}, 13, "act2_find_arcane", 55},
    {{58}, 14, "act2_find_clawviper", 56},
    {{110}, 35, "act5_find_wilderness", 76},
    {{120}, 39, "act5_find_mountaintop", 78},
    {{121}, 38, "act5_find_riderevaz", 77},
    {{132}, 40, "act5_find_ashcore", 79},
}};
constexpr std::uint16_t kBit13 = 0x2000;
constexpr std::uint16_t kBit15 = 0x8000;

constexpr QuestLogEntry kEmptyEntry{};

std::int32_t read_text(std::uint16_t value) { return value == kNoText ? 0 : value; }

// The text and message columns of state s (1-13).
std::int32_t state_text(const QuestTextRow& row, std::int32_t s) {
  return read_text(row[static_cast<std::size_t>(2 * s + 1)]);
}
std::int32_t state_message(const QuestTextRow& row, std::int32_t s) {
  return read_text(row[static_cast<std::size_t>(2 * s + 2)]);
}

QuestLogEntry state_entry(const QuestTextRow& row, std::int32_t s, std::int32_t kind, bool active) {
  return QuestLogEntry{state_text(row, s), -1, state_message(row, s), kind, s, active};
}

}  // namespace

std::int32_t quest_text_row_index(std::int32_t quest) {
  if (quest >= 1 && quest <= 6) return quest - 1;
  if (quest >= 9 && quest <= 14) return quest - 3;
  if (quest >= 17 && quest <= 22) return quest - 5;
  if (quest >= 25 && quest <= 27) return quest - 7;
  if (quest >= 35 && quest <= 40) return quest - 14;
  return -1;
}

const QuestTextRow& quest_text_row(std::int32_t row) {
  return kQuestTexts.at(static_cast<std::size_t>(row));
}

const QuestNameRow& quest_name_row(std::int32_t row) {
  return kQuestNames.at(static_cast<std::size_t>(row));
}

bool in_message_range(std::int32_t message, const QuestNameRow& row) {
  return row.first <= message && message <= row.last;
}

std::int32_t quest_name_for_message(std::int32_t message) {
  for (const QuestNameRow& row : kQuestNames) {
    if (in_message_range(message, row)) return row.name;
  }
  return kNoQuestName;
}

const LevelDiscovery& level_discovery_row(std::int32_t row) {
  return kLevelDiscoveries.at(static_cast<std::size_t>(row));
}

const LevelDiscovery* level_discovery(std::int32_t level) {
  // The lists pad with 0, which must never match.
  if (level == 0) return nullptr;
  for (const LevelDiscovery& row : kLevelDiscoveries) {
    for (const std::int32_t id : row.levels) {
      if (id == level) return &row;
    }
  }
  return nullptr;
}

QuestLogEntry make_log_entry(std::int32_t text, std::int32_t message, std::int32_t kind,
                             std::int32_t state, bool active) {
  return QuestLogEntry{
      text == kNoText ? 0 : text, -1, message == kNoText ? 0 : message, kind, state, active};
}

std::int32_t clamp_log_state(const QuestFlags& flags, std::int32_t quest, std::int32_t have,
                             std::int32_t state, std::int32_t need) {
  const bool c = quest_flag(flags, quest, 13);
  const bool d = quest_flag(flags, quest, 14);
  if (have < need) {
    if (d) return 12;
    if (quest == 4 && state == 6 && !c) return 12;
    return state;
  }
  if (c) return state;
  if (quest == 4) {
    if (!d) return 12;
    return have == 6 ? 12 : state;
  }
  if (quest == 10) return state == 4 ? 4 : 12;
  return 12;
}

QuestLogEntry quest_log_state(const QuestFlags& flags, std::int32_t quest,
                              const QuestLogInput& input) {
  const std::int32_t row_index = quest_text_row_index(quest);
  if (row_index < 0) return kEmptyEntry;
  const QuestTextRow& row = kQuestTexts[static_cast<std::size_t>(row_index)];
  const auto f = [&](std::int32_t n) { return quest_flag(flags, quest, n); };
  const auto q = static_cast<std::size_t>(quest);

  const bool done = f(0);
  bool pending = f(1);
  const bool now = f(13);
  std::int32_t s = input.state[q];
  // Quest 35 keeps flag 1 after its reward: its entry stays open.
  const bool forced = quest == 35 && pending;
  if (forced) {
    if (s == 0) s = 4;
    pending = false;
  }
  const std::int32_t kind12 = f(12) ? 1 : 0;

  if (done && !forced) {
    const std::int32_t t = now ? 13 : 11;
    return QuestLogEntry{state_text(row, t), -1, read_text(row[1]), kind12, t, false};
  }

  if (quest == 14 && !now) {
    std::int32_t t = 0;
    if ((quest_flag(flags, 12, 0) || quest_flag(flags, 12, 13)) && s == 1) {
      t = 7;
    } else if (f(3)) {
      t = 5;
    } else if (f(4)) {
      t = 6;
    }
    if (t != 0) return state_entry(row, t, 3, false);
  }

  if (pending) {
    if (now && row[2] != kNoCompletionState) {
      return state_entry(row, row[2] + 1, 3, true);
    }
    if (f(15)) {
      std::int32_t t = 10;
      if (quest == 37) {
        t = f(8) ? (f(9) ? 10 : 6) : 5;
      } else if (quest == 38) {
        t = f(4) ? 5 : 4;
      }
      if (state_text(row, t) == 0) return kEmptyEntry;
      return state_entry(row, t, quest == 27 ? 1 : 3, false);
    }
  }

  const bool marked13 = (input.marks[q] & kBit13) != 0;
  const bool marked15 = (input.marks[q] & kBit15) != 0;
  const std::int32_t closed = kClosedText + input.closed_text;
  if (s == 0) {
    if ((marked13 || marked15) && !now && !pending) return {closed, -1, 0, 3, -1, false};
    return kEmptyEntry;
  }
  if (s > 13) return kEmptyEntry;

  QuestLogEntry entry = state_entry(row, s, s == 13 ? kind12 : 3, true);
  if (quest == 1) {
    if (s == 3 || s == 4) {
      if (input.quest1_count > 1) {
        entry.arg = input.quest1_count;
      } else {
        entry.text = kQuest1CountText;
      }
    }
    return entry;
  }
  std::int32_t t = 0;
  if (f(14) || (!now && !pending && marked13)) {
    t = closed;
  } else {
    t = state_text(row, s);
    if (t == 3727 && input.closed_text == 0) t = kClosedText;
  }
  // Text 22624 carries the number; without one it reads as closed.
  if (t == 22624 && input.text_arg == 0) t = kClosedText;
  entry.text = t;
  entry.arg = t == 22624 ? input.text_arg : -1;
  return entry;
}

}  // namespace krv::game
