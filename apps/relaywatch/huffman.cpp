// Canonical code construction, per-length table decoding and frame cutting.
#include "relaywatch/huffman.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace krv::relaywatch {
namespace {

constexpr unsigned kMostPerLookup = 3;

// Bits in the low six bits of the low byte (so that a shift by the entry takes them as it
// is), the count in its top two bits, the byte values above.
std::uint32_t lookup_entry(const std::array<std::uint8_t, kMostPerLookup>& symbols, unsigned count,
                           unsigned bits) {
  std::uint32_t e = count << 6 | bits;
  for (unsigned k = 0; k < count; ++k) e |= std::uint32_t{symbols[k]} << (8 * k + 8);
  return e;
}

// Fills the lookup from the codes: first the one code of at most kLookupBits bits that each
// entry starts with, then the codes behind it that fit whole.
void build_lookup(HuffmanCode& c) {
  constexpr unsigned kBits = kLookupBits;
  constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
  c.min_length = 15;
  std::array<std::uint16_t, std::size_t{1} << kBits> first{};  // symbol | length << 8
  for (std::size_t s = 0; s < 256; ++s) {
    const unsigned len = c.lengths[s];
    c.min_length = static_cast<std::uint8_t>(std::min<unsigned>(c.min_length, len));
    if (len > kBits) continue;
    const std::size_t from = std::size_t{c.codes[s]} << (kBits - len);
    for (std::size_t i = from; i < from + (std::size_t{1} << (kBits - len)); ++i)
      first[i] = static_cast<std::uint16_t>(s | len << 8);
  }
  for (std::size_t i = 0; i <= kMask; ++i) {
    std::array<std::uint8_t, kMostPerLookup> symbols{};
    unsigned count = 0;
    unsigned bits = 0;
    while (count < kMostPerLookup) {
      // The bits behind the codes so far, zeros after them: a code counts only when it
      // lies within the entry's bits.
      const std::uint16_t next = first[(i << bits) & kMask];
      const unsigned len = next >> 8;
      if (len == 0 || len > kBits - bits) break;
      symbols[count++] = static_cast<std::uint8_t>(next);
      bits += len;
    }
    c.lookup[i] = count == 0 ? 0 : lookup_entry(symbols, count, bits);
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
  // Every code takes at least min_length bits; a lookup writes four bytes at once.
  return byte_count * 8 / std::max<unsigned>(code.min_length, 1) + 4;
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

// One bit stream being decoded. window holds the next bits, most significant first; bits
// below the count are either zero or the true bits that follow, so refilling them again
// changes nothing.
struct Lane {
  const std::uint8_t* in;
  const std::uint8_t* end;
  std::uint8_t* out;
  std::uint64_t window = 0;
  unsigned count = 0;
  bool stopped = false;  // a code that the table does not know

  Lane(std::span<const std::uint8_t> bytes, std::uint8_t* o)
      : in(bytes.data()), end(bytes.data() + bytes.size()), out(o) {}

  bool refillable() const { return end - in >= 8; }
  // Eight whole bytes: 56 bits or more are in the window afterwards.
  void refill() {
    std::uint64_t next = 0;
    std::memcpy(&next, in, 8);
    if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
    window |= next >> count;
    in += (63 - count) >> 3;
    count |= 56;
  }
  // The entry's codes, all within the bits there are.
  void take(std::uint32_t e) {
    const std::uint32_t symbols = e >> 8;
    std::memcpy(out, &symbols, 4);
    out += e >> 6 & 3;
    window <<= e & 63;
    count -= e & 63;
  }
  // A code longer than the lookup; false when none matches.
  bool take_long(const HuffmanCode& code) {
    const unsigned len = long_symbol(code, window, count, *out);
    if (len == 0) {
      stopped = true;
      return false;
    }
    ++out;
    window <<= len;
    count -= len;
    return true;
  }
};

// Whole bytes at a time while they last: a refill leaves enough bits for four lookups, or
// for a long code while 15 bits are left.
void decode_refilled(const HuffmanCode& code, Lane& l) {
  const std::uint32_t* const lookup = code.lookup.data();
  while (!l.stopped && l.refillable()) {
    l.refill();
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t e = lookup[l.window >> (64 - kLookupBits)];
      if (e != 0) [[likely]] {
        l.take(e);
      } else if (l.count < 15 || !l.take_long(code)) {
        break;
      }
    }
  }
}

// The last bytes one by one; trailing bits that do not complete a code are dropped.
void decode_rest(const HuffmanCode& code, Lane& l) {
  while (!l.stopped) {
    while (l.count <= 56 && l.in < l.end) {
      l.window |= std::uint64_t{*l.in++} << (56 - l.count);
      l.count += 8;
    }
    if (l.count == 0) break;
    const std::uint32_t e = code.lookup[l.window >> (64 - kLookupBits)];
    unsigned len = 0;
    if (e != 0) {
      *l.out = static_cast<std::uint8_t>(e >> 8);
      len = code.lengths[*l.out];
      if (len > l.count) break;
    } else {
      len = long_symbol(code, l.window, l.count, *l.out);
      if (len == 0) break;
    }
    ++l.out;
    l.window <<= len;
    l.count -= len;
  }
}

// Two independent streams step by step together, so that the wait for one's table entry
// overlaps the other's; either goes on alone at a long code.
void decode_refilled_two(const HuffmanCode& code, Lane& a, Lane& b) {
  const std::uint32_t* const lookup = code.lookup.data();
  while (a.refillable() && b.refillable()) {
    a.refill();
    b.refill();
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t ea = lookup[a.window >> (64 - kLookupBits)];
      const std::uint32_t eb = lookup[b.window >> (64 - kLookupBits)];
      if (ea == 0 || eb == 0) return;
      a.take(ea);
      b.take(eb);
    }
  }
}

std::size_t decode_lane(const HuffmanCode& code, Lane& l, const std::uint8_t* start) {
  decode_refilled(code, l);
  decode_rest(code, l);
  return static_cast<std::size_t>(l.out - start);
}

}  // namespace

std::size_t huffman_decode_into(const HuffmanCode& code, std::span<const std::uint8_t> bytes,
                                std::uint8_t* out) {
  Lane l(bytes, out);
  return decode_lane(code, l, out);
}

std::pair<std::size_t, std::size_t> huffman_decode_two_into(const HuffmanCode& code,
                                                            std::span<const std::uint8_t> a,
                                                            std::uint8_t* out_a,
                                                            std::span<const std::uint8_t> b,
                                                            std::uint8_t* out_b) {
  Lane la(a, out_a);
  Lane lb(b, out_b);
  decode_refilled_two(code, la, lb);
  return {decode_lane(code, la, out_a), decode_lane(code, lb, out_b)};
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
