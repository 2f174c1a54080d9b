// The sub-tile distances now live with the game data, below every subsystem
// that measures.
#pragma once

#include "game/data/distances.hpp"
