// DS1 fixture writer.
#include "support/ds1_writer.hpp"

#include "support/bytes.hpp"

namespace krv::test {

namespace {

void put_layer(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& words,
               std::uint64_t cells) {
  for (std::uint64_t i = 0; i < cells; ++i) append_le32(out, i < words.size() ? words[i] : 0);
}

}  // namespace

std::vector<std::uint8_t> ds1_bytes(const Ds1Fixture& d) {
  std::vector<std::uint8_t> out;
  const std::uint32_t v = d.version;
  const std::uint64_t cells = std::uint64_t{d.width} * d.height;
  append_le32(out, v);
  append_le32(out, d.size_words[0].value_or(d.width - 1));
  append_le32(out, d.size_words[1].value_or(d.height - 1));
  if (v >= 8) append_le32(out, d.act - 1);
  if (v >= 10) append_le32(out, d.tag_type);
  if (v >= 3) {
    append_le32(out, d.file_count.value_or(static_cast<std::uint32_t>(d.files.size())));
    for (const std::string& name : d.files) {
      out.insert(out.end(), name.begin(), name.end());
      out.push_back(0);
    }
  }
  if (v >= 9 && v <= 13) {
    append_le32(out, 0);
    append_le32(out, 0);
  }
  if (v >= 4) {
    append_le32(out, d.wall_count.value_or(static_cast<std::uint32_t>(d.walls.size())));
    if (v >= 16)
      append_le32(out, d.floor_count.value_or(static_cast<std::uint32_t>(d.floors.size())));
  }
  if (v < 4) return out;  // the reader stops here
  for (std::size_t i = 0; i < d.walls.size(); ++i) {
    put_layer(out, d.walls[i], cells);
    put_layer(out, i < d.orientations.size() ? d.orientations[i] : std::vector<std::uint32_t>{},
              cells);
  }
  for (const auto& layer : d.floors) put_layer(out, layer, cells);
  put_layer(out, d.shadow, cells);
  const bool tagged = v >= 12 && (d.tag_type == 1 || d.tag_type == 2);
  if (tagged) put_layer(out, d.tags, cells);
  append_le32(out, d.object_count.value_or(static_cast<std::uint32_t>(d.objects.size())));
  for (const auto& o : d.objects) {
    append_le32(out, o.type);
    append_le32(out, o.id);
    append_le32(out, o.x);
    append_le32(out, o.y);
    append_le32(out, o.flags);
  }
  if (tagged) {
    if (v >= 18) append_le32(out, 0);
    append_le32(out, d.group_count.value_or(static_cast<std::uint32_t>(d.groups.size())));
    for (const auto& g : d.groups) {
      append_le32(out, g.x);
      append_le32(out, g.y);
      append_le32(out, g.width);
      append_le32(out, g.height);
      if (v >= 13) append_le32(out, g.extra);
    }
  }
  if (v >= 14) {
    append_le32(out, d.path_count.value_or(static_cast<std::uint32_t>(d.paths.size())));
    for (const auto& p : d.paths) {
      append_le32(out, p.node_count.value_or(static_cast<std::uint32_t>(p.nodes.size())));
      append_le32(out, p.x);
      append_le32(out, p.y);
      for (const auto& n : p.nodes) {
        append_le32(out, n.x);
        append_le32(out, n.y);
        if (v >= 15) append_le32(out, n.action);
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> simple_ds1(std::uint32_t width, std::uint32_t height, std::uint32_t walls,
                                     std::uint32_t floors, std::uint32_t floor_word) {
  Ds1Fixture d;
  d.width = width;
  d.height = height;
  d.walls.assign(walls, {});
  d.orientations.assign(walls, {});
  d.floors.assign(floors, std::vector<std::uint32_t>(std::size_t{width} * height, floor_word));
  return ds1_bytes(d);
}

}  // namespace krv::test
