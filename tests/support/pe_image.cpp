// PE32 image builder for fixtures.
#include "support/pe_image.hpp"

#include <algorithm>
#include <cstring>

#include "support/bytes.hpp"

namespace krv::test {
namespace {

std::uint32_t align_up(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

void append_wstr(std::vector<std::uint8_t>& b, const char* s) {
  for (; *s; ++s) append_le16(b, static_cast<unsigned char>(*s));
  append_le16(b, 0);
}

void pad4(std::vector<std::uint8_t>& b) {
  while (b.size() % 4 != 0) b.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> build_pe(const PeImage& image) {
  constexpr std::uint32_t kPeOffset = 0x80;
  constexpr std::uint32_t kOptSize = 224;  // PE32 optional header with 16 data directories
  const std::uint32_t section_table = kPeOffset + 4 + 20 + kOptSize;
  const auto count = static_cast<std::uint32_t>(image.sections.size());
  const std::uint32_t headers_size = align_up(section_table + 40 * count, 0x200);

  std::vector<std::uint32_t> raw_offsets;
  std::uint32_t file_size = headers_size;
  std::uint32_t image_size = 0x1000;
  for (const PeSection& s : image.sections) {
    raw_offsets.push_back(file_size);
    file_size += align_up(static_cast<std::uint32_t>(s.bytes.size()), 0x200);
    image_size =
        std::max(image_size,
                 align_up(s.virtual_address + static_cast<std::uint32_t>(s.bytes.size()), 0x1000));
  }
  std::vector<std::uint8_t> b(file_size, 0);
  b[0] = 'M';
  b[1] = 'Z';
  put_le32(b, 0x3C, kPeOffset);
  std::memcpy(&b[kPeOffset], "PE\0\0", 4);
  const std::uint32_t coff = kPeOffset + 4;
  put_le16(b, coff, 0x14C);  // i386
  put_le16(b, coff + 2, count);
  put_le16(b, coff + 16, kOptSize);
  put_le16(b, coff + 18, 0x0102);  // executable, 32-bit
  const std::uint32_t opt = coff + 20;
  put_le16(b, opt, 0x10B);  // PE32
  put_le32(b, opt + 28, image.image_base);
  put_le32(b, opt + 32, 0x1000);  // section alignment
  put_le32(b, opt + 36, 0x200);   // file alignment
  put_le32(b, opt + 56, image_size);
  put_le32(b, opt + 60, headers_size);
  put_le16(b, opt + 68, 2);   // GUI subsystem
  put_le32(b, opt + 92, 16);  // number of data directories
  if (image.resource_section >= 0 &&
      static_cast<std::size_t>(image.resource_section) < image.sections.size()) {
    const PeSection& r = image.sections[static_cast<std::size_t>(image.resource_section)];
    put_le32(b, opt + 96 + 2 * 8, r.virtual_address);
    put_le32(b, opt + 96 + 2 * 8 + 4, static_cast<std::uint32_t>(r.bytes.size()));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const PeSection& s = image.sections[i];
    const std::uint32_t h = section_table + 40 * i;
    std::memcpy(&b[h], s.name.data(), std::min<std::size_t>(8, s.name.size()));
    put_le32(b, h + 8, static_cast<std::uint32_t>(s.bytes.size()));
    put_le32(b, h + 12, s.virtual_address);
    put_le32(b, h + 16, align_up(static_cast<std::uint32_t>(s.bytes.size()), 0x200));
    put_le32(b, h + 20, raw_offsets[i]);
    put_le32(b, h + 36, 0x40000040);  // initialised data, readable
    std::copy(s.bytes.begin(), s.bytes.end(), b.begin() + raw_offsets[i]);
  }
  return b;
}

std::vector<std::uint8_t> version_resource_section(std::uint32_t section_rva, std::uint16_t a,
                                                   std::uint16_t b, std::uint16_t c,
                                                   std::uint16_t d) {
  // VS_VERSIONINFO: length, value length, type, key "VS_VERSION_INFO", padding, VS_FIXEDFILEINFO.
  std::vector<std::uint8_t> info;
  append_le16(info, 0);
  append_le16(info, 52);
  append_le16(info, 0);
  append_wstr(info, "VS_VERSION_INFO");
  pad4(info);
  append_le32(info, 0xFEEF04BD);
  append_le32(info, 0x00010000);
  append_le32(info, (static_cast<std::uint32_t>(a) << 16) | b);
  append_le32(info, (static_cast<std::uint32_t>(c) << 16) | d);
  append_le32(info, (static_cast<std::uint32_t>(a) << 16) | b);
  append_le32(info, (static_cast<std::uint32_t>(c) << 16) | d);
  for (int i = 0; i < 7; ++i) append_le32(info, 0);
  put_le16(info, 0, static_cast<std::uint32_t>(info.size()));

  // Three directory levels (type 16 -> id 1 -> language 0x409), one data entry, then the data.
  std::vector<std::uint8_t> r;
  auto directory = [&r](std::uint32_t id, std::uint32_t target, bool subdir) {
    for (int i = 0; i < 12; ++i) r.push_back(0);
    append_le16(r, 0);  // named entries
    append_le16(r, 1);  // id entries
    append_le32(r, id);
    append_le32(r, subdir ? (target | 0x80000000u) : target);
  };
  directory(16, 24, true);
  directory(1, 48, true);
  directory(0x409, 72, false);
  append_le32(r, section_rva + 88);  // data RVA
  append_le32(r, static_cast<std::uint32_t>(info.size()));
  append_le32(r, 0);
  append_le32(r, 0);
  r.insert(r.end(), info.begin(), info.end());
  return r;
}

}  // namespace krv::test
