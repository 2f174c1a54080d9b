#include "game/items/object_contents.hpp"

namespace krv::game {

namespace {

// A roll's quality above this is a good one.
constexpr std::int32_t kGoodQuality = 3;
constexpr std::int32_t kMaxRolls = 10;

class ContentsRoll {
 public:
  ContentsRoll(rules::Rng& rng, const ObjectRollContext& context) : rng_(rng), context_(context) {}

  std::uint32_t draw() { return rng_.next(); }

  // The quality allowed for the first new drop; 0 when nothing dropped.
  std::int32_t roll(std::int32_t forced_quality) {
    return roll_first_drop_quality(context_.game.items, context_.treasure_class,
                                   context_.unit.chest_rng, context_.drops, forced_quality, {});
  }

  // The 8192-in-10000 flag draw.
  bool flag_draw() { return draw() % 10000 >= 8192; }
  // The 21-in-100 draw of a roll.
  bool roll_draw() { return draw() % 100 <= 20; }

 private:
  rules::Rng& rng_;
  const ObjectRollContext& context_;
};

bool good(std::int32_t quality) { return quality > kGoodQuality; }
bool low(std::int32_t quality) { return quality >= 1 && quality <= kGoodQuality; }

void plain_chest(ContentsRoll& r, bool locked, bool bonus) {
  std::int32_t q = 0;
  if (bonus) q = r.draw() % 100 < 5 ? 6 : 4;
  const std::uint32_t d = r.draw() % 100;
  if (d <= 24 && !bonus && !locked) return;
  std::int32_t good_rolls = 0;
  for (std::int32_t i = 0; i < (locked ? 2 : 1); ++i) {
    if (good(r.roll(q))) ++good_rolls;
  }
  if (!bonus || good_rolls > 0) return;
  for (std::int32_t i = 0; i < kMaxRolls; ++i) {
    if (good(r.roll(q))) return;
  }
}

void banded_fallback(ContentsRoll& r, ObjectContents& contents) {
  std::int32_t low_rolls = 0;
  for (std::int32_t i = 0; i < kMaxRolls; ++i) {
    const std::int32_t quality = r.roll(4);
    if (good(quality)) break;
    if (low(quality)) ++low_rolls;
  }
  for (std::int32_t i = low_rolls; i < 4; ++i) r.roll(0);
  contents.codes.insert(contents.codes.end(), 5, "gld");
  contents.codes.insert(contents.codes.end(), 2, "hp3");
  contents.codes.insert(contents.codes.end(), 2, "mp3");
}

void banded_chest(ContentsRoll& r, bool bonus, ObjectContents& contents) {
  if (bonus) r.draw();
  const std::uint32_t x = r.draw() % 10000;
  if (x < 1200) {
    const std::int32_t q = x < 200 ? 7 : x < 600 ? 5 : 6;
    const std::int32_t first = r.roll(q);
    if (good(first)) return;
    if (first != 0 && good(r.roll(q))) return;
  } else if (x < 3200) {
    std::int32_t good_rolls = 0;
    std::int32_t gave = 0;
    for (std::int32_t i = 0; i < kMaxRolls && good_rolls < 3; ++i) {
      const std::int32_t quality = r.roll(4);
      if (quality != 0) ++gave;
      if (good(quality)) ++good_rolls;
    }
    if (gave > 0) return;
  } else if (x < 6200) {
    std::int32_t good_rolls = 0;
    std::int32_t low_rolls = 0;
    for (std::int32_t i = 0; i < kMaxRolls && good_rolls < 2; ++i) {
      const std::int32_t quality = r.roll(4);
      if (good(quality)) ++good_rolls;
      if (low(quality)) ++low_rolls;
    }
    std::int32_t n = 0;
    if (low_rolls == 0) {
      n = r.roll(0) != 0 ? 6 : 7;
    } else if (low_rolls < 7) {
      n = 7 - low_rolls;
    }
    contents.codes.insert(contents.codes.end(), static_cast<std::size_t>(n), "gld");
    return;
  }
  banded_fallback(r, contents);
}

}  // namespace

ObjectContents roll_object_contents(std::int32_t operate_fn, std::int32_t object_id, bool locked,
                                    bool bonus, rules::Rng& rng, const ObjectRollContext& context) {
  ObjectContents contents;
  ContentsRoll r(rng, context);
  switch (operate_fn) {
    case 1:
      if (r.roll(0) == 0) {
        contents.open = false;
      } else {
        contents.flag = r.flag_draw();
      }
      break;
    case 3:
      if (r.roll_draw()) r.roll(0);
      break;
    case 14:
      r.roll(0);
      break;
    case 5:
      contents.flag = r.flag_draw();
      if (r.roll_draw()) r.roll(0);
      break;
    case 26: {
      const std::uint32_t a = r.draw();
      const std::uint32_t b = r.draw();
      contents.codes.push_back(std::string((b & 1) != 0 ? "i" : "t") + (a % 20 < 13 ? "sc" : "bk"));
      break;
    }
    case 4:
      if (object_id == kBandedChestObject) {
        banded_chest(r, bonus, contents);
      } else {
        plain_chest(r, locked, bonus);
      }
      break;
    default:
      break;
  }
  return contents;
}

}  // namespace krv::game
