// Tile choice.
#include "game/vore/tile_choice.hpp"

#include <algorithm>
#include <span>

namespace krv::game {

TileFileList level_type_tile_files(std::uint32_t mask, const LevelTypeFiles& files) {
  TileFileList out;
  for (std::size_t i = 0; i < kLevelTypeTableSlots; ++i) {
    if ((mask >> i & 1u) != 0 && files[i] != nullptr) out.push_back(files[i]);
  }
  for (std::size_t i = kLevelTypeTableSlots; i < kLevelTypeFileSlots; ++i) {
    if (files[i] != nullptr) out.push_back(files[i]);
  }
  return out;
}

std::vector<TileRef> find_tiles(const TileFileList& files, std::uint32_t orientation,
                                std::uint32_t main, std::uint32_t sub) {
  std::vector<TileRef> out;
  for (const Dt1* file : files) {
    if (file == nullptr) continue;
    if (file->index.covers(file->tiles.size())) {
      const std::span<const std::uint32_t> found = file->index.find(orientation, main, sub);
      for (const std::uint32_t k :
           found.first(std::min(found.size(), kMaxTileCandidates - out.size()))) {
        out.push_back({file, static_cast<std::int32_t>(k)});
      }
      if (out.size() >= kMaxTileCandidates) break;
      continue;
    }
    // A hand-made file without an index: the same order by a scan.
    for (std::size_t k = file->tiles.size(); k-- > 0;) {
      if (out.size() >= kMaxTileCandidates) break;
      const Dt1Tile& t = file->tiles[k];
      if (static_cast<std::uint32_t>(t.orientation) == orientation &&
          static_cast<std::uint32_t>(t.main_index) == main &&
          static_cast<std::uint32_t>(t.sub_index) == sub) {
        out.push_back({file, static_cast<std::int32_t>(k)});
      }
    }
    if (out.size() >= kMaxTileCandidates) break;
  }
  return out;
}

TileRef pick_tile(const TileFileList& files, rules::Rng& rng, std::uint32_t orientation,
                  std::uint32_t word) {
  const std::vector<TileRef> candidates =
      find_tiles(files, orientation, cell_main_index(word), cell_sub_index(word));
  if (candidates.empty()) {
    const std::vector<TileRef> fallback = find_tiles(files, 10, 0, 0);
    return fallback.empty() ? TileRef{} : fallback.front();
  }
  // The game sums in 32 bits; the wrap is kept.
  std::uint32_t sum = 0;
  for (const TileRef& c : candidates) sum += static_cast<std::uint32_t>(c.tile()->rarity);
  const auto total = static_cast<std::int32_t>(sum);
  if (total < 1) return candidates.front();
  const std::uint32_t r = rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(total));
  if (candidates.size() == 1) return candidates.front();
  std::int64_t c = std::int64_t{r} + 1;
  for (const TileRef& candidate : candidates) {
    c -= candidate.tile()->rarity;
    if (c <= 0) return candidate;
  }
  return candidates.back();
}

}  // namespace krv::game
