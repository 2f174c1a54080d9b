#include "game/data/unit_state.hpp"

#include <gtest/gtest.h>

namespace krv::game {
namespace {

MonStatsRow target_row() {
  MonStatsRow row;
  row.m_wl = true;
  row.switchai = true;
  row.corpse_sel = true;
  row.corpse_mark = true;
  row.revive = true;
  return row;
}

UnitState living() {
  UnitState u;
  u.mode = 1;
  u.present = 1;
  return u;
}

UnitState corpse() {
  UnitState u;
  u.mode = 12;
  return u;
}

struct Case {
  const char* name;
  MonStatsRow row;
  UnitState unit;
  bool want;
};

template <typename F>
MonStatsRow row_with(F change) {
  MonStatsRow row = target_row();
  change(row);
  return row;
}

template <typename F>
UnitState unit_with(UnitState u, F change) {
  change(u);
  return u;
}

TEST(MonStatsRowTargets, MayWalkTarget) {
  const Case kCases[] = {
      {"living", target_row(), living(), true},
      {"no mWL", row_with([](MonStatsRow& r) { r.m_wl = false; }), living(), false},
      {"absent", target_row(), unit_with(living(), [](UnitState& u) { u.present = 0; }), false},
      {"listed", target_row(), unit_with(living(), [](UnitState& u) { u.listed = 1; }), false},
      {"no mode", target_row(), unit_with(living(), [](UnitState& u) { u.mode = 0; }), false},
      {"dead", target_row(), unit_with(living(), [](UnitState& u) { u.mode = 12; }), false},
      {"kind 0x20", target_row(), unit_with(living(), [](UnitState& u) { u.kind_flags = 0x20; }),
       false},
      {"kind 0x8 is fine", target_row(),
       unit_with(living(), [](UnitState& u) { u.kind_flags = 0x8; }), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row.may_walk_target(c.unit), c.want);
  }
}

TEST(MonStatsRowTargets, MaySwitchSide) {
  const Case kCases[] = {
      {"living", target_row(), living(), true},
      {"busy", target_row(), unit_with(living(), [](UnitState& u) { u.busy = 1; }), false},
      {"no mWL", row_with([](MonStatsRow& r) { r.m_wl = false; }), living(), false},
      {"boss", row_with([](MonStatsRow& r) { r.boss = true; }), living(), false},
      {"no switchai", row_with([](MonStatsRow& r) { r.switchai = false; }), living(), false},
      {"absent and living", target_row(), unit_with(living(), [](UnitState& u) { u.present = 0; }),
       false},
      {"absent but listed", target_row(),
       unit_with(living(), [](UnitState& u) { u.present = 0, u.listed = 1; }), true},
      {"absent corpse", target_row(), corpse(), true},
      {"absent without mode", target_row(), unit_with(corpse(), [](UnitState& u) { u.mode = 0; }),
       true},
      {"kind 0x2", target_row(), unit_with(living(), [](UnitState& u) { u.kind_flags = 0x2; }),
       false},
      {"kind 0x8 (types 1 to 3)", target_row(),
       unit_with(living(), [](UnitState& u) { u.kind_flags = 13; }), false},
      {"kind 0x20 is fine", target_row(),
       unit_with(living(), [](UnitState& u) { u.kind_flags = 0x20; }), true},
      {"marked of base 492", row_with([](MonStatsRow& r) { r.base_id = 492; }),
       unit_with(living(), [](UnitState& u) { u.marked = 1; }), false},
      {"unmarked of base 492", row_with([](MonStatsRow& r) { r.base_id = 492; }), living(), true},
      {"marked of another base", target_row(),
       unit_with(living(), [](UnitState& u) { u.marked = 1; }), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row.may_switch_side(c.unit), c.want);
  }
}

TEST(MonStatsRowTargets, CorpseTests) {
  struct CorpseCase {
    const char* name;
    MonStatsRow row;
    UnitState unit;
    bool selectable, flag, usable;
  };
  const CorpseCase kCases[] = {
      {"fresh corpse", target_row(), corpse(), true, true, true},
      {"living", target_row(), living(), false, false, false},
      {"excluded", target_row(), unit_with(corpse(), [](UnitState& u) { u.corpse_excluded = 1; }),
       false, true, false},
      {"used", target_row(), unit_with(corpse(), [](UnitState& u) { u.used = 1; }), false, false,
       false},
      {"no corpseSel", row_with([](MonStatsRow& r) { r.corpse_sel = false; }), corpse(), false,
       false, false},
      {"no corpse mark", row_with([](MonStatsRow& r) { r.corpse_mark = false; }), corpse(), true,
       false, false},
  };
  for (const CorpseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row.corpse_selectable(c.unit), c.selectable);
    EXPECT_EQ(c.row.corpse_flag_test(c.unit), c.flag);
    EXPECT_EQ(c.row.corpse_usable(c.unit), c.usable);
  }
}

TEST(MonStatsRowTargets, MayRevive) {
  const Case kCases[] = {
      {"fresh corpse", target_row(), corpse(), true},
      {"no revive", row_with([](MonStatsRow& r) { r.revive = false; }), corpse(), false},
      {"listed living unit", target_row(), unit_with(living(), [](UnitState& u) { u.listed = 1; }),
       false},  // mode 1: no corpse
      {"boss corpse", row_with([](MonStatsRow& r) { r.boss = true; }), corpse(), false},
      {"busy corpse", target_row(), unit_with(corpse(), [](UnitState& u) { u.busy = 1; }), false},
      {"used corpse", target_row(), unit_with(corpse(), [](UnitState& u) { u.used = 1; }), false},
      {"excluded corpse still revives", target_row(),
       unit_with(corpse(), [](UnitState& u) { u.corpse_excluded = 1; }), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row.may_revive(c.unit), c.want);
  }
}

}  // namespace
}  // namespace krv::game
