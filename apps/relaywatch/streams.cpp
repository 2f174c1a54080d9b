// Packet splitting by id, size tables and the fixed length rules.
#include "relaywatch/streams.hpp"

#include <fmt/core.h>

#include <cstring>

namespace krv::relaywatch {
namespace {

using SizeResult = std::optional<Result<std::size_t>>;

constexpr std::size_t kCompactAt = 0x10000;

SizeResult size_ok(std::size_t n) { return Result<std::size_t>(n); }
SizeResult size_error(std::string text) { return Result<std::size_t>(fail(std::move(text))); }

std::size_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::size_t{b[at + 1]} << 8);
}

}  // namespace

std::optional<std::size_t> find_nul(std::span<const std::uint8_t> bytes, std::size_t start) {
  for (std::size_t i = start; i < bytes.size(); ++i)
    if (bytes[i] == 0) return i - start;
  return std::nullopt;
}

bool has_server_split_rule(std::uint8_t id) {
  switch (id) {
    case 0x16:
    case 0x26:
    case 0x3E:
    case 0x5B:
    case 0x94:
    case 0x9C:
    case 0x9D:
    case 0xA6:
    case 0xA8:
    case 0xAA:
    case 0xAC:
    case 0xAE:
    case 0xAF:
    case 0xB3:
      return true;
    default:
      return false;
  }
}

namespace {

constexpr LengthFields kLengthFields = [] {
  LengthFields f{};
  f[0x16] = {13, 1, true, 1, 0};
  f[0x3E] = {2, 1, false, 1, 0};
  f[0x5B] = {34, 1, true, 1, 0};
  f[0x94] = {9, 1, false, 3, 6};
  f[0x9C] = {3, 2, false, 1, 0};
  f[0x9D] = {3, 2, false, 1, 0};
  f[0xA6] = {4, 2, true, 1, 0};
  f[0xA8] = {7, 6, false, 1, 0};
  f[0xAA] = {7, 6, false, 1, 0};
  f[0xAC] = {13, 12, false, 1, 0};
  f[0xB3] = {8, 1, false, 1, 7};
  return f;
}();

}  // namespace

std::optional<std::int64_t> server_variable_size(std::span<const std::uint8_t> b) {
  if (b.empty()) return std::nullopt;
  const std::size_t n = b.size();
  if (const LengthField& f = kLengthFields[b[0]]; f.need != 0) {
    if (n < f.need) return std::nullopt;
    return static_cast<std::int64_t>(f.size_of(b.data()));
  }
  switch (b[0]) {
    case 0x26: {
      if (n < 10) return std::nullopt;
      const std::optional<std::size_t> d = find_nul(b, 10);
      if (!d) return std::nullopt;
      const std::optional<std::size_t> e = find_nul(b, 11 + *d);
      if (!e) return std::nullopt;
      return static_cast<std::int64_t>(*d + *e + 12);
    }
    case 0xAE: {
      if (n < 3) return std::nullopt;
      const std::size_t c = u16_at(b, 1);
      return static_cast<std::int64_t>(c <= 509 ? c + 3 : 3);
    }
    case 0xAF: {
      if (n < 2) return std::nullopt;
      return b[1] != 0 ? b[1] + 1 : 2;
    }
    default:
      return std::nullopt;
  }
}

LengthFields server_length_fields(const ServerSizes& sizes) {
  LengthFields f{};
  for (std::size_t id = 0; id < sizes.size(); ++id)
    if (sizes[id] < 0) f[id] = kLengthFields[id];
  return f;
}

SizeResult next_client_packet_size(std::span<const std::uint8_t> b, const ClientSizes& sizes) {
  if (b.empty()) return std::nullopt;
  const std::uint8_t id = b[0];
  std::size_t size = 0;
  if (id == 0xFF) {
    size = 16;
  } else if (id > 0x70) {
    return size_error(fmt::format("C->S id {:#04x} past 0x70", id));
  } else if (id == 0x6C) {
    if (b.size() < 2) return std::nullopt;
    size = std::size_t{b[1]} + 7;
  } else if (id == 0x66) {
    if (b.size() < 3) return std::nullopt;
    size = u16_at(b, 1) + 3;
  } else if (id == 0x14 || id == 0x15) {
    int zeros = 0;
    for (std::size_t at = 3; at < b.size() && at <= kMaxPacket - 1; ++at) {
      if (b[at] == 0 && ++zeros == 2) {
        size = at + 1;
        break;
      }
    }
    if (size == 0) {
      if (b.size() < kMaxPacket) return std::nullopt;
      return size_error("C->S chat past 0x204 bytes");
    }
  } else {
    const std::int32_t s = sizes[id];
    if (s <= 0) return size_error(fmt::format("C->S id {:#04x} isn't valid (size {})", id, s));
    size = static_cast<std::size_t>(s);
  }
  if (size > kMaxPacket) return size_error(fmt::format("C->S {:#04x} of {} bytes", id, size));
  if (b.size() < size) return std::nullopt;
  return size_ok(size);
}

SizeResult next_server_packet_size(std::span<const std::uint8_t> b, const ServerSizes& sizes) {
  if (b.empty()) return std::nullopt;
  const std::uint8_t id = b[0];
  if (id >= 0xB5) return size_error(fmt::format("S->C id {:#04x} is past 0xb4", id));
  const std::int32_t s = sizes[id];
  if (s == 0) return size_error(fmt::format("S->C id {:#04x} is never sent", id));
  if (s > 0) {
    if (static_cast<std::size_t>(s) <= kMaxPacket) return size_ok(static_cast<std::size_t>(s));
    return size_error(fmt::format("S->C id {:#04x} is {} bytes", id, s));
  }
  if (!has_server_split_rule(id))
    return size_error(fmt::format("S->C id {:#04x} is variable with no rule", id));
  const std::optional<std::int64_t> v = server_variable_size(b);
  if (v) {
    if (*v >= 1 && *v <= static_cast<std::int64_t>(kMaxPacket))
      return size_ok(static_cast<std::size_t>(*v));
    return size_error(fmt::format("S->C id {:#04x} says {} bytes", id, *v));
  }
  if (b.size() < kMaxPacket) return std::nullopt;
  return size_error(fmt::format("S->C id {:#04x}: no length in {} bytes", id, b.size()));
}

FixedSizes client_fixed_sizes(const ClientSizes& sizes) {
  FixedSizes fixed{};
  for (std::size_t id = 0; id < fixed.size(); ++id) {
    const auto i = static_cast<std::uint8_t>(id);
    if (id > 0x70 || i == 0x6C || i == 0x66 || i == 0x14 || i == 0x15) continue;
    if (sizes[id] > 0 && static_cast<std::size_t>(sizes[id]) <= kMaxPacket)
      fixed[id] = static_cast<std::uint16_t>(sizes[id]);
  }
  fixed[0xFF] = 16;
  return fixed;
}

FixedSizes server_fixed_sizes(const ServerSizes& sizes) {
  FixedSizes fixed{};
  for (std::size_t id = 0; id < sizes.size(); ++id) {
    if (sizes[id] > 0 && static_cast<std::size_t>(sizes[id]) <= kMaxPacket)
      fixed[id] = static_cast<std::uint16_t>(sizes[id]);
  }
  return fixed;
}

void ClientStream::feed(std::span<const std::uint8_t> bytes) {
  if (consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ > kCompactAt) {
    // A stream that never ends on a packet boundary would otherwise keep every byte.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Result<PacketView>> ClientStream::next_packet_view() {
  const std::span<const std::uint8_t> rest = std::span(buffer_).subspan(consumed_);
  if (rest.empty()) return std::nullopt;
  if (const std::size_t n = fixed_[rest[0]]; n != 0 && n <= rest.size()) {
    consumed_ += n;
    return Result<PacketView>(rest.first(n));
  }
  SizeResult size = next_client_packet_size(rest, sizes_);
  if (!size) return std::nullopt;
  if (!size->ok()) return Result<PacketView>(fail(size->error()));
  consumed_ += size->value();
  return Result<PacketView>(rest.first(size->value()));
}

std::optional<Result<Packet>> ClientStream::next_packet() {
  std::optional<Result<PacketView>> view = next_packet_view();
  if (!view) return std::nullopt;
  if (!view->ok()) return Result<Packet>(fail(view->error()));
  return Result<Packet>(Packet(view->value().begin(), view->value().end()));
}

const std::string& ServerStream::keep_first_error(std::string error) {
  first_error_ = std::move(error);
  return *first_error_;
}

std::uint8_t* ServerStream::room_for(std::size_t size) {
  if (consumed_ > 0) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
    filled_ -= consumed_;
    consumed_ = 0;
  }
  if (buffer_.size() < filled_ + size) buffer_.resize(filled_ + size);
  return buffer_.data() + filled_;
}

void ServerStream::append_decoded(std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), room_for(bytes.size()));
  filled_ += bytes.size();
}

void ServerStream::append_frame(std::span<const std::uint8_t> coded) {
  std::uint8_t* at = room_for(huffman_decode_room(code_, coded.size()));
  filled_ += huffman_decode_into(code_, coded, at);
}

std::size_t ServerStream::quick_size(std::span<const std::uint8_t> rest) const {
  std::size_t n = fixed_[rest[0]];
  if (n != 0) return n <= rest.size() ? n : 0;
  // A length field, read where it is whole and the packet too; anything else (more bytes
  // needed, a length out of bounds) by the full rules.
  const LengthField& f = length_fields_[rest[0]];
  if (f.need == 0 || rest.size() < f.need) return 0;
  n = f.size_of(rest.data());
  return n >= 1 && n <= kMaxPacket && n <= rest.size() ? n : 0;
}

Status ServerStream::split_packets(const PacketSink& on_packet) {
  // In the plain state the stream turns compressed right behind the packet that asks for
  // it, so the result does not depend on how the bytes were split into reads.
  while (!(!compressed_ && compression_requested_)) {
    const std::span<const std::uint8_t> rest =
        std::span(buffer_).subspan(consumed_, filled_ - consumed_);
    if (rest.empty()) return std::nullopt;
    std::size_t n = quick_size(rest);
    if (n == 0) {
      SizeResult size = next_server_packet_size(rest, sizes_);
      if (!size) return std::nullopt;
      if (!size->ok()) return size->error();
      n = size->value();
      if (rest.size() < n) return std::nullopt;
    }
    consumed_ += n;
    const PacketView p = rest.first(n);
    if (p[0] == 0xAF && p.size() >= 2 && p[1] != 0) {
      compression_requested_ = true;
      if (p[1] == 0x81) {
        Result<std::array<std::uint8_t, 256>> lengths = parse_af81_table(p);
        if (!lengths) return lengths.error();
        Result<HuffmanCode> code = build_huffman_code(*lengths);
        if (!code) return "AF 81 table: " + code.error();
        code_ = std::move(*code);
        ++code_generation_;
      }
    }
    on_packet(p);
  }
  return std::nullopt;
}

Status ServerStream::feed(std::span<const std::uint8_t> bytes, const PacketSink& on_packet) {
  if (first_error_) return first_error_;
  if (!compressed_) {
    append_decoded(bytes);
    if (Status error = split_packets(on_packet)) return keep_first_error(*error);
    if (!compression_requested_) return std::nullopt;
    // Whatever follows the request is the first frame data.
    compressed_ = true;
    frames_.feed(std::span(buffer_).subspan(consumed_, filled_ - consumed_));
    consumed_ = 0;
    filled_ = 0;
  } else {
    frames_.feed(bytes);
  }
  for (;;) {
    std::optional<Result<std::span<const std::uint8_t>>> frame = frames_.next_coded_frame();
    if (!frame) return std::nullopt;
    if (!frame->ok()) return keep_first_error(frame->error());
    // Two frames decode faster together; the second is cut only after the first, whose
    // packets may bring a new code for it.
    std::optional<Result<std::span<const std::uint8_t>>> second = frames_.next_coded_frame();
    if (second && second->ok()) {
      const std::uint64_t generation = code_generation_;
      const std::size_t first_room = huffman_decode_room(code_, frame->value().size());
      std::uint8_t* at = room_for(first_room + huffman_decode_room(code_, second->value().size()));
      const std::size_t second_at = filled_ + first_room;
      const auto [first_size, second_size] =
          huffman_decode_two_into(code_, frame->value(), at, second->value(), at + first_room);
      filled_ += first_size;
      if (Status error = split_packets(on_packet)) return keep_first_error(*error);
      if (code_generation_ == generation) {
        // Cutting only moved consumed_: the second frame's bytes are where they were put.
        std::memmove(buffer_.data() + filled_, buffer_.data() + second_at, second_size);
        filled_ += second_size;
      } else {
        append_frame(second->value());
      }
    } else {
      append_frame(frame->value());
      if (second) {
        if (Status error = split_packets(on_packet)) return keep_first_error(*error);
        return keep_first_error(second->error());
      }
    }
    if (Status error = split_packets(on_packet)) return keep_first_error(*error);
  }
}

ServerFeed ServerStream::feed(std::span<const std::uint8_t> bytes) {
  ServerFeed r;
  r.error = feed(bytes, [&](PacketView p) { r.packets.emplace_back(p.begin(), p.end()); });
  return r;
}

}  // namespace krv::relaywatch
