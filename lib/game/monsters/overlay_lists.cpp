// A unit's running overlay entries and its life stage: the plan a stage change makes from five
// overlay ids, carrying the plan out, and the per-tick advance in which one-shot entries hand
// over to looping ones.
#include "game/monsters/overlay_lists.hpp"

#include <algorithm>
#include <limits>

#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

using internal::add32;
using internal::narrow;

std::int32_t life_third(std::int32_t a, std::int32_t b) {
  const std::int64_t t = b / 3;
  if (a >= 2 * t) return 3;
  if (a < t) return 1;
  return 2;
}

void push_stop(std::vector<OverlayAction>& actions, std::int32_t x) {
  if (x != -1) actions.push_back({1, 0, x, -1, -1});
}

void push_stop_pair(std::vector<OverlayAction>& actions, std::int32_t x) {
  if (x != -1) actions.push_back({1, 0, x, -1, -1});
  if (x != -2) actions.push_back({1, 0, add32(x, 1), -1, -1});
}

void push_start(std::vector<OverlayAction>& actions, std::int32_t kind, std::int32_t id,
                std::int32_t a, std::int32_t b) {
  actions.push_back({2, kind, id, a, b});
}

std::vector<OverlayAction> stage_overlay_actions(std::int32_t mode, const StageIds& ids,
                                                 std::int32_t current, std::int32_t maximum,
                                                 std::int32_t stage) {
  const std::int32_t d = life_third(current, maximum);
  std::vector<OverlayAction> out{{0, 0, d, -1, -1}};
  const auto [e, f, g, h, l] = ids;
  if (mode == 0) {
    if (stage < d) {
      for (const std::int32_t x : {e, f, g}) {
        if (x != -1) push_stop_pair(out, x);
      }
      for (const auto& [id, at] : {std::pair{g, 3}, std::pair{f, 2}, std::pair{e, 1}}) {
        if (id == -1 || d < at) continue;
        push_start(out, 3, id, 0, 0);
        push_start(out, 3, add32(id, 1), 0, 0);
      }
    } else {
      if (g != 0 && d < 3) push_stop_pair(out, g);
      if (f != 0 && d < 2) push_stop_pair(out, f);
      if (e < 0 || e == 1) push_stop_pair(out, e);
    }
    return out;
  }
  if (stage < d) {
    for (const std::int32_t x : {l, l, l, e, e, e, f, f, f, g, h}) push_stop(out, x);
    if (g != -1 && d > 2) push_start(out, 7, g, 0, 0);
    if (h != -1 && d > 1) push_start(out, 7, h, 0, 0);
    if (l != -1 && e != -1 && f != -1) push_start(out, 4, l, e, f);
  } else if (stage > d && (e != -1 || f != -1)) {
    // Without ids to stop the rounds would add nothing.
    for (std::int64_t i = 0; i < std::int64_t{stage} - d; ++i) {
      push_stop(out, e);
      push_stop(out, f);
    }
  }
  return out;
}

void OverlayList::apply_actions(std::int32_t mode, const StageIds& ids, std::int32_t current,
                                std::int32_t maximum, const OverlayIdCount& id_count) {
  for (const OverlayAction& a : stage_overlay_actions(mode, ids, current, maximum, stage)) {
    switch (a.action & 0xFF) {
      case 0:
        stage = a.id;
        break;
      case 1:
        stop_ids(a.id, id_count ? id_count(a.id) : 0);
        break;
      case 2: {
        const bool follows = a.kind == 4;
        push_front({a.kind, a.id, follows ? a.first : -1, follows ? a.second : -1, 0});
        break;
      }
      default:
        break;
    }
  }
}

void OverlayList::stop_ids(std::int32_t id, std::int32_t n) {
  if (id == -1) return;
  // n comes from the owner; once the list is empty no further id can match.
  for (std::int32_t i = 0; i < n && !entries.empty(); ++i) {
    const std::int32_t wanted = add32(id, i);
    const auto it = std::find_if(entries.begin(), entries.end(), [wanted](const OverlayEntry& e) {
      return entry_matches(wanted, {e.kind, e.id, e.first, e.second});
    });
    if (it == entries.end()) continue;
    if (in_pass_) marks_.erase(marks_.begin() + (it - entries.begin()));
    entries.erase(it);
  }
}

void OverlayList::push_front(const OverlayEntry& entry) {
  entries.insert(entries.begin(), entry);
  if (in_pass_) marks_.insert(marks_.begin(), false);
}

void OverlayList::advance(const OverlayRateOf& rate) {
  marks_.assign(entries.size(), false);
  in_pass_ = true;
  for (;;) {
    const auto unmarked = std::find(marks_.begin(), marks_.end(), false);
    if (unmarked == marks_.end()) break;
    const auto i = static_cast<std::size_t>(unmarked - marks_.begin());
    marks_[i] = true;
    const OverlayRate r = rate ? rate(entries[i].id) : OverlayRate{};
    // The rate callback only reads; one that empties the list ends the pass.
    if (i >= entries.size()) break;
    OverlayEntry& entry = entries[i];
    entry.progress = add32(entry.progress, std::int64_t{r.step} * 16);
    const std::int64_t length = std::int64_t{r.frames} * 256;
    if (entry.progress < length) continue;
    if (entry.kind != 4 && entry.kind != 7) {
      entry.progress = narrow(entry.progress - length);
      continue;
    }
    const OverlayEntry ended = entry;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(i));
    if (ended.kind == 4) {
      if (ended.first != -1) push_front({3, ended.first, -1, -1, 0});
      if (ended.second != -1) push_front({3, ended.second, -1, -1, 0});
    } else {
      push_front({4, 140, 141, 142, 0});
    }
  }
  in_pass_ = false;
  marks_.clear();
}

void KeyedStages::advance_from(std::int32_t key) {
  if (entries.empty()) return;
  std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (KeyedStage& e : entries) {
    if (e.key == key) {
      e.active = 0;
      e.value = -1;
    }
    smallest = std::min(smallest, e.key);
    if (e.key > key) next = std::min<std::int64_t>(next, e.key);
  }
  const std::int32_t chosen =
      next == std::numeric_limits<std::int64_t>::max() ? smallest : static_cast<std::int32_t>(next);
  for (KeyedStage& e : entries) {
    if (e.key == chosen) {
      e.active = 1;
      e.value = 0;
    }
  }
}

}  // namespace krv::rules
