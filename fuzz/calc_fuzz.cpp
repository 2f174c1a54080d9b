// Compiles a fuzzed formula with fuzzed names, then evaluates it as every formula column of a
// skill, beside a sub-formula that names itself, with every hook of the environment set.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/data/skill_values.hpp"
#include "support/sample_skills.hpp"

using namespace krv::rules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the formula; each further line is a name, dealt to the name maps in turn.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  CalcNames names;
  names.skill_calc_codes = krv::test::sample_skill_calc_codes();
  names.skill_index = {{"Self", 0}, {"Other", 1}};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string name(lines[i]);
    const auto id = static_cast<std::int32_t>(i) - 3;
    switch (i % 4) {
      case 0:
        names.skill_index.emplace(name, id);
        break;
      case 1:
        names.stat_index.emplace(name, id);
        break;
      case 2:
        add_missile_name(names, name, id);
        break;
      default:
        names.missile_calc_codes.push_back(name);
        break;
    }
  }

  std::string error;
  const CalcProgram program = compile_calc(lines[0], names, &error);

  krv::game::Skills skills;
  skills.calc_names = names;
  skills.rows.resize(3);
  Skill& self = skills.rows[0];
  self.id = 0;
  self.e_type = static_cast<std::int32_t>(size % 6) - 1;
  self.hit_shift = static_cast<std::int32_t>(size);
  self.manashift = static_cast<std::int32_t>(size * 7);
  self.mana = static_cast<std::int32_t>(size) * 1000003;
  self.lvlmana = INT_MAX;
  self.param = {INT_MIN, -1, INT_MAX, 3, 0, 7, -7, 1 << 20};
  self.srvstfunc = size % 2 == 0 ? 32 : 27;
  self.passivestat = {342, 343, 344, -1, -1};
  for (CalcProgram* column :
       {&self.calc[0], &self.calc[2], &self.to_hit_calc, &self.dmg_sym_per_calc,
        &self.e_dmg_sym_per_calc, &self.e_len_sym_per_calc, &self.passivecalc[0], &self.petmax}) {
    *column = program;
  }
  self.calc[1] = compile_calc("clc2+clc2+clc1", names, nullptr);
  Skill& other = skills.rows[1];
  other.id = 1;
  other.calc[0] = compile_calc("sklvl('Self'.clc2.clc1)+skill('Self'.clc1)", names, nullptr);
  other.calc[1] = program;

  Rng rng(static_cast<std::uint32_t>(size), 666);
  CalcEnv env;
  // Hook values wrap like the game's own arithmetic.
  const auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  env.skill_base_level = [&](std::int32_t skill) {
    return wrap(static_cast<std::uint32_t>(skill) * 3u);
  };
  env.skill_level = [](std::int32_t skill) { return skill ^ 0x55; };
  env.stat_value = [&](std::int32_t stat) {
    return wrap(0u - static_cast<std::uint32_t>(stat) * 7u);
  };
  env.unit_level = INT_MIN;
  env.rng = &rng;
  env.desc_missile_value = [&](const Skill& skill, std::int32_t code, std::int32_t level) {
    // The deepest level: a hook that restarted lower would never reach the end.
    return eval_calc(skills, skill.calc[1], env, skill.id, level ^ code, 8);
  };
  env.missile_value = [&](std::int32_t skill, std::int32_t missile, std::int32_t field,
                          std::int32_t level) {
    return wrap(static_cast<std::uint32_t>(skill) + static_cast<std::uint32_t>(missile) -
                static_cast<std::uint32_t>(field) * static_cast<std::uint32_t>(level));
  };

  // Each outermost evaluation may spend the whole budget, so there are only a few.
  for (const std::int32_t level : {INT_MIN, 1, INT_MAX}) {
    (void)eval_calc(skills, program, env, 0, level, 0);
  }
  (void)eval_calc(skills, program, env, 1, 9, 0);
  (void)skill_damage(skills, self, env, 12);
  (void)skills.special_value(self, env, 5);
  (void)self.payable_mana(3, INT64_MIN);
  for (const std::int32_t code : {1, 17, 22, 23, 41, 56}) {
    (void)skills.calc_code(self, env, 4, code, 0);
  }
  (void)eval_calc(skills, other.calc[0], env, 1, 2, 0);
  return 0;
}
