// The session's decoders and what they log about the packets they cut.
#include "relaywatch/decoding.hpp"

#include <algorithm>

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

// Decoders take their backlog in pieces this size; they give the same packets for any split.
constexpr std::size_t kDecodePiece = 0x10000;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

// Emptied chunks kept for reuse: a relay that keeps ahead of the decoder by a few chunks
// allocates none.
constexpr std::size_t kSpareChunks = 8;

Backlog::Chunk Backlog::new_chunk() {
  Chunk c;
  if (!spares_.empty()) {
    c = std::move(spares_.back());
    spares_.pop_back();
  }
  c.clear();
  c.reserve(kChunk);
  return c;
}

void Backlog::add(std::span<const std::uint8_t> more) {
  size_ += more.size();
  while (!more.empty()) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) chunks_.push_back(new_chunk());
    Chunk& last = chunks_.back();
    const std::size_t n = std::min(more.size(), kChunk - last.size());
    last.insert(last.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(n));
    more = more.subspan(n);
  }
}

void Backlog::take(std::vector<std::uint8_t>& piece, std::size_t n) {
  piece.clear();
  if (chunks_.empty()) return;
  Chunk& first = chunks_.front();
  if (consumed_ == 0 && first.size() <= n) {
    if (piece.capacity() >= kChunk && spares_.size() < kSpareChunks)
      spares_.push_back(std::move(piece));
    piece = std::move(first);
    chunks_.pop_front();
    size_ -= piece.size();
    return;
  }
  const std::size_t k = std::min(n, first.size() - consumed_);
  const auto from = first.begin() + static_cast<std::ptrdiff_t>(consumed_);
  piece.assign(from, from + static_cast<std::ptrdiff_t>(k));
  consumed_ += k;
  size_ -= k;
  if (consumed_ == first.size()) {
    if (spares_.size() < kSpareChunks) spares_.push_back(std::move(first));
    chunks_.pop_front();
    consumed_ = 0;
  }
}

void Backlog::clear() {
  chunks_.clear();
  consumed_ = 0;
  size_ = 0;
}

Decoding::Decoding(const GameTables& tables, const HuffmanCode& code, NetLog& net_log,
                   std::size_t max_backlog, bool paused)
    : server_(code, tables.server_sizes),
      client_(tables.client_sizes),
      net_log_(net_log),
      max_backlog_(max_backlog),
      paused_(paused) {
  thread_ = std::thread([this] { work(); });
}

Decoding::~Decoding() { stop(); }

void Decoding::add_client(std::span<const std::uint8_t> bytes) { queue(client_side_, bytes); }

void Decoding::add_server(std::span<const std::uint8_t> bytes) { queue(server_side_, bytes); }

void Decoding::queue(Direction& d, std::span<const std::uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    if (!d.on || bytes.empty()) return;
    if (d.backlog.size() + bytes.size() > max_backlog_) {
      log_error("{} stream: {} (relaying on, not decoding)", d.name,
                fmt::format("decoding fell more than {} bytes behind", max_backlog_));
      d.on = false;
      d.backlog.clear();
      return;
    }
    d.backlog.add(bytes);
  }
  changed_.notify_all();
}

void Decoding::resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

bool Decoding::idle() const {
  std::lock_guard lock(mutex_);
  return client_side_.backlog.empty() && server_side_.backlog.empty() && !busy_;
}

std::size_t Decoding::backlog() const {
  std::lock_guard lock(mutex_);
  return client_side_.backlog.size() + server_side_.backlog.size();
}

void Decoding::run(std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto done = [this] {
    return client_side_.backlog.empty() && server_side_.backlog.empty() && !busy_;
  };
  if (deadline) {
    changed_.wait_until(lock, *deadline, done);
  } else {
    changed_.wait(lock, done);
  }
}

void Decoding::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] {
      return stop_ ||
             (!paused_ && (!client_side_.backlog.empty() || !server_side_.backlog.empty()));
    });
    if (stop_) return;
    // One piece of each direction, taken out so that the relay can queue meanwhile.
    for (Direction* d : {&client_side_, &server_side_}) {
      if (d->backlog.empty()) continue;
      d->backlog.take(piece_, kDecodePiece);
      busy_ = true;
      lock.unlock();
      // A piece decodes well within a millisecond: its rows share one time stamp.
      net_log_.hold_time(std::chrono::system_clock::now());
      lines_ = PacketLines::now();
      if (d == &client_side_) {
        decode_client(piece_);
      } else {
        decode_server(piece_);
      }
      lock.lock();
      busy_ = false;
    }
    if (client_side_.backlog.empty() && server_side_.backlog.empty()) {
      // Caught up: what was decoded goes on to the file.
      lock.unlock();
      net_log_.hand_over();
      lock.lock();
      changed_.notify_all();
    }
  }
}

void Decoding::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  net_log_.hold_time(std::nullopt);
}

void Decoding::summarise() {
  stop();
  log_info("  session over; packets by id (? = unknown):");
  log_packet_counts(client_counts_);
  log_packet_counts(server_counts_);
  net_log_.write_statistics();
}

void Decoding::fail(Direction& d, const std::string& error) {
  log_error("{} stream: {} (relaying on, not decoding)", d.name, error);
  std::lock_guard lock(mutex_);
  d.on = false;
  d.backlog.clear();
}

void Decoding::decode_client(std::span<const std::uint8_t> bytes) {
  client_.feed(bytes);
  while (auto next = client_.next_packet_view()) {
    if (!next->ok()) {
      fail(client_side_, next->error());
      return;
    }
    const PacketView p = next->value();
    if (p[0] == 0x68 && p.size() > 36) log_info("  join as {} (class {})", join_name(p), p[7]);
    if (p[0] == 0x69) log_info("  the client leaves");
    log_packet(client_counts_, p, net_log_, false, lines_);
  }
}

void Decoding::decode_server(std::span<const std::uint8_t> bytes) {
  const Status error = server_.feed(bytes, [this](PacketView p) {
    if (p[0] == 0x04) log_info("  in the game");
    if (p[0] == 0xB4 && p.size() > 4)
      log_warning("the host refused the join: reason {:#x}", u32_at(p, 1));
    log_packet(server_counts_, p, net_log_, true, lines_);
  });
  if (error) fail(server_side_, *error);
}

std::string join_name(std::span<const std::uint8_t> packet) {
  std::string name;
  for (std::size_t i = 21; i < packet.size() && i < 21 + 16 && packet[i] != 0; ++i)
    name.push_back(static_cast<char>(packet[i]));
  return escape_text(name);
}

}  // namespace krv::relaywatch
