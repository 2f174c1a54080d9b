// The sample's skill tables: calc codes of our own, a few skills with formulas, descriptions and
// the missiles they launch.
#pragma once

#include <string>
#include <vector>

namespace krv::test {

// The 72 skill calc codes of the sample's skillcalc table; code n is at position n.
const std::vector<std::string>& sample_skill_calc_codes();

}  // namespace krv::test
