// Reader of DS1 preset maps; every count taken from the file is checked before it sizes anything.
#include "game/vore/ds1.hpp"

#include <string>
#include <unordered_map>

#include "common/platform/error.hpp"
#include "game/vore/internal/byte_reader.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kMaxVersion = 40;
constexpr std::uint32_t kMaxSizeWord = 1023;
constexpr std::uint32_t kMaxFiles = 64;
constexpr std::uint32_t kMaxWalls = 4;
constexpr std::uint32_t kMaxFloors = 2;
constexpr std::uint32_t kMaxObjects = 100000;
constexpr std::uint32_t kMaxGroups = 100000;
constexpr std::uint32_t kMaxPaths = 100000;
constexpr std::uint32_t kMaxPathNodes = 10000;

[[noreturn]] void fail(std::string_view text) { throw krv::Error(std::string(text)); }

class Ds1Parser {
 public:
  explicit Ds1Parser(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  std::uint32_t word() {
    const auto v = in_.u32();
    if (!v) fail(kDs1ReadPastEnd);
    return *v;
  }

  // Group fields: a missing word reads as 0 and leaves the cursor at the end.
  std::uint32_t lenient_word() { return in_.u32().value_or(0); }

  void skip(std::uint64_t n) {
    if (!in_.skip(n)) fail(kDs1SkipPastEnd);
  }

  // Fails unless `count` records of `words` words each can still be read.
  void need_words(std::uint64_t count, std::uint64_t words) {
    if (count > in_.remaining() / (4 * words)) fail(kDs1ReadPastEnd);
  }

  std::string name() {
    std::string out;
    for (;;) {
      const auto c = in_.u8();
      if (!c) fail(kDs1ReadPastEnd);
      if (*c == 0) return out;
      out.push_back(static_cast<char>(*c));
    }
  }

  void read_layer(Ds1Layer& layer) {
    for (Ds1Cell& cell : layer) unpack_ds1_cell(word(), cell);
  }

  bool at_end() const { return in_.at_end(); }

 private:
  internal::ByteReader in_;
};

}  // namespace

std::uint8_t unpack_ds1_cell(std::uint32_t word, Ds1Cell& out) {
  out.bits0_7 = static_cast<std::uint8_t>(word & 0xFF);
  out.bits8_13 = static_cast<std::uint8_t>((word >> 8) & 0x3F);
  out.bits14_19 = static_cast<std::uint8_t>((word >> 14) & 0x3F);
  out.bits20_25 = static_cast<std::uint8_t>((word >> 20) & 0x3F);
  out.bits26_30 = static_cast<std::uint8_t>((word >> 26) & 0x1F);
  out.bit31 = static_cast<std::uint8_t>(word >> 31);
  return out.bits26_30;
}

std::uint32_t pack_ds1_cell(const Ds1Cell& c) {
  return std::uint32_t{c.bits0_7} | std::uint32_t{c.bits8_13} << 8 |
         std::uint32_t{c.bits14_19} << 14 | std::uint32_t{c.bits20_25} << 20 |
         std::uint32_t{c.bits26_30} << 26 | std::uint32_t{c.bit31 != 0} << 31;
}

Ds1::Ds1(std::span<const std::uint8_t> bytes) {
  Ds1Parser p(bytes);

  const std::uint32_t v_word = p.word();
  if (v_word > kMaxVersion) fail(kDs1BogusVersion);
  const int v = static_cast<int>(v_word);
  version = v;

  const std::uint32_t w_word = p.word();
  const std::uint32_t h_word = p.word();
  if (w_word > kMaxSizeWord) fail(kDs1BadWidth);
  if (h_word > kMaxSizeWord) fail(kDs1BadHeight);
  width = static_cast<std::int32_t>(w_word + 1);
  height = static_cast<std::int32_t>(h_word + 1);

  // The act word is stored minus one; the addition wraps as the file's own unsigned arithmetic.
  if (v >= 8) act = static_cast<std::int32_t>(p.word() + 1u);
  if (v >= 10) tag_type = static_cast<std::int32_t>(p.word());

  if (v >= 3) {
    const std::uint32_t n = p.word();
    if (n > kMaxFiles) fail(kDs1BogusFileCount);
    files.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) files.push_back(p.name());
  }

  if (v >= 9 && v <= 13) p.skip(8);

  std::uint32_t wall_count = 0;
  std::uint32_t floor_count = 1;
  if (v >= 4) {
    wall_count = p.word();
    if (v >= 16) floor_count = p.word();
  }
  const bool tag_layer = v >= 12 && (tag_type == 1 || tag_type == 2);
  if (wall_count > kMaxWalls) fail(kDs1BadWalls);
  if (floor_count > kMaxFloors) fail(kDs1BadFloors);
  if (v < 4) fail(kDs1OldLayers);

  // A short file must not size layers it cannot fill: every layer word has to be present.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const std::uint64_t layer_words = 2ull * wall_count + floor_count + 1 + (tag_layer ? 1 : 0);
  p.need_words(cells, layer_words);

  const auto layer_size = static_cast<std::size_t>(cells);
  walls.assign(wall_count, Ds1Layer(layer_size));
  floors.assign(floor_count, Ds1Layer(layer_size));
  shadows.assign(1, Ds1Layer(layer_size));

  for (Ds1Layer& layer : walls) {
    p.read_layer(layer);
    for (Ds1Cell& cell : layer) {
      const std::uint32_t o = p.word();
      cell.orientation = static_cast<std::uint8_t>(o & 0xFF);
      cell.orientation_high = o >> 8;
    }
  }
  for (Ds1Layer& layer : floors) p.read_layer(layer);
  p.read_layer(shadows[0]);
  if (tag_layer) {
    for (std::uint64_t i = 0; i < cells; ++i) p.word();
  }

  if (v >= 3) {
    const std::uint32_t m = p.word();
    if (m > kMaxObjects) fail(kDs1BogusObjectCount);
    p.need_words(m, 5);
    objects.resize(m);
    for (Ds1Object& o : objects) {
      o.type = p.word();
      o.id = p.word();
      o.x = p.word();
      o.y = p.word();
      o.flags = p.word();
    }
  }

  if (tag_layer && !p.at_end()) {
    if (v >= 18) p.skip(4);
    const std::uint32_t g = p.word();
    if (g > kMaxGroups) fail(kDs1BogusGroupCount);
    groups.resize(g);
    for (Ds1Group& group : groups) {
      group.x = p.lenient_word();
      group.y = p.lenient_word();
      group.width = p.lenient_word();
      group.height = p.lenient_word();
      if (v >= 13) group.extra = p.lenient_word();
    }
  }

  if (v >= 14 && !p.at_end()) {
    const std::uint32_t path_count = p.word();
    if (path_count > kMaxPaths) fail(kDs1BogusPathCount);
    const std::uint64_t node_words = v >= 15 ? 3 : 2;
    // A path belongs to the first object at its position; positions are indexed once.
    std::unordered_map<std::uint64_t, std::size_t> first_at;
    if (path_count > 0) {
      first_at.reserve(objects.size());
      for (std::size_t i = 0; i < objects.size(); ++i) {
        first_at.try_emplace(std::uint64_t{objects[i].x} << 32 | objects[i].y, i);
      }
    }
    std::vector<Ds1PathPoint> nodes;
    for (std::uint32_t i = 0; i < path_count; ++i) {
      const std::uint32_t k = p.word();
      const std::uint32_t x = p.word();
      const std::uint32_t y = p.word();
      if (k > kMaxPathNodes) fail(kDs1BogusPathLength);
      p.need_words(k, node_words);
      nodes.assign(k, Ds1PathPoint{});
      for (Ds1PathPoint& node : nodes) {
        node.x = p.word();
        node.y = p.word();
        if (v >= 15) node.action = p.word();
      }
      const auto owner = first_at.find(std::uint64_t{x} << 32 | y);
      if (owner != first_at.end()) objects[owner->second].path = nodes;
    }
  }
}

Ds1 Ds1::blank(int width, int height, int walls, int floors) {
  Ds1 out;
  out.version = 18;
  out.width = width;
  out.height = height;
  out.act = 1;
  const std::size_t cells = width > 0 && height > 0
                                ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                : 0;
  // Each layer made in place: a copied prototype would write and read every cell once more.
  auto make = [cells](std::vector<Ds1Layer>& layers, int count) {
    layers.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (Ds1Layer& layer : layers) layer.resize(cells);
  };
  make(out.walls, walls);
  make(out.floors, floors);
  make(out.shadows, 1);
  return out;
}

}  // namespace krv::game
