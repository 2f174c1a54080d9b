// Canonical code construction, per-length table decoding and frame cutting.
#include "relaywatch/huffman.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <numeric>

namespace krv::relaywatch {

Status check_code_lengths(std::span<const std::uint8_t> lengths) {
  if (lengths.size() != 256) return fmt::format("{} code lengths, not 256", lengths.size());
  std::uint32_t sum = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    const unsigned len = lengths[b];
    if (len < 1 || len > 15)
      return fmt::format("code length {} for byte {:#04x}, not 1..15", len, b);
    sum += 1u << (15 - len);
  }
  if (sum != 32768) return fmt::format("code lengths' Kraft sum is {}/32768, not 1", sum);
  return std::nullopt;
}

Result<HuffmanCode> build_huffman_code(std::span<const std::uint8_t> lengths) {
  if (Status error = check_code_lengths(lengths)) return fail(*error);
  HuffmanCode c;
  std::copy(lengths.begin(), lengths.end(), c.lengths.begin());
  std::array<std::uint16_t, 256> order{};
  std::iota(order.begin(), order.end(), std::uint16_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint16_t a, std::uint16_t b) { return c.lengths[a] > c.lengths[b]; });
  std::uint32_t code = 0;
  unsigned previous = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    const auto s = static_cast<std::uint8_t>(order[i]);
    const unsigned len = c.lengths[s];
    c.symbols[i] = s;
    if (i > 0) code = (code + 1) >> (previous - len);
    if (len != previous) {
      c.first_code[len] = code;
      c.offset[len] = static_cast<std::uint16_t>(i);
    }
    ++c.count[len];
    c.codes[s] = static_cast<std::uint16_t>(code);
    previous = len;
  }
  return c;
}

void huffman_decode(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                    std::vector<std::uint8_t>& out) {
  std::uint32_t acc = 0;
  unsigned bits = 0;
  for (const std::uint8_t byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      acc = acc * 2 + ((byte >> bit) & 1u);
      ++bits;
      // A complete code ends within 15 bits; the guard only matters for a code not built here.
      if (bits > 15) {
        acc = 0;
        bits = 0;
        continue;
      }
      const std::uint32_t d = acc - code.first_code[bits];
      if (d < code.count[bits]) {
        out.push_back(code.symbols[code.offset[bits] + d]);
        acc = 0;
        bits = 0;
      }
    }
  }
}

void huffman_encode(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                    std::vector<std::uint8_t>& out) {
  std::uint32_t acc = 0;
  unsigned bits = 0;
  for (const std::uint8_t b : bytes) {
    acc = (acc << code.lengths[b]) | code.codes[b];
    bits += code.lengths[b];
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc >> (bits - 8)));
      bits -= 8;
    }
    acc &= (1u << bits) - 1;
  }
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
}

Result<std::array<std::uint8_t, 256>> parse_af81_table(std::span<const std::uint8_t> packet) {
  if (packet.size() < 129 || packet[0] != 0xAF || packet[1] != 0x81)
    return fail(fmt::format("not an AF 81 table packet ({} bytes)", packet.size()));
  std::array<std::uint8_t, 256> lengths{};
  for (std::size_t k = 0; k < 128; ++k) {
    const std::uint8_t b = packet[1 + k];
    lengths[2 * k] = static_cast<std::uint8_t>((b & 0x0F) + 1);
    lengths[2 * k + 1] = static_cast<std::uint8_t>((b >> 4) + 1);
  }
  return lengths;
}

std::optional<FrameHeader> read_frame_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return std::nullopt;
  FrameHeader h;
  h.length = bytes[0] < 0xF0 ? bytes[0] : (std::size_t{bytes[0] & 0x0Fu} << 8) + bytes[1];
  h.header_size = h.length < 0xF0 ? 1 : 2;
  return h;
}

void FrameStream::feed(std::span<const std::uint8_t> bytes) {
  if (consumed_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Result<std::vector<std::uint8_t>>> FrameStream::next_frame(const HuffmanCode& code) {
  const std::span<const std::uint8_t> rest = std::span(buffer_).subspan(consumed_);
  const std::optional<FrameHeader> h = read_frame_header(rest);
  if (!h) return std::nullopt;
  if (h->length < h->header_size)
    return Result<std::vector<std::uint8_t>>(fail(fmt::format(
        "frame size {} is shorter than its {}-byte header", h->length, h->header_size)));
  if (rest.size() < h->length) return std::nullopt;
  std::vector<std::uint8_t> payload;
  huffman_decode(code, rest.subspan(h->header_size, h->length - h->header_size), payload);
  consumed_ += h->length;
  return Result<std::vector<std::uint8_t>>(std::move(payload));
}

Result<std::vector<std::uint8_t>> encode_frame(const HuffmanCode& code,
                                               std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> e;
  huffman_encode(code, payload, e);
  std::vector<std::uint8_t> frame;
  if (e.size() + 1 < 0xF0) {
    frame.push_back(static_cast<std::uint8_t>(e.size() + 1));
  } else {
    const std::size_t total = e.size() + 2;
    if (total > kMaxFrame)
      return fail(fmt::format("a {}-byte frame is over {:#x}", total, kMaxFrame));
    frame.push_back(static_cast<std::uint8_t>(0xF0 | (total >> 8)));
    frame.push_back(static_cast<std::uint8_t>(total & 0xFF));
  }
  frame.insert(frame.end(), e.begin(), e.end());
  return frame;
}

}  // namespace krv::relaywatch
