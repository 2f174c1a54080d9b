// The canonical Huffman code of the host's stream and the frames that carry it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "relaywatch/result.hpp"

namespace krv::relaywatch {

inline constexpr std::size_t kMaxFrame = 0xFFF;
// Bits that the decoder looks up at once; longer codes finish by their per-length tables.
inline constexpr unsigned kLookupBits = 12;

struct HuffmanCode {
  std::array<std::uint8_t, 256> lengths{};
  std::array<std::uint16_t, 256> codes{};
  std::array<std::uint32_t, 16> first_code{};
  std::array<std::uint16_t, 16> count{};
  std::array<std::uint16_t, 16> offset{};
  std::array<std::uint8_t, 256> symbols{};  // byte values, longest code first

  // The whole codes, up to three, that the next kLookupBits bits start with: their bits in
  // the low six bits of byte 0, how many in its top two, their byte values in bytes 1 to 3;
  // 0 when the first code is longer than the lookup. 16 KiB: it stays in the first-level cache.
  std::array<std::uint32_t, std::size_t{1} << kLookupBits> lookup{};
  std::uint8_t min_length = 0;
};

// Success when there are 256 lengths of 1..15 that make a complete prefix code.
Status check_code_lengths(std::span<const std::uint8_t> lengths);
Result<HuffmanCode> build_huffman_code(std::span<const std::uint8_t> lengths);
// Appends the decoded bytes; trailing bits that do not complete a code are dropped.
void huffman_decode(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                    std::vector<std::uint8_t>& out);
// Room that decoding the bytes may write into (the decoded bytes and a little slack).
std::size_t huffman_decode_room(const HuffmanCode& code, std::size_t byte_count);
// Decodes into out, which has huffman_decode_room bytes; returns how many were decoded.
std::size_t huffman_decode_into(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                                std::uint8_t* out);
// The same for two independent encodings at once (faster than one after the other).
std::pair<std::size_t, std::size_t> huffman_decode_two_into(const HuffmanCode& code,
                                                            std::span<const std::uint8_t> a,
                                                            std::uint8_t* out_a,
                                                            std::span<const std::uint8_t> b,
                                                            std::uint8_t* out_b);
// Appends the encoded bytes, the last one padded with zero bits.
void huffman_encode(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                    std::vector<std::uint8_t>& out);
// The 256 code lengths of an "AF 81" table packet (not checked).
Result<std::array<std::uint8_t, 256>> parse_af81_table(std::span<const std::uint8_t> packet);

struct FrameHeader {
  std::size_t length = 0;  // the whole frame, header included
  std::size_t header_size = 0;
};
// None while fewer than 2 bytes are available.
std::optional<FrameHeader> read_frame_header(std::span<const std::uint8_t> bytes);

// Raw host bytes cut into frames.
class FrameStream {
 public:
  void feed(std::span<const std::uint8_t> bytes);
  // None while the next frame is incomplete; else its decoded payload or an error text.
  std::optional<Result<std::vector<std::uint8_t>>> next_frame(const HuffmanCode& code);
  // The same without decoding: the next frame's coded payload, valid until the next feed.
  std::optional<Result<std::span<const std::uint8_t>>> next_coded_frame();
  std::size_t buffered() const { return buffer_.size() - consumed_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t consumed_ = 0;
};

// The frame's bytes (header and coded payload), or an error when it exceeds 0xfff bytes.
Result<std::vector<std::uint8_t>> encode_frame(const HuffmanCode& code,
                                               std::span<const std::uint8_t> payload);

}  // namespace krv::relaywatch
