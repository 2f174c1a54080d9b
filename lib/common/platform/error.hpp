// The one exception type of the project; messages start with a fixed prefix.
#pragma once

#include <stdexcept>
#include <string>

namespace krv {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace krv
