// Builds installer delta entries: raw streams for crafted cases and an encoder for round trips.
#pragma once

#include <cstdint>
#include <vector>

namespace krv::test {

using ByteVec = std::vector<std::uint8_t>;

// Variable-length numbers; a width of 0 picks the shortest (1 to 4 bytes).
void put_number(ByteVec& out, std::uint32_t value, int width = 0);
void put_signed(ByteVec& out, std::int32_t value, int width = 0);

// The operation stream, op by op. `move` is added to the decoder's base position first.
class DeltaOps {
 public:
  DeltaOps& literal(const ByteVec& bytes);
  DeltaOps& copy(std::int32_t move, std::uint16_t count);
  DeltaOps& add_copy(std::int32_t move, std::uint16_t count);
  DeltaOps& skip(std::uint16_t count);
  const ByteVec& bytes() const { return bytes_; }

 private:
  ByteVec bytes_;
};

// The fix-up stream: groups of one value and ascending output positions.
class DeltaFixups {
 public:
  // Values are absolute; the stream stores the steps between them (the first one signed).
  DeltaFixups& group(std::int32_t value, std::vector<std::uint32_t> positions);
  // The groups with the terminating 0; empty when no group was added.
  ByteVec bytes() const;

 private:
  struct Group {
    std::int32_t value = 0;
    std::vector<std::uint32_t> positions;
  };
  std::vector<Group> groups_;
};

struct DeltaHeader {
  std::uint32_t base_crc = 0;
  std::uint32_t base_size = 0;
  std::uint32_t length = 0;
  std::uint8_t kind = 0;
  std::uint16_t header_size = 24;
};

// The whole data file: header, stream lengths, the streams.
ByteVec delta_file(const DeltaHeader& header, const ByteVec& ops, const ByteVec& fixups);
// As delta_file, with the base's CRC-32 and size filled in.
ByteVec delta_for(const ByteVec& base, std::uint32_t length, const ByteVec& ops,
                  const ByteVec& fixups);
// A whole-file entry holding the bytes.
ByteVec whole_file_entry(const ByteVec& bytes);

// The reference CRC-32 (zlib's).
std::uint32_t reference_crc32(const ByteVec& bytes);

struct EncodeOptions {
  bool use_add_copy = true;
  bool use_skip = true;
  // Changed bytes a copy may run over; fix-ups then correct their words.
  int max_mismatch = 2;
};

// A delta that rebuilds `target` from `base` with literal, copy, add-copy and skip operations
// and the fix-ups that correct what they leave different.
ByteVec encode_delta(const ByteVec& base, const ByteVec& target, const EncodeOptions& options = {});

}  // namespace krv::test
