// Rebuilds a file from an installer delta entry and its base, checked by CRC-32.
#include "common/mpq/archive.hpp"

#include <array>
#include <cstring>
#include <new>

namespace krv::mpq {
namespace {

constexpr std::uint64_t kHeaderSize = 24;
constexpr std::uint64_t kStreamsStart = 32;

// Any failed check inside the decoder; turned into an empty result at the top.
struct DeltaFailure {};

void require(bool condition) {
  if (!condition) throw DeltaFailure{};
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t word_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void put_word(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// A cursor over one stream of the delta; every read stays inside it.
class StreamReader {
 public:
  StreamReader(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}

  std::uint64_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= size_; }

  std::uint8_t byte() {
    require(pos_ < size_);
    return data_[pos_++];
  }

  // Checks that `count` bytes remain and returns where they start.
  const std::uint8_t* take(std::uint64_t count) {
    require(count <= size_ - pos_);
    const std::uint8_t* at = data_ + pos_;
    pos_ += count;
    return at;
  }

  std::uint32_t number() {
    int bits = 0;
    return number(bits);
  }

  std::int64_t signed_number() {
    int bits = 0;
    const std::uint32_t value = number(bits);
    const std::uint32_t sign = 1u << (bits - 1);
    if ((value & sign) != 0) return static_cast<std::int64_t>(value) - (std::int64_t{1} << bits);
    return value;
  }

 private:
  // One to four bytes; `bits` receives the width of the value.
  std::uint32_t number(int& bits) {
    const std::uint32_t b0 = byte();
    if (b0 < 0x80) {
      bits = 7;
      return b0;
    }
    if (b0 < 0xC0) {
      bits = 14;
      return (b0 & 0x3F) + (std::uint32_t{byte()} << 6);
    }
    const std::uint32_t b1 = byte();
    const std::uint32_t b2 = byte();
    if (b0 < 0xE0) {
      bits = 21;
      return (b0 & 0x1F) + (b1 << 5) + (b2 << 13);
    }
    bits = 29;
    return (b0 & 0x1F) + (b1 << 5) + (b2 << 13) + (std::uint32_t{byte()} << 21);
  }

  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
};

// The base with every 16-bit word from the end down to offset 2 replaced by its difference
// to the word two bytes before it.
Bytes difference_words(const Bytes& base) {
  Bytes w = base;
  for (std::int64_t k = static_cast<std::int64_t>(base.size()) - 2; k >= 2; k -= 2) {
    const auto at = static_cast<std::size_t>(k);
    put_word(&w[at], static_cast<std::uint32_t>(word_at(&base[at]) - word_at(&base[at - 2])));
  }
  return w;
}

void run_operations(StreamReader& ops, const Bytes& base, const Bytes& diffs, Bytes& out,
                    std::uint64_t length) {
  const auto base_size = static_cast<std::int64_t>(base.size());
  std::int64_t p = 0;
  std::uint64_t o = 0;
  while (!ops.at_end()) {
    const std::uint16_t w = word_at(ops.take(2));
    const unsigned kind = w >> 14;
    const std::uint32_t n = w & 0x3FFF;
    if (kind == 1 || kind == 2) p += ops.signed_number();
    require(o + n <= length);
    switch (kind) {
      case 0: {
        const std::uint8_t* literal = ops.take(n);
        if (n > 0) std::memcpy(out.data() + o, literal, n);
        break;
      }
      case 1:
        require(p >= 0 && p + n <= base_size);
        // An empty base has no data pointer, not even for a copy of no bytes.
        if (n > 0) std::memcpy(out.data() + o, base.data() + p, n);
        break;
      case 2: {
        // Whole words are read, so an odd count needs one more base byte.
        require(p >= 0 && p + n + (n & 1) <= base_size);
        const auto from = static_cast<std::size_t>(p);
        for (std::uint32_t k = 0; k < n; k += 2) {
          const std::uint64_t at = o + k;
          const std::uint32_t prev = at >= 2 ? word_at(&out[at - 2]) : 0;
          put_word(&out[at], prev + word_at(&diffs[from + k]));
        }
        break;
      }
      default:
        break;
    }
    p += n;
    o += n;
  }
}

void run_fixups(StreamReader& fix, Bytes& out, std::uint64_t length) {
  const auto add_at = [&](std::uint64_t q, std::uint32_t value) {
    require(q + 2 <= length + 2);
    put_word(&out[q], word_at(&out[q]) + (value & 0xFFFF));
  };
  const auto positions = [&](std::uint32_t q, std::uint32_t value) {
    add_at(q, value);
    for (std::uint32_t d = fix.number(); d != 0; d = fix.number()) {
      q += d;
      add_at(q, value);
    }
  };
  const auto first = static_cast<std::uint32_t>(fix.signed_number());
  std::uint32_t a = 0;
  if (first != 0) {
    a = first;
    positions(fix.number(), a);
  }
  for (std::uint32_t v = fix.number(); v != 0; v = fix.number()) {
    const std::uint32_t q = fix.number();
    a += v;
    positions(q, a);
  }
}

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

std::optional<Bytes> apply_installer_delta(const Bytes& delta, const Bytes& base) {
  if (delta.size() < kHeaderSize || word_at(delta.data()) != kHeaderSize || delta[3] == 1) {
    return std::nullopt;
  }
  if (delta.size() < kStreamsStart || base.size() != le32(delta, 8)) return std::nullopt;
  const std::uint64_t length = le32(delta, 12);
  const std::uint64_t ops_size = le32(delta, 24);
  const std::uint64_t fix_size = le32(delta, 28);
  if (kStreamsStart + ops_size + fix_size > delta.size()) return std::nullopt;
  // A header may ask for any length; operations write at most 16383 bytes per two stream
  // bytes, so anything far beyond base plus delta is refused before allocating.
  const std::uint64_t inputs = std::uint64_t{base.size()} + delta.size();
  if (length > kMaxDeltaTarget || length > kMaxDeltaGrowth * inputs) return std::nullopt;
  if (crc32(base.data(), base.size()) != le32(delta, 4)) return std::nullopt;

  try {
    const Bytes diffs = difference_words(base);
    Bytes out(length + 2);
    StreamReader ops(delta.data() + kStreamsStart, ops_size);
    run_operations(ops, base, diffs, out, length);
    if (fix_size > 0) {
      StreamReader fix(delta.data() + kStreamsStart + ops_size, fix_size);
      run_fixups(fix, out, length);
    }
    out.resize(length);
    return out;
  } catch (const DeltaFailure&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace krv::mpq
