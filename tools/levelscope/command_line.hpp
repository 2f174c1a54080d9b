// levelscope's command line: seed texts, the level argument, the mode word and the run itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace krv::game {

inline constexpr std::string_view kUsage = "usage: levelscope <mpq dir> <map seed> [level]\n";
inline constexpr std::string_view kInvalidStoul = "invalid stoul argument";
inline constexpr std::string_view kStoulOutOfRange = "stoul argument out of range";

enum class Mode {
  kCollision,
  kCampTiles,
  kCamp,
  kCrc,
  kLayout,
  kStore,
  kHireList,
  kHire,
  kNpcs,
  kGame,
  kDrops,
  kObjGroups,
  kMonsters,
  kLevelDump,
};

// The mode of the last argument: the first word of the table that matches whole and
// case-sensitively and whose minimum argument count (program name included) argc meets.
Mode select_mode(int argc, std::string_view last);
std::string_view mode_word(Mode mode);

// One number as the standard stoul with base 0 reads it, in 32 bits: leading blanks, a sign,
// "0x" hexadecimal or a leading "0" octal, up to the first other character; throws krv::Error
// "invalid stoul argument" without digits and "stoul argument out of range" beyond 32 bits.
std::uint32_t parse_seed(std::string_view text);

struct SeedRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};
// Two numbers joined by the first "-", or one number for both ends.
SeedRange parse_seed_range(std::string_view text);

// As atoi: leading blanks, a sign and decimal digits; 0 without digits; saturates at int32.
std::int32_t parse_level(std::string_view text);

// The whole program: 0 done, 1 data not loaded or an error, 2 usage or a backwards range.
// A seed range runs on as many workers as the machine has threads.
int levelscope_main(int argc, const char* const* argv);
// The same with a range on `workers` threads (0 reads as 1); the output is the same for any count.
int levelscope_run(int argc, const char* const* argv, unsigned workers);

}  // namespace krv::game
