// A unit's running overlay entries and its life stage: the plan a stage change makes from five
// overlay ids, carrying the plan out, and the per-tick advance in which one-shot entries hand
// over to looping ones.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace krv::rules {

// kind 3 loops; 4 runs once and then starts its two follow-ups looping; 7 runs once and then
// starts {4, 140, 141, 142}; 9 is matched like 4 when ids stop. progress is in 1/256 frame.
struct OverlayEntry {
  std::int32_t kind = 0;
  std::int32_t id = 0;
  std::int32_t first = -1;
  std::int32_t second = -1;
  std::int32_t progress = 0;

  friend bool operator==(const OverlayEntry&, const OverlayEntry&) = default;
};

// action 0 sets the stage to id, 1 stops ids, 2 starts an entry of kind.
struct OverlayAction {
  std::int32_t action = 0;
  std::int32_t kind = 0;
  std::int32_t id = 0;
  std::int32_t first = -1;
  std::int32_t second = -1;

  friend bool operator==(const OverlayAction&, const OverlayAction&) = default;
};

// The five overlay ids of a staged unit.
struct StageIds {
  std::int32_t e = -1;
  std::int32_t f = -1;
  std::int32_t g = -1;
  std::int32_t h = -1;
  std::int32_t l = -1;
};

// 3 from two thirds of b on, 1 below a third, else 2.
std::int32_t life_third(std::int32_t a, std::int32_t b);

// The actions a life of current out of maximum asks of a unit at stage; the first sets the new
// stage.
std::vector<OverlayAction> stage_overlay_actions(std::int32_t mode, const StageIds& ids,
                                                 std::int32_t current, std::int32_t maximum,
                                                 std::int32_t stage);
// Stops x unless it is -1.
void push_stop(std::vector<OverlayAction>& actions, std::int32_t x);
// Stops x unless it is -1, then x + 1 unless x is -2.
void push_stop_pair(std::vector<OverlayAction>& actions, std::int32_t x);
void push_start(std::vector<OverlayAction>& actions, std::int32_t kind, std::int32_t id,
                std::int32_t a, std::int32_t b);

// How many ids an overlay id spans.
using OverlayIdCount = std::function<std::int32_t(std::int32_t id)>;

struct OverlayRate {
  std::int32_t frames = 0;
  std::int32_t step = 0;
};
// The frame count and rate step of an overlay id.
using OverlayRateOf = std::function<OverlayRate(std::int32_t id)>;

struct OverlayList {
  // Plans the stage change at the list's stage and carries it out in order.
  void apply_actions(std::int32_t mode, const StageIds& ids, std::int32_t current,
                     std::int32_t maximum, const OverlayIdCount& id_count);
  // Removes, for each of id .. id + n - 1, the first entry that matches it; nothing for id -1.
  void stop_ids(std::int32_t id, std::int32_t n);
  // Puts the entry first; during a pass it is still to be advanced in that pass.
  void push_front(const OverlayEntry& entry);
  // One tick: every entry advances once, entries that start during the tick included.
  void advance(const OverlayRateOf& rate);

  std::int32_t stage = 0;
  std::vector<OverlayEntry> entries;

 private:
  // Per entry during a pass: already advanced.
  std::vector<bool> marks_;
  bool in_pass_ = false;
};

struct KeyedStage {
  std::int32_t key = 0;
  std::int32_t second = 0;
  std::int32_t active = 0;
  std::int32_t value = 0;

  friend bool operator==(const KeyedStage&, const KeyedStage&) = default;
};

struct KeyedStages {
  // Ends the entries of key and starts those of the next larger key (the smallest after the
  // largest); nothing for an empty list.
  void advance_from(std::int32_t key);

  std::vector<KeyedStage> entries;
};

}  // namespace krv::rules
