// Cutting the two relayed byte streams into the game protocol's packets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "relaywatch/huffman.hpp"
#include "relaywatch/result.hpp"

namespace krv::relaywatch {

using Packet = std::vector<std::uint8_t>;
// A packet cut in place: its bytes stay valid only until its stream is fed again.
using PacketView = std::span<const std::uint8_t>;
// Takes each packet as it is cut.
using PacketSink = std::function<void(PacketView packet)>;
using ClientSizes = std::array<std::int32_t, 113>;
using ServerSizes = std::array<std::int32_t, 181>;

inline constexpr std::size_t kMaxPacket = 0x204;

// None: not enough bytes yet; else the size of the packet at the front, or an error text.
std::optional<Result<std::size_t>> next_client_packet_size(std::span<const std::uint8_t> bytes,
                                                           const ClientSizes& sizes);
std::optional<Result<std::size_t>> next_server_packet_size(std::span<const std::uint8_t> bytes,
                                                           const ServerSizes& sizes);
// The length of a variable host packet by its id's rule; none until enough bytes are there.
std::optional<std::int64_t> server_variable_size(std::span<const std::uint8_t> bytes);
bool has_server_split_rule(std::uint8_t id);
// Distance from start to the first zero byte at or after it; none when there is none.
std::optional<std::size_t> find_nul(std::span<const std::uint8_t> bytes, std::size_t start);

// A host packet whose length is one field of it: the byte (or little-endian 16-bit word) at
// `at`, times `times` plus `plus`, readable once `need` bytes are there (need 0: no such rule).
struct LengthField {
  std::uint8_t need = 0;
  std::uint8_t at = 0;
  bool wide = false;
  std::uint8_t times = 1;
  std::uint8_t plus = 0;
  std::size_t size_of(const std::uint8_t* b) const {
    const std::size_t v = wide ? (b[at] | std::size_t{b[at + 1]} << 8) : b[at];
    return v * times + plus;
  }
};
using LengthFields = std::array<LengthField, 256>;
// The rules of the ids that are variable in these sizes.
LengthFields server_length_fields(const ServerSizes& sizes);

// Packet sizes by id where the id alone gives them (0 where it does not), so that most
// packets are cut by one look-up.
using FixedSizes = std::array<std::uint16_t, 256>;
FixedSizes client_fixed_sizes(const ClientSizes& sizes);
FixedSizes server_fixed_sizes(const ServerSizes& sizes);

class ClientStream {
 public:
  explicit ClientStream(const ClientSizes& sizes)
      : sizes_(sizes), fixed_(client_fixed_sizes(sizes)) {}
  void feed(std::span<const std::uint8_t> bytes);
  // None while the next packet is incomplete.
  std::optional<Result<Packet>> next_packet();
  // The same, cut in place.
  std::optional<Result<PacketView>> next_packet_view();

 private:
  ClientSizes sizes_;
  FixedSizes fixed_;
  std::vector<std::uint8_t> buffer_;
  std::size_t consumed_ = 0;
};

// What one chunk of host bytes completed: packets in stream order, then the error that
// stopped decoding, if any (packets before the error are kept).
struct ServerFeed {
  std::vector<Packet> packets;
  std::optional<std::string> error;
};

class ServerStream {
 public:
  ServerStream(const HuffmanCode& code, const ServerSizes& sizes)
      : code_(code),
        sizes_(sizes),
        fixed_(server_fixed_sizes(sizes)),
        length_fields_(server_length_fields(sizes)) {}
  // Hands every packet that these bytes complete to on_packet, in stream order, as it is
  // cut; then the error that stopped decoding, if any. After an error the stream only
  // returns that error.
  Status feed(std::span<const std::uint8_t> bytes, const PacketSink& on_packet);
  // The same with the packets copied out.
  ServerFeed feed(std::span<const std::uint8_t> bytes);
  bool compressed() const { return compressed_; }
  const HuffmanCode& code() const { return code_; }

 private:
  Status split_packets(const PacketSink& on_packet);
  void append_decoded(std::span<const std::uint8_t> bytes);
  // Decodes a frame's payload behind the unconsumed bytes.
  void append_frame(std::span<const std::uint8_t> coded);
  // Moves the unconsumed bytes to the front and makes room for more behind them.
  std::uint8_t* room_for(std::size_t size);
  // The size of the whole packet at the front by its id's fixed size or its length field;
  // 0 when the full rules must say (incomplete, other rules, errors).
  std::size_t quick_size(std::span<const std::uint8_t> rest) const;
  const std::string& keep_first_error(std::string error);

  HuffmanCode code_;
  FrameStream frames_;
  ServerSizes sizes_;
  FixedSizes fixed_;
  LengthFields length_fields_;
  // Plain or decoded bytes: [consumed_, filled_) wait to be cut; the vector only grows.
  std::vector<std::uint8_t> buffer_;
  std::size_t consumed_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t code_generation_ = 0;  // counts the codes that replaced the first
  bool compressed_ = false;
  bool compression_requested_ = false;
  std::optional<std::string> first_error_;
};

}  // namespace krv::relaywatch
