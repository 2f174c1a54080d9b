// Builds small PE32 images ("Game.exe" stand-ins) with chosen sections and resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krv::test {

struct PeSection {
  std::string name;                   // at most 8 characters, e.g. ".rdata"
  std::uint32_t virtual_address = 0;  // RVA, a multiple of 0x1000
  std::vector<std::uint8_t> bytes;    // raw data; the virtual size is its length
};

struct PeImage {
  std::uint32_t image_base = 0x400000;
  std::vector<PeSection> sections;
  // Index of the section that is the resource directory (data directory 2), or -1.
  int resource_section = -1;
};

// The file bytes: DOS header, "PE\0\0", COFF header, PE32 optional header, section table,
// then each section's raw data at a 0x200-aligned file offset.
std::vector<std::uint8_t> build_pe(const PeImage& image);

// A resource section (.rsrc) holding one RT_VERSION resource whose VS_FIXEDFILEINFO carries
// the file version a.b.c.d; the bytes are laid out for the given section RVA.
std::vector<std::uint8_t> version_resource_section(std::uint32_t section_rva, std::uint16_t a,
                                                   std::uint16_t b, std::uint16_t c,
                                                   std::uint16_t d);

}  // namespace krv::test
