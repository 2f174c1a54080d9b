// Builds DS1 preset map files of any version, including deliberately broken ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace krv::test {

struct Ds1Fixture {
  struct Object {
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t flags = 0;
  };
  struct Group {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t extra = 0;  // written for version 13 and later
  };
  struct Node {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t action = 0;  // written for version 15 and later
  };
  struct Path {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::vector<Node> nodes;
    std::optional<std::uint32_t> node_count;  // written instead of nodes.size()
  };

  std::uint32_t version = 18;
  std::uint32_t width = 1;     // real size; the file stores width - 1
  std::uint32_t height = 1;    // real size; the file stores height - 1
  std::uint32_t act = 1;       // version 8 and later; the file stores act - 1
  std::uint32_t tag_type = 0;  // version 10 and later
  std::vector<std::string> files;
  // Layer words per layer; a layer shorter than width * height is padded with zero words.
  std::vector<std::vector<std::uint32_t>> walls;
  std::vector<std::vector<std::uint32_t>> orientations;  // one per wall layer
  std::vector<std::vector<std::uint32_t>> floors = {{}};
  std::vector<std::uint32_t> shadow;
  std::vector<std::uint32_t> tags;  // written when version >= 12 and tag type is 1 or 2
  std::vector<Object> objects;
  std::vector<Group> groups;  // written when the tag layer is
  std::vector<Path> paths;    // written for version 14 and later

  // Count words written in place of the real counts, for broken files.
  std::optional<std::uint32_t> size_words[2];  // raw width and height words
  std::optional<std::uint32_t> file_count;
  std::optional<std::uint32_t> wall_count;
  std::optional<std::uint32_t> floor_count;
  std::optional<std::uint32_t> object_count;
  std::optional<std::uint32_t> group_count;
  std::optional<std::uint32_t> path_count;
};

// The file bytes, items in the order the reader takes them for the fixture's version.
std::vector<std::uint8_t> ds1_bytes(const Ds1Fixture& ds1);

// A valid version-18 map of the given size with `walls` wall layers and `floors` floor layers,
// every floor cell set to `floor_word`.
std::vector<std::uint8_t> simple_ds1(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t walls = 0, std::uint32_t floors = 1,
                                     std::uint32_t floor_word = 0);

}  // namespace krv::test
