// Monster looks from MonStats and MonStats2, and the movement rates derived from them.
#include <algorithm>
#include <array>

#include "common/platform/text.hpp"
#include "game/data/game_data.hpp"
#include "game/data/internal/monster_steps.hpp"
#include "game/data/internal/wrap.hpp"
#include "game/data/monster_tables.hpp"
#include "game/data/utilities.hpp"

namespace krv::game {

namespace {

using internal::Cells;
using internal::kComponentSlots;
using internal::with_suffix;

// Classes from this one on take their base's run animation instead of half its walk rate.
constexpr std::int32_t kFirstRunAnimClass = 410;

std::int32_t npc_kind_of(std::string_view ai) {
  static constexpr std::array<std::string_view, 5> kKinds = {"Npc", "Towner", "Vendor", "JarJar",
                                                             "Navi"};
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i] == ai) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

UnitShape shape_of(const Cells& stats, std::int32_t size_x) {
  std::uint8_t kind = size_x == 0 ? 0 : size_x == 3 ? 2 : 1;
  const bool town_like = (stats.flag("npc") || stats.flag("inTown")) && !stats.flag("interact");
  if (town_like && kind != 0) kind = static_cast<std::uint8_t>(kind + 2);
  std::uint16_t mask = 0x3C01;
  if (stats.flag("flying")) {
    mask = 0x1804;
  } else if (stats.flag("opendoors")) {
    mask = 0x3401;
  }
  return {kind, static_cast<std::uint8_t>(size_x), mask};
}

}  // namespace

UnitGraphics make_monster_look(const GameData& game, const rules::TextTable& mon_stats,
                               const rules::TextTable& mon_stats2,
                               const std::unordered_map<std::string, std::size_t>& mon_stats2_index,
                               std::size_t k) {
  const Cells stats{mon_stats, k};
  const auto found = mon_stats2_index.find(stats.owned("MonStatsEx"));
  // Unlike the row merge, a look without its own MonStats2 row takes the row of the same number.
  const Cells ex{mon_stats2, found != mon_stats2_index.end() ? found->second : k};

  UnitGraphics look;
  look.folder = "monsters";
  look.mode = "NU";
  look.token = stats.owned("Code");
  look.hc_idx = stats.integer("hcIdx");
  look.id = stats.owned("Id");
  look.interact = stats.flag("interact");
  look.weapon_class = ex.owned("BaseW");
  look.composite_death = ex.flag("compositeDeath");
  look.size_x = ex.integer("SizeX");
  look.size_y = static_cast<std::int8_t>(static_cast<std::uint8_t>(ex.integer("SizeY") & 0xFF));
  look.shape = shape_of(stats, look.size_x);

  look.light = ex.integer("Light");
  look.overlay_height = rules::internal::wrap_sub(ex.integer("OverlayHeight"), 1);
  look.hit_class = ex.integer("HitClass");
  look.trans_lvl = stats.integer("TransLvl");
  look.no_unique_shift = ex.flag("noUniqueShift");
  look.dead_col = ex.flag("deadCol");
  look.height = ex.integer("Height");
  look.automap = ex.integer("automapCel");
  look.utrans = ex.integers3("Utrans");
  if (!stats.text("Velocity").empty()) look.speed = static_cast<float>(stats.integer("Velocity"));
  look.npc_kind = npc_kind_of(stats.text("AI"));
  look.mode_flags =
      (ex.flag("mWL") ? 4 : 0) + (ex.flag("mS1") ? 256 : 0) + (ex.flag("mS2") ? 512 : 0);

  const std::string key =
      stats.text("NameStr").empty() ? stats.owned("namco") : stats.owned("NameStr");
  look.name = display_text(game, key);
  if (ex.flag("isSel")) look.select_name = look.name;

  if (!look.token.empty()) {
    if (look.weapon_class.empty()) look.weapon_class = "hth";
    for (std::size_t s = 0; s < kComponentSlots.size(); ++s) {
      if (!ex.flag(kComponentSlots[s])) continue;
      const auto list = split_quoted_list(ex.text(with_suffix(kComponentSlots[s], "v")));
      look.components[s] = !list.empty() && !list.front().empty() ? list.front() : "lit";
    }
  }
  return look;
}

std::int32_t monster_anim_rate(const GameData& game, std::int32_t monster_class,
                               std::string_view mode) {
  constexpr std::int32_t kNoEntry = 256;
  if (monster_class < 0 || static_cast<std::size_t>(monster_class) >= game.monster_looks.size()) {
    return kNoEntry;
  }
  const UnitGraphics& look = game.monster_looks[static_cast<std::size_t>(monster_class)];
  std::string name = look.token;
  name += mode;
  name += cof_weapon_class(look, mode);
  const auto it = game.anim_data.find(ascii_upper(name));
  return it == game.anim_data.end() ? kNoEntry : static_cast<std::int32_t>(it->second.speed);
}

std::uint32_t scale_stat_to_short(bool same, std::uint32_t a, std::int16_t b, std::int16_t c) {
  if (!same && c > 0) {
    // The product wraps as the game's unsigned arithmetic does.
    a = a * static_cast<std::uint32_t>(std::int32_t{b}) / static_cast<std::uint32_t>(c);
  }
  return a < 32767 ? a : 32767;
}

namespace internal {

void load_movement_rates(GameData& game) {
  const std::size_t count = std::min(game.mon_stats.size(), game.monster_looks.size());
  const auto rate = [&](std::int32_t cls, std::string_view mode) {
    return static_cast<std::uint32_t>(monster_anim_rate(game, cls, mode));
  };
  for (std::size_t k = 0; k < count; ++k) {
    MonStatsRow& row = game.mon_stats[k];
    const std::int32_t own = static_cast<std::int32_t>(k);
    const std::int32_t b =
        row.base_id >= 0 && static_cast<std::size_t>(row.base_id) < game.mon_stats.size()
            ? row.base_id
            : own;
    const MonStatsRow& base = game.mon_stats[static_cast<std::size_t>(b)];
    // Table velocities are 16-bit values to the game.
    const auto short_of = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
    row.walk_anim_rate = static_cast<std::int32_t>(scale_stat_to_short(
        own == b, rate(b, "WL"), short_of(row.velocity), short_of(base.velocity)));
    // Below the run class a base later in the table has no walk rate yet: its 0 is kept.
    const std::uint32_t run_source = own >= kFirstRunAnimClass
                                         ? rate(b, "RN")
                                         : static_cast<std::uint32_t>(base.walk_anim_rate / 2);
    row.run_anim_rate = static_cast<std::int32_t>(
        scale_stat_to_short(own == b, run_source, short_of(row.run), short_of(base.run)));
  }
}

}  // namespace internal
}  // namespace krv::game
