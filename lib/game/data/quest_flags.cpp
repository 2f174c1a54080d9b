// Quest flag bits and the current difficulty of a hero's record.
#include "game/data/quest_flags.hpp"

namespace krv::game {

namespace {

// The bit index, or -1 when the quest or flag does not fit the block.
std::int32_t bit_index(std::int32_t quest, std::int32_t flag) {
  if (quest < 0 || quest >= 48 || flag < 0 || flag >= 16) return -1;
  return quest * 16 + flag;
}

}  // namespace

bool quest_flag(const QuestFlags& flags, std::int32_t quest, std::int32_t flag) {
  const std::int32_t i = bit_index(quest, flag);
  if (i < 0) return false;
  return ((flags.bytes[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1) != 0;
}

void set_quest_flag(QuestFlags& flags, std::int32_t quest, std::int32_t flag, bool on) {
  const std::int32_t i = bit_index(quest, flag);
  if (i < 0) return;
  std::uint8_t& byte = flags.bytes[static_cast<std::size_t>(i >> 3)];
  const auto bit = static_cast<std::uint8_t>(1u << (i & 7));
  byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

std::uint32_t object_quest_state(const QuestFlags& flags, bool eligible, std::int32_t count) {
  // Flag 13: the quest was completed during this game.
  const auto done_now = [&](std::int32_t quest) { return quest_flag(flags, quest, 13); };
  const bool e = eligible && count < 2;
  std::uint32_t state = 0;
  if (e && !done_now(8) && !done_now(12)) state |= 0x1u;
  if (!(e && !done_now(8) && !done_now(9))) state |= 0x100u;
  if (!done_now(14)) state |= 0x10000u;
  if (e) state |= 0x1000000u;
  return state;
}

std::int32_t current_difficulty(const HeroQuestFlags& record) {
  for (std::int32_t d = 0; d < 3; ++d) {
    if (record.status[static_cast<std::size_t>(d)] < 0) return d;
  }
  return 0;
}

bool quest_flag_set(const HeroQuestFlags& record, std::int32_t difficulty, std::int32_t quest,
                    std::int32_t flag) {
  if (difficulty < 0 || difficulty > 2) return false;
  // The bit number alone decides: flag 16 of quest 0 is flag 0 of quest 1.
  if (quest < 0 || flag < 0 || quest > 47) return false;
  const std::int64_t bit = std::int64_t{quest} * 16 + flag;
  if (bit > 767) return false;
  return quest_flag(record.difficulties[static_cast<std::size_t>(difficulty)],
                    static_cast<std::int32_t>(bit / 16), static_cast<std::int32_t>(bit % 16));
}

void enter_game_quest_flags(QuestFlags& flags) {
  for (std::int32_t quest = 0; quest <= 41; ++quest) {
    set_quest_flag(flags, quest, 13, false);
    set_quest_flag(flags, quest, 14, false);
    if (quest_flag(flags, quest, 1)) set_quest_flag(flags, quest, 15, true);
  }
}

bool act_complete(const QuestFlags& flags, std::int32_t act, bool with_act4) {
  static constexpr std::array<std::int32_t, 5> kActQuest = {0, 7, 15, 23, 26};
  if (act < 0 || act > 4) return false;
  if (act == 0) return true;
  if (act == 4 && !with_act4) return false;
  return quest_flag(flags, kActQuest[static_cast<std::size_t>(act)], 0);
}

std::int32_t highest_complete_act(const QuestFlags& flags, std::int32_t acts) {
  // Act 0 always counts as complete, so no start below it can find anything else.
  const std::int32_t start = acts > 4 ? 0 : acts;
  for (std::int32_t n = start; n > 0; --n) {
    if (act_complete(flags, n, true)) return n;
  }
  return 0;
}

namespace {

bool flag(const QuestFlags& flags, std::int32_t quest, std::int32_t f) {
  return quest_flag(flags, quest, f);
}

}  // namespace

bool quest_open(const QuestFlags& flags, std::int32_t quest) {
  const bool closed = flag(flags, quest, 0) || flag(flags, quest, 15);
  const bool this_game = flag(flags, quest, 13) || flag(flags, quest, 14);
  return !(closed && !this_game);
}

bool quest5_open(const QuestFlags& flags) {
  return !(flag(flags, 5, 0) && !flag(flags, 5, 13) && !flag(flags, 5, 14));
}

bool quest_open_for_log(const QuestFlags& flags, std::int32_t quest) {
  if (quest == 5) return quest5_open(flags);
  if (quest == 18) return !flag(flags, 18, 0) && !flag(flags, 18, 15);
  return quest_open(flags, quest);
}

void set_progress_flag(QuestFlags& flags, std::int32_t quest, std::int32_t state,
                       std::int32_t step) {
  if (flag(flags, quest, 0) || flag(flags, quest, 1)) return;
  if (state == 2) {
    set_quest_flag(flags, quest, 2, true);
  } else if (state == 3) {
    const std::int64_t bit = std::int64_t{3} + step;
    if (bit >= 0 && bit < 16) set_quest_flag(flags, quest, static_cast<std::int32_t>(bit), true);
  }
}

void clear_progress_flags(QuestFlags& flags, std::int32_t quest) {
  for (std::int32_t f = 2; f <= 11; ++f) set_quest_flag(flags, quest, f, false);
}

QuestFlagTest quest_flag_test(const QuestFlags& flags, std::int32_t quest) {
  return QuestFlagTest{&flags, quest};
}
QuestFlagTest quest10_flag_test(const QuestFlags& flags) { return quest_flag_test(flags, 10); }
QuestFlagTest quest12_flag_test(const QuestFlags& flags) { return quest_flag_test(flags, 12); }

std::int32_t count_quest37_flag7(const QuestFlags* first, const QuestFlags* last) {
  std::int32_t count = 0;
  for (const QuestFlags* it = first; it != last; ++it) {
    if (quest_flag(*it, 37, 7)) ++count;
  }
  return count;
}

std::int32_t count_quest37_flag7(const HeroQuestFlags& record) {
  return count_quest37_flag7(record.difficulties.data(),
                             record.difficulties.data() + record.difficulties.size());
}

std::int32_t quest37_bonus(const HeroQuestFlags& record) {
  return 10 * count_quest37_flag7(record);
}

std::int64_t progress_goal(std::int32_t value) {
  const std::int64_t n = value / 25;
  return n >= 2 ? n * 25 + 50 : 75;
}

std::int32_t progress_band(std::int32_t value, std::int64_t goal) {
  if (goal > 0 && value >= goal) return 4;
  if (goal > 0 && value >= goal - 25) return 3;
  return value < 25 ? 1 : 2;
}

std::int32_t quest_roll(bool coin, rules::Rng& rng) {
  const std::uint32_t low = rng.next();
  return coin ? static_cast<std::int32_t>(low & 1u) : static_cast<std::int32_t>(low % 3u + 2u);
}

void shuffle_five(std::array<std::int32_t, 5>& slots, bool& done, rules::Rng& rng) {
  slots.fill(0);
  std::array<bool, 5> used{};
  std::int32_t filled = 0;
  for (std::int32_t draw = 0; draw < kShuffleDrawLimit && filled < 5; ++draw) {
    const std::uint32_t slot = rng.next() % 5u;
    if (used[slot]) continue;
    used[slot] = true;
    slots[slot] = 17 + filled++;
  }
  for (std::size_t slot = 0; slot < 5; ++slot) {
    if (used[slot]) continue;
    used[slot] = true;
    slots[slot] = 17 + filled++;
  }
  done = true;
}

std::pair<float, float> tile_centre(std::int32_t x, std::int32_t y) {
  const float fx = static_cast<float>(std::int64_t{x} + 2) + 0.5f;
  const float fy = static_cast<float>(y) + 0.5f;
  return {fx / 5.0f, fy / 5.0f};
}

std::int32_t pick_list_entry(std::span<const PickListEntry> list, std::int32_t chosen,
                             std::int32_t fallback) {
  if (chosen >= 0) return chosen;
  std::int32_t first_kind3 = -1;
  bool have_kind3 = false;
  for (const PickListEntry& entry : list) {
    if (entry.mark || entry.kind == 0) return entry.id;
    if (entry.kind == 3 && !have_kind3) {
      have_kind3 = true;
      first_kind3 = entry.id;
    }
  }
  if (list.empty()) return -1;
  return fallback >= 0 ? fallback : first_kind3;
}

}  // namespace krv::game
