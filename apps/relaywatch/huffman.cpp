// Canonical code construction, per-length table decoding and frame cutting.
#include "relaywatch/huffman.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace krv::relaywatch {
namespace {

// Fills the lookup from the codes: first every code of at most kLookupBits bits over the
// entries that start with it, then a second code behind the first where it fits whole.
void build_lookup(HuffmanCode& c) {
  constexpr unsigned kBits = kLookupBits;
  constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
  c.min_length = 15;
  for (std::size_t s = 0; s < 256; ++s) {
    const unsigned len = c.lengths[s];
    c.min_length = static_cast<std::uint8_t>(std::min<unsigned>(c.min_length, len));
    if (len > kBits) continue;
    const std::size_t first = std::size_t{c.codes[s]} << (kBits - len);
    for (std::size_t i = first; i < first + (std::size_t{1} << (kBits - len)); ++i) {
      HuffmanCode::Lookup& e = c.lookup[i];
      e.symbols = {static_cast<std::uint8_t>(s), 0};
      e.first_bits = static_cast<std::uint8_t>(len);
      e.bits = static_cast<std::uint8_t>(len);
    }
  }
  // Only symbols[1] and bits change below; what is read is the first code of an entry.
  for (std::size_t i = 0; i <= kMask; ++i) {
    HuffmanCode::Lookup& e = c.lookup[i];
    if (e.first_bits == 0 || e.first_bits == kBits) continue;
    const HuffmanCode::Lookup& then = c.lookup[(i << e.first_bits) & kMask];
    if (then.first_bits == 0 || then.first_bits > kBits - e.first_bits) continue;
    e.symbols[1] = then.symbols[0];
    e.bits = static_cast<std::uint8_t>(e.first_bits + then.first_bits);
  }
}

}  // namespace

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
  build_lookup(c);
  return c;
}

std::size_t huffman_decode_room(const HuffmanCode& code, std::size_t byte_count) {
  // Every code takes at least min_length bits; a lookup may write one byte past the end.
  return byte_count * 8 / std::max<unsigned>(code.min_length, 1) + 2;
}

namespace {

// A symbol whose code is longer than the lookup, at the top of the window: its length, or
// 0 when no code matches (a code not built here) or its bits are not all there.
unsigned long_symbol(const HuffmanCode& code, std::uint64_t window, unsigned count,
                     std::uint8_t& symbol) {
  for (unsigned len = kLookupBits + 1; len <= 15 && len <= count; ++len) {
    const auto value = static_cast<std::uint32_t>(window >> (64 - len));
    const std::uint32_t d = value - code.first_code[len];
    if (d < code.count[len]) {
      symbol = code.symbols[code.offset[len] + d];
      return len;
    }
  }
  return 0;
}

}  // namespace

std::size_t huffman_decode_into(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                                std::uint8_t* out) {
  const std::uint8_t* in = bytes.data();
  const std::uint8_t* const end = in + bytes.size();
  std::uint8_t* o = out;
  const HuffmanCode::Lookup* const lookup = code.lookup.data();
  // The next bits, most significant first; bits below the count are either zero or the
  // true bits that follow, so refilling them again changes nothing.
  std::uint64_t window = 0;
  unsigned count = 0;

  // Eight whole bytes at a time while they last: three codes of at most 15 bits fit in
  // the 56 or more bits that a refill leaves.
  while (end - in >= 8) {
    std::uint64_t next = 0;
    std::memcpy(&next, in, 8);
    if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
    window |= next >> count;
    in += (63 - count) >> 3;
    count |= 56;
    for (int k = 0; k < 3; ++k) {
      const HuffmanCode::Lookup e = lookup[window >> (64 - kLookupBits)];
      if (e.first_bits != 0) [[likely]] {
        o[0] = e.symbols[0];
        o[1] = e.symbols[1];
        o += e.bits != e.first_bits ? 2 : 1;
        window <<= e.bits;
        count -= e.bits;
      } else if (const unsigned len = long_symbol(code, window, count, *o)) {
        ++o;
        window <<= len;
        count -= len;
      } else {
        return static_cast<std::size_t>(o - out);
      }
    }
  }
  // The last bytes one by one; trailing bits that do not complete a code are dropped.
  for (;;) {
    while (count <= 56 && in < end) {
      window |= std::uint64_t{*in++} << (56 - count);
      count += 8;
    }
    if (count == 0) break;
    const HuffmanCode::Lookup e = lookup[window >> (64 - kLookupBits)];
    unsigned len = e.first_bits;
    if (len != 0) {
      if (len > count) break;
      *o = e.symbols[0];
    } else {
      len = long_symbol(code, window, count, *o);
      if (len == 0) break;
    }
    ++o;
    window <<= len;
    count -= len;
  }
  return static_cast<std::size_t>(o - out);
}

void huffman_decode(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                    std::vector<std::uint8_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + huffman_decode_room(code, bytes.size()));
  out.resize(at + huffman_decode_into(code, bytes, out.data() + at));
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

std::optional<Result<std::span<const std::uint8_t>>> FrameStream::next_coded_frame() {
  using Coded = Result<std::span<const std::uint8_t>>;
  const std::span<const std::uint8_t> rest = std::span(buffer_).subspan(consumed_);
  const std::optional<FrameHeader> h = read_frame_header(rest);
  if (!h) return std::nullopt;
  if (h->length < h->header_size)
    return Coded(fail(fmt::format("frame size {} is shorter than its {}-byte header", h->length,
                                  h->header_size)));
  if (rest.size() < h->length) return std::nullopt;
  consumed_ += h->length;
  return Coded(rest.subspan(h->header_size, h->length - h->header_size));
}

std::optional<Result<std::vector<std::uint8_t>>> FrameStream::next_frame(const HuffmanCode& code) {
  std::optional<Result<std::span<const std::uint8_t>>> coded = next_coded_frame();
  if (!coded) return std::nullopt;
  if (!coded->ok()) return Result<std::vector<std::uint8_t>>(fail(coded->error()));
  std::vector<std::uint8_t> payload;
  huffman_decode(code, coded->value(), payload);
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
