// The maze generator: room store, growth, merges, start shapes and special rooms.
#include "game/vore/maze_level.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include <fmt/core.h>

#include "game/vore/level_cells.hpp"

namespace krv::game {
namespace {

struct AttachRule {
  std::int32_t match;
  std::int32_t new_def;
  std::int32_t file;
  std::int32_t direction;
};
using AttachTable = std::array<AttachRule, 4>;

constexpr AttachTable k3A = {{{60, 86, -1, 3}, {54, 84, -1, 0}, {56, 85, -1, 1}, {53, 83, -1, 2}}};
constexpr AttachTable k3B = {{{60, 98, -1, 3}, {54, 96, -1, 0}, {56, 97, -1, 1}, {53, 95, -1, 2}}};
constexpr AttachTable k3C = {{{60, 94, -1, 3}, {54, 92, -1, 0}, {56, 93, -1, 1}, {53, 91, -1, 2}}};
constexpr AttachTable k3D = {
    {{60, 102, -1, 3}, {54, 100, -1, 0}, {56, 101, -1, 1}, {53, 99, -1, 2}}};
constexpr AttachTable k3E = {{{60, 90, -1, 3}, {54, 88, -1, 0}, {56, 89, -1, 1}, {53, 87, -1, 2}}};
constexpr AttachTable k4A = {
    {{116, 142, -1, 3}, {110, 140, -1, 0}, {112, 141, -1, 1}, {109, 139, -1, 2}}};
constexpr AttachTable k4B = {
    {{116, 150, -1, 3}, {110, 148, -1, 0}, {112, 149, -1, 1}, {109, 147, -1, 2}}};
constexpr AttachTable k4C = {
    {{116, 154, -1, 3}, {110, 152, -1, 0}, {112, 153, -1, 1}, {109, 151, -1, 2}}};
constexpr AttachTable k4D = {
    {{116, 146, -1, 3}, {110, 144, -1, 0}, {112, 145, -1, 1}, {109, 143, -1, 2}}};
constexpr AttachTable k7A = {
    {{175, 201, -1, 3}, {169, 199, -1, 0}, {171, 200, -1, 1}, {168, 198, -1, 2}}};
constexpr AttachTable k7B = {
    {{175, 205, -1, 3}, {169, 203, -1, 0}, {171, 204, -1, 1}, {168, 202, -1, 2}}};
constexpr AttachTable k8A = {
    {{213, 239, -1, 3}, {207, 237, -1, 0}, {209, 238, -1, 1}, {206, 236, -1, 2}}};
constexpr AttachTable k8B = {
    {{213, 247, -1, 3}, {207, 245, -1, 0}, {209, 246, -1, 1}, {206, 244, -1, 2}}};
constexpr AttachTable k8C = {
    {{213, 243, -1, 3}, {207, 241, -1, 0}, {209, 242, -1, 1}, {206, 240, -1, 2}}};
constexpr AttachTable k8D = {
    {{213, 251, -1, 3}, {207, 249, -1, 0}, {209, 250, -1, 1}, {206, 248, -1, 2}}};
constexpr AttachTable k8E = {
    {{213, 255, -1, 3}, {207, 253, -1, 0}, {209, 254, -1, 1}, {206, 252, -1, 2}}};
constexpr AttachTable k10A = {
    {{265, 294, -1, 3}, {259, 292, -1, 0}, {261, 293, -1, 1}, {258, 291, -1, 2}}};
constexpr AttachTable k10B = {
    {{265, 298, -1, 3}, {259, 296, -1, 0}, {261, 297, -1, 1}, {258, 295, -1, 2}}};
constexpr AttachTable k13A = {
    {{309, 335, -1, 3}, {303, 333, -1, 0}, {305, 334, -1, 1}, {302, 332, -1, 2}}};
constexpr AttachTable k13B = {
    {{309, 340, -1, 3}, {303, 338, -1, 0}, {305, 339, -1, 1}, {302, 337, -1, 2}}};
constexpr AttachTable k13C = {
    {{309, 348, -1, 3}, {303, 346, -1, 0}, {305, 347, -1, 1}, {302, 345, -1, 2}}};
constexpr AttachTable k13D = {
    {{309, 344, -1, 3}, {303, 342, -1, 0}, {305, 343, -1, 1}, {302, 341, -1, 2}}};
constexpr AttachTable k13E = {
    {{309, 352, -1, 3}, {303, 350, -1, 0}, {305, 351, -1, 1}, {302, 349, -1, 2}}};
constexpr AttachTable k17A = {
    {{421, 451, -1, 3}, {415, 449, -1, 0}, {417, 450, -1, 1}, {414, 448, -1, 2}}};
constexpr AttachTable k17B = {
    {{421, 479, -1, 3}, {415, 477, -1, 0}, {417, 478, -1, 1}, {414, 476, -1, 2}}};
constexpr AttachTable k17C = {
    {{421, 475, -1, 3}, {415, 473, -1, 0}, {417, 474, -1, 1}, {414, 472, -1, 2}}};
constexpr AttachTable k17D = {
    {{421, 467, -1, 3}, {415, 465, -1, 0}, {417, 466, -1, 1}, {414, 464, -1, 2}}};
constexpr AttachTable k17E = {
    {{421, 459, -1, 3}, {415, 457, -1, 0}, {417, 458, -1, 1}, {414, 456, -1, 2}}};
constexpr AttachTable k17F = {
    {{421, 455, -1, 3}, {415, 453, -1, 0}, {417, 454, -1, 1}, {414, 452, -1, 2}}};
constexpr AttachTable k17G = {
    {{421, 463, -1, 3}, {415, 461, -1, 0}, {417, 462, -1, 1}, {414, 460, -1, 2}}};
constexpr AttachTable k17H = {
    {{421, 471, -1, 3}, {415, 469, -1, 0}, {417, 470, -1, 1}, {414, 468, -1, 2}}};
constexpr AttachTable k18A = {
    {{489, 500, -1, 3}, {483, 498, -1, 0}, {485, 499, -1, 1}, {482, 497, -1, 2}}};
constexpr AttachTable k18B = {
    {{489, 504, -1, 3}, {483, 502, -1, 0}, {485, 503, -1, 1}, {482, 501, -1, 2}}};
constexpr AttachTable k19A = {
    {{517, 528, -1, 3}, {511, 526, -1, 0}, {513, 527, -1, 1}, {510, 525, -1, 2}}};
constexpr AttachTable k22A = {
    {{761, 787, -1, 3}, {755, 785, -1, 0}, {757, 786, -1, 1}, {754, 784, -1, 2}}};
constexpr AttachTable k22B = {
    {{761, 795, -1, 3}, {755, 793, -1, 0}, {757, 794, -1, 1}, {754, 792, -1, 2}}};
constexpr AttachTable k22C = {
    {{761, 791, -1, 3}, {755, 789, -1, 0}, {757, 790, -1, 1}, {754, 788, -1, 2}}};
constexpr AttachTable k24A = {
    {{672, 698, -1, 3}, {666, 696, -1, 0}, {668, 697, -1, 1}, {665, 695, -1, 2}}};
constexpr AttachTable k24B = {
    {{672, 702, -1, 3}, {666, 700, -1, 0}, {668, 701, -1, 1}, {665, 699, -1, 2}}};
constexpr AttachTable k25A = {
    {{712, 742, -1, 3}, {706, 740, -1, 0}, {708, 741, -1, 1}, {705, 739, -1, 2}}};
constexpr AttachTable k25B = {
    {{712, 746, -1, 3}, {706, 744, -1, 0}, {708, 745, -1, 1}, {705, 743, -1, 2}}};
constexpr AttachTable k32A = {
    {{1042, 1046, -1, 1}, {1043, 1047, -1, 0}, {1045, 1048, -1, 3}, {1042, 1049, -1, 1}}};
constexpr AttachTable k32B = {
    {{1042, 1049, -1, 1}, {1043, 1050, -1, 0}, {1045, 1052, -1, 3}, {1044, 1051, -1, 2}}};
constexpr AttachTable k33A = {
    {{1010, 1021, -1, 3}, {1004, 1019, -1, 0}, {1006, 1020, -1, 1}, {1003, 1018, -1, 2}}};
constexpr AttachTable k33B = {
    {{1010, 1025, -1, 3}, {1004, 1023, -1, 0}, {1006, 1024, -1, 1}, {1003, 1022, -1, 2}}};
constexpr AttachTable k33C = {
    {{1010, 1029, -1, 3}, {1004, 1027, -1, 0}, {1006, 1028, -1, 1}, {1003, 1026, -1, 2}}};
constexpr AttachTable k33D = {
    {{1010, 1033, -1, 3}, {1004, 1031, -1, 0}, {1006, 1032, -1, 1}, {1003, 1030, -1, 2}}};
constexpr AttachTable k33E = {
    {{1010, 1034, -1, 3}, {1004, 1036, -1, 0}, {1006, 1035, -1, 1}, {1003, 1037, -1, 2}}};
constexpr AttachTable k34A = {
    {{1066, 1078, -1, 3}, {1060, 1080, -1, 0}, {1062, 1079, -1, 1}, {1059, 1081, -1, 2}}};
constexpr AttachTable k34B = {
    {{1066, 1082, -1, 3}, {1060, 1084, -1, 0}, {1062, 1083, -1, 1}, {1059, 1085, -1, 2}}};

// Defs by exit mask for the level types with their own tables.
constexpr std::array<std::int32_t, 16> kType14 = {0, 0,   0,   0, 0, 356, 355, 0,
                                                  0, 357, 354, 0, 0, 0,   0,   0};
constexpr std::array<std::int32_t, 16> kType15 = {0, 0,   0,   0, 0, 360, 359, 0,
                                                  0, 361, 358, 0, 0, 0,   0,   0};
constexpr std::array<std::int32_t, 16> kType23 = {0, 0,   0,   0, 0, 659, 660, 0,
                                                  0, 661, 662, 0, 0, 0,   0,   0};
constexpr std::array<std::int32_t, 16> kType32 = {0, 0,    0,    0, 0, 1045, 1044, 0,
                                                  0, 1043, 1042, 0, 0, 0,    0,    0};
constexpr std::array<std::int32_t, 16> kType35 = {0,    1056, 1055, 1057, 1054, 0, 0, 0,
                                                  1053, 0,    0,    0,    1058, 0, 0, 0};

enum class Extreme { lowest, topmost, rightmost, leftmost };

constexpr std::int32_t back_direction(std::int32_t d) { return (d - 2) & 3; }

bool is_ring_type(int t) {
  switch (t) {
    case 7:
    case 8:
    case 13:
    case 14:
    case 15:
    case 18:
    case 22:
    case 23:
    case 24:
    case 25:
    case 32:
    case 33:
      return true;
    default:
      return false;
  }
}

// The maze base used when the rooms pick their files; 0 for types without one.
std::int32_t file_memory_base(int t) {
  switch (t) {
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 13:
    case 17:
    case 18:
    case 22:
    case 24:
    case 25:
    case 28:
    case 33:
    case 34:
      return maze_preset_base(t);
    case 35:
      return 1052;
    default:
      return 0;
  }
}

bool has_variant_rooms(int t) {
  switch (t) {
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 13:
    case 17:
    case 22:
    case 24:
    case 25:
      return true;
    default:
      return false;
  }
}

class MazeBuilder {
 public:
  MazeBuilder(const LevelTables& tables, const MazeSettings& settings, int level, rules::Rng& rng,
              std::vector<std::string>& warnings)
      : tables_(tables),
        settings_(settings),
        level_(level),
        type_(settings.level_type),
        rng_(rng),
        warnings_(warnings) {
    // Room sides from the user's LvlMaze row stay within a level so positions cannot overflow.
    settings_.size_x = std::clamp(settings_.size_x, 0, kMaxLevelTiles);
    settings_.size_y = std::clamp(settings_.size_y, 0, kMaxLevelTiles);
  }

  LevelLayout build(int width, int height, int difficulty, int variant, LevelRect* rect);
  MazeState take_state() { return {std::move(store_), std::move(placed_)}; }

 private:
  MazeRoom& room(std::int32_t i) { return store_[static_cast<std::size_t>(i)]; }
  std::uint32_t draw() { return rng_.next(); }

  std::int32_t new_maze_room();
  bool place_maze_room(std::int32_t r, std::int32_t parent, std::int32_t d);
  void add_maze_link(std::int32_t from, std::int32_t to, std::int32_t d);
  void link_both(std::int32_t a, std::int32_t b, std::int32_t d) {
    add_maze_link(a, b, d);
    add_maze_link(b, a, back_direction(d));
  }
  void insert_placed(std::int32_t r) { placed_.insert(placed_.begin(), r); }
  std::uint32_t exit_mask(std::int32_t r);
  void set_room_preset(std::int32_t r);
  void merge_adjacent_rooms(std::int32_t s);
  std::int32_t grow_maze_room(std::int32_t r, std::int32_t d);
  std::int32_t add_fixed_maze_room(std::int32_t r, std::int32_t d, std::int32_t def,
                                   std::int32_t file);
  void attach_special_room(const AttachRule& rule);
  void attach(const AttachTable& table) {
    attach_special_room(table[static_cast<std::size_t>(v_ & 3)]);
  }
  std::int32_t find_extreme_maze_room(Extreme order, std::int32_t d);
  std::int32_t first_free_with_def(std::int32_t def);
  void fix(std::int32_t r, std::int32_t def, std::int32_t file) {
    room(r).def = def;
    room(r).file = file;
    room(r).fixed = true;
  }

  void start_phase();
  void grow(int difficulty);
  void direction_counter(int variant);
  bool special_attachments(int variant);
  void barracks_court(int variant, bool& failed);
  void column_rule();
  void keep_rule();
  void fill_around(std::int32_t skip);
  void variant_rooms();
  LevelLayout lay_rooms();

  const LevelTables& tables_;
  MazeSettings settings_;
  int level_;
  int type_;
  rules::Rng& rng_;
  std::vector<std::string>& warnings_;

  std::vector<MazeRoom> store_;
  std::vector<std::int32_t> placed_;
  std::int32_t v_ = 0;
  std::int32_t w_ = 1;
  bool grow_on_ = true;
  bool special33_ = false;
  std::int32_t court_ = -1;
  std::int32_t top_anchor_ = -1;
};

std::int32_t MazeBuilder::new_maze_room() {
  MazeRoom r;
  draw_room_seed(rng_, r.seed, r.seed_high);
  r.width = settings_.size_x;
  r.height = settings_.size_y;
  store_.push_back(std::move(r));
  return static_cast<std::int32_t>(store_.size() - 1);
}

bool MazeBuilder::place_maze_room(std::int32_t r, std::int32_t parent, std::int32_t d) {
  MazeRoom& b = room(r);
  const MazeRoom& p = room(parent);
  b.x = p.x;
  b.y = p.y;
  if (d == 0 || d == 4 || d == 7) b.x = p.x - p.width;
  if (d == 2 || d == 5 || d == 6) b.x = p.x + p.width;
  if (d == 1 || d == 4 || d == 5) b.y = p.y - p.height;
  if (d == 3 || d == 6 || d == 7) b.y = p.y + p.height;
  for (std::int32_t qi : placed_) {
    if (qi == parent || qi == r) continue;
    const MazeRoom& q = room(qi);
    const std::int64_t hgap =
        b.x < q.x ? std::int64_t{q.x} - b.width - b.x : std::int64_t{b.x} - q.width - q.x;
    const std::int64_t vgap =
        b.y < q.y ? std::int64_t{q.y} - b.height - b.y : std::int64_t{b.y} - q.height - q.y;
    if (hgap < 0 && vgap < 0) return false;
  }
  return true;
}

void MazeBuilder::add_maze_link(std::int32_t from, std::int32_t to, std::int32_t d) {
  auto& links = room(from).links;
  for (const MazeLink& l : links) {
    if (l.room == to) return;
  }
  links.insert(links.begin(), MazeLink{to, d});
}

std::uint32_t MazeBuilder::exit_mask(std::int32_t r) {
  std::uint32_t mask = 0;
  for (const MazeLink& l : room(r).links) {
    mask |= l.direction == 0 ? 1u : l.direction == 1 ? 8u : l.direction == 2 ? 2u : 4u;
  }
  return mask;
}

void MazeBuilder::set_room_preset(std::int32_t r) {
  const std::size_t m = exit_mask(r);
  std::int32_t def = 0;
  std::int32_t file = -1;
  if (type_ == 14 || type_ == 15) {
    def = (type_ == 14 ? kType14 : kType15)[m];
    if (level_ == 52 && def == 361) file = 2;
    if (level_ == 54 && (def == 359 || def == 361)) file = 3;
  } else if (type_ == 23) {
    def = kType23[m];
    if (level_ == 84 && def == 662) def = 664;
    if (level_ == 85 && def == 661) def = 663;
  } else if (type_ == 32) {
    def = kType32[m];
  } else if (type_ == 35) {
    def = kType35[m];
  } else {
    def = maze_preset_base(type_) + static_cast<std::int32_t>(m);
  }
  if (def != 0) {
    room(r).def = def;
    room(r).file = file;
    room(r).fixed = false;
  }
}

void MazeBuilder::merge_adjacent_rooms(std::int32_t s) {
  for (std::size_t k = 0; k < placed_.size(); ++k) {
    const std::int32_t ai = placed_[k];
    if (ai == s) continue;
    MazeRoom& a = room(ai);
    if (a.fixed) continue;
    const MazeRoom& sr = room(s);
    const std::int64_t hgap =
        sr.x < a.x ? std::int64_t{a.x} - sr.width - sr.x : std::int64_t{sr.x} - a.width - a.x;
    const std::int64_t vgap =
        sr.y < a.y ? std::int64_t{a.y} - sr.height - sr.y : std::int64_t{sr.y} - a.height - a.y;
    if (!(hgap <= 0 && vgap <= 0 && hgap != vgap)) continue;
    bool linked = false;
    for (const MazeLink& l : sr.links) linked = linked || l.room == ai;
    if (linked) continue;
    rules::Rng own(a.seed, a.seed_high);
    const std::uint32_t r = own.next();
    a.seed = own.low;
    a.seed_high = own.high;
    if (static_cast<std::int64_t>(r % 1000) >= settings_.merge) continue;
    std::int32_t a_to_s = -1;
    std::int32_t s_to_a = -1;
    if (a.x < sr.x && a.x + a.width == sr.x) {
      a_to_s = 2;
      s_to_a = 0;
    } else if (a.x >= sr.x && sr.x + sr.width == a.x) {
      a_to_s = 0;
      s_to_a = 2;
    } else if (a.y < sr.y && a.y + a.height == sr.y) {
      a_to_s = 3;
      s_to_a = 1;
    } else if (a.y >= sr.y && sr.y + sr.height == a.y) {
      a_to_s = 1;
      s_to_a = 3;
    } else {
      continue;
    }
    add_maze_link(s, ai, s_to_a);
    add_maze_link(ai, s, a_to_s);
    set_room_preset(ai);
  }
}

std::int32_t MazeBuilder::grow_maze_room(std::int32_t r, std::int32_t d) {
  const std::int32_t b = new_maze_room();
  if (!place_maze_room(b, r, d)) return -1;
  link_both(r, b, d);
  merge_adjacent_rooms(b);
  insert_placed(b);
  set_room_preset(r);
  set_room_preset(b);
  return b;
}

std::int32_t MazeBuilder::add_fixed_maze_room(std::int32_t r, std::int32_t d, std::int32_t def,
                                              std::int32_t file) {
  const std::int32_t b = new_maze_room();
  if (!place_maze_room(b, r, d)) return -1;
  link_both(r, b, d);
  insert_placed(b);
  set_room_preset(r);
  fix(b, def, file);
  return b;
}

std::int32_t MazeBuilder::first_free_with_def(std::int32_t def) {
  for (std::int32_t i : placed_) {
    if (!room(i).fixed && room(i).def == def) return i;
  }
  return -1;
}

void MazeBuilder::attach_special_room(const AttachRule& rule) {
  if (const std::int32_t m = first_free_with_def(rule.match); m != -1) {
    fix(m, rule.new_def, rule.file);
  } else {
    const std::vector<std::int32_t> candidates = placed_;
    for (std::int32_t a : candidates) {
      if (room(a).fixed) continue;
      const std::int32_t b = new_maze_room();
      if (!place_maze_room(b, a, rule.direction)) continue;
      link_both(a, b, rule.direction);
      insert_placed(b);
      set_room_preset(a);
      fix(b, rule.new_def, rule.file);
      break;
    }
  }
  v_ = (v_ + 1) & 3;
}

std::int32_t MazeBuilder::find_extreme_maze_room(Extreme order, std::int32_t d) {
  std::int32_t best = -1;
  const std::vector<std::int32_t> candidates = placed_;
  for (std::int32_t a : candidates) {
    if (best != -1) {
      const MazeRoom& ar = room(a);
      const MazeRoom& br = room(best);
      const bool better = order == Extreme::lowest      ? ar.y > br.y
                          : order == Extreme::topmost   ? ar.y < br.y
                          : order == Extreme::rightmost ? ar.x > br.x
                                                        : ar.x < br.x;
      if (!better) continue;
    }
    if (room(a).fixed) continue;
    bool has_direction = false;
    for (const MazeLink& l : room(a).links) has_direction = has_direction || l.direction == d;
    if (has_direction) continue;
    const std::int32_t trial = new_maze_room();
    const bool fits = place_maze_room(trial, a, d);
    store_.pop_back();
    if (fits) best = a;
  }
  return best;
}

void MazeBuilder::start_phase() {
  const std::int32_t room0 = 0;
  if (type_ == 33 && (level_ == 114 || level_ == 116 || level_ == 119)) {
    special33_ = true;
    std::int32_t def = level_ == 116 ? 1040 : 1041;
    if (level_ == 114) def = (draw() & 1) == 0 ? 1039 : 1038;
    fix(room0, def, -1);
    grow_on_ = false;
    return;
  }
  if (is_ring_type(type_)) {
    const int c = level_ == 92 ? 4 : 1;
    const int c2 = level_ == 92 ? 3 : 0;
    std::int32_t cur = room0;
    const std::array<std::pair<std::int32_t, int>, 4> legs = {{{1, c}, {0, c}, {3, c}, {2, c2}}};
    for (const auto& [direction, count] : legs) {
      for (int k = 0; k < count; ++k) {
        const std::int32_t b = new_maze_room();
        if (!place_maze_room(b, cur, direction)) continue;
        link_both(cur, b, direction);
        merge_adjacent_rooms(b);
        insert_placed(b);
        set_room_preset(cur);
        set_room_preset(b);
        cur = b;
      }
    }
    add_maze_link(cur, room0, 2);
    add_maze_link(room0, cur, 0);
    set_room_preset(cur);
    set_room_preset(room0);
    if (level_ == 92) {
      for (const auto& [from, to] : {std::pair{709, 735}, {710, 736}, {713, 737}, {714, 738}}) {
        if (const std::int32_t r = first_free_with_def(from); r != -1) fix(r, to, -1);
      }
    }
    grow_on_ = !(type_ == 14 || type_ == 15 || type_ == 23 || type_ == 32);
    return;
  }
  if (type_ == 10) {
    std::vector<std::int32_t> dirs;
    if (level_ == 34) {
      dirs = {1, 2, 3, 0};
    } else {
      dirs = (draw() & 1) == 0 ? std::vector<std::int32_t>{1, 3} : std::vector<std::int32_t>{0, 2};
    }
    for (std::int32_t d : dirs) grow_maze_room(room0, d);
    const std::int32_t def = level_ == 34 ? 290 : dirs[0] == 1 ? 289 : 288;
    fix(room0, def, -1);
    return;
  }
  if (type_ == 19) {
    grow_on_ = false;
    const std::uint32_t s = draw() & 3;
    std::array<std::vector<std::int32_t>, 4> arms;
    for (std::int32_t k = 0; k < 4; ++k) {
      const std::int32_t a = k;
      const std::int32_t b = (k + 1) & 3;
      const std::int32_t c = (k + 2) & 3;
      const std::int32_t e = (k + 3) & 3;
      // Chain steps grow from the previous room; side rooms hang off R7 and R10.
      struct Step {
        std::int32_t direction;
        bool side;
      };
      const Step steps[] = {{a, false}, {a, false}, {e, false}, {a, false}, {a, false},
                            {a, false}, {a, false}, {b, false}, {a, true},  {b, false},
                            {c, false}, {c, false}, {e, true},  {c, false}, {c, false}};
      std::int32_t prev = room0;
      for (const Step& step : steps) {
        const std::int32_t r = grow_maze_room(prev, step.direction);
        if (step.side) continue;
        if (r == -1) break;
        arms[static_cast<std::size_t>(k)].push_back(r);
        prev = r;
      }
    }
    for (std::int32_t k = 0; k < 4; ++k) {
      for (std::int32_t r : arms[static_cast<std::size_t>(k)]) {
        room(r).file = static_cast<std::int32_t>((static_cast<std::uint32_t>(k) + s) & 3);
      }
    }
    room(room0).file = 4;
    return;
  }
  if (type_ == 17 || type_ == 34) {
    if (level_ == 61) {
      fix(room0, 480, -1);
      grow_on_ = false;
      return;
    }
    std::int32_t d = static_cast<std::int32_t>(draw() & 3);
    for (int k = 0; k < 3; ++k) {
      grow_maze_room(room0, d);
      d = (d + 1) & 3;
    }
    static constexpr std::array<std::int32_t, 4> kT17 = {447, 444, 446, 445};
    static constexpr std::array<std::int32_t, 4> kT34 = {1075, 1077, 1076, 1074};
    fix(room0, (type_ == 17 ? kT17 : kT34)[static_cast<std::size_t>(d)], -1);
    return;
  }
  if (type_ == 35) {
    grow_on_ = false;
    rules::Rng own(room(room0).seed, room(room0).seed_high);
    const std::uint32_t s = own.next() & 3;
    room(room0).seed = own.low;
    room(room0).seed_high = own.high;
    struct Placement {
      std::int32_t def, direction, file;
    };
    static constexpr std::array<std::array<Placement, 2>, 4> kPlacements = {{
        {{{1054, 1, 0}, {1053, 3, 1}}},
        {{{1054, 1, 1}, {1053, 3, 0}}},
        {{{1055, 0, 1}, {1056, 2, 0}}},
        {{{1055, 0, 0}, {1056, 2, 1}}},
    }};
    for (const Placement& p : kPlacements[s]) {
      const std::int32_t b = new_maze_room();
      if (!place_maze_room(b, room0, p.direction)) {
        store_.pop_back();
        continue;
      }
      link_both(room0, b, p.direction);
      insert_placed(b);
      set_room_preset(room0);
      fix(b, p.def, p.file);
    }
    fill_around(-1);
    return;
  }
}

void MazeBuilder::fill_around(std::int32_t skip) {
  const std::vector<std::int32_t> rooms = placed_;
  for (std::int32_t u : rooms) {
    if (u == skip) continue;
    for (std::int32_t d = 0; d < 8; ++d) {
      const std::int32_t b = new_maze_room();
      if (!place_maze_room(b, u, d)) continue;
      add_maze_link(u, b, d);
      add_maze_link(b, u, back_direction(d));
      insert_placed(b);
      fix(b, 836, -1);
    }
  }
}

void MazeBuilder::grow(int difficulty) {
  if (!grow_on_ || special33_) return;
  const int diff = std::clamp(difficulty, 0, 2);
  std::int64_t target = diff == 0   ? settings_.rooms
                        : diff == 1 ? settings_.rooms_n
                                    : settings_.rooms_h;
  if (level_ == settings_.tomb1) target *= 3;
  if (level_ == settings_.tomb2) target *= 2;
  if (target > kMazeRoomLimit) {
    warnings_.push_back(
        fmt::format("vore: maze room count {} capped at {}", target, kMazeRoomLimit));
    target = kMazeRoomLimit;
  }
  int steps = 0;
  while (static_cast<std::int64_t>(placed_.size()) < target) {
    if (++steps > kMazeGrowthStepLimit) {
      warnings_.push_back(
          fmt::format("vore: maze growth stopped after {} steps with {} of {} rooms",
                      kMazeGrowthStepLimit, placed_.size(), target));
      return;
    }
    const auto n = static_cast<std::uint32_t>(placed_.size());
    const std::int32_t ri = placed_[rules::reduce_draw(draw(), n)];
    MazeRoom& r = room(ri);
    rules::Rng own(r.seed, r.seed_high);
    const auto d = static_cast<std::int32_t>(own.next() & 3);
    r.seed = own.low;
    r.seed_high = own.high;
    if (r.fixed) continue;
    const std::int32_t b = new_maze_room();
    if (!place_maze_room(b, ri, d)) continue;
    link_both(ri, b, d);
    merge_adjacent_rooms(b);
    insert_placed(b);
    set_room_preset(b);
    set_room_preset(ri);
  }
}

void MazeBuilder::direction_counter(int variant) {
  if (type_ == 7) {
    v_ = variant < 0 ? 0 : variant;
  } else if (type_ == 17) {
    v_ = 0;
    for (std::int32_t i : placed_) {
      const std::int32_t def = room(i).def;
      if (def > 428) {
        v_ = def == 444 ? 3 : def == 445 ? 1 : def == 446 ? 0 : 2;
        break;
      }
    }
  } else if (type_ == 13) {
    const std::uint32_t r1 = draw();
    const std::uint32_t r2 = draw();
    w_ = static_cast<std::int32_t>((r1 & 1) * 2 + 1);
    v_ = static_cast<std::int32_t>(r2 & 3);
  } else if (type_ == 32) {
    v_ = static_cast<std::int32_t>(draw() % 3);
  } else if (type_ == 14 || type_ == 15 || type_ == 23 || type_ == 28 || type_ == 35 ||
             special33_) {
    v_ = 0;
  } else {
    v_ = static_cast<std::int32_t>(draw() & 3);
  }
}

void MazeBuilder::barracks_court(int variant, bool& failed) {
  static constexpr std::array<std::int32_t, 3> kDirections = {2, 3, 0};
  static constexpr std::array<Extreme, 3> kOrders = {Extreme::rightmost, Extreme::lowest,
                                                     Extreme::leftmost};
  const auto vi = static_cast<std::size_t>(variant);
  const std::int32_t d = kDirections[vi];
  const std::int32_t best = find_extreme_maze_room(kOrders[vi], d);
  if (best == -1) {
    warnings_.push_back("vore: no room fits the Barracks' court");
    failed = true;
    return;
  }
  const std::int32_t b = new_maze_room();
  place_maze_room(b, best, d);
  link_both(best, b, d);
  insert_placed(b);
  set_room_preset(best);
  fix(b, 167, variant);
  court_ = b;
  if ((draw() & 1) == 0) {
    attach(k7B);
    attach(k7A);
  } else {
    attach(k7A);
    attach(k7B);
  }
}

void MazeBuilder::column_rule() {
  auto stack_two = [this](std::int32_t best, std::int32_t d) {
    for (int k = 0; k < 2 && best != -1; ++k) {
      const std::int32_t b = new_maze_room();
      if (place_maze_room(b, best, d)) {
        link_both(best, b, d);
        merge_adjacent_rooms(b);
        insert_placed(b);
        set_room_preset(best);
        set_room_preset(b);
        best = b;
      } else {
        best = -1;
      }
    }
    return best;
  };
  std::int32_t best = stack_two(find_extreme_maze_room(Extreme::topmost, 1), 1);
  if (best != -1) add_fixed_maze_room(best, 0, 333, 0);
  best = stack_two(find_extreme_maze_room(Extreme::rightmost, 2), 2);
  if (best != -1) {
    const std::int32_t r = add_fixed_maze_room(best, w_, 336, 0);
    if (r != -1) {
      const std::int32_t b = new_maze_room();
      if (place_maze_room(b, r, w_)) {
        link_both(r, b, w_);
        insert_placed(b);
        set_room_preset(b);
      }
    }
  }
  attach(k13B);
}

void MazeBuilder::keep_rule() {
  if (const std::int32_t best = find_extreme_maze_room(Extreme::lowest, 3); best != -1) {
    add_fixed_maze_room(best, 3, 852, -1);
  }
  const std::int32_t top = find_extreme_maze_room(Extreme::topmost, 1);
  std::int32_t t = top != -1 ? add_fixed_maze_room(top, 1, 855, -1) : -1;
  for (int k = 0; k < 2 && t != -1; ++k) {
    const std::int32_t b = new_maze_room();
    if (!place_maze_room(b, t, 1)) {
      t = -1;
      break;
    }
    add_maze_link(t, b, 1);
    add_maze_link(b, t, 3);
    insert_placed(b);
    fix(b, 856, -1);
    t = b;
  }
  if ((draw() & 1) == 0) {
    attach_special_room({837, 853, -1, 2});
  } else {
    attach_special_room({838, 854, -1, 0});
  }
  fill_around(t);
  top_anchor_ = t;
}

bool MazeBuilder::special_attachments(int variant) {
  const int l = level_;
  switch (type_) {
    case 3:
      attach(k3A);
      attach(l == 8 ? k3B : k3C);
      if (l == 9) attach(k3D);
      if (l == 10) attach(k3E);
      break;
    case 4:
      attach(k4A);
      if (l == 18) attach(k4B);
      if (l == 19 || l == 133) attach(k4C);
      if (l >= 21 && l <= 24) attach(k4D);
      break;
    case 7:
      if (variant >= 0 && variant <= 2) {
        bool failed = false;
        barracks_court(variant, failed);
        if (failed) return false;
      }
      break;
    case 8:
      attach(k8A);
      attach(l == 29 ? k8D : l == 30 ? k8E : k8B);
      if (l != 31) attach(k8C);
      break;
    case 10:
      attach(k10A);
      if (l == 35) attach(k10B);
      break;
    case 13:
      if (l == 47) {
        column_rule();
      } else {
        attach(k13A);
        if (l == 48) {
          attach(k13C);
          attach(k13B);
        }
        if (l == 49) attach(k13D);
        if (l == 65) attach(k13E);
      }
      break;
    case 17:
      if (l == 61) break;
      if (l >= 55 && l <= 58) attach(k17A);
      if (l == 57) attach(k17B);
      if (l == 59 || l == 61) attach(k17C);
      if (l >= 66 && l <= 72 && l != settings_.tomb1) attach(k17C);
      if (l == 59) attach(k17D);
      if (l == 60) attach(k17E);
      if (l == 59 || l == 61) attach(k17F);
      if (l == settings_.tomb1) attach(k17G);
      if (l == settings_.tomb2) attach(k17H);
      break;
    case 18:
      if (l == 64) {
        attach_special_room({485, 509, -1, 1});
        v_ = 3;
        attach_special_room({482, 505, -1, 2});
        attach(k18A);
      } else {
        attach(k18B);
        attach(k18A);
      }
      break;
    case 19:
      attach(k19A);
      break;
    case 22:
      attach(k22A);
      if (l == 101) {
        attach(k22B);
        attach(k22C);
      }
      if (l == 100) attach(k22C);
      break;
    case 24:
      attach(k24A);
      attach(k24B);
      break;
    case 25:
      attach(k25A);
      attach(k25B);
      break;
    case 28:
      keep_rule();
      break;
    case 32:
      if (l != 124) attach(k32A);
      if (l == 123) attach(k32B);
      break;
    case 33:
      if (special33_) break;
      attach(k33A);
      attach(k33B);
      attach(k33C);
      if (l == 115) attach(k33D);
      if (l == 113 || l == 115 || l == 118) attach(k33E);
      break;
    case 34:
      attach(k34A);
      if (l == 129) attach(k34B);
      break;
    default:
      break;
  }
  return true;
}

void MazeBuilder::variant_rooms() {
  const std::int32_t base = maze_preset_base(type_);
  std::uint32_t s = draw() % 15;
  std::array<std::int32_t, 15> p{};
  for (std::int32_t i = 0; i < 15; ++i) p[static_cast<std::size_t>(i)] = i;
  for (int k = 0; k < 15; ++k) {
    const std::uint32_t i = draw() % 15;
    const std::uint32_t j = draw() % 15;
    std::swap(p[i], p[j]);
  }
  const auto n = static_cast<std::int64_t>(placed_.size());
  std::int64_t count = std::max<std::int64_t>(2, n / 5 + 1);
  std::int64_t tries = 2 * n;
  while (count != 0 && tries != 0) {
    if (const std::int32_t r = first_free_with_def(base + p[s]); r != -1) {
      fix(r, room(r).def + 15, -1);
      --count;
    }
    --tries;
    s = (s + 1) % 15;
  }
}

LevelLayout MazeBuilder::lay_rooms() {
  LevelLayout layout;
  std::map<std::int32_t, std::int32_t> file_memory;
  const std::int32_t base = file_memory_base(type_);
  auto draw_file = [this](std::int32_t files) {
    return files >= 1 ? static_cast<std::int32_t>(
                            rules::reduce_draw(draw(), static_cast<std::uint32_t>(files)))
                      : 0;
  };
  const std::vector<std::int32_t> rooms = placed_;
  for (std::int32_t ri : rooms) {
    if (layout.size() >= kMaxMazeLayoutRooms) {
      warnings_.push_back(fmt::format("vore: maze layout stopped at {} rooms", layout.size()));
      break;
    }
    const MazeRoom& r = room(ri);
    const auto it = tables_.prest_defs.find(r.def);
    if (it == tables_.prest_defs.end()) {
      warnings_.push_back(fmt::format("vore: maze preset {} missing", r.def));
      continue;
    }
    const std::int32_t files = it->second.files;
    const std::int32_t f = draw_file(files);
    std::int32_t file = f;
    if (r.file != -1) {
      file = r.file;
    } else if (base != 0 && r.def > base && r.def < base + 16) {
      auto mem = file_memory.find(r.def);
      if (mem == file_memory.end()) mem = file_memory.emplace(r.def, draw_file(files)).first;
      // No second draw when F < 1, but a negative F still gives the remainder C++ computes.
      file = files == 0 ? 0 : (mem->second + 1) % files;
      mem->second = file;
    }
    add_preset_rooms(tables_, it->second, r.def, file, r.x, r.y, r.width, r.height, rng_, layout);
  }
  return layout;
}

LevelLayout MazeBuilder::build(int width, int height, int difficulty, int variant,
                               LevelRect* rect) {
  width = std::clamp(width, 0, kMaxLevelTiles);
  height = std::clamp(height, 0, kMaxLevelTiles);
  const std::int32_t room0 = new_maze_room();
  room(room0).x = (width - settings_.size_x) / 2;
  room(room0).y = (height - settings_.size_y) / 2;
  insert_placed(room0);

  start_phase();
  grow(difficulty);
  direction_counter(variant);
  if (!special_attachments(variant)) return {};

  if (!placed_.empty()) {
    std::int32_t min_x = room(placed_.front()).x;
    std::int32_t min_y = room(placed_.front()).y;
    for (std::int32_t i : placed_) {
      min_x = std::min(min_x, room(i).x);
      min_y = std::min(min_y, room(i).y);
    }
    for (std::int32_t i : placed_) {
      room(i).x -= min_x;
      room(i).y -= min_y;
    }
  }

  const std::int32_t anchor = type_ == 28 ? top_anchor_ : type_ == 7 ? court_ : -1;
  if (rect != nullptr && anchor != -1) {
    const MazeRoom& a = room(anchor);
    const LevelRect given = *rect;
    // The rectangle comes from the user's offsets; the sums wrap in 32 bits instead of overflowing.
    std::int64_t ax = 0;
    std::int64_t ay = 0;
    if (type_ == 28) {
      ax = std::int64_t{given.x} + 2 * std::int64_t{a.width};
      ay = std::int64_t{given.y} + given.height;
    } else if (variant == 0) {
      ax = std::int64_t{given.x} - settings_.size_x;
      ay = std::int64_t{given.y} + given.height / 2;
    } else if (variant == 1) {
      ax = std::int64_t{given.x} + given.width / 2 - 6;
      ay = std::int64_t{given.y} - settings_.size_y;
    } else {
      ax = std::int64_t{given.x} + given.width;
      ay = std::int64_t{given.y} + given.height / 2 + 1;
    }
    rect->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(ax - a.x));
    rect->y = static_cast<std::int32_t>(static_cast<std::uint32_t>(ay - a.y));
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (std::int32_t i : placed_) {
      right = std::max(right, room(i).x + room(i).width);
      bottom = std::max(bottom, room(i).y + room(i).height);
    }
    rect->width = right;
    rect->height = bottom;
  }

  if (level_ != 8 && has_variant_rooms(type_)) variant_rooms();
  return lay_rooms();
}

}  // namespace

std::int32_t maze_preset_base(std::int32_t level_type) {
  // clang-format off
  switch (level_type) {
    case 4: return 108;
    case 7: return 167;
    case 8: return 205;
    case 10: return 257;
    case 13: return 301;
    case 17: return 413;
    case 18: return 481;
    case 19: return 509;
    case 22: return 753;
    case 24: return 664;
    case 25: return 704;
    case 28: return 836;
    case 33: return 1002;
    case 34: return 1058;
    default: return 52;
  }
  // clang-format on
}

MazeSettings read_maze_settings(const LevelTables& tables, int level) {
  MazeSettings settings;
  const rules::TextTable& mazes = tables.lvl_maze;
  for (std::size_t i = 0; i < mazes.row_count(); ++i) {
    if (cell_int(mazes.get(i, "Level"), -1) != level) continue;
    settings.rooms = cell_int(mazes.get(i, "Rooms"), 0);
    settings.rooms_n = cell_int(mazes.get(i, "Rooms(N)"), 0);
    settings.rooms_h = cell_int(mazes.get(i, "Rooms(H)"), 0);
    settings.size_x = cell_int(mazes.get(i, "SizeX"), 0);
    settings.size_y = cell_int(mazes.get(i, "SizeY"), 0);
    settings.merge = cell_int(mazes.get(i, "Merge"), 0);
  }
  if (const auto row = find_row_by_id(tables.levels, level)) {
    settings.level_type = cell_int(tables.levels.get(*row, "LevelType"), 0);
  }
  return settings;
}

LevelLayout build_maze_level(const LevelTables& tables, const MazeSettings& settings, int level,
                             int width, int height, rules::Rng rng, int difficulty,
                             std::vector<std::string>& warnings, int variant, LevelRect* rect,
                             MazeState* state) {
  MazeBuilder builder(tables, settings, level, rng, warnings);
  LevelLayout layout = builder.build(width, height, difficulty, variant, rect);
  if (state != nullptr) *state = builder.take_state();
  return layout;
}

}  // namespace krv::game
