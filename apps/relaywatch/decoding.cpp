// The session's decoders and what they log about the packets they cut.
#include "relaywatch/decoding.hpp"

#include <algorithm>

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

// Decoders take their backlog in pieces this size; they give the same packets for any split.
constexpr std::size_t kDecodePiece = 0x4000;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

void Backlog::add(std::span<const std::uint8_t> more) {
  if (consumed_ > 0 && consumed_ >= bytes_.size() / 2) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  bytes_.insert(bytes_.end(), more.begin(), more.end());
}

std::span<const std::uint8_t> Backlog::take(std::size_t n) {
  const std::span<const std::uint8_t> piece =
      std::span(bytes_).subspan(consumed_, std::min(n, size()));
  consumed_ += piece.size();
  return piece;
}

void Backlog::clear() {
  bytes_.clear();
  consumed_ = 0;
}

Decoding::Decoding(const GameTables& tables, const HuffmanCode& code, NetLog& net_log,
                   std::size_t max_backlog)
    : server_(code, tables.server_sizes),
      client_(tables.client_sizes),
      net_log_(net_log),
      max_backlog_(max_backlog) {}

void Decoding::add_client(std::span<const std::uint8_t> bytes) {
  if (decode_client_) queue(client_backlog_, bytes, decode_client_, "C>S");
}

void Decoding::add_server(std::span<const std::uint8_t> bytes) {
  if (decode_server_) queue(server_backlog_, bytes, decode_server_, "S>C");
}

void Decoding::run(std::optional<Clock::time_point> deadline) {
  while (!idle() && (!deadline || Clock::now() < *deadline)) {
    // A piece decodes well within a millisecond: its rows share one time stamp.
    net_log_.hold_time(std::chrono::system_clock::now());
    if (!client_backlog_.empty()) decode_client(client_backlog_.take(kDecodePiece));
    if (!server_backlog_.empty()) decode_server(server_backlog_.take(kDecodePiece));
  }
  net_log_.hold_time(std::nullopt);
}

void Decoding::summarise() {
  log_info("  session over; packets by id (? = unknown):");
  log_packet_counts(client_counts_);
  log_packet_counts(server_counts_);
  net_log_.write_statistics();
}

void Decoding::queue(Backlog& backlog, std::span<const std::uint8_t> bytes, bool& on,
                     const char* direction) {
  if (backlog.size() + bytes.size() > max_backlog_) {
    log_error("{} stream: {} (relaying on, not decoding)", direction,
              fmt::format("decoding fell more than {} bytes behind", max_backlog_));
    on = false;
    backlog.clear();
    return;
  }
  backlog.add(bytes);
}

void Decoding::decode_client(std::span<const std::uint8_t> bytes) {
  if (!decode_client_) return;
  client_.feed(bytes);
  while (auto next = client_.next_packet_view()) {
    if (!next->ok()) {
      log_error("C>S stream: {} (relaying on, not decoding)", next->error());
      decode_client_ = false;
      client_backlog_.clear();
      return;
    }
    const PacketView p = next->value();
    if (p[0] == 0x68 && p.size() > 36) log_info("  join as {} (class {})", join_name(p), p[7]);
    if (p[0] == 0x69) log_info("  the client leaves");
    log_packet(client_counts_, p, net_log_, false);
  }
}

void Decoding::decode_server(std::span<const std::uint8_t> bytes) {
  if (!decode_server_) return;
  const Status error = server_.feed(bytes, [this](PacketView p) {
    if (p[0] == 0x04) log_info("  in the game");
    if (p[0] == 0xB4 && p.size() > 4)
      log_warning("the host refused the join: reason {:#x}", u32_at(p, 1));
    log_packet(server_counts_, p, net_log_, true);
  });
  if (error) {
    log_error("S>C stream: {} (relaying on, not decoding)", *error);
    decode_server_ = false;
    server_backlog_.clear();
  }
}

std::string join_name(std::span<const std::uint8_t> packet) {
  std::string name;
  for (std::size_t i = 21; i < packet.size() && i < 21 + 16 && packet[i] != 0; ++i)
    name.push_back(static_cast<char>(packet[i]));
  return escape_text(name);
}

}  // namespace krv::relaywatch
