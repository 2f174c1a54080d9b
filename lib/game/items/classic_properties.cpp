// Properties of items made without the expansion: a fixed code table instead of Properties.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "game/items/internal/arith.hpp"
#include "game/items/item_types.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

using internal::saturate;
using internal::wrap_add;

namespace {

struct ClassicProperty {
  std::string_view code;
  std::int32_t function;
  // -1 for functions that name their stats themselves.
  std::int32_t stat;
};

// The 244 codes of the classic rules; function 0 adds nothing.
// clang-format off
constexpr ClassicProperty kClassicProperties[] = {
    {"skilltab", 0, -1}, {"aura", 0, -1}, {"att-skill", 0, -1}, {"hit-skill", 0, -1},
    {"gethit-skill", 0, -1}, {"gembonus", 0, -1}, {"regen-dur", 0, -1}, {"fire-fx", 0, -1},
    {"ltng-fx", 0, -1}, {"gems%/lvl", 0, -1}, {"item%", 0, -1}, {"dmg-slash", 0, -1},
    {"dmg-slash%", 0, -1}, {"dmg-crush", 0, -1}, {"dmg-crush%", 0, -1}, {"dmg-thrust", 0, -1},
    {"dmg-thrust%", 0, -1}, {"abs-slash", 0, -1}, {"abs-crush", 0, -1}, {"abs-thrust", 0, -1},
    {"abs-slash%", 0, -1}, {"abs-crush%", 0, -1}, {"abs-thrust%", 0, -1}, {"gems%/time", 0, -1},
    {"pierce-fire", 0, -1}, {"pierce-ltng", 0, -1}, {"pierce-cold", 0, -1},
    {"pierce-pois", 0, -1}, {"dmg-mon", 0, -1}, {"dmg%-mon", 0, -1}, {"att-mon", 0, -1},
    {"att%-mon", 0, -1}, {"ac-mon", 0, -1}, {"ac%-mon", 0, -1},
    {"ac", 1, 31}, {"ac-miss", 1, 32}, {"ac-hth", 1, 33}, {"red-dmg", 1, 34},
    {"red-dmg%", 1, 36}, {"red-mag", 1, 35}, {"str", 1, 0}, {"dex", 1, 2}, {"vit", 1, 3},
    {"enr", 1, 1}, {"mana", 1, 9}, {"hp", 1, 7}, {"att", 1, 19}, {"block", 1, 20},
    {"cold-min", 1, 54}, {"cold-max", 1, 55}, {"cold-len", 1, 56}, {"fire-min", 1, 48},
    {"fire-max", 1, 49}, {"ltng-min", 1, 50}, {"ltng-max", 1, 51}, {"pois-min", 1, 57},
    {"pois-max", 1, 58}, {"pois-len", 1, 59}, {"res-fire", 1, 39}, {"res-fire-max", 1, 40},
    {"res-ltng", 1, 41}, {"res-ltng-max", 1, 42}, {"res-cold", 1, 43}, {"res-cold-max", 1, 44},
    {"res-mag", 1, 37}, {"res-mag-max", 1, 38}, {"res-pois", 1, 45}, {"res-pois-max", 1, 46},
    {"abs-fire%", 1, 142}, {"abs-fire", 1, 143}, {"abs-ltng%", 1, 144}, {"abs-ltng", 1, 145},
    {"abs-mag%", 1, 146}, {"abs-mag", 1, 147}, {"abs-cold%", 1, 148}, {"abs-cold", 1, 149},
    {"dur", 1, 73}, {"regen", 1, 74}, {"thorns", 1, 78}, {"swing1", 1, 93}, {"swing2", 1, 93},
    {"swing3", 1, 93}, {"gold%", 1, 79}, {"mag%", 1, 80}, {"knock", 1, 81}, {"stam", 1, 11},
    {"time", 1, 82}, {"manasteal", 1, 62}, {"lifesteal", 1, 60}, {"herb", 1, 88},
    {"light", 1, 89}, {"color", 1, 90}, {"ease", 1, 91}, {"move1", 1, 96}, {"move2", 1, 96},
    {"move3", 1, 96}, {"balance1", 1, 99}, {"balance2", 1, 99}, {"balance3", 1, 99},
    {"block1", 1, 102}, {"block2", 1, 102}, {"block3", 1, 102}, {"cast1", 1, 105},
    {"cast2", 1, 105}, {"cast3", 1, 105}, {"res-pois-len", 1, 110}, {"dmg", 1, 111},
    {"howl", 1, 112}, {"stupidity", 1, 113}, {"ignore-ac", 1, 115}, {"reduce-ac", 1, 116},
    {"noheal", 1, 117}, {"half-freeze", 1, 118}, {"dmg-ac", 1, 120}, {"att-demon", 1, 123},
    {"att-undead", 1, 124}, {"throw", 1, 125}, {"allskills", 1, 127},
    {"light-thorns", 1, 128}, {"freeze", 1, 134}, {"openwounds", 1, 135}, {"crush", 1, 136},
    {"kick", 1, 137}, {"mana-kill", 1, 138}, {"demon-heal", 1, 139}, {"bloody", 1, 140},
    {"deadly", 1, 141}, {"slow", 1, 150}, {"nofreeze", 1, 153}, {"stamdrain", 1, 154},
    {"reanimate", 1, 155}, {"pierce", 1, 156}, {"magicarrow", 1, 157},
    {"explosivearrow", 1, 158}, {"stack", 1, 254},
    {"ac%", 2, 16}, {"mana%", 2, 77}, {"hp%", 2, 76}, {"dmg-to-mana", 2, 114}, {"dur%", 2, 75},
    {"regen-stam", 2, 28}, {"regen-mana", 2, 27}, {"att%", 2, 119}, {"dmg-demon", 2, 121},
    {"dmg-undead", 2, 122},
    {"ac/lvl", 3, 214}, {"ac%/lvl", 3, 215}, {"hp/lvl", 3, 216}, {"mana/lvl", 3, 217},
    {"dmg/lvl", 3, 218}, {"dmg%/lvl", 3, 219}, {"str/lvl", 3, 220}, {"dex/lvl", 3, 221},
    {"enr/lvl", 3, 222}, {"vit/lvl", 3, 223}, {"att/lvl", 3, 224}, {"att%/lvl", 3, 225},
    {"dmg-cold/lvl", 3, 226}, {"dmg-fire/lvl", 3, 227}, {"dmg-ltng/lvl", 3, 228},
    {"dmg-pois/lvl", 3, 229}, {"res-cold/lvl", 3, 230}, {"res-fire/lvl", 3, 231},
    {"res-ltng/lvl", 3, 232}, {"res-pois/lvl", 3, 233}, {"abs-cold/lvl", 3, 234},
    {"abs-fire/lvl", 3, 235}, {"abs-ltng/lvl", 3, 236}, {"abs-pois/lvl", 3, 237},
    {"thorns/lvl", 3, 238}, {"gold%/lvl", 3, 239}, {"mag%/lvl", 3, 240},
    {"regen-stam/lvl", 3, 241}, {"stam/lvl", 3, 242}, {"dmg-dem/lvl", 3, 243},
    {"dmg-und/lvl", 3, 244}, {"att-dem/lvl", 3, 245}, {"att-und/lvl", 3, 246},
    {"crush/lvl", 3, 247}, {"wounds/lvl", 3, 248}, {"kick/lvl", 3, 249},
    {"deadly/lvl", 3, 250}, {"rep-dur", 3, 252}, {"rep-quant", 3, 253},
    {"sock", 4, 194}, {"indestruct", 5, -1}, {"res-all", 6, -1}, {"res-all-max", 7, -1},
    {"dmg-min", 8, 21}, {"dmg-max", 9, 22}, {"dmg%", 10, -1}, {"charged", 11, 204},
    {"ac/time", 12, 268}, {"ac%/time", 12, 269}, {"hp/time", 12, 270}, {"mana/time", 12, 271},
    {"dmg/time", 12, 272}, {"dmg%/time", 12, 273}, {"str/time", 12, 274},
    {"dex/time", 12, 275}, {"enr/time", 12, 276}, {"vit/time", 12, 277},
    {"att/time", 12, 278}, {"att%/time", 12, 279}, {"dmg-cold/time", 12, 280},
    {"dmg-fire/time", 12, 281}, {"dmg-ltng/time", 12, 282}, {"dmg-pois/time", 12, 283},
    {"res-cold/time", 12, 284}, {"res-fire/time", 12, 285}, {"res-ltng/time", 12, 286},
    {"res-pois/time", 12, 287}, {"abs-cold/time", 12, 288}, {"abs-fire/time", 12, 289},
    {"abs-ltng/time", 12, 290}, {"abs-pois/time", 12, 291}, {"gold%/time", 12, 292},
    {"mag%/time", 12, 293}, {"regen-stam/time", 12, 294}, {"stam/time", 12, 295},
    {"dmg-dem/time", 12, 296}, {"dmg-und/time", 12, 297}, {"att-dem/time", 12, 298},
    {"att-und/time", 12, 299}, {"crush/time", 12, 300}, {"wounds/time", 12, 301},
    {"kick/time", 12, 302}, {"deadly/time", 12, 303},
    {"dmg-fire", 13, 48}, {"dmg-ltng", 13, 50}, {"dmg-mag", 13, 52}, {"dmg-throw", 13, 159},
    {"dmg-norm", 13, 21}, {"dmg-cold", 14, 54}, {"dmg-pois", 14, 57}, {"skill", 15, 107},
    {"fireskill", 16, 126}, {"ama", 17, 83}, {"pal", 17, 84}, {"nec", 17, 85}, {"sor", 17, 86},
    {"bar", 17, 87}, {"dru", 17, 179}, {"ass", 17, 180},
};
// clang-format on
static_assert(std::size(kClassicProperties) == 244);

constexpr std::int32_t kStatMinDamage = 21;
constexpr std::int32_t kStatMaxDamage = 22;
constexpr std::int32_t kStatPoisonMin = 57;
constexpr std::int32_t kStatPoisonMark = 326;
constexpr std::int32_t kStatCharged = 204;

const ClassicProperty* find_classic(std::string_view lower_code) {
  for (const ClassicProperty& p : kClassicProperties) {
    if (p.code == lower_code) return &p;
  }
  return nullptr;
}

void push_nonzero(std::vector<StatEntry>& stats, std::int32_t stat, std::int32_t param,
                  std::int32_t value) {
  if (value != 0) stats.push_back({stat, param, value});
}

// The four damage columns as the weapons table gives them; 0 without a base row.
struct DamageCells {
  std::int32_t mindam = 0;
  std::int32_t maxdam = 0;
  std::int32_t mindam_2h = 0;
  std::int32_t maxdam_2h = 0;
};

DamageCells damage_cells(const PropertyContext* context) {
  if (context == nullptr || context->base_stats == nullptr) return {};
  const BaseItemStats& s = *context->base_stats;
  return {s.mindam_1h, s.maxdam_1h, s.mindam_2h, s.maxdam_2h};
}

bool is_weapon(const PropertyContext* context) { return context != nullptr && context->kind == 2; }

// Functions 8 and 9: one rolled value into the one-hand, two-hand and thrown stats.
void classic_damage(std::vector<StatEntry>& stats, bool maximum, const ItemMod& entry,
                    rules::Rng& rng, const PropertyContext* context) {
  const std::int32_t v = roll_classic_value(entry, rng);
  const DamageCells d = damage_cells(context);
  const std::int32_t one_col = maximum ? d.maxdam : d.mindam;
  const std::int32_t two_col = maximum ? d.maxdam_2h : d.mindam_2h;
  const bool weapon = is_weapon(context);
  const bool one = !weapon || one_col != 0 || two_col == 0;
  const bool two = !weapon || two_col != 0 || one_col == 0;
  const bool thrown = !weapon || context->throwable;
  if (v == 0) return;
  if (one) stats.push_back({maximum ? 22 : 21, 0, v});
  if (two) stats.push_back({maximum ? 24 : 23, 0, v});
  if (thrown) stats.push_back({maximum ? 160 : 159, 0, v});
}

// Function 13: fixed minimum and maximum damage.
void classic_fixed_damage(std::vector<StatEntry>& stats, std::int32_t stat, const ItemMod& entry,
                          const PropertyContext* context) {
  if (stat != kStatMinDamage) {
    push_nonzero(stats, stat, 0, entry.min);
    push_nonzero(stats, wrap_add(stat, 1), 0, entry.max);
    return;
  }
  const DamageCells d = damage_cells(context);
  const bool weapon = is_weapon(context);
  const bool one = !weapon || d.maxdam != 0 || d.maxdam_2h == 0;
  const bool two = !one || !weapon || d.maxdam_2h != 0 || d.mindam == 0;
  if (one) {
    push_nonzero(stats, kStatMinDamage, 0, entry.min);
    push_nonzero(stats, kStatMaxDamage, 0, entry.max);
  }
  if (two) {
    push_nonzero(stats, 23, 0, entry.min);
    push_nonzero(stats, 24, 0, entry.max);
  }
  if (context != nullptr && context->throwable) {
    push_nonzero(stats, 159, 0, entry.min);
    push_nonzero(stats, 160, 0, entry.max);
  }
}

// Function 11: a charged skill.
void classic_charged(const ItemTables& items, std::vector<StatEntry>& stats, std::int32_t skill,
                     const ItemMod& entry, rules::Rng& rng, const PropertyContext* context) {
  const auto [req, max_level] = items.skill_levels[static_cast<std::size_t>(skill)];
  const std::int64_t item_level =
      context != nullptr && context->item != nullptr ? context->item->item_level : 1;
  std::int64_t level = entry.max;
  if (entry.max == 0) {
    const std::int64_t cap = max_level < 1 ? 20 : max_level;
    const std::int64_t q = (item_level - req) / 4;
    level = q < 0 ? 1 : std::min(cap, q + 1);
  } else if (entry.max < 0) {
    const std::int64_t den = std::max<std::int64_t>(1, 99 - std::int64_t{req}) / entry.max;
    const std::int64_t step = std::max<std::int64_t>(1, -den);
    level = std::max<std::int64_t>(1, (item_level - req) / step);
  }
  const std::int64_t m = entry.min;
  const std::int64_t raw = m == 0 ? 5 : (m < 0 ? -m - m * level / 8 : m);
  const std::int32_t u = static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, 1, 255));
  const std::uint32_t draw = rng.below(u - u / 8);
  const std::int32_t param = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(saturate(level)) & 63) + static_cast<std::uint32_t>(skill) * 64);
  const std::int32_t charges =
      u * 256 + static_cast<std::int32_t>((draw + 1 + static_cast<std::uint32_t>(u / 8)) & 255);
  stats.push_back({kStatCharged, param, charges});
}

// Function 4: sockets, within the cells, the type's limit and the base's gem sockets.
void classic_sockets(const ItemTables& items, std::int32_t param, const PropertyContext* context) {
  if (context == nullptr || context->item == nullptr) return;
  Item& item = *context->item;
  item.socketed = true;
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return;
  const std::int64_t cells = std::int64_t{base->invwidth} * base->invheight;
  if (cells <= 0) return;
  std::int64_t u = std::min<std::int64_t>(cells, 6);
  const auto type = items.item_types.find(base->type);
  if (context->base_stats != nullptr && type != items.item_types.end()) {
    u = std::min<std::int64_t>(u, std::min(type_socket_limit(type->second, item.item_level),
                                           context->base_stats->gemsockets));
  }
  item.sockets = static_cast<std::int32_t>(std::min<std::int64_t>(u, std::max(1, param)));
}

}  // namespace

std::int32_t roll_classic_value(const ItemMod& entry, rules::Rng& rng) {
  if (entry.min == entry.max) return entry.min;
  const std::int32_t lo = std::min(entry.min, entry.max);
  const std::int32_t span = internal::wrap_sub(std::max(entry.min, entry.max), lo);
  return wrap_add(lo, static_cast<std::int32_t>(rng.below(span)));
}

void add_classic_value(std::vector<StatEntry>& stats, std::int32_t stat, bool raise_defence,
                       const ItemMod& entry, rules::Rng& rng, const PropertyContext* context) {
  const std::int32_t v = roll_classic_value(entry, rng);
  if ((stat == 16 || stat == 31) && context != nullptr && context->item != nullptr &&
      (raise_defence || context->superior) && context->kind == 1 &&
      context->base_stats != nullptr && context->base_stats->maxac != 0) {
    Item& item = *context->item;
    item.defence = wrap_add(std::max(item.defence, context->base_stats->maxac), 1);
  }
  if (v == 0) return;
  stats.push_back({stat, 0, v});
  if (stat == 58) stats.push_back({kStatPoisonMark, 0, 1});
}

void apply_classic_property(const ItemTables& items, const ItemMod& entry,
                            std::vector<StatEntry>& stats, rules::Rng& rng,
                            const PropertyContext* context) {
  const ClassicProperty* p = find_classic(to_lower_copy(entry.code));
  if (p == nullptr || p->function == 0) return;
  const std::int32_t param = property_parameter(items, entry.param);
  const bool valid_skill =
      param >= 0 && static_cast<std::size_t>(param) < items.skill_levels.size();
  const std::int32_t stat = p->stat;
  switch (p->function) {
    case 2:
      add_classic_value(stats, stat, true, entry, rng, context);
      break;
    case 3:
      push_nonzero(stats, stat, 0, param);
      break;
    case 4:
      classic_sockets(items, param, context);
      break;
    case 5:
      if (context != nullptr && context->item != nullptr) {
        context->item->durability = 0;
        context->item->max_durability = 0;
      }
      break;
    case 6:
    case 7:
      for (const std::int32_t s : {39, 41, 43, 45})
        add_classic_value(stats, p->function == 6 ? s : s + 1, false, entry, rng, context);
      break;
    case 8:
    case 9:
      classic_damage(stats, p->function == 9, entry, rng, context);
      break;
    case 10:
      push_nonzero(stats, 17, 0, roll_classic_value(entry, rng));
      push_nonzero(stats, 18, 0, roll_classic_value(entry, rng));
      break;
    case 11:
      if (valid_skill) classic_charged(items, stats, param, entry, rng, context);
      break;
    case 12: {
      const std::uint32_t v = (static_cast<std::uint32_t>(entry.max) * 1024 +
                               static_cast<std::uint32_t>(entry.min) + 262400) *
                                  4 +
                              static_cast<std::uint32_t>(param);
      push_nonzero(stats, stat, 0, static_cast<std::int32_t>(v));
      break;
    }
    case 13:
      classic_fixed_damage(stats, stat, entry, context);
      break;
    case 14:
      push_nonzero(stats, stat, 0, entry.min);
      push_nonzero(stats, stat + 1, 0, entry.max);
      push_nonzero(stats, stat + 2, 0, param);
      if (stat == kStatPoisonMin) stats.push_back({kStatPoisonMark, 0, 1});
      break;
    case 15: {
      const std::int32_t v = roll_classic_value(entry, rng);
      if (valid_skill && v != 0) stats.push_back({stat, param, v});
      break;
    }
    case 16:
      push_nonzero(stats, stat, 1, roll_classic_value(entry, rng));
      break;
    case 17: {
      const std::int32_t klass = stat >= 83 && stat <= 87 ? stat - 83 : (stat == 179 ? 5 : 6);
      push_nonzero(stats, 83, klass, roll_classic_value(entry, rng));
      break;
    }
    default:
      add_classic_value(stats, stat, false, entry, rng, context);
      break;
  }
}

}  // namespace krv::game
