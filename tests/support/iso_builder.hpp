// Writes small ISO 9660 images with an optional Joliet tree, for the CD image reader's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/bytes.hpp"

namespace krv::test {

struct IsoFile {
  std::string path;  // "K7DATA.MPQ" or "DISC/SUB/name.mpq"; folders are made from the path
  std::string data;
  // Bytes per extent when the data is recorded in several (a multiple of 2048; 0: one extent).
  // Every record but the last carries the multi-extent flag.
  std::uint32_t extent_bytes = 0;
};

struct IsoSpec {
  std::vector<IsoFile> files;
  bool primary = true;     // a primary descriptor with upper-case names and ";1" versions
  bool joliet = true;      // a supplementary descriptor with UCS-2 names as given
  bool terminator = true;  // the set terminator after the descriptors
  // Descriptors of an ignored type (0) placed after the primary and Joliet ones.
  std::uint32_t filler_descriptors = 0;
};

struct IsoImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t primary_root = 0;  // sector of each tree's root directory, 0 when absent
  std::uint32_t joliet_root = 0;
  // Byte offset of every directory record by tree and path, e.g. joliet_records["/DISC/SUB"].
  std::map<std::string, std::size_t> primary_records;
  std::map<std::string, std::size_t> joliet_records;
};

IsoImage build_iso(const IsoSpec& spec);

}  // namespace krv::test
