// levelscope: lays out the game's levels for a map seed and prints them.
#include "levelscope/command_line.hpp"

int main(int argc, char** argv) { return krv::game::levelscope_main(argc, argv); }
