// ISO 9660 image writer: descriptors at sector 16, then each tree's directories, then file data.
#include "support/iso_builder.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace krv::test {
namespace {

constexpr std::size_t kSector = 2048;

struct Node {
  std::string name;
  bool directory = false;
  const IsoFile* file = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  std::uint32_t data_extent = 0;  // files: shared by both trees
  std::uint32_t extent[2] = {0, 0};
  std::uint32_t size[2] = {0, 0};
};

Node* child(Node& parent, const std::string& name, bool directory) {
  for (auto& c : parent.children) {
    if (c->name == name) return c.get();
  }
  parent.children.push_back(std::make_unique<Node>());
  parent.children.back()->name = name;
  parent.children.back()->directory = directory;
  return parent.children.back().get();
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The record's name bytes in the tree: 0 primary, 1 Joliet.
std::string record_name(const Node& n, int tree) {
  if (tree == 0) return n.directory ? upper(n.name) : upper(n.name) + ";1";
  std::string out;
  for (unsigned char c : n.name) {
    // Test names are ASCII or Latin-1 bytes taken one to one.
    out.push_back('\0');
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::size_t record_length(std::size_t name_length) {
  std::size_t length = 33 + name_length;
  if (length > 255) throw std::invalid_argument("ISO record name too long");
  return length + (length % 2);
}

// The records a node takes: one per extent of a file's data, one for a folder.
std::size_t record_count(const Node& n) {
  if (n.directory || n.file->extent_bytes == 0 || n.file->data.empty()) return 1;
  if (n.file->extent_bytes % kSector != 0)
    throw std::invalid_argument("ISO extent not whole sectors");
  return (n.file->data.size() + n.file->extent_bytes - 1) / n.file->extent_bytes;
}

// Records of one directory: ".", "..", then the children; none crosses a sector boundary.
std::uint32_t directory_size(const Node& dir, int tree) {
  std::size_t used = 0;
  auto add = [&](std::size_t length) {
    if (used % kSector + length > kSector) used = (used / kSector + 1) * kSector;
    used += length;
  };
  add(record_length(1));
  add(record_length(1));
  for (const auto& c : dir.children) {
    for (std::size_t i = 0; i < record_count(*c); ++i)
      add(record_length(record_name(*c, tree).size()));
  }
  return static_cast<std::uint32_t>((used + kSector - 1) / kSector * kSector);
}

void put_both32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  put_le32(b, at, v);
  for (int i = 0; i < 4; ++i)
    b[at + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void write_record(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t extent,
                  std::uint32_t size, bool directory, const std::string& name,
                  bool continued = false) {
  const std::size_t length = record_length(name.size());
  b[at] = static_cast<std::uint8_t>(length);
  put_both32(b, at + 2, extent);
  put_both32(b, at + 10, size);
  b[at + 25] = static_cast<std::uint8_t>((directory ? 2 : 0) | (continued ? 0x80 : 0));
  b[at + 28] = 1;
  b[at + 31] = 1;
  b[at + 32] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 33));
}

void assign_directories(Node& dir, int tree, std::uint32_t& next) {
  dir.extent[tree] = next;
  dir.size[tree] = directory_size(dir, tree);
  next += dir.size[tree] / kSector;
  for (auto& c : dir.children) {
    if (c->directory) assign_directories(*c, tree, next);
  }
}

void assign_files(Node& dir, std::uint32_t& next) {
  for (auto& c : dir.children) {
    if (c->directory) {
      assign_files(*c, next);
    } else {
      c->data_extent = next;
      next += static_cast<std::uint32_t>((c->file->data.size() + kSector - 1) / kSector);
    }
  }
}

void write_directory(std::vector<std::uint8_t>& b, const Node& dir, const Node& parent, int tree,
                     const std::string& path, std::map<std::string, std::size_t>& records) {
  std::size_t at = std::size_t{dir.extent[tree]} * kSector;
  const std::size_t start = at;
  auto place = [&](std::size_t length) {
    if ((at - start) % kSector + length > kSector)
      at = start + ((at - start) / kSector + 1) * kSector;
    const std::size_t here = at;
    at += length;
    return here;
  };
  write_record(b, place(record_length(1)), dir.extent[tree], dir.size[tree], true,
               std::string(1, '\0'));
  write_record(b, place(record_length(1)), parent.extent[tree], parent.size[tree], true,
               std::string(1, '\1'));
  for (const auto& c : dir.children) {
    const std::string name = record_name(*c, tree);
    const std::string child_path = path + "/" + c->name;
    if (c->directory) {
      const std::size_t here = place(record_length(name.size()));
      records[child_path] = here;
      write_record(b, here, c->extent[tree], c->size[tree], true, name);
      continue;
    }
    // A file's extents follow each other on the disc; its path names the first record.
    const std::size_t count = record_count(*c);
    const std::size_t whole = c->file->data.size();
    const std::size_t step = count == 1 ? whole : c->file->extent_bytes;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t here = place(record_length(name.size()));
      if (i == 0) records[child_path] = here;
      const std::size_t size = i + 1 < count ? step : whole - step * i;
      write_record(b, here, c->data_extent + static_cast<std::uint32_t>(step * i / kSector),
                   static_cast<std::uint32_t>(size), false, name, i + 1 < count);
    }
  }
  for (const auto& c : dir.children) {
    if (c->directory) write_directory(b, *c, dir, tree, path + "/" + c->name, records);
  }
}

void write_files(std::vector<std::uint8_t>& b, const Node& dir) {
  for (const auto& c : dir.children) {
    if (c->directory) {
      write_files(b, *c);
    } else {
      std::copy(c->file->data.begin(), c->file->data.end(),
                b.begin() + static_cast<std::ptrdiff_t>(std::size_t{c->data_extent} * kSector));
    }
  }
}

void write_descriptor(std::vector<std::uint8_t>& b, std::uint32_t sector, std::uint8_t type,
                      const Node& root, int tree, std::uint32_t total_sectors) {
  const std::size_t at = std::size_t{sector} * kSector;
  b[at] = type;
  std::copy_n("CD001", 5, b.begin() + static_cast<std::ptrdiff_t>(at + 1));
  b[at + 6] = 1;
  put_both32(b, at + 80, total_sectors);
  b[at + 128] = 0x00;  // logical block size 2048, both byte orders
  b[at + 129] = 0x08;
  b[at + 130] = 0x08;
  b[at + 131] = 0x00;
  if (type == 2) {
    b[at + 88] = 0x25;
    b[at + 89] = 0x2F;
    b[at + 90] = 0x45;
  }
  write_record(b, at + 156, root.extent[tree], root.size[tree], true, std::string(1, '\0'));
}

}  // namespace

IsoImage build_iso(const IsoSpec& spec) {
  Node root;
  root.directory = true;
  for (const auto& f : spec.files) {
    Node* dir = &root;
    std::size_t from = 0;
    for (std::size_t slash; (slash = f.path.find('/', from)) != std::string::npos;
         from = slash + 1) {
      dir = child(*dir, f.path.substr(from, slash - from), true);
    }
    child(*dir, f.path.substr(from), false)->file = &f;
  }

  const std::uint32_t descriptors = (spec.primary ? 1u : 0u) + (spec.joliet ? 1u : 0u) +
                                    spec.filler_descriptors + (spec.terminator ? 1u : 0u);
  std::uint32_t next = 16 + descriptors;
  if (spec.primary) assign_directories(root, 0, next);
  if (spec.joliet) assign_directories(root, 1, next);
  assign_files(root, next);

  IsoImage image;
  image.bytes.assign(std::size_t{next} * kSector, 0);
  std::uint32_t sector = 16;
  if (spec.primary) {
    write_descriptor(image.bytes, sector++, 1, root, 0, next);
    write_directory(image.bytes, root, root, 0, "", image.primary_records);
    image.primary_root = root.extent[0];
  }
  if (spec.joliet) {
    write_descriptor(image.bytes, sector++, 2, root, 1, next);
    write_directory(image.bytes, root, root, 1, "", image.joliet_records);
    image.joliet_root = root.extent[1];
  }
  for (std::uint32_t i = 0; i < spec.filler_descriptors; ++i) {
    const std::size_t at = std::size_t{sector++} * kSector;
    std::copy_n("CD001", 5, image.bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
    image.bytes[at + 6] = 1;
  }
  if (spec.terminator) {
    const std::size_t at = std::size_t{sector} * kSector;
    image.bytes[at] = 255;
    std::copy_n("CD001", 5, image.bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
    image.bytes[at + 6] = 1;
  }
  write_files(image.bytes, root);
  return image;
}

}  // namespace krv::test
