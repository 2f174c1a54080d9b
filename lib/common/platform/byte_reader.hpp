// Bounds-checked little-endian reading over the bytes of one file from the user's disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace krv {

// A cursor that never moves past the end; every read says whether it fitted.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  std::uint64_t pos() const { return pos_; }
  std::uint64_t remaining() const { return bytes_.size() - pos_; }
  bool at_end() const { return pos_ >= bytes_.size(); }

  std::optional<std::uint32_t> u32() {
    if (remaining() < 4) return std::nullopt;
    const std::uint32_t v = load_u32(bytes_, pos_);
    pos_ += 4;
    return v;
  }

  std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return bytes_[pos_++];
  }

  // The next n bytes, or absent (and the cursor unmoved) when fewer remain.
  std::optional<std::span<const std::uint8_t>> take(std::uint64_t n) {
    if (remaining() < n) return std::nullopt;
    const auto out = bytes_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(n));
    pos_ += n;
    return out;
  }

  bool skip(std::uint64_t n) {
    if (remaining() < n) return false;
    pos_ += n;
    return true;
  }

  // Fixed-position loads: absent when [offset, offset + width) is not wholly inside.
  static std::optional<std::uint32_t> u32_at(std::span<const std::uint8_t> bytes,
                                             std::int64_t offset) {
    if (!fits(bytes, offset, 4)) return std::nullopt;
    return load_u32(bytes, static_cast<std::uint64_t>(offset));
  }
  static std::optional<std::uint16_t> u16_at(std::span<const std::uint8_t> bytes,
                                             std::int64_t offset) {
    if (!fits(bytes, offset, 2)) return std::nullopt;
    const auto o = static_cast<std::size_t>(offset);
    return static_cast<std::uint16_t>(bytes[o] | (bytes[o + 1] << 8));
  }
  static bool fits(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t width) {
    return offset >= 0 && width >= 0 && static_cast<std::uint64_t>(offset) <= bytes.size() &&
           static_cast<std::uint64_t>(width) <= bytes.size() - static_cast<std::uint64_t>(offset);
  }

 private:
  static std::uint32_t load_u32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    const auto o = static_cast<std::size_t>(at);
    return static_cast<std::uint32_t>(bytes[o]) | static_cast<std::uint32_t>(bytes[o + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[o + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[o + 3]) << 24;
  }

  std::span<const std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
};

}  // namespace krv
