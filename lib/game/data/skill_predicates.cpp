// Which skills the fight runs, by their function pair.
#include <algorithm>
#include <initializer_list>

#include "game/data/records.hpp"

namespace krv::rules {

namespace {

bool one_of(std::int32_t v, std::initializer_list<std::int32_t> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

bool Skill::paired_function_skill() const {
  return has_functions(38, 76) || has_functions(31, 67) || has_functions(41, 78);
}

bool Skill::is_implemented() const {
  const std::int32_t st = srvstfunc;
  // clang-format off
  switch (srvdofunc) {
    case 2: return one_of(st, {6, 32, 35, 39, 7, 58});
    case 13: return one_of(st, {37, 9});
    case 14: return st == 10;
    case 32: return st == 16;
    case 34:
    case 35: return st == 23;
    case 42: return st == 24;
    case 46: return st == 25;
    case 50: return st == 27;
    case 64: return st == 29;
    case 7: return st == 5;
    case 11: return st == 6;
    case 79: return st == 32;
    case 120: return st == 56;
    case 121: return st == 57;
    case 9:
    case 70:
    case 122:
    case 150: return true;
    default: return paired_function_skill();
  }
  // clang-format on
}

bool Skill::acts_on_target() const {
  return one_of(srvdofunc, {3, 6, 20, 21, 27, 30, 33, 51, 52, 55, 59, 61, 63, 69, 71, 72, 74, 77});
}

std::int32_t Skill::range_kind(bool bow) const {
  if (range == "both") return bow ? 2 : 1;
  if (range == "h2h") return 1;
  if (range == "rng") return 2;
  return 0;
}

bool Skill::deals_own_damage() const {
  if (!one_of(srvstfunc, {0, 13, 28, 36}) || aurastate.empty()) return false;
  if (one_of(srvdofunc, {18, 25, 29, 47, 54, 116, 124})) return true;
  return srvdofunc == 23 && (srvmissilea.empty() || skill == "Blaze");
}

bool skill_takes_charge_bonuses(const Skill* skill) {
  return skill == nullptr || skill->id == 0 || one_of(skill->srvdofunc, {42, 46, 50});
}

}  // namespace krv::rules
