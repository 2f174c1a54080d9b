// Name tables and the formats of console lines and net-log rows.
#include "relaywatch/packet_log.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

using Names = std::array<std::string_view, 256>;
using Entry = std::pair<std::uint8_t, std::string_view>;

template <std::size_t N>
constexpr Names make_names(const Entry (&entries)[N]) {
  Names names{};
  for (const Entry& e : entries) names[e.first] = e.second;
  return names;
}

constexpr Entry kClientEntries[] = {
    {0x01, "walk to x, y"},
    {0x02, "walk to a unit"},
    {0x03, "run to x, y"},
    {0x04, "run to a unit"},
    {0x05, "left skill at x, y"},
    {0x06, "left skill on a unit"},
    {0x07, "left skill on a unit, no walk"},
    {0x08, "left skill at x, y, held"},
    {0x09, "left skill on a unit, held"},
    {0x0A, "left skill on a unit, held, no walk"},
    {0x0C, "right skill at x, y"},
    {0x0D, "right skill on a unit"},
    {0x0E, "right skill on a unit, no walk"},
    {0x0F, "right skill at x, y, held"},
    {0x10, "right skill on a unit, held"},
    {0x11, "right skill on a unit, held, no walk"},
    {0x13, "interact"},
    {0x14, "chat"},
    {0x15, "overhead"},
    {0x16, "pick up"},
    {0x17, "drop the cursor's"},
    {0x18, "cursor -> grid"},
    {0x19, "grid -> cursor"},
    {0x1A, "equip"},
    {0x1C, "body -> cursor"},
    {0x1D, "swap cursor <-> body"},
    {0x1F, "swap cursor <-> grid"},
    {0x20, "use item"},
    {0x23, "cursor -> belt"},
    {0x24, "belt -> cursor"},
    {0x26, "use belt"},
    {0x27, "identify with a scroll"},
    {0x2F, "start NPC chat"},
    {0x30, "end NPC chat"},
    {0x31, "quest message heard"},
    {0x32, "buy"},
    {0x33, "sell"},
    {0x34, "Edrik identifies"},
    {0x35, "repair"},
    {0x36, "hire"},
    {0x37, "gamble confirm"},
    {0x38, "NPC action"},
    {0x3A, "stat point"},
    {0x3B, "skill point"},
    {0x3C, "select skill"},
    {0x3D, "operate object"},
    {0x3F, "phrase"},
    {0x40, "update quests"},
    {0x41, "resurrect"},
    {0x49, "waypoint"},
    {0x4B, "unit update"},
    {0x4F, "click button"},
    {0x50, "drop gold"},
    {0x51, "hotkey"},
    {0x53, "run"},
    {0x54, "walk"},
    {0x58, "quest state"},
    {0x59, "unit position"},
    {0x5D, "party"},
    {0x5E, "party"},
    {0x5F, "where I am"},
    {0x66, "game server link"},
    {0x68, "join"},
    {0x69, "leave"},
    {0x6B, "load ack"},
    {0x6C, "save chunk"},
    {0x6D, "ping"},
};

constexpr Entry kServerEntries[] = {
    {0x00, "game loading"},
    {0x01, "game flags"},
    {0x02, "load successful"},
    {0x03, "load act"},
    {0x04, "load complete"},
    {0x05, "unload complete"},
    {0x06, "game exit"},
    {0x07, "map reveal"},
    {0x08, "map hide"},
    {0x09, "assign warp"},
    {0x0A, "remove unit"},
    {0x0B, "unit handshake"},
    {0x0C, "hit"},
    {0x0D, "stop"},
    {0x0E, "object state"},
    {0x0F, "move to x, y"},
    {0x10, "move to unit"},
    {0x11, "overlay on a unit"},
    {0x15, "reassign player"},
    {0x18, "life, mana, position"},
    {0x19, "gold +="},
    {0x1A, "experience += (byte)"},
    {0x1B, "experience += (word)"},
    {0x1C, "experience ="},
    {0x1D, "stat (byte)"},
    {0x1E, "stat (word)"},
    {0x1F, "stat (dword)"},
    {0x20, "stat of any unit"},
    {0x21, "skill level"},
    {0x22, "item skill"},
    {0x23, "set skill"},
    {0x26, "chat / overhead"},
    {0x27, "NPC info"},
    {0x28, "quest info"},
    {0x29, "game quest info"},
    {0x2A, "NPC transaction"},
    {0x2C, "unit sound"},
    {0x3E, "item stat"},
    {0x3F, "stackable used"},
    {0x40, "item flags"},
    {0x42, "clear cursor"},
    {0x47, "check equipment"},
    {0x48, "check equipment"},
    {0x4C, "skill on a unit"},
    {0x4D, "skill at x, y"},
    {0x4E, "hirelings"},
    {0x4F, "hirelings"},
    {0x50, "hirelings"},
    {0x51, "assign object"},
    {0x52, "player quest info"},
    {0x53, "act data"},
    {0x57, "monster enchants"},
    {0x58, "open UI"},
    {0x59, "assign player"},
    {0x5A, "event message"},
    {0x5B, "player joins"},
    {0x5C, "player leaves"},
    {0x5D, "quest log news"},
    {0x5E, "quests open in game"},
    {0x5F, "portal levels visited"},
    {0x60, "town portal state"},
    {0x63, "waypoints"},
    {0x65, "player kills"},
    {0x67, "move to x, y"},
    {0x68, "move to unit"},
    {0x69, "monster act at x, y"},
    {0x6A, "monster act on a unit"},
    {0x6B, "monster act at x, y (where it is)"},
    {0x6C, "monster act on a unit (where it is)"},
    {0x6D, "stop"},
    {0x73, "missile"},
    {0x74, "assign corpse"},
    {0x75, "party roster"},
    {0x76, "player in proximity"},
    {0x77, "button action"},
    {0x7B, "hotkey"},
    {0x7C, "item: end stat list"},
    {0x7E, "load act COFs"},
    {0x7F, "party member"},
    {0x81, "assign merc"},
    {0x82, "portal owner"},
    {0x89, "unique event"},
    {0x8A, "NPC interaction"},
    {0x8B, "relationship"},
    {0x8C, "player relation"},
    {0x8D, "assign party"},
    {0x8E, "corpse"},
    {0x8F, "pong"},
    {0x90, "party member at"},
    {0x94, "skill list"},
    {0x95, "life, mana, position"},
    {0x96, "walk verify"},
    {0x97, "weapon switch"},
    {0x99, "skill effect on a unit"},
    {0x9C, "item in the world"},
    {0x9D, "item owned by a unit"},
    {0x9E, "unit stat (byte)"},
    {0x9F, "unit stat (word)"},
    {0xA0, "unit stat (dword)"},
    {0xA1, "unit stat += (byte)"},
    {0xA2, "unit stat += (word)"},
    {0xA7, "delayed state"},
    {0xA8, "set state"},
    {0xA9, "end state"},
    {0xAA, "add unit's states"},
    {0xAB, "heal"},
    {0xAC, "assign monster"},
    {0xAF, "connection info"},
    {0xB0, "connection close"},
    {0xB3, "save chunk"},
    {0xB4, "join refused"},
};

constexpr Names kClientNames = make_names(kClientEntries);
constexpr Names kServerNames = make_names(kServerEntries);

// Names a new net log may take in one folder before it gives up.
constexpr int kMaxNameTries = 1000;

std::string_view server_class(const std::bitset<256>& used, std::uint8_t id) {
  if (used.test(id)) return "used";
  return kServerNames[id].empty() ? "UNKNOWN" : "docs";
}

}  // namespace

std::string_view client_packet_name(std::uint8_t id) { return kClientNames[id]; }
std::string_view server_packet_name(std::uint8_t id) { return kServerNames[id]; }

std::string format_hex_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  std::string out(bytes.size() * 3 + kHexSpare, ' ');
  out.resize(static_cast<std::size_t>(write_spaced_hex(out.data(), bytes) - out.data()));
  out.erase(0, 1);
  return out;
}

std::string escape_text(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(ch);
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  return out;
}

std::string format_utc_time() {
  std::string t = log_time_text(std::chrono::system_clock::now());
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

namespace {

// What a row holds between its time stamp and its size.
std::string row_start(std::string_view direction, std::uint8_t id, std::string_view packet_class,
                      std::string_view name) {
  return fmt::format("{} {:02x} {:<7} {:<22} ", direction, id, packet_class, name);
}

}  // namespace

NetLog::NetLog(const std::filesystem::path& path, const std::bitset<256>& used, bool append,
               WriteFailure on_write_failure)
    : path_(path), used_(used) {
  int fd = -1;
  if (append) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0600);
  } else {
    // O_EXCL also refuses a link planted on the name.
    for (int n = 1; n <= kMaxNameTries; ++n) {
      if (n > 1) {
        path_ = path;
        path_.replace_filename(
            fmt::format("{}-{}{}", path.stem().string(), n, path.extension().string()));
      }
      fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0 || errno != EEXIST) break;
    }
  }
  if (fd < 0) return;
  NetLogWriter::RowStarts starts;
  for (std::size_t id = 0; id < 256; ++id) {
    const auto i = static_cast<std::uint8_t>(id);
    starts[kServerTable][id] = row_start("S>C", i, server_class(used_, i), kServerNames[id]);
    starts[kClientTable][id] =
        row_start("C>S", i, kClientNames[id].empty() ? "UNKNOWN" : "", kClientNames[id]);
  }
  // A file of its own (not appended to) may have room reserved ahead of its end.
  std::function<void(int)> on_failure;
  if (on_write_failure) {
    on_failure = [path = path_, hook = std::move(on_write_failure)](int error) {
      hook(path, error);
    };
  }
  writer_ = std::make_unique<NetLogWriter>(fd, std::move(starts), !append, NetLogWriter::kLanes,
                                           std::move(on_failure));
}

NetLog::~NetLog() { flush(); }

void NetLog::flush() {
  if (!writer_) return;
  writer_->hand_over(records_);
  writer_->wait_written();
}

void NetLog::hand_over() {
  if (writer_) writer_->hand_over(records_);
}

void NetLog::write(std::string_view text) {
  if (!is_open()) return;
  records_.add_text(text);
  if (records_.size() >= kHandOverAt) hand_over();
}

void NetLog::hold_time(std::optional<std::chrono::system_clock::time_point> time) {
  held_time_ = time;
  if (time) held_ms_ = milliseconds_of(*time);
}

std::string NetLog::write_statistics() {
  std::string out = "S>C packets by id (unknown, then docs, then used):\n";
  for (const std::string_view cls : {"UNKNOWN", "docs", "used"}) {
    for (std::size_t id = 0; id < 256; ++id) {
      const auto i = static_cast<std::uint8_t>(id);
      if (server_counts_[id] == 0 || server_class(used_, i) != cls) continue;
      out +=
          fmt::format("  {:02x} {:<7} {:<22} x{}\n", id, cls, kServerNames[id], server_counts_[id]);
    }
  }
  out += "C>S packets by id:\n";
  for (std::size_t id = 0; id < 256; ++id) {
    if (client_counts_[id] != 0) out += fmt::format("  {:02x} x{}\n", id, client_counts_[id]);
  }
  write(out);
  flush();
  return out;
}

std::uint64_t NetLog::unnamed_server_total() const {
  std::uint64_t total = 0;
  for (std::size_t id = 0; id < 256; ++id)
    if (kServerNames[id].empty()) total += server_counts_[id];
  return total;
}

void NetLog::write_note(std::string_view text) {
  write(fmt::format("{} -- {}\n", format_utc_time(), text));
  flush();
}

PacketLines PacketLines::now() {
  return {log_enabled(kLogDebug), log_enabled(kLogWarning), log_enabled(kLogTrace)};
}

void log_packet_lines(const PacketCounts& counts, std::span<const std::uint8_t> packet,
                      const PacketLines& lines) {
  const std::uint8_t id = packet[0];
  const std::string_view name = counts.name ? counts.name(id) : std::string_view{};
  // The hex text is built only for a line that the logger will write.
  if (!name.empty()) {
    if (lines.named)
      log_debug("{} {:02x} {} ({} bytes)", counts.direction, id, name, packet.size());
  } else if (lines.unknown) {
    log_warning("{} {:02x} unknown ({} bytes): {}", counts.direction, id, packet.size(),
                format_hex_bytes(packet));
  }
  if (lines.hex) log_trace("{} {:02x} {}", counts.direction, id, format_hex_bytes(packet));
}

void log_packet_counts(const PacketCounts& counts) {
  std::string text;
  for (std::size_t id = 0; id < 256; ++id) {
    if (counts.counts[id] == 0) continue;
    const bool named = counts.name && !counts.name(static_cast<std::uint8_t>(id)).empty();
    text += fmt::format(" {:02x}{}x{}", id, named ? "" : "?", counts.counts[id]);
  }
  log_info("  {}:{}", counts.direction, text.empty() ? std::string(" none") : text);
}

}  // namespace krv::relaywatch
