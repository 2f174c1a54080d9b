#include "game/monsters/slot_damage.hpp"

#include <algorithm>
#include <array>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

namespace {

using internal::add32;
using internal::mul32;
using internal::narrow;

constexpr std::uint8_t kDamageBit = 0x40;
constexpr std::uint8_t kRatingBit = 0x20;
constexpr std::int32_t kChargeColour = 3;
constexpr std::int32_t kHolyShieldSkill = 117;
constexpr std::int32_t kMaxCharges = 3;

constexpr std::int32_t element_colour(std::int32_t element) {
  constexpr std::array<std::int32_t, 5> kColours = {1, 9, 3, 2, 3};
  return element >= 0 && element <= 4 ? kColours[static_cast<std::size_t>(element)] : 0;
}

// level < 1 gives 0, else (level - 1) * y + x.
std::int32_t linear(std::int32_t x, std::int32_t y, std::int32_t level) {
  return level < 1 ? 0 : add32(mul32(level - 1, y), x);
}

// v + v * p / 100 with the product in 64 bits.
std::int32_t plus_percent(std::int32_t v, std::int64_t p) {
  return narrow(v + std::int64_t{v} * p / 100);
}

bool line_set(const SlotLine& line) { return line.min != 0 || line.max != 0; }

class SlotBuilder {
 public:
  SlotBuilder(const game::Skills& skills, const Skill& skill, const CalcEnv& env,
              std::int32_t level, const Fighter& fighter, std::uint8_t colour3,
              std::uint8_t colour1, const SkillSlotInputs& in)
      : skills_(skills),
        skill_(skill),
        env_(env),
        level_(level),
        f_(fighter),
        colour3_(colour3),
        colour1_(colour1),
        in_(in),
        sd_(skill.src_dam_raw),
        ec_(element_colour(skill.e_type)),
        cs_(charge_sum()) {}

  void lines(SkillSlotDamage& out);
  void rating(SkillSlotDamage& out, std::int32_t mastery_rating_percent) const;

 private:
  std::int32_t form(const CalcProgram& program) const {
    return eval_calc(skills_, program, env_, skill_.id, level_, 0);
  }
  std::int32_t stat(std::int32_t id) const { return env_.stat_value ? env_.stat_value(id) : 0; }
  std::int32_t physical(std::int32_t which) const {
    return skills_.physical_damage(skill_, env_, level_, which, 0);
  }
  std::int32_t element(std::int32_t which) const {
    return skills_.element_damage(skill_, env_, level_, which, 0, true);
  }
  std::int32_t length() const { return skills_.element_length(skill_, env_, level_, 0); }
  // The element length for a poison skill, else 1.
  std::int32_t element_factor() const { return skill_.e_type == 3 ? length() : 1; }
  std::int32_t flag_colour(std::int32_t colour) const {
    if (colour1_ & kDamageBit) return 1;
    if (colour3_ & kDamageBit) return kChargeColour;
    return colour;
  }
  std::int32_t strength_dexterity(std::int32_t str_bonus, std::int32_t dex_bonus) const {
    std::int64_t p = 0;
    if (str_bonus != 0) p += std::int64_t{str_bonus} * in_.strength / 100;
    if (dex_bonus != 0) p += std::int64_t{dex_bonus} * in_.dexterity / 100;
    return narrow(p);
  }

  std::int32_t charge_sum() const;
  void push(const SlotLine& p) {
    if (!line_set(p)) return;
    if (line_set(line1_)) {
      line2_ = line1_;
      second_ = true;
    }
    line1_ = p;
  }

  void melee(const Fighter& x, std::int32_t a, std::int32_t b, SlotLine& line) const;
  void fighter_elements(const Fighter& x, SlotLine& line) const;
  // The melee line takes neither the weapon slot nor a percent; it shares the throw line's shape
  // so that both serve as the line of each hand.
  SlotLine melee_line(const Fighter& x, const WeaponSlot&, std::int32_t, SlotLine line) const;
  DamagePair throw_damage(const Fighter& x, const WeaponSlot& slot, std::int32_t a) const;
  SlotLine throw_line(const Fighter& x, const WeaponSlot& slot, std::int32_t a,
                      SlotLine line) const;
  void charge_elements(SlotLine& line) const;
  void skill_element(SlotLine& line) const;
  void stat_elements(std::int32_t& min, std::int32_t& max) const;
  void src_dam_melee();
  void skill_physical_and_element(std::int32_t k);
  using LineKind = SlotLine (SlotBuilder::*)(const Fighter&, const WeaponSlot&, std::int32_t,
                                             SlotLine) const;
  void two_hands(LineKind kind, std::int32_t a, bool with_element);
  void kick(std::int32_t p, bool with_charges);

  const game::Skills& skills_;
  const Skill& skill_;
  const CalcEnv& env_;
  std::int32_t level_;
  const Fighter& f_;
  std::uint8_t colour3_;
  std::uint8_t colour1_;
  const SkillSlotInputs& in_;
  std::int32_t sd_;
  std::int32_t ec_;
  std::int32_t cs_;
  SlotLine line1_;
  SlotLine line2_;
  bool second_ = false;
};

std::int32_t SlotBuilder::charge_sum() const {
  std::int32_t sum = 0;
  for (const SlotCharge& c : in_.charges) {
    const Skill* row = skills_.get(c.skill);
    if (!row || row->prgdam != 1 || c.count <= 0) continue;
    sum = add32(sum, mul32(c.count, linear(row->param[0], row->param[1], c.level)));
  }
  return sum;
}

// Melee damage of fighter x with percent a and flat b.
void SlotBuilder::melee(const Fighter& x, std::int32_t a, std::int32_t b, SlotLine& line) const {
  const bool bare = &x == &f_ && !in_.has_weapon;
  if (skill_.finishing && cs_ != 0) {
    line.colour = kChargeColour;
    a = add32(a, cs_);
  }
  const std::int64_t p =
      std::max<std::int64_t>(std::int64_t{bare ? in_.strength : 0} + x.damage_percent + a, -90);
  const std::int64_t low = std::max<std::int64_t>(std::int64_t{x.base_min_damage} + bare, 1);
  const std::int64_t high = std::max<std::int64_t>(std::int64_t{x.base_max_damage} + 2 * bare, 2);
  const std::int64_t flat = std::int64_t{b} + x.weapon_flat_damage;
  line.min = narrow(flat + internal::mul_sat(low, p + x.other_min_percent + 100) / 100);
  line.max = narrow(flat + internal::mul_sat(high, p + x.other_max_percent + 100) / 100);
}

// The fighter's element pairs (fire, lightning, cold, magic, poison) into the line.
void SlotBuilder::fighter_elements(const Fighter& x, SlotLine& line) const {
  for (const std::int32_t e : {0, 1, 2, 4, 3}) {
    const DamagePair pair = x.element_damage[static_cast<std::size_t>(e)];
    line.min = add32(line.min, std::min(pair.min, pair.max));
    line.max = add32(line.max, pair.max);
    if (pair.min != 0 || pair.max != 0) line.colour = element_colour(e);
  }
  if (line.max > 0) {
    line.min = std::max(line.min, 1);
    line.max = std::max(line.max, add32(line.min, 1));
  }
  if (skill_.finishing) charge_elements(line);
}

// The skill's melee line of fighter x, from the line's colour.
SlotLine SlotBuilder::melee_line(const Fighter& x, const WeaponSlot&, std::int32_t,
                                 SlotLine line) const {
  melee(x, form(skill_.ddam_calc1), form(skill_.ddam_calc2), line);
  fighter_elements(x, line);
  line.colour = flag_colour(line.colour);
  return line;
}

DamagePair SlotBuilder::throw_damage(const Fighter& x, const WeaponSlot& slot,
                                     std::int32_t a) const {
  const std::int64_t p = std::max<std::int64_t>(
      std::int64_t{strength_dexterity(slot.strength_bonus, slot.dexterity_bonus)} + stat(25), -90);
  std::int32_t min = narrow(x.throw_min_damage +
                            std::int64_t{x.throw_min_damage} * (x.other_min_percent + p) / 100);
  std::int32_t max = narrow(x.throw_max_damage +
                            std::int64_t{x.throw_max_damage} * (p + x.other_max_percent) / 100);
  const std::int32_t q = add32(a, slot.mastery_damage_percent);
  min = add32(min, mul_div(min, q, 100));
  max = add32(max, mul_div(max, q, 100));
  return {min, max};
}

SlotLine SlotBuilder::throw_line(const Fighter& x, const WeaponSlot& slot, std::int32_t a,
                                 SlotLine line) const {
  if (!slot.present || slot.throwing_potion) {
    line.min = line.max = 0;
    return line;
  }
  const DamagePair t = throw_damage(x, slot, a);
  SlotLine fresh;
  fresh.colour = line.colour;
  fighter_elements(x, fresh);
  line.min = add32(t.min, fresh.min);
  line.max = add32(std::max(t.max, t.min), std::max(fresh.max, fresh.min));
  line.colour = flag_colour(fresh.colour);
  return line;
}

void SlotBuilder::charge_elements(SlotLine& line) const {
  for (const SlotCharge& c : in_.charges) {
    const Skill* row = skills_.get(c.skill);
    if (!row || c.count <= 0 || c.level <= 0) continue;
    if (!row->has_desc) {
      line.min =
          add32(line.min, skills_.element_damage(*row, env_, c.level, kDamageMin, 0, true) >> 8);
      line.max =
          add32(line.max, skills_.element_damage(*row, env_, c.level, kDamageMax, 0, true) >> 8);
      continue;
    }
    const auto k = static_cast<std::size_t>(std::min(c.count, kMaxCharges) - 1);
    line.min = add32(line.min, eval_calc(skills_, row->p_dm_min[k], env_, row->id, c.level, 0));
    line.max = add32(line.max, eval_calc(skills_, row->p_dm_max[k], env_, row->id, c.level, 0));
    const std::int32_t code = row->p_dm_elem[k];
    if (code >= 0 && code <= 4) line.colour = element_colour(code);
  }
}

void SlotBuilder::skill_element(SlotLine& line) const {
  const std::int64_t k = element_factor();
  line.min = add32(line.min, narrow(k * element(kDamageMin) >> 8));
  line.max = add32(line.max, narrow(k * element(kDamageMax) >> 8));
  if (skill_.e_type >= 0 && skill_.e_type <= 4) line.colour = ec_;
}

void SlotBuilder::stat_elements(std::int32_t& min, std::int32_t& max) const {
  static constexpr std::array<std::array<std::int32_t, 2>, 5> kStats = {
      {{48, 49}, {50, 51}, {54, 55}, {0, 0}, {52, 53}}};
  const std::int32_t type = skill_.e_type;
  if (type == 3) {
    std::int32_t n = stat(101);
    if (!env_.stat_value || n < 1) n = stat(59) / std::max(stat(326), 1);
    min = add32(min, narrow(std::int64_t{n} * stat(57) >> 8));
    max = add32(max, narrow(std::int64_t{n} * stat(58) >> 8));
  } else if (type >= 0 && type <= 4) {
    const auto& ids = kStats[static_cast<std::size_t>(type)];
    min = add32(min, stat(ids[0]));
    max = add32(max, stat(ids[1]));
  }
}

// The weapon damage scaled by "SrcDam" / 128 added to line 1.
void SlotBuilder::src_dam_melee() {
  if (sd_ == 0) return;
  const std::int32_t m = line1_.min;
  const std::int32_t x = line1_.max;
  melee(f_, 0, 0, line1_);
  fighter_elements(f_, line1_);
  line1_.min = narrow(m + std::int64_t{sd_} * line1_.min / 128);
  line1_.max = narrow(x + std::int64_t{line1_.max} * sd_ / 128);
  line1_.colour = flag_colour(line1_.colour);
}

void SlotBuilder::skill_physical_and_element(std::int32_t k) {
  line1_.min = add32(line1_.min, physical(kDamageMin) >> 8);
  line1_.max = add32(line1_.max, physical(kDamageMax) >> 8);
  line1_.min = add32(line1_.min, narrow(std::int64_t{k} * element(kDamageMin) >> 8));
  line1_.max = add32(line1_.max, narrow(std::int64_t{k} * element(kDamageMax) >> 8));
}

void SlotBuilder::two_hands(LineKind kind, std::int32_t a, bool with_element) {
  line1_ = {};
  if (with_element) skill_element(line1_);
  const SlotLine kept = line1_;
  SlotLine first{0, 0, kept.colour};
  SlotLine second{0, 0, kept.colour};
  if (in_.dual_wield_class && in_.both_hands_filled) {
    if (in_.second_weapon_fighter) {
      second = (this->*kind)(*in_.second_weapon_fighter, in_.second_weapon, a, second);
    }
    if (in_.first_weapon_fighter) {
      first = (this->*kind)(*in_.first_weapon_fighter, in_.first_weapon, a, first);
    }
  } else {
    first = (this->*kind)(f_, in_.main_weapon, a, first);
  }
  for (SlotLine* line : {&first, &second}) {
    if (line->min == 0 || line->max == 0) continue;
    line->min = narrow(kept.min + std::int64_t{line->min} * sd_ / 128);
    line->max = narrow(kept.max + std::int64_t{line->max} * sd_ / 128);
  }
  line1_ = second;
  push(first);
}

// Kick damage with percent p; with_charges adds the charge elements.
void SlotBuilder::kick(std::int32_t p, bool with_charges) {
  const std::int32_t pmin = physical(kDamageMin) >> 8;
  const std::int32_t pmax = physical(kDamageMax) >> 8;
  const std::int32_t kp = add32(f_.kick_damage_percent, p);
  line1_.min = add32(add32(mul_div(f_.kick_min_damage, kp, 100), mul_div(pmin, p, 100)),
                     add32(f_.kick_min_damage, pmin));
  line1_.max = add32(add32(mul_div(f_.kick_max_damage, kp, 100), mul_div(pmax, p, 100)),
                     add32(f_.kick_max_damage, pmax));
  line1_.colour = p != 0 ? kChargeColour : 0;
  if (with_charges) charge_elements(line1_);
}

void SlotBuilder::lines(SkillSlotDamage& out) {
  const bool dual = in_.dual_wield_class;
  bool filled = true;
  const auto melee_as_7 = [&] {
    melee(f_, form(skill_.ddam_calc1), form(skill_.ddam_calc2), line1_);
    fighter_elements(f_, line1_);
    line1_.colour = flag_colour(line1_.colour);
    if (sd_ != 128) {
      line1_.min = mul_div(line1_.min, sd_, 128);
      line1_.max = mul_div(line1_.max, sd_, 128);
    }
    skill_physical_and_element(1);
  };
  const auto scale_by_src_dam = [&](SlotLine& line) {
    line.min = mul_div(line.min, sd_, 128);
    line.max = mul_div(line.max, sd_, 128);
  };
  switch (skill_.descdam) {
    case 1:
    case 20:
      if (dual) {
        two_hands(&SlotBuilder::melee_line, 0, skill_.descdam == 1);
      } else {
        melee_as_7();
      }
      break;
    case 19:
      if (dual) {
        two_hands(&SlotBuilder::melee_line, 0, true);
      } else {
        line1_ = melee_line(f_, in_.main_weapon, 0, line1_);
      }
      break;
    case 2: {
      const std::int32_t v = add32(in_.extra_flat_damage,
                                   shift_left_wrapped(skill_.min_dam, add32(skill_.hit_shift, -8)));
      line1_.min = line1_.max = v;
      break;
    }
    case 3:
      line1_ = throw_line(f_, in_.main_weapon, 0, line1_);
      line1_.min = narrow(std::int64_t{sd_} * line1_.min / 128);
      line1_.max = narrow(std::int64_t{sd_} * line1_.max / 128);
      skill_element(line1_);
      break;
    case 4:
      if (dual && in_.second_weapon_fighter) {
        line1_ = throw_line(*in_.second_weapon_fighter, in_.second_weapon, 0, line1_);
      } else {
        filled = false;
      }
      break;
    case 5:
    case 24:
      line1_.colour = ec_;
      src_dam_melee();
      skill_physical_and_element(element_factor());
      break;
    case 6: {
      src_dam_melee();
      const SlotLine kept = line1_;
      line1_.min = add32(element(kDamageMin) >> 8, physical(kDamageMin) >> 8);
      line1_.max = add32(element(kDamageMax) >> 8, physical(kDamageMax) >> 8);
      stat_elements(line1_.min, line1_.max);
      line1_.colour = ec_;
      push(kept);
      break;
    }
    case 7:
    case 18:
      melee_as_7();
      break;
    case 8: {
      std::int32_t c = form(skill_.ddam_calc1);
      std::int32_t d = form(skill_.ddam_calc2);
      if (c == 0) c = 1;
      if (d == 0) d = 1;
      const auto end = [&](std::int32_t which) {
        return narrow(internal::mul_sat(std::int64_t{c} * element(which), 25) / d >> 8);
      };
      line1_.min = end(kDamageMin);
      line1_.max = end(kDamageMax);
      line1_.colour = ec_;
      break;
    }
    case 9: {
      const auto end = [&](std::int32_t which, std::int32_t base) {
        const std::int32_t shifted = shift_left_wrapped(base, skill_.hit_shift);
        return narrow((std::int64_t{element(which)} + shifted) * 75 >> 8);
      };
      line1_.min = end(kDamageMin, skill_.min_dam);
      line1_.max = end(kDamageMax, skill_.max_dam);
      line1_.colour = ec_;
      src_dam_melee();
      break;
    }
    case 10: {
      if (!in_.has_shield) {
        filled = false;
        break;
      }
      std::int32_t s1 = in_.shield_min_damage;
      std::int32_t s2 = in_.shield_max_damage;
      const Skill* holy = skills_.get(kHolyShieldSkill);
      if (in_.holy_shield_level > 0 && holy) {
        s1 = add32(s1,
                   skills_.physical_damage(*holy, env_, in_.holy_shield_level, kDamageMin, 0) >> 8);
        s2 = add32(s2,
                   skills_.physical_damage(*holy, env_, in_.holy_shield_level, kDamageMax, 0) >> 8);
      }
      const std::int64_t p = std::max<std::int64_t>(
          std::int64_t{linear(skill_.param[2], skill_.param[3], level_)} +
              strength_dexterity(in_.shield_strength_bonus, in_.shield_dexterity_bonus) + stat(25),
          -90);
      line1_.min = plus_percent(s1, p + f_.other_min_percent);
      line1_.max = plus_percent(s2, p + f_.other_max_percent);
      line1_.colour = flag_colour(0);
      break;
    }
    case 11: {
      line1_.colour = ec_;
      src_dam_melee();
      const std::int32_t w1 = std::max(f_.base_min_damage, 1);
      const std::int32_t w2 = std::max({f_.base_max_damage, 2, w1});
      static constexpr std::array<std::int32_t, 3> kMasteries = {329, 331, 330};
      for (std::size_t n = 0; n < kMasteries.size(); ++n) {
        std::int32_t t = form(skill_.calc[n]);
        const std::int32_t mastery = stat(kMasteries[n]);
        if (t != 0 && mastery != 0) t = add32(t, mul_div(t, mastery, 100));
        line1_.min = add32(line1_.min, mul_div(w1, t, 100));
        line1_.max = add32(line1_.max, mul_div(w2, t, 100));
      }
      if (line1_.colour == 0) line1_.colour = kChargeColour;
      break;
    }
    case 12: {
      skill_element(line1_);
      const std::int32_t p = in_.aura_percent_on ? in_.aura_percent : std::max(stat(25), -90);
      line1_.min = plus_percent(line1_.min, p);
      line1_.max = plus_percent(line1_.max, p);
      break;
    }
    case 13:
      two_hands(&SlotBuilder::throw_line, form(skill_.calc[0]), true);
      break;
    case 14:
      melee(f_, 0, 0, line1_);
      line1_.min = plus_percent(line1_.min, skill_.param[4]);
      line1_.max = plus_percent(line1_.max, skill_.param[4]);
      fighter_elements(f_, line1_);
      line1_.colour = flag_colour(line1_.colour);
      break;
    case 15:
      kick(add32(linear(skill_.param[0], skill_.param[1], level_), cs_), true);
      break;
    case 16: {
      kick(cs_, false);
      const std::int32_t p = form(skill_.calc[0]);
      line1_.min = add32(line1_.min, mul_div(line1_.min, p, 100));
      line1_.max = add32(line1_.max, mul_div(line1_.max, p, 100));
      line1_.colour = ec_;
      fighter_elements(in_.kick_fighter ? *in_.kick_fighter : f_, line1_);
      line1_.colour = flag_colour(line1_.colour);
      break;
    }
    case 17:
    case 23: {
      const bool own = skill_.descdam == 17;
      melee(f_, own ? form(skill_.ddam_calc1) : 0, own ? form(skill_.ddam_calc2) : 0, line1_);
      fighter_elements(f_, line1_);
      line1_.colour = flag_colour(line1_.colour);
      const SlotLine kept = line1_;
      line1_ = {};
      skill_element(line1_);
      push(kept);
      break;
    }
    case 21: {
      if (!in_.main_weapon.present) {
        filled = false;
        break;
      }
      DamagePair t = throw_damage(f_, in_.main_weapon, 0);
      stat_elements(t.min, t.max);
      line1_.min = mul_div(t.min, sd_, 128);
      line1_.max = mul_div(std::max(t.max, t.min), sd_, 128);
      skill_element(line1_);
      break;
    }
    case 22: {
      line1_ = throw_line(f_, in_.main_weapon, 0, line1_);
      scale_by_src_dam(line1_);
      const SlotLine kept = line1_;
      line1_ = {};
      skill_element(line1_);
      push(kept);
      break;
    }
    default:
      filled = false;
      break;
  }
  out.filled = filled;
  out.line1 = line1_;
  out.second_line = second_;
  out.line2 = line2_;
}

void SlotBuilder::rating(SkillSlotDamage& out, std::int32_t m) const {
  const std::int32_t extra = skill_.finishing && skill_.descatt != 3 ? in_.charge_rating_bonus : 0;
  const std::int32_t r = add32(skills_.attack_rating(skill_, env_, level_, 0), extra);
  const auto rating_of = [&](std::int32_t base, std::int64_t percent) {
    return narrow(base + internal::mul_sat(percent, base) / 100);
  };
  const auto of = [&](const Fighter& x, const WeaponSlot& slot) {
    return slot.throwing_potion ? 0 : rating_of(x.rating_base, std::int64_t{x.rating_percent} + r);
  };
  const bool both = in_.dual_wield_class && in_.both_hands_filled;
  switch (skill_.descatt) {
    case 1:
      out.attack_rating1 = of(f_, in_.main_weapon);
      break;
    case 2:
      if (both) {
        if (in_.second_weapon_fighter) {
          out.attack_rating2 = of(*in_.second_weapon_fighter, in_.second_weapon);
        }
        if (in_.first_weapon_fighter) {
          out.attack_rating1 = of(*in_.first_weapon_fighter, in_.first_weapon);
        }
      } else {
        out.attack_rating1 = of(f_, in_.main_weapon);
      }
      break;
    case 3:
      out.attack_rating1 =
          in_.main_weapon.throwing_potion
              ? 0
              : rating_of(f_.rating_base, std::int64_t{in_.main_weapon.mastery_rating_percent} - m +
                                              f_.rating_percent + r);
      break;
    case 4:
      if (both && in_.second_weapon_fighter) {
        out.attack_rating1 = of(*in_.second_weapon_fighter, in_.second_weapon);
      }
      break;
    case 5:
      out.attack_rating1 = rating_of(f_.rating_base_plain, std::int64_t{f_.rating_percent} - m + r);
      break;
    default:
      return;
  }
  std::int32_t colour = extra != 0 ? kChargeColour : 0;
  if (colour1_ & kRatingBit) {
    colour = 1;
  } else if (colour3_ & kRatingBit) {
    colour = kChargeColour;
  }
  out.rating1_colour = colour;
  if (out.attack_rating2 != 0) out.rating2_colour = colour;
}

}  // namespace

SkillSlotDamage skill_slot_damage(const game::Skills& skills, const Skill& skill,
                                  const CalcEnv& env, std::int32_t level, const Fighter& fighter,
                                  std::int32_t mastery_rating_percent, std::uint8_t colour3_flags,
                                  std::uint8_t colour1_flags, std::int32_t use_check,
                                  const SkillSlotInputs& inputs) {
  SkillSlotDamage out;
  out.skill_id = skill.id;
  if (use_check != 0 && use_check != 1 && use_check != 6 && use_check != 8) return out;
  SlotBuilder builder(skills, skill, env, level, fighter, colour3_flags, colour1_flags, inputs);
  builder.lines(out);
  builder.rating(out, mastery_rating_percent);
  return out;
}

}  // namespace krv::rules
