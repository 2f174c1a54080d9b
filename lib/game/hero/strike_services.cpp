// Services of the hero's skills that the strikes call: reach, charges, timed skills, wear,
// ammunition and missiles. The skill and missile rules fill them in; until then they keep the
// fight as it is.
#include "game/fight/fight.hpp"

namespace krv::game {

}  // namespace krv::game
