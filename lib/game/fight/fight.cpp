// The fight record; its operations live beside the subsystems that specify them.
#include "game/fight/fight.hpp"
