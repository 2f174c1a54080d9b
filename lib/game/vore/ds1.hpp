// DS1 preset maps: the layered tile rectangles, objects, groups and paths of one map piece.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krv::game {

inline constexpr std::string_view kDs1ReadPastEnd = "DS1: read past end";
inline constexpr std::string_view kDs1SkipPastEnd = "DS1: skip past end";
inline constexpr std::string_view kDs1BogusVersion = "DS1: bogus version";
inline constexpr std::string_view kDs1BadWidth = "DS1: bad width";
inline constexpr std::string_view kDs1BadHeight = "DS1: bad height";
inline constexpr std::string_view kDs1BogusFileCount = "DS1: bogus file count";
inline constexpr std::string_view kDs1BadWalls = "DS1: bad walls";
inline constexpr std::string_view kDs1BadFloors = "DS1: bad floors";
inline constexpr std::string_view kDs1OldLayers = "DS1: v<4 layer schema not supported";
inline constexpr std::string_view kDs1BogusObjectCount = "DS1: bogus object count";
inline constexpr std::string_view kDs1BogusGroupCount = "DS1: bogus group count";
inline constexpr std::string_view kDs1BogusPathCount = "DS1: bogus path count";
inline constexpr std::string_view kDs1BogusPathLength = "DS1: bogus path length";

// One layer word split into its bit fields; wall cells also carry their orientation word.
struct Ds1Cell {
  std::uint8_t bits0_7 = 0;
  std::uint8_t bits8_13 = 0;
  std::uint8_t bits14_19 = 0;
  std::uint8_t bits20_25 = 0;
  std::uint8_t bits26_30 = 0;
  std::uint8_t bit31 = 0;
  std::uint8_t orientation = 0;
  std::uint32_t orientation_high = 0;

  friend bool operator==(const Ds1Cell&, const Ds1Cell&) = default;
};

// Cells row by row: tile (x, y) is at y * width + x.
using Ds1Layer = std::vector<Ds1Cell>;

struct Ds1PathPoint {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t action = 0;

  friend bool operator==(const Ds1PathPoint&, const Ds1PathPoint&) = default;
};

struct Ds1Object {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t flags = 0;
  std::vector<Ds1PathPoint> path;
};

struct Ds1Group {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t extra = 0;

  friend bool operator==(const Ds1Group&, const Ds1Group&) = default;
};

struct Ds1 {
  std::int32_t version = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t act = 0;
  std::vector<std::string> files;
  std::vector<Ds1Layer> walls;
  std::vector<Ds1Layer> floors;
  std::vector<Ds1Layer> shadows;
  std::vector<Ds1Object> objects;
  std::int32_t tag_type = 0;
  std::vector<Ds1Group> groups;

  Ds1() = default;
  // Parses a whole file; throws krv::Error with one of the "DS1: " texts above.
  explicit Ds1(std::span<const std::uint8_t> bytes);

  // An empty version-18 map of act 1 with the given layer counts, every cell zero.
  static Ds1 blank(int width, int height, int walls, int floors);
};

// Splits one layer word into out (orientation fields untouched); returns bits26_30.
std::uint8_t unpack_ds1_cell(std::uint32_t word, Ds1Cell& out);
// The layer word of a cell's bit fields (orientation fields left out).
std::uint32_t pack_ds1_cell(const Ds1Cell& cell);
// A wall cell's orientation word: the extra bits above the orientation byte.
constexpr std::uint32_t pack_ds1_orientation(const Ds1Cell& c) {
  return std::uint32_t{c.orientation} | c.orientation_high << 8;
}

}  // namespace krv::game
