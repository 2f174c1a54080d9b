// Delta entry builder and a greedy encoder for round-trip fixtures.
#include "support/delta_encoder.hpp"

#include <zlib.h>
#include <algorithm>
#include <map>
#include <unordered_map>

#include "support/bytes.hpp"

namespace krv::test {
namespace {

constexpr int kWidthBits[] = {7, 14, 21, 29};
constexpr std::uint16_t kMaxCount = 0x3FFF;

std::uint16_t word(const ByteVec& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

void op_word(ByteVec& out, unsigned kind, std::uint16_t count) {
  append_le(out, static_cast<std::uint32_t>(kind << 14 | (count & kMaxCount)), 2);
}

// Replays the encoder's choices into an output image with the decoder's layout (two spare bytes).
class Encoder {
 public:
  Encoder(const ByteVec& base, const ByteVec& target, const EncodeOptions& options)
      : base_(base), target_(target), options_(options), out_(target.size() + 2) {
    for (std::size_t i = 0; i + 4 <= base.size(); ++i) {
      auto& list = seeds_[key(base, i)];
      if (list.size() < 16) list.push_back(i);
    }
  }

  ByteVec run() {
    const std::size_t length = target_.size();
    while (o_ < length) {
      const std::size_t zeros = zero_run();
      if (options_.use_skip && zeros >= 8) {
        flush_literal();
        ops_.skip(static_cast<std::uint16_t>(zeros));
        advance(zeros);
        continue;
      }
      std::size_t from = 0;
      const std::size_t match = best_match(from);
      if (match >= 8) {
        flush_literal();
        emit_match(from, match);
        continue;
      }
      literal_.push_back(target_[o_]);
      out_[o_] = target_[o_];
      ++o_;
      if (literal_.size() == kMaxCount) flush_literal();
    }
    flush_literal();
    return delta_for(base_, static_cast<std::uint32_t>(length), ops_.bytes(), fixups());
  }

 private:
  static std::uint32_t key(const ByteVec& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  }

  std::size_t zero_run() const {
    std::size_t n = 0;
    while (o_ + n < target_.size() && n < kMaxCount && target_[o_ + n] == 0) ++n;
    return n;
  }

  std::size_t best_match(std::size_t& from) const {
    if (o_ + 4 > target_.size()) return 0;
    const auto it = seeds_.find(key(target_, o_));
    if (it == seeds_.end()) return 0;
    std::size_t best = 0;
    for (const std::size_t bp : it->second) {
      std::size_t n = 0;
      while (n < kMaxCount && o_ + n < target_.size() && bp + n < base_.size()) {
        if (target_[o_ + n] == base_[bp + n]) {
          ++n;
        } else if (const std::size_t gap = resync(bp, n); gap > 0) {
          n += gap;
        } else {
          break;
        }
      }
      n = std::min<std::size_t>(n, kMaxCount);
      if (n > best) {
        best = n;
        from = bp;
      }
    }
    return best;
  }

  // A few changed bytes at n after which eight bytes match again: their count, else 0.
  std::size_t resync(std::size_t bp, std::size_t n) const {
    for (int gap = 1; gap <= options_.max_mismatch; ++gap) {
      const std::size_t at = n + static_cast<std::size_t>(gap);
      if (o_ + at + 8 > target_.size() || bp + at + 8 > base_.size()) return 0;
      if (std::equal(target_.begin() + static_cast<std::ptrdiff_t>(o_ + at),
                     target_.begin() + static_cast<std::ptrdiff_t>(o_ + at + 8),
                     base_.begin() + static_cast<std::ptrdiff_t>(bp + at))) {
        return static_cast<std::size_t>(gap);
      }
    }
    return 0;
  }

  // Offsets whose base word the decoder turns into a difference to the word before it.
  bool difference_at(std::size_t at) const {
    if (at < 2) return false;
    return base_.size() % 2 == 0 ? at % 2 == 0 : at % 2 == 1 && at >= 3;
  }

  void emit_match(std::size_t from, std::size_t n) {
    const std::size_t lead = difference_at(from + 2) ? 2 : 3;
    if (!options_.use_add_copy || n < 8 || !difference_at(from + lead)) {
      emit_copy(from, n);
      return;
    }
    // The copied lead makes the previous output word equal the base word the differences
    // start from, so the add-copy that follows reproduces the base.
    emit_copy(from, lead);
    from += lead;
    std::size_t rest = n - lead;
    if (rest % 2 == 1 && from + rest + 1 > base_.size()) --rest;
    move_to(from);
    ops_.add_copy(static_cast<std::int32_t>(move_), static_cast<std::uint16_t>(rest));
    // Whole words are written: an odd count also sets the byte after the last one.
    const std::size_t span = rest + rest % 2;
    std::copy_n(base_.begin() + static_cast<std::ptrdiff_t>(from), span,
                out_.begin() + static_cast<std::ptrdiff_t>(o_));
    advance(rest);
  }

  void emit_copy(std::size_t from, std::size_t n) {
    move_to(from);
    ops_.copy(static_cast<std::int32_t>(move_), static_cast<std::uint16_t>(n));
    std::copy_n(base_.begin() + static_cast<std::ptrdiff_t>(from), n,
                out_.begin() + static_cast<std::ptrdiff_t>(o_));
    advance(n);
  }

  void move_to(std::size_t from) { move_ = static_cast<std::int64_t>(from) - p_; }

  void advance(std::size_t n) {
    p_ += static_cast<std::int64_t>(move_) + static_cast<std::int64_t>(n);
    move_ = 0;
    o_ += n;
  }

  void flush_literal() {
    if (literal_.empty()) return;
    ops_.literal(literal_);
    p_ += static_cast<std::int64_t>(literal_.size());
    literal_.clear();
  }

  ByteVec fixups() const {
    std::map<std::uint16_t, std::vector<std::uint32_t>> by_value;
    for (std::size_t q = 0; q < target_.size(); q += 2) {
      const std::uint16_t high = q + 1 < target_.size() ? target_[q + 1] : out_[q + 1];
      const auto want = static_cast<std::uint16_t>(target_[q] | high << 8);
      const auto diff = static_cast<std::uint16_t>(want - word(out_, q));
      if (diff != 0) by_value[diff].push_back(static_cast<std::uint32_t>(q));
    }
    DeltaFixups fix;
    for (auto& [value, positions] : by_value) fix.group(value, positions);
    return fix.bytes();
  }

  const ByteVec& base_;
  const ByteVec& target_;
  EncodeOptions options_;
  ByteVec out_;
  ByteVec literal_;
  DeltaOps ops_;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> seeds_;
  std::size_t o_ = 0;
  std::int64_t p_ = 0;
  std::int64_t move_ = 0;
};

}  // namespace

void put_number(ByteVec& out, std::uint32_t value, int width) {
  if (width == 0)
    width = value < (1u << 7) ? 1 : value < (1u << 14) ? 2 : value < (1u << 21) ? 3 : 4;
  switch (width) {
    case 1:
      out.push_back(static_cast<std::uint8_t>(value & 0x7F));
      break;
    case 2:
      out.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(value >> 6));
      break;
    case 3:
      out.push_back(static_cast<std::uint8_t>(0xC0 | (value & 0x1F)));
      out.push_back(static_cast<std::uint8_t>(value >> 5));
      out.push_back(static_cast<std::uint8_t>(value >> 13));
      break;
    default:
      out.push_back(static_cast<std::uint8_t>(0xE0 | (value & 0x1F)));
      out.push_back(static_cast<std::uint8_t>(value >> 5));
      out.push_back(static_cast<std::uint8_t>(value >> 13));
      out.push_back(static_cast<std::uint8_t>(value >> 21));
      break;
  }
}

void put_signed(ByteVec& out, std::int32_t value, int width) {
  if (width == 0) {
    width = 4;
    for (int w = 1; w <= 4; ++w) {
      const std::int64_t half = std::int64_t{1} << (kWidthBits[w - 1] - 1);
      if (value >= -half && value < half) {
        width = w;
        break;
      }
    }
  }
  const int bits = kWidthBits[width - 1];
  const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1);
  put_number(out, static_cast<std::uint32_t>(value) & mask, width);
}

DeltaOps& DeltaOps::literal(const ByteVec& bytes) {
  op_word(bytes_, 0, static_cast<std::uint16_t>(bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

DeltaOps& DeltaOps::copy(std::int32_t move, std::uint16_t count) {
  op_word(bytes_, 1, count);
  put_signed(bytes_, move);
  return *this;
}

DeltaOps& DeltaOps::add_copy(std::int32_t move, std::uint16_t count) {
  op_word(bytes_, 2, count);
  put_signed(bytes_, move);
  return *this;
}

DeltaOps& DeltaOps::skip(std::uint16_t count) {
  op_word(bytes_, 3, count);
  return *this;
}

DeltaFixups& DeltaFixups::group(std::int32_t value, std::vector<std::uint32_t> positions) {
  std::sort(positions.begin(), positions.end());
  groups_.push_back({value, std::move(positions)});
  return *this;
}

ByteVec DeltaFixups::bytes() const {
  ByteVec out;
  if (groups_.empty()) return out;
  std::uint32_t running = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    const auto value = static_cast<std::uint32_t>(group.value);
    if (g == 0) {
      put_signed(out, group.value);
    } else {
      put_number(out, value - running);
    }
    running = value;
    std::uint32_t q = 0;
    for (std::size_t i = 0; i < group.positions.size(); ++i) {
      put_number(out, i == 0 ? group.positions[i] : group.positions[i] - q);
      q = group.positions[i];
    }
    put_number(out, 0);
  }
  put_number(out, 0);
  return out;
}

ByteVec delta_file(const DeltaHeader& header, const ByteVec& ops, const ByteVec& fixups) {
  ByteVec out;
  append_le(out, header.header_size, 2);
  out.push_back(0);
  out.push_back(header.kind);
  append_le(out, header.base_crc, 4);
  append_le(out, header.base_size, 4);
  append_le(out, header.length, 4);
  append_le(out, 0, 4);
  append_le(out, 0, 4);
  append_le(out, static_cast<std::uint32_t>(ops.size()), 4);
  append_le(out, static_cast<std::uint32_t>(fixups.size()), 4);
  out.insert(out.end(), ops.begin(), ops.end());
  out.insert(out.end(), fixups.begin(), fixups.end());
  return out;
}

ByteVec delta_for(const ByteVec& base, std::uint32_t length, const ByteVec& ops,
                  const ByteVec& fixups) {
  DeltaHeader header;
  header.base_crc = reference_crc32(base);
  header.base_size = static_cast<std::uint32_t>(base.size());
  header.length = length;
  return delta_file(header, ops, fixups);
}

ByteVec whole_file_entry(const ByteVec& bytes) {
  ByteVec out;
  append_le(out, 24, 2);
  out.push_back(0);
  out.push_back(1);
  append_le(out, 0, 4);
  append_le(out, 0, 4);
  append_le(out, static_cast<std::uint32_t>(bytes.size()), 4);
  append_le(out, 0, 4);
  append_le(out, 0, 4);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::uint32_t reference_crc32(const ByteVec& bytes) {
  return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

ByteVec encode_delta(const ByteVec& base, const ByteVec& target, const EncodeOptions& options) {
  return Encoder(base, target, options).run();
}

}  // namespace krv::test
