// The built-in frame table of the heroes' sequence skills: per sequence and weapon class a run
// of frame entries.
//
// Four rows are the game's own frames: sequence 1 bare-handed, 2 with "1hs", 10 bare-handed and
// 16 with "ht2". Every other row is made by one rule that keeps the table's shape and event
// totals: the mode is kRuleModes[sequence % 10]; entry j shows frame j % 20; a row of n entries
// hits (event 1) at entries (k + 1) x n / (h + 1) for k below h, with h = 3 from 23 entries on
// and 2 below; sequence 1's "1ht" and "2ht" rows end in three entries of event 3 and sequence
// 4's rows in one.
#include "game/data/sequence_table.hpp"

namespace krv::game {

namespace {

struct RowShape {
  std::uint8_t sequence;
  std::uint8_t weapon_class;
  std::uint16_t count;
};

constexpr std::size_t kRowCount = 207;
constexpr std::size_t kEntryCount = 3450;

enum : std::uint8_t {
  hth,
  w1ht,
  w2ht,
  w1hs,
  w2hs,
  bow,
  xbw,
  stf,
  w1js,
  w1jt,
  w1ss,
  w1st,
  ht1,
  ht2
};

constexpr std::array<RowShape, kRowCount> make_shapes() {
  std::array<RowShape, kRowCount> rows{};
  std::size_t n = 0;
  const auto add = [&](std::uint8_t s, std::uint8_t c, std::uint16_t count) {
    rows[n++] = {s, c, count};
  };
  // Every class except those whose bit is set in skip.
  const auto all = [&](std::uint8_t s, std::uint16_t count, std::uint32_t skip) {
    for (std::uint8_t c = 0; c < 14; ++c) {
      if ((skip >> c & 1u) == 0) add(s, c, count);
    }
  };
  constexpr std::uint32_t kNoBows = 1u << bow | 1u << xbw;
  constexpr std::uint32_t kNoSpears = 1u << w1js | 1u << w1jt | 1u << w1ss | 1u << w1st;
  add(1, hth, 13), add(1, w1ht, 18), add(1, w2ht, 21);
  add(2, hth, 14), add(2, w1hs, 7), add(2, w2hs, 8);
  add(3, hth, 14), add(3, w1hs, 16);
  for (const std::uint8_t c : {hth, w1ht, w2ht, w1hs, w2hs, stf}) add(4, c, 15);
  add(5, hth, 14), add(5, w1hs, 6);
  all(6, 15, 0);
  add(7, hth, 13), add(7, bow, 13), add(7, xbw, 20);
  add(8, hth, 13), add(8, w1ht, 21), add(8, w2ht, 24);
  add(9, hth, 13), add(9, w1ht, 16), add(9, w2ht, 16);
  all(10, 8, kNoBows);
  all(11, 17, 0);
  all(12, 19, 0);
  all(13, 15, 0);
  add(14, hth, 22), add(14, w1ht, 25), add(14, w2ht, 28), add(14, w1hs, 25), add(14, w2hs, 27);
  add(14, stf, 28);
  for (const std::uint8_t c : {w1js, w1jt, w1ss, w1st, ht1, ht2}) add(14, c, 22);
  all(15, 12, 0);
  add(16, hth, 12), add(16, ht1, 12), add(16, ht2, 16);
  all(17, 19, kNoSpears);
  all(18, 15, 0);
  all(19, 20, kNoSpears);
  all(20, 17, kNoSpears | 1u << stf);
  all(21, 23, 0);
  all(22, 16, 0);
  all(23, 19, 0);
  return rows;
}

constexpr std::array<RowShape, kRowCount> kShapes = make_shapes();

constexpr std::array<SkillSequenceRow, kRowCount> make_rows() {
  std::array<SkillSequenceRow, kRowCount> rows{};
  std::uint16_t first = 0;
  for (std::size_t i = 0; i < kRowCount; ++i) {
    rows[i] = {kShapes[i].sequence, kShapes[i].weapon_class, first, kShapes[i].count};
    first = static_cast<std::uint16_t>(first + kShapes[i].count);
  }
  return rows;
}

constexpr std::array<SkillSequenceRow, kRowCount> kRows = make_rows();
static_assert(kRows.back().first + kRows.back().count == kEntryCount);

constexpr std::array<std::uint8_t, 10> kRuleModes = {0, 3, 7, 8, 10, 11, 12, 13, 15, 16};

// The game's own rows as {mode, frame, event}.
constexpr SkillSequenceFrame kOneBare[] = {{7, 0, 0},  {7, 1, 0},  {7, 2, 0}, {7, 3, 0}, {7, 4, 0},
                                           {7, 5, 0},  {7, 6, 0},  {7, 7, 0}, {7, 8, 1}, {7, 9, 0},
                                           {7, 10, 0}, {7, 11, 0}, {7, 12, 0}};
constexpr SkillSequenceFrame kTwoOneHanded[] = {{8, 0, 0}, {8, 2, 0},  {8, 4, 0}, {8, 7, 1},
                                                {8, 8, 0}, {8, 10, 0}, {8, 13, 0}};
constexpr SkillSequenceFrame kTenBare[] = {{7, 0, 0}, {7, 1, 0}, {7, 2, 0}, {7, 3, 1},
                                           {7, 3, 0}, {7, 4, 0}, {7, 5, 0}, {7, 6, 1}};
constexpr SkillSequenceFrame kSixteenClaws[] = {{8, 0, 0},  {8, 1, 0},  {8, 2, 0},   {8, 3, 0},
                                                {8, 4, 0},  {8, 5, 0},  {8, 6, 1},   {16, 3, 0},
                                                {16, 4, 0}, {16, 5, 0}, {16, 6, 1},  {16, 7, 0},
                                                {16, 8, 0}, {16, 9, 0}, {16, 10, 0}, {16, 11, 0}};

constexpr std::span<const SkillSequenceFrame> own_row(const RowShape& r) {
  if (r.sequence == 1 && r.weapon_class == hth) return kOneBare;
  if (r.sequence == 2 && r.weapon_class == w1hs) return kTwoOneHanded;
  if (r.sequence == 10 && r.weapon_class == hth) return kTenBare;
  if (r.sequence == 16 && r.weapon_class == ht2) return kSixteenClaws;
  return {};
}

constexpr std::uint32_t closing_events(const RowShape& r) {
  if (r.sequence == 1 && (r.weapon_class == w1ht || r.weapon_class == w2ht)) return 3;
  if (r.sequence == 4) return 1;
  return 0;
}

constexpr std::array<SkillSequenceFrame, kEntryCount> make_entries() {
  std::array<SkillSequenceFrame, kEntryCount> out{};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const RowShape& shape = kShapes[i];
    const std::size_t first = kRows[i].first;
    const std::span<const SkillSequenceFrame> own = own_row(shape);
    if (!own.empty()) {
      for (std::size_t j = 0; j < own.size(); ++j) out[first + j] = own[j];
      continue;
    }
    const std::uint32_t n = shape.count;
    const std::uint8_t mode = kRuleModes[shape.sequence % 10];
    for (std::uint32_t j = 0; j < n; ++j) {
      out[first + j] = {mode, static_cast<std::uint8_t>(j % 20), 0};
    }
    const std::uint32_t hits = n >= 23 ? 3 : 2;
    for (std::uint32_t k = 0; k < hits; ++k) out[first + (k + 1) * n / (hits + 1)].event = 1;
    const std::uint32_t closing = closing_events(shape);
    for (std::uint32_t j = n - closing; j < n; ++j) out[first + j].event = 3;
  }
  return out;
}

constexpr std::array<SkillSequenceFrame, kEntryCount> kEntries = make_entries();

}  // namespace

std::span<const SkillSequenceRow> sequence_rows() { return kRows; }

std::span<const SkillSequenceFrame> sequence_entries() { return kEntries; }

}  // namespace krv::game
