// The recorded session: every kind of length rule, a packet split across frames, a
// two-byte frame header, an empty frame and a code change.
#include "session_script.hpp"

#include <string>

#include "support/game_exe.hpp"

namespace krv::relaywatch::testing_script {
namespace {

Bytes sized(std::uint8_t id, std::size_t size) {
  Bytes b(size, 0);
  b[0] = id;
  for (std::size_t i = 1; i < size; ++i) b[i] = static_cast<std::uint8_t>(id + i * 7);
  return b;
}

void add(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }

}  // namespace

GameTables script_tables() {
  const test::GameExeTables t = test::sample_game_exe_tables();
  GameTables g;
  g.code_lengths = t.code_lengths;
  g.server_sizes = t.server_sizes;
  g.client_sizes = t.client_sizes;
  return g;
}

Script make_script() {
  Script s;
  Bytes join = sized(0x68, 37);
  const std::string name = "Mira";
  std::copy(name.begin(), name.end(), join.begin() + 21);
  join[21 + name.size()] = 0;
  join[7] = 3;
  const Bytes overhead = {0x15, 0x01, 0x00, 'h', 'i', 0x00, 0x00};
  const Bytes link = {0x66, 0x02, 0x00, 0xAB, 0xCD};
  Bytes save = sized(0x6C, 8);
  save[1] = 1;
  for (const Bytes& p : {join, sized(0x01, 5), overhead, link, save, sized(0xFF, 16),
                         sized(0x6D, 13), sized(0x69, 1)}) {
    add(s.client_bytes, p);
    s.client_packets.push_back(p);
  }

  // Plain part, ending with the request for compression.
  for (const Bytes& p :
       {sized(0x01, 8), sized(0x03, 12), Bytes{0x3E, 0x04, 0x11, 0x22}, Bytes{0xAF, 0x01}}) {
    add(s.server_bytes, p);
    s.server_packets.push_back(p);
  }
  s.server_plain_size = s.server_bytes.size();

  const test::FrameEncoder first(test::sample_game_exe_tables().code_lengths);
  const auto second_lengths = test::alternate_code_lengths();
  const test::FrameEncoder second(second_lengths);

  Bytes chat = {0x26, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const char c : std::string("Mira")) chat.push_back(static_cast<std::uint8_t>(c));
  chat.push_back(0);
  for (const char c : std::string("hello")) chat.push_back(static_cast<std::uint8_t>(c));
  chat.push_back(0);  // 4 + 5 + 12 = 21 bytes
  const Bytes pong = sized(0x8F, 33);
  const Bytes assign = sized(0x59, 26);
  const Bytes unknown = sized(0x12, 5);
  const Bytes loaded = {0x04};
  const Bytes table = test::af81_table_packet(second_lengths);

  Bytes f1;
  add(f1, pong);
  add(f1, assign);
  add(s.server_bytes, first.frame(f1));
  // The chat packet runs across two frames.
  add(s.server_bytes, first.frame(Bytes(chat.begin(), chat.begin() + 8)));
  Bytes f3(chat.begin() + 8, chat.end());
  add(f3, loaded);
  add(f3, unknown);
  add(s.server_bytes, first.frame(f3));
  add(s.server_bytes, first.frame(Bytes{}));
  add(s.server_bytes, first.frame(table));
  for (const Bytes& p : {pong, assign, chat, loaded, unknown, table}) s.server_packets.push_back(p);

  const Bytes item = {0x9C, 0x00, 0x06, 0x01, 0x02, 0x03};
  const Bytes refused = {0xB4, 0x01, 0x00, 0x00, 0x00};
  Bytes f5;
  add(f5, item);
  add(f5, refused);
  s.server_packets.push_back(item);
  s.server_packets.push_back(refused);
  for (int i = 0; i < 12; ++i) {  // a frame long enough for a two-byte header
    add(f5, assign);
    s.server_packets.push_back(assign);
  }
  add(s.server_bytes, second.frame(f5));
  add(s.server_bytes, second.frame(pong));
  s.server_packets.push_back(pong);
  return s;
}

Bytes read_n(net::TcpConnection& c, std::size_t n, int polls) {
  Bytes got;
  for (int i = 0; i < polls && got.size() < n; ++i) {
    net::TcpConnection::Received r = c.receive(10);
    got.insert(got.end(), r.bytes.begin(), r.bytes.end());
    if (!r.error.empty()) break;
  }
  return got;
}

std::optional<Bytes> read_to_end(net::TcpConnection& c, int polls) {
  Bytes got;
  for (int i = 0; i < polls; ++i) {
    net::TcpConnection::Received r = c.receive(10);
    got.insert(got.end(), r.bytes.begin(), r.bytes.end());
    if (r.closed) return got;
    if (!r.error.empty()) break;
  }
  return std::nullopt;
}

}  // namespace krv::relaywatch::testing_script
