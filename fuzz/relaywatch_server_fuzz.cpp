// Host stream decoding: never crashes, and gives the same packets however the bytes are split.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "relaywatch/streams.hpp"
#include "support/game_exe.hpp"

namespace {

using krv::relaywatch::Packet;
using krv::relaywatch::ServerStream;

struct Decoded {
  std::vector<Packet> packets;
  bool failed = false;
};

Decoded decode(const krv::relaywatch::HuffmanCode& code, const krv::relaywatch::ServerSizes& sizes,
               std::span<const std::uint8_t> bytes, std::size_t chunk) {
  ServerStream s(code, sizes);
  Decoded d;
  for (std::size_t at = 0; at < bytes.size() && !d.failed; at += chunk) {
    auto fed = s.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
    d.packets.insert(d.packets.end(), fed.packets.begin(), fed.packets.end());
    d.failed = fed.error.has_value();
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const krv::test::GameExeTables tables = krv::test::sample_game_exe_tables();
  static const auto code = krv::relaywatch::build_huffman_code(tables.code_lengths).value();
  if (size < 1) return 0;
  // The first byte picks the chunk size and whether the stream starts compressed.
  const std::size_t chunk = (data[0] & 0x3F) + 1;
  std::vector<std::uint8_t> bytes;
  if (data[0] & 0x40) bytes = {0xAF, 0x01};
  bytes.insert(bytes.end(), data + 1, data + size);
  const Decoded whole = decode(code, tables.server_sizes, bytes, bytes.size() + 1);
  const Decoded split = decode(code, tables.server_sizes, bytes, chunk);
  if (whole.packets != split.packets || whole.failed != split.failed) std::abort();
  for (const Packet& p : whole.packets)
    if (p.empty() || p.size() > krv::relaywatch::kMaxPacket) std::abort();
  return 0;
}
