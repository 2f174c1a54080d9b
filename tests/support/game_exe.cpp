// Synthetic executable tables and a canonical Huffman frame encoder for proxy tests.
#include "support/game_exe.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "support/bytes.hpp"
#include "support/pe_image.hpp"

namespace krv::test {
namespace {

constexpr std::uint32_t kRdataRva = 0x307000;
constexpr std::uint32_t kDataRva = 0x330000;

void fill(std::array<std::uint8_t, 256>& l, int from, int to, std::uint8_t len) {
  for (int b = from; b <= to; ++b) l[static_cast<std::size_t>(b)] = len;
}

}  // namespace

GameExeTables sample_game_exe_tables() {
  GameExeTables t;
  // Kraft sum: 8192 + 3 * 1024 + 100 * 128 + 120 * 64 + 32 * 32 = 32768.
  fill(t.code_lengths, 0x00, 0x00, 2);
  fill(t.code_lengths, 0x01, 0x03, 5);
  fill(t.code_lengths, 0x04, 0x67, 8);
  fill(t.code_lengths, 0x68, 0xDF, 9);
  fill(t.code_lengths, 0xE0, 0xFF, 10);

  t.server_sizes.fill(5);
  t.server_sizes[0x00] = 1;
  t.server_sizes[0x01] = 8;
  t.server_sizes[0x02] = 1;
  t.server_sizes[0x03] = 12;
  t.server_sizes[0x04] = 1;
  t.server_sizes[0x14] = 0;
  t.server_sizes[0x59] = 26;
  t.server_sizes[0x8F] = 33;
  t.server_sizes[0xB4] = 5;
  for (const int id :
       {0x16, 0x26, 0x3E, 0x5B, 0x94, 0x9C, 0x9D, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE, 0xAF, 0xB3})
    t.server_sizes[static_cast<std::size_t>(id)] = -1;

  t.client_sizes.fill(5);
  t.client_sizes[0x00] = 0;
  t.client_sizes[0x01] = 5;
  t.client_sizes[0x13] = 9;
  t.client_sizes[0x68] = 37;
  t.client_sizes[0x69] = 1;
  t.client_sizes[0x6D] = 13;
  for (const int id : {0x14, 0x15, 0x66, 0x6C}) t.client_sizes[static_cast<std::size_t>(id)] = -1;
  return t;
}

std::vector<std::uint8_t> game_exe_bytes(const GameExeTables& tables) {
  PeImage image;
  image.image_base = kGameExeImageBase;
  PeSection rdata{".rdata", kRdataRva, std::vector<std::uint8_t>(0x800, 0)};
  std::copy(tables.code_lengths.begin(), tables.code_lengths.end(),
            rdata.bytes.begin() + (kGameExeCodeLengthsVa - kGameExeImageBase - kRdataRva));
  PeSection data{".data", kDataRva, std::vector<std::uint8_t>(0x1000, 0)};
  const std::size_t server_at = kGameExeServerSizesVa - kGameExeImageBase - kDataRva;
  const std::size_t client_at = kGameExeClientSizesVa - kGameExeImageBase - kDataRva;
  for (std::size_t i = 0; i < tables.server_sizes.size(); ++i)
    put_le32(data.bytes, server_at + 4 * i, tables.server_sizes[i]);
  for (std::size_t i = 0; i < tables.client_sizes.size(); ++i)
    put_le32(data.bytes, client_at + 4 * i, tables.client_sizes[i]);
  image.sections = {rdata, data};
  return build_pe(image);
}

std::array<std::uint8_t, 256> alternate_code_lengths() {
  std::array<std::uint8_t, 256> l{};
  // Kraft sum: 8192 + 64 + 150 * 128 + 62 * 64 + 42 * 32 = 32768.
  fill(l, 0x00, 0x00, 2);
  fill(l, 0x01, 0x01, 9);
  fill(l, 0x02, 0x97, 8);
  fill(l, 0x98, 0xD5, 9);
  fill(l, 0xD6, 0xFF, 10);
  return l;
}

std::vector<std::uint8_t> af81_table_packet(const std::array<std::uint8_t, 256>& lengths) {
  if (lengths[0] != 2 || lengths[1] != 9) throw std::invalid_argument("table needs lengths 2, 9");
  std::vector<std::uint8_t> p(130, 0);
  p[0] = 0xAF;
  for (std::size_t k = 0; k < 128; ++k)
    p[1 + k] = static_cast<std::uint8_t>(((lengths[2 * k + 1] - 1) << 4) | (lengths[2 * k] - 1));
  return p;
}

FrameEncoder::FrameEncoder(const std::array<std::uint8_t, 256>& lengths) : lengths_(lengths) {
  // Canonical assignment: longest codes first and smallest; equal lengths by byte value.
  std::array<int, 256> order{};
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return lengths_[static_cast<std::size_t>(a)] > lengths_[static_cast<std::size_t>(b)];
  });
  std::uint32_t next = 0;
  int last_len = lengths_[static_cast<std::size_t>(order[0])];
  for (std::size_t i = 0; i < 256; ++i) {
    const auto s = static_cast<std::size_t>(order[i]);
    const int len = lengths_[s];
    if (i > 0) {
      ++next;
      next >>= (last_len - len);
    }
    codes_[s] = next;
    last_len = len;
  }
}

std::vector<std::uint8_t> FrameEncoder::encode(std::span<const std::uint8_t> payload) const {
  std::vector<std::uint8_t> out;
  std::uint64_t acc = 0;
  int bits = 0;
  for (const std::uint8_t b : payload) {
    acc = (acc << lengths_[b]) | codes_[b];
    bits += lengths_[b];
    while (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
    acc &= (std::uint64_t{1} << bits) - 1;
  }
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
  return out;
}

std::vector<std::uint8_t> FrameEncoder::frame(std::span<const std::uint8_t> payload) const {
  const std::vector<std::uint8_t> coded = encode(payload);
  std::vector<std::uint8_t> f;
  if (coded.size() + 1 < 0xF0) {
    f.push_back(static_cast<std::uint8_t>(coded.size() + 1));
  } else {
    const std::size_t total = coded.size() + 2;
    if (total > 0xFFF) throw std::invalid_argument("frame payload too long");
    f.push_back(static_cast<std::uint8_t>(0xF0 | (total >> 8)));
    f.push_back(static_cast<std::uint8_t>(total & 0xFF));
  }
  f.insert(f.end(), coded.begin(), coded.end());
  return f;
}

}  // namespace krv::test
