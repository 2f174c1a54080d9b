// Writes the sample installation into the folder named on the command line.
#include <cstdio>
#include <exception>

#include "support/sample_install.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <dir>\n");
    return 2;
  }
  try {
    krv::test::write_sample_install(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
