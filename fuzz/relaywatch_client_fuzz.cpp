// Client stream cutting, "AF 81" tables and the Huffman coder on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "relaywatch/huffman.hpp"
#include "relaywatch/streams.hpp"
#include "support/game_exe.hpp"

namespace {

std::vector<krv::relaywatch::Packet> cut(const krv::relaywatch::ClientSizes& sizes,
                                         std::span<const std::uint8_t> bytes, std::size_t chunk) {
  krv::relaywatch::ClientStream s(sizes);
  std::vector<krv::relaywatch::Packet> out;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    s.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
    while (auto p = s.next_packet()) {
      if (!p->ok()) return out;
      out.push_back(p->value());
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const krv::test::GameExeTables tables = krv::test::sample_game_exe_tables();
  const std::span<const std::uint8_t> bytes(data, size);
  if (cut(tables.client_sizes, bytes, size + 1) != cut(tables.client_sizes, bytes, 3)) std::abort();
  (void)krv::relaywatch::next_server_packet_size(bytes, tables.server_sizes);

  // Input as a table packet: a code built from it must encode and decode back.
  std::vector<std::uint8_t> packet = {0xAF, 0x81};
  packet.insert(packet.end(), data, data + std::min<std::size_t>(size, 128));
  packet.resize(130, 0);
  const auto lengths = krv::relaywatch::parse_af81_table(packet);
  if (!lengths) std::abort();
  const auto code = krv::relaywatch::build_huffman_code(*lengths);
  if (!code) return 0;
  std::vector<std::uint8_t> encoded;
  krv::relaywatch::huffman_encode(*code, bytes, encoded);
  std::vector<std::uint8_t> decoded;
  krv::relaywatch::huffman_decode(*code, encoded, decoded);
  if (decoded.size() < size || !std::equal(bytes.begin(), bytes.end(), decoded.begin()))
    std::abort();

  // Two streams decoded at once, one of them the raw input taken as code bits, give what
  // each gives alone.
  std::vector<std::uint8_t> raw;
  krv::relaywatch::huffman_decode(*code, bytes, raw);
  std::vector<std::uint8_t> out_a(krv::relaywatch::huffman_decode_room(*code, encoded.size()));
  std::vector<std::uint8_t> out_b(krv::relaywatch::huffman_decode_room(*code, size));
  const auto [na, nb] =
      krv::relaywatch::huffman_decode_two_into(*code, encoded, out_a.data(), bytes, out_b.data());
  if (na != decoded.size() || !std::equal(decoded.begin(), decoded.end(), out_a.begin()) ||
      nb != raw.size() || !std::equal(raw.begin(), raw.end(), out_b.begin()))
    std::abort();
  return 0;
}
