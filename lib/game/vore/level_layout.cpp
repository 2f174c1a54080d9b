// Preset rooms: the units a DS1 places and the rooms one preset file is cut into.
#include "game/vore/level_layout.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "game/vore/level_cells.hpp"

namespace krv::game {
namespace {

// Object ids by act for DS1 object ids below 150; unlisted entries are 0.
// clang-format off
constexpr std::array<std::array<std::uint16_t, 150>, 5> kActObjects = {{
    {{  // act 1
      12, 37, 39, 35, 36, 5, 17, 18, 19, 20, 21, 22, 30, 70, 70, 69,
      69, 29, 31, 33, 34, 37, 61, 65, 66, 8, 26, 28, 82, 2, 81, 84,
      83, 78, 61, 103, 108, 119, 580, 130, 159, 163, 169, 160, 161, 162, 104, 105,
      106, 107, 179, 180, 119, 157, 247, 248, 155, 174, 175, 139, 140, 141, 144, 6,
      240, 241, 242, 54, 55, 56, 57, 58, 171, 178, 239, 245, 250, 111, 138, 132,
      164, 165, 77, 85, 86, 262, 263, 264, 265, 50, 51, 79, 53, 1, 3, 7,
      46, 38, 256, 257, 258, 129, 267, 268, 269, 581, 351, 352, 353, 374, 385, 397,
      321,
    }},
    {{  // act 2
      74, 37, 192, 304, 305, 306, 101, 102, 78, 103, 156, 580, 132, 129, 357, 153,
      121, 122, 229, 230, 196, 267, 261, 149, 269, 4, 9, 52, 94, 95, 142, 143,
      5, 6, 87, 88, 146, 146, 147, 148, 240, 241, 242, 243, 176, 177, 198, 246,
      29, 160, 161, 162, 273, 283, 85, 86, 109, 116, 134, 135, 136, 150, 151, 172,
      173, 279, 280, 281, 282, 166, 167, 113, 137, 89, 104, 105, 106, 107, 154, 171,
      178, 270, 271, 272, 266, 274, 244, 284, 288, 298, 289, 296, 297, 287, 286, 285,
      290, 291, 292, 293, 294, 295, 133, 303, 299, 300, 301, 302, 581, 354, 582, 314,
      315, 316, 317, 323, 322, 110, 112, 114, 355, 356, 357, 351, 352, 353, 152, 374,
      387, 389, 390, 391, 388, 397, 402,
    }},
    {{  // act 3
      117, 237, 580, 130, 102, 37, 160, 161, 162, 104, 105, 106, 107, 194, 195, 193,
      207, 211, 210, 234, 214, 215, 213, 228, 216, 227, 217, 235, 218, 219, 220, 221,
      223, 224, 267, 269, 581, 170, 325, 184, 190, 191, 197, 199, 200, 201, 202, 206,
      278, 120, 130, 326, 158, 271, 272, 327, 328, 329, 330, 331, 332, 333, 334, 335,
      336, 5, 6, 176, 240, 241, 181, 183, 246, 185, 186, 187, 188, 203, 204, 205,
      208, 209, 169, 323, 324, 196, 212, 225, 244, 351, 352, 353, 360, 361, 362, 365,
      251, 252, 208, 283, 367, 366, 368, 341, 342, 343, 344, 374, 370, 378, 379, 386,
      397, 405, 407, 406,
    }},
    {{  // act 4
      238, 580, 267, 269, 581, 573, 573, 573, 345, 346, 347, 348, 349, 350, 351, 352,
      353, 358, 359, 363, 259, 373, 372, 374, 236, 249, 226, 231, 232, 93, 97, 123,
      124, 96, 225, 233, 222, 125, 126, 127, 128, 375, 376, 254, 253, 342, 255, 392,
      393, 394, 395, 396, 398, 397, 399, 401, 400, 380, 383, 384, 296, 297, 403, 102,
      408, 409,
    }},
    {{  // act 5
      452, 453, 338, 337, 267, 374, 482, 39, 35, 36, 33, 34, 38, 102, 411, 438,
      412, 435, 436, 440, 441, 441, 442, 429, 420, 431, 430, 413, 432, 433, 418, 419,
      424, 425, 416, 414, 415, 427, 428, 421, 422, 423, 426, 451, 267, 443, 444, 445,
      446, 447, 448, 450, 451, 459, 460, 461, 462, 482, 473, 455, 456, 457, 458, 463,
      464, 465, 466, 467, 468, 469, 470, 471, 472, 477, 479, 480, 481, 483, 484, 485,
      486, 487, 454, 437, 508, 488, 493, 493, 495, 497, 499, 503, 509, 512, 489, 490,
      514, 515, 493, 498, 513, 494, 496, 511, 500, 501, 502, 504, 505, 506, 507, 510,
      160, 161, 162, 269, 523, 434, 496, 496, 496, 527, 528, 538, 539, 542, 543, 546,
      547, 548, 549, 550, 551, 552, 555, 553, 554, 557, 541, 544, 559, 560, 564, 567,
      568, 536, 537, 563, 570, 397,
    }},
}};
// clang-format on

// Monster rows that the game turns into objects, per act index.
struct MonsterObject {
  int act;
  std::int32_t row;
  std::int32_t object;
};
constexpr MonsterObject kMonsterObjects[] = {
    {2, 297, 382}, {2, 366, 404}, {4, 514, 461}, {4, 537, 476}, {4, 538, 475}, {4, 539, 474},
};

constexpr std::int32_t kDroppedObject = 573;

// Which kind of random unit this is, 0 for none.
enum class RandomKind { none, monster_row, place33, place34, place35, object581, object_even };

RandomKind random_kind(const PresetUnit& unit, const LevelTables& tables) {
  if (unit.type == 1) {
    if (unit.id < tables.monstats_count) {
      const std::int32_t row = unit.id;
      return (row == 204 || row == 205 || row == 371 || row == 372) ? RandomKind::monster_row
                                                                    : RandomKind::none;
    }
    const std::int64_t place =
        std::int64_t{unit.id} - tables.monstats_count - tables.superuniques_count;
    if (place == 33) return RandomKind::place33;
    if (place == 34) return RandomKind::place34;
    if (place == 35) return RandomKind::place35;
    return RandomKind::none;
  }
  if (unit.type == 2) {
    if (unit.id == 581) return RandomKind::object581;
    if (unit.id == 196 || unit.id == 261) return RandomKind::object_even;
  }
  return RandomKind::none;
}

}  // namespace

void add_warning_once(std::vector<std::string>& warnings, std::string text) {
  if (std::find(warnings.begin(), warnings.end(), text) == warnings.end())
    warnings.push_back(std::move(text));
}

std::uint16_t act_object_id(int act_index, int ds1_id) {
  if (act_index < 0 || act_index > 4 || ds1_id < 0 || ds1_id >= 150) return 0;
  return kActObjects[static_cast<std::size_t>(act_index)][static_cast<std::size_t>(ds1_id)];
}

std::vector<PresetUnit> preset_units(const Ds1& ds1, const LevelTables& tables) {
  // The act word is the file's; clamp before stepping down so the lowest value cannot wrap.
  const int act = std::clamp(ds1.act, 1, 5) - 1;
  const int version = ds1.version;
  const auto& monsters = tables.mon_presets[static_cast<std::size_t>(act)];
  std::vector<PresetUnit> kept;
  for (const Ds1Object& object : ds1.objects) {
    PresetUnit unit;
    unit.type = static_cast<std::int32_t>(object.type);
    unit.id = static_cast<std::int32_t>(object.id);
    unit.x = static_cast<std::int32_t>(object.x);
    unit.y = static_cast<std::int32_t>(object.y);
    unit.flags = version > 5 ? static_cast<std::int32_t>(object.flags) : 0;
    for (const Ds1PathPoint& point : object.path) {
      // The file's words are unsigned; the difference wraps as 32-bit arithmetic does.
      unit.path.push_back({static_cast<std::int32_t>(point.x - object.x),
                           static_cast<std::int32_t>(point.y - object.y)});
      unit.path_actions.push_back(static_cast<std::int32_t>(point.action));
    }
    if (unit.type == 1) {
      if (version < 5) continue;
      unit.mode = 1;
      if (unit.id < 0) continue;
      std::int64_t id = unit.id;
      if (static_cast<std::size_t>(unit.id) < monsters.size()) {
        const MonPresetEntry& entry = monsters[static_cast<std::size_t>(unit.id)];
        if (entry.kind == 0) {
          id = std::int64_t{tables.monstats_count} + tables.superuniques_count + entry.id;
        } else if (entry.kind == 1) {
          id = entry.id;
        } else if (entry.kind == 2) {
          id = std::int64_t{tables.monstats_count} + entry.id;
        } else {
          continue;
        }
      }
      if (id < 0 || id > INT32_MAX) continue;
      unit.id = static_cast<std::int32_t>(id);
      if (unit.id < tables.monstats_count) {
        for (const MonsterObject& m : kMonsterObjects) {
          if (m.act == act && m.row == unit.id) {
            unit.type = 2;
            unit.mode = 0;
            unit.id = m.object;
            break;
          }
        }
      }
    } else if (unit.type == 2) {
      if (version < 6) {
        if (unit.id == kDroppedObject) continue;
      } else {
        if (unit.id < 0) continue;
        unit.id = unit.id < 150 ? act_object_id(act, unit.id) : unit.id - 150;
      }
    } else if (unit.id < 0) {
      continue;
    }
    kept.push_back(std::move(unit));
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

bool is_random_preset_unit(const PresetUnit& unit, const LevelTables& tables) {
  return random_kind(unit, tables) != RandomKind::none;
}

bool keep_preset_unit(const PresetUnit& unit, const LevelTables& tables, rules::Rng& rng) {
  const RandomKind kind = random_kind(unit, tables);
  if (kind == RandomKind::none) return true;
  const std::uint32_t r = rng.next();
  switch (kind) {
    case RandomKind::monster_row:
      return r % 3 == 0;
    case RandomKind::place33:
    case RandomKind::object581:
      return (r & 3) != 0;
    case RandomKind::place34:
      return (r & 1) != 0;
    case RandomKind::place35:
      return (r & 3) == 0;
    case RandomKind::object_even:
      return (r & 1) == 0;
    case RandomKind::none:
      break;
  }
  return true;
}

void draw_room_seed(rules::Rng& rng, std::uint32_t& seed, std::uint32_t& seed_high) {
  rules::Rng room(rng.next());
  room.next();
  seed = room.low;
  seed_high = room.high;
}

void add_preset_rooms(const LevelTables& tables, const LvlPrestDef& def_row, int def, int file,
                      int x, int y, int width, int height, rules::Rng& rng, LevelLayout& out) {
  if (def_row.size_x != 0 && def_row.size_y != 0) {
    width = def_row.size_x;
    height = def_row.size_y;
  }
  // Sizes come from the user's tables; a side past the largest level would only exhaust memory.
  width = std::min(width, kMaxLevelTiles);
  height = std::min(height, kMaxLevelTiles);
  bool has_units = false;
  std::vector<PresetUnit> units;
  if (file >= 0 && file <= 5) {
    const Ds1* ds1 = def_row.ds1[static_cast<std::size_t>(file)];
    if (ds1 != nullptr && (def_row.scan != 0 || def_row.pops != 0)) {
      has_units = true;
      for (PresetUnit& unit : preset_units(*ds1, tables)) {
        if (keep_preset_unit(unit, tables, rng)) units.push_back(std::move(unit));
      }
    }
  }
  if (width <= 0 || height <= 0) return;
  const bool single = width <= 12 && height <= 12;
  const int step_x = single ? width : 8;
  const int step_y = single ? height : 8;
  for (int oy = 0; oy < height; oy += step_y) {
    for (int ox = 0; ox < width; ox += step_x) {
      LayoutRoom room;
      draw_room_seed(rng, room.seed, room.seed_high);
      room.x = x + ox;
      room.y = y + oy;
      room.width = std::min(step_x, width - ox);
      room.height = std::min(step_y, height - oy);
      room.kind = kPresetRoom;
      room.def = def;
      room.file = file;
      room.origin_x = x;
      room.origin_y = y;
      room.has_units = has_units;
      room.units = units;
      out.push_back(std::move(room));
    }
  }
}

}  // namespace krv::game
