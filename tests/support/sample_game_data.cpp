// Sample installation files of one subsystem.
#include "support/sample_install.hpp"

namespace krv::test {

void add_sample_game_data(SampleFiles& files) { (void)files; }

}  // namespace krv::test
