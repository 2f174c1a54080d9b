// Feeds arbitrary bytes to both DT1 readers, and checks the header reader's tile index answers
// as a scan of its tiles does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "common/platform/error.hpp"
#include "game/vore/dt1.hpp"
#include "game/vore/tile_choice.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  const std::span<const std::uint8_t> bytes(data, size);
  Dt1 file = read_dt1_headers("fuzz.dt1", bytes);
  if (!file.index.covers(file.tiles.size())) std::abort();

  // The zero key the tiles past the bytes carry, and the keys of tiles at both ends.
  struct Key {
    std::uint32_t orientation, main, sub;
  };
  std::vector<Key> keys = {{0, 0, 0}, {10, 0, 0}};
  const std::size_t n = file.tiles.size();
  for (std::size_t i = 0; i < n && i < 4; ++i) {
    for (const std::size_t k : {i, n - 1 - i}) {
      const Dt1Tile& t = file.tiles[k];
      keys.push_back({static_cast<std::uint32_t>(t.orientation),
                      static_cast<std::uint32_t>(t.main_index),
                      static_cast<std::uint32_t>(t.sub_index)});
    }
  }
  std::vector<std::vector<TileRef>> indexed;
  for (const Key& k : keys) indexed.push_back(find_tiles({&file}, k.orientation, k.main, k.sub));
  // The same tiles without an index are scanned.
  Dt1 plain;
  plain.tiles = std::move(file.tiles);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::vector<TileRef> scanned =
        find_tiles({&plain}, keys[i].orientation, keys[i].main, keys[i].sub);
    if (scanned.size() != indexed[i].size()) std::abort();
    for (std::size_t j = 0; j < scanned.size(); ++j) {
      if (scanned[j].index != indexed[i][j].index) std::abort();
    }
  }

  for (const bool headers_only : {true, false}) {
    try {
      (void)read_dt1(bytes, headers_only);
    } catch (const krv::Error&) {
    }
  }
  return 0;
}
