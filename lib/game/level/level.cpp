#include "game/level/level.hpp"
