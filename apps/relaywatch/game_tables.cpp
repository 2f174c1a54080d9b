// PE32 section lookup and the spot checks that pin the executable's version.
#include "relaywatch/game_tables.hpp"

#include <fmt/core.h>

#include <fstream>
#include <iterator>

namespace krv::relaywatch {
namespace {

constexpr const char* kNotTheVersion =
    "not a 1.14d game.exe (its tables aren't at the expected addresses)";
// Far above any real executable; keeps a hostile path (a device, a huge file) from
// exhausting memory.
constexpr std::uintmax_t kMaxImageSize = 256u << 20;

// Little-endian reads at 64-bit offsets; the caller has checked the range.
std::uint32_t u16(std::span<const std::uint8_t> b, std::uint64_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8);
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::uint64_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

struct Spot {
  std::size_t id;
  std::int32_t size;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> read_pe_bytes(std::span<const std::uint8_t> image,
                                                       std::uint32_t va, std::uint32_t count) {
  const std::uint64_t size = image.size();
  if (size < 64 || image[0] != 0x4D || image[1] != 0x5A) return std::nullopt;
  const std::uint64_t e = u32(image, 0x3C);
  if (e + 56 > size) return std::nullopt;
  if (image[e] != 0x50 || image[e + 1] != 0x45 || image[e + 2] != 0 || image[e + 3] != 0)
    return std::nullopt;
  if (u16(image, e + 24) != 0x10B) return std::nullopt;
  const std::uint64_t base = u32(image, e + 52);
  const std::uint64_t sections = u16(image, e + 6);
  const std::uint64_t table = e + 24 + u16(image, e + 20);
  const std::uint64_t first = va;
  const std::uint64_t last = first + count;
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = table + 40 * i;
    if (entry + 40 > size) return std::nullopt;
    const std::uint64_t start = base + u32(image, entry + 12);
    const std::uint64_t raw_size = u32(image, entry + 16);
    if (first < start || last > start + raw_size) continue;
    const std::uint64_t at = u32(image, entry + 20) + (first - start);
    if (at + count > size) return std::nullopt;
    return std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(at),
                                     image.begin() + static_cast<std::ptrdiff_t>(at + count));
  }
  return std::nullopt;
}

Status check_server_sizes(const ServerSizes& sizes) {
  constexpr Spot kSpots[] = {{0x01, 8}, {0x03, 12}, {0x59, 26}, {0x8F, 33}};
  for (const Spot& s : kSpots) {
    if (sizes[s.id] != s.size)
      return fmt::format("S->C packet {:#04x} is {} bytes, not {}", s.id, sizes[s.id], s.size);
  }
  for (std::size_t id = 0; id < sizes.size(); ++id) {
    const std::int32_t s = sizes[id];
    if (s < 0 && !has_server_split_rule(static_cast<std::uint8_t>(id)))
      return fmt::format("S->C packet {:#04x} is variable but has no split rule", id);
    if (s > static_cast<std::int32_t>(kMaxPacket))
      return fmt::format("S->C packet {:#04x} is {} bytes, over {:#x}", id, s, kMaxPacket);
  }
  return std::nullopt;
}

Result<GameTables> extract_game_tables(std::span<const std::uint8_t> image) {
  const auto lengths = read_pe_bytes(image, kCodeLengthsAddress, 256);
  const auto server = read_pe_bytes(image, kServerSizesAddress, 181 * 4);
  const auto client = read_pe_bytes(image, kClientSizesAddress, 113 * 4);
  if (!lengths || !server || !client) return fail(kNotTheVersion);
  GameTables t;
  std::copy(lengths->begin(), lengths->end(), t.code_lengths.begin());
  for (std::size_t i = 0; i < t.server_sizes.size(); ++i)
    t.server_sizes[i] = static_cast<std::int32_t>(u32(*server, 4 * i));
  for (std::size_t i = 0; i < t.client_sizes.size(); ++i)
    t.client_sizes[i] = static_cast<std::int32_t>(u32(*client, 4 * i));
  constexpr Spot kClientSpots[] = {{0x01, 5}, {0x13, 9}, {0x68, 37}, {0x6D, 13}};
  for (const Spot& s : kClientSpots) {
    if (t.client_sizes[s.id] != s.size)
      return fail(fmt::format("game.exe's C->S size table: {:#04x} is {} bytes, not {}", s.id,
                              t.client_sizes[s.id], s.size));
  }
  if (Status error = check_code_lengths(t.code_lengths))
    return fail("game.exe's Huffman table: " + *error);
  if (Status error = check_server_sizes(t.server_sizes))
    return fail("game.exe's size table: " + *error);
  return t;
}

Result<GameTables> load_game_tables(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  if (!in || !regular) return fail(fmt::format("can't open {}", path.string()));
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxImageSize) return fail(fmt::format("{}: {}", path.string(), kNotTheVersion));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size())
    return fail(fmt::format("can't open {}", path.string()));
  Result<GameTables> t = extract_game_tables(bytes);
  if (!t) return fail(fmt::format("{}: {}", path.string(), t.error()));
  return t;
}

}  // namespace krv::relaywatch
