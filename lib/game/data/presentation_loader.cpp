// Overlays, states, the act 1 palette, skill presentation columns, animation data, level names,
// waypoints and sounds.
#include <algorithm>

#include "common/mpq/stack.hpp"
#include "common/platform/byte_reader.hpp"
#include "common/platform/text.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_flag;
using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

struct MaskColumns {
  std::uint8_t bit;
  std::string_view red;
  std::string_view blue;
};
constexpr std::array<MaskColumns, 7> kMaskColumns = {{{1, "armred", "armblue"},
                                                      {2, "rfred", "rfblue"},
                                                      {4, "rcred", "rcblue"},
                                                      {8, "rlred", "rlblue"},
                                                      {16, "rpred", "rpblue"},
                                                      {32, "attred", "attblue"},
                                                      {64, "damred", "damblue"}}};

bool has_file(const OverlayRow& row) { return !row.filename.empty() && row.filename != "null"; }

constexpr std::size_t kAnimRecordBytes = 160;
constexpr std::size_t kAnimNameBytes = 8;
constexpr std::size_t kAnimEventBytes = 144;
constexpr std::size_t kAnimEventsAt = 16;

constexpr std::int64_t kAnimFramesAt = 8;
constexpr std::int64_t kAnimSpeedAt = 12;

constexpr std::int32_t kMaxSoundIndex = 20000;
constexpr std::size_t kPaletteFrom = 341248;
constexpr std::size_t kPaletteBytes = 28416;

}  // namespace

std::unordered_map<std::string, AnimData> read_anim_data(std::span<const std::uint8_t> bytes) {
  std::unordered_map<std::string, AnimData> out;
  krv::ByteReader in(bytes);
  while (const auto count = in.u32()) {
    // Only the records that fit are read; the count is checked against what is left.
    const std::uint64_t records =
        std::min<std::uint64_t>(*count, in.remaining() / kAnimRecordBytes);
    for (std::uint64_t i = 0; i < records; ++i) {
      const auto record = *in.take(kAnimRecordBytes);
      std::string name;
      for (std::size_t c = 0; c < kAnimNameBytes && record[c] != 0; ++c)
        name.push_back(krv::ascii_upper(static_cast<char>(record[c])));
      AnimData anim;
      anim.frames = *krv::ByteReader::u32_at(record, kAnimFramesAt);
      anim.speed = *krv::ByteReader::u32_at(record, kAnimSpeedAt);
      const std::size_t limit = std::min<std::size_t>(anim.frames, kAnimEventBytes);
      for (std::size_t f = 0; f < limit; ++f) {
        if (record[kAnimEventsAt + f] != 0) {
          anim.first_event = static_cast<std::int32_t>(f);
          break;
        }
      }
      out.try_emplace(std::move(name), anim);
    }
  }
  return out;
}

namespace internal {

void load_overlays_and_states(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable overlays = rules::read_excel_table(load.stack, "Overlay");
  for (std::size_t r = 0; r < overlays.row_count(); ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(overlays.get(r, col)); };
    OverlayRow row;
    row.filename = cell_text(overlays.get(r, "Filename"));
    row.frames = std::max(1, num("Frames"));
    row.xoffset = num("Xoffset");
    row.yoffset = num("Yoffset");
    row.anim_rate = num("AnimRate");
    row.trans = num("Trans");
    row.radius = num("Radius");
    row.init_radius = num("InitRadius");
    row.pre_draw = num("PreDraw") != 0;
    for (std::size_t h = 0; h < row.height.size(); ++h)
      row.height[h] = num("Height" + std::to_string(h + 1));
    const auto [it, inserted] =
        game.overlays.try_emplace(cell_text(overlays.get(r, "overlay")), std::move(row));
    game.overlay_rows.push_back(inserted && has_file(it->second) ? &it->second : nullptr);
    game.overlay_timings.push_back({std::max(1, num("Frames")), num("AnimRate"), num("1ofN")});
    if (inserted) load.overlay_numbers.emplace(it->first, static_cast<std::int32_t>(r));
  }

  const TextTable states = rules::read_excel_table(load.stack, "States");
  const std::vector<std::string>& colors = game.color_transforms.color_codes;
  for (std::size_t j = 0; j < states.row_count(); ++j) {
    const auto get = [&](std::string_view col) { return states.get(j, col); };
    const auto num = [&](std::string_view col) { return cell_to_int(get(col)); };
    StateRow s;
    s.colorpri = num("colorpri");
    s.colorshift = get("colorshift").empty() ? -1 : num("colorshift");
    const std::string_view itemtrans = get("itemtrans");
    if (!itemtrans.empty()) {
      for (std::size_t c = 0; c < colors.size(); ++c) {
        if (colors[c] == itemtrans) s.itemtrans = static_cast<std::int32_t>(c);
      }
    }
    s.group = num("group");
    s.curse = cell_flag(get("curse"));
    s.restrict = cell_flag(get("restrict"));
    s.id = static_cast<std::int32_t>(j);
    s.aura = cell_flag(get("aura"));
    s.plrstaydeath = cell_flag(get("plrstaydeath"));
    s.monstaydeath = cell_flag(get("monstaydeath"));
    s.bossstaydeath = cell_flag(get("bossstaydeath"));
    s.itemtype = cell_text(get("itemtype"));
    for (std::size_t k = 0; k < s.overlay.size(); ++k) {
      const std::string name =
          cell_text(k < 4 ? get("overlay" + std::to_string(k + 1)) : get("castoverlay"));
      const auto row = game.overlays.find(name);
      if (row != game.overlays.end() && has_file(row->second)) s.overlay[k] = &row->second;
      const auto number = load.overlay_numbers.find(name);
      if (number != load.overlay_numbers.end()) s.overlay_index[k] = number->second;
    }
    s.gfxtype = num("gfxtype");
    s.gfxclass = num("gfxclass");
    s.setfunc = num("setfunc");
    s.remfunc = num("remfunc");
    for (const MaskColumns& m : kMaskColumns) {
      if (cell_flag(get(m.blue))) s.blue_mask = static_cast<std::uint8_t>(s.blue_mask | m.bit);
      if (cell_flag(get(m.red))) s.red_mask = static_cast<std::uint8_t>(s.red_mask | m.bit);
    }
    std::string name = cell_text(get("state"));
    game.state_names.push_back(name);
    load.state_sounds.push_back({name, cell_text(get("onsound")), cell_text(get("offsound"))});
    game.states.try_emplace(std::move(name), std::move(s));
  }
}

void load_act1_palette(ItemLoad& load) {
  const auto bytes = load.stack.read("data\\global\\palette\\ACT1\\Pal.pl2");
  if (!bytes || bytes->size() < kPaletteFrom + kPaletteBytes) return;
  const auto from = bytes->begin() + static_cast<std::ptrdiff_t>(kPaletteFrom);
  load.game.palette_shifts.assign(from, from + static_cast<std::ptrdiff_t>(kPaletteBytes));
}

void load_skill_columns(ItemLoad& load) {
  GameData& game = load.game;
  ItemTables& items = game.items;
  std::unordered_map<std::string, std::string> desc_names;
  if (const auto descs = read_table(load.stack, "SkillDesc", false)) {
    for (std::size_t r = 0; r < descs->row_count(); ++r)
      desc_names.insert_or_assign(cell_text(descs->get(r, "skilldesc")),
                                  cell_text(descs->get(r, "str name")));
  }
  const auto skills = read_table(load.stack, "skills", false);
  if (!skills) return;
  bool warned = false;
  for (std::size_t r = 0; r < skills->row_count(); ++r) {
    const auto get = [&](std::string_view col) { return skills->get(r, col); };
    const std::int32_t id = cell_to_int(get("Id"));
    if (id < 0) continue;
    if (!id_in_range(id, "skills", warned)) continue;
    const auto index = static_cast<std::size_t>(id);
    if (index >= game.skill_name_keys.size()) {
      game.skill_name_keys.resize(index + 1);
      game.skill_class.resize(index + 1, -1);
    }
    const auto desc = desc_names.find(cell_text(get("skilldesc")));
    game.skill_name_keys[index] = desc == desc_names.end() ? std::string() : desc->second;
    items.skill_ids.insert_or_assign(cell_text(get("skill")), id);
    const std::int32_t klass = class_code_index(get("charclass"));
    if (klass >= 0) {
      game.skill_class[index] = klass;
      auto& first = items.first_class_skill[static_cast<std::size_t>(klass)];
      if (first == 0) first = id;
    }
    if (index >= items.skill_itype.size()) items.skill_itype.resize(index + 1);
    if (index >= items.skill_levels.size()) items.skill_levels.resize(index + 1);
    if (index >= items.skill_costs.size()) items.skill_costs.resize(index + 1);
    items.skill_itype[index] = cell_text(get("itypea1"));
    items.skill_levels[index] = {cell_to_int(get("reqlevel")), cell_to_int(get("maxlvl"))};
    items.skill_costs[index] = {cell_to_int(get("cost mult")), cell_to_int(get("cost add"))};
  }
}

void load_anim_data(ItemLoad& load) {
  const auto bytes = load.stack.read("data\\global\\animdata.k7");
  if (bytes) load.game.anim_data = read_anim_data(*bytes);
}

void load_levels_and_sounds(ItemLoad& load) {
  GameData& game = load.game;
  const TextTable levels = rules::read_excel_table(load.stack, "Levels");
  for (std::size_t r = 0; r < levels.row_count(); ++r)
    game.level_names.insert_or_assign(cell_to_int(levels.get(r, "Id")),
                                      cell_text(levels.get(r, "LevelName")));
  for (std::size_t r = 0; r < levels.row_count(); ++r) {
    const std::string_view waypoint = levels.get(r, "Waypoint");
    const std::int32_t act = cell_to_int(levels.get(r, "Act"));
    if (waypoint.empty() || waypoint == "255" || act < 0 || act > 4) continue;
    game.waypoints[static_cast<std::size_t>(act)].push_back(
        {cell_to_int(waypoint), cell_to_int(levels.get(r, "Id")),
         cell_text(levels.get(r, "LevelName"))});
  }
  for (auto& list : game.waypoints) {
    std::stable_sort(list.begin(), list.end(), [](const WaypointEntry& a, const WaypointEntry& b) {
      return a.waypoint < b.waypoint;
    });
  }
  if (load.town_fields)
    load.town_fields(game, levels, rules::read_excel_table(load.stack, "SoundEnviron"));

  const TextTable sounds = rules::read_excel_table(load.stack, "Sounds");
  for (std::size_t r = 0; r < sounds.row_count(); ++r) {
    const auto get = [&](std::string_view col) { return sounds.get(r, col); };
    const auto num = [&](std::string_view col) { return cell_to_int(get(col)); };
    const std::int32_t index = num("Index");
    if (index < 0 || index > kMaxSoundIndex) continue;
    const auto at = static_cast<std::size_t>(index);
    if (game.sounds.size() <= at) game.sounds.resize(at + 1);
    SoundRow s;
    s.file_name = cell_text(get("FileName"));
    s.volume = num("Volume");
    s.loop = cell_flag(get("Loop"));
    s.music_vol = cell_flag(get("Music Vol"));
    s.fade_in = num("Fade In");
    s.fade_out = num("Fade Out");
    s.group_size = num("Group Size");
    s.block = {num("Block 1"), num("Block 2"), num("Block 3")};
    s.falloff = num("Falloff");
    s.tracking = cell_flag(get("Tracking"));
    s.defer_inst = cell_flag(get("Defer Inst"));
    s.stop_inst = cell_flag(get("Stop Inst"));
    s.solo = cell_flag(get("Solo"));
    s.compound = num("Compound");
    s.priority = num("Priority");
    s.group_first = index;
    game.sounds[at] = std::move(s);
    game.sound_ids.try_emplace(cell_text(get("Sound")), index);
  }
  for (std::size_t a = 0; a < game.sounds.size(); ++a) {
    const auto size = static_cast<std::size_t>(std::max(0, game.sounds[a].group_size));
    for (std::size_t b = 1; b < size && a + b < game.sounds.size(); ++b)
      game.sounds[a + b].group_first = static_cast<std::int32_t>(a);
  }

  for (const StateSoundLink& link : load.state_sounds) {
    const auto state = game.states.find(link.state);
    if (state == game.states.end()) continue;
    if (const auto on = game.sound_ids.find(link.onsound); on != game.sound_ids.end())
      state->second.onsound = on->second;
    if (const auto off = game.sound_ids.find(link.offsound); off != game.sound_ids.end())
      state->second.offsound = off->second;
  }
}

void load_class_skill_trees(ItemLoad& load) {
  ItemTables& items = load.game.items;
  const TextTable descs = rules::read_excel_table(load.stack, "SkillDesc");
  const TextTable skills = rules::read_excel_table(load.stack, "skills");
  std::unordered_map<std::string, std::size_t> desc_rows;
  for (std::size_t r = 0; r < descs.row_count(); ++r)
    desc_rows.insert_or_assign(cell_text(descs.get(r, "skilldesc")), r);
  for (std::size_t c = 0; c < kClassCodes.size(); ++c) {
    std::vector<std::string> names;
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < skills.row_count(); ++r) {
      if (skills.get(r, "charclass") != kClassCodes[c]) continue;
      ClassSkill entry;
      const std::int32_t req = cell_to_int(skills.get(r, "reqlevel"));
      entry.reqlevel = req < 2 ? 1 : req;
      const std::int32_t max = cell_to_int(skills.get(r, "maxlvl"));
      entry.maxlvl = max >= 1 ? max : 20;
      const auto desc = desc_rows.find(cell_text(skills.get(r, "skilldesc")));
      if (desc != desc_rows.end()) {
        const std::size_t d = desc->second;
        entry.page = cell_to_int(descs.get(d, "SkillPage"));
        entry.row = cell_to_int(descs.get(d, "SkillRow"));
        entry.column = cell_to_int(descs.get(d, "SkillColumn"));
        entry.icon = cell_to_int(descs.get(d, "IconCel"));
        entry.name_key = cell_text(descs.get(d, "str name"));
      }
      names.push_back(cell_text(skills.get(r, "skill")));
      rows.push_back(r);
      items.class_skills[c].push_back(std::move(entry));
    }
    // The class's entries are the last rows.size() of its list.
    const std::size_t base = items.class_skills[c].size() - rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t n = 0; n < 3; ++n) {
        const std::string_view req = skills.get(rows[i], "reqskill" + std::to_string(n + 1));
        if (req.empty()) continue;
        const auto it = std::find(names.begin(), names.end(), req);
        if (it != names.end())
          items.class_skills[c][base + i].prerequisite[n] =
              static_cast<std::int32_t>(it - names.begin());
      }
    }
  }
}

}  // namespace internal
}  // namespace krv::game
