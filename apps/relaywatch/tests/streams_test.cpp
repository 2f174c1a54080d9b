// Packet cutting of both directions, the switch to frames and code changes.
#include "relaywatch/streams.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "session_script.hpp"
#include "support/game_exe.hpp"

namespace krv::relaywatch {
namespace {

using testing_script::Bytes;

HuffmanCode sample_code() {
  const auto t = testing_script::script_tables();
  return build_huffman_code(t.code_lengths).value();
}

// Feeds the stream in chunks of the given sizes (cycled) and collects the packets.
std::vector<Bytes> feed_server(const Bytes& bytes, const std::vector<std::size_t>& chunks,
                               std::optional<std::string>* error = nullptr) {
  const auto t = testing_script::script_tables();
  ServerStream s(sample_code(), t.server_sizes);
  std::vector<Bytes> out;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    const std::size_t n = std::min(chunks[i % chunks.size()], bytes.size() - at);
    ServerFeed fed = s.feed(std::span(bytes).subspan(at, n));
    out.insert(out.end(), fed.packets.begin(), fed.packets.end());
    if (fed.error) {
      if (error) *error = fed.error;
      break;
    }
    at += n;
  }
  return out;
}

std::vector<Bytes> feed_client(const Bytes& bytes, std::size_t chunk) {
  ClientStream s(testing_script::script_tables().client_sizes);
  std::vector<Bytes> out;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    s.feed(std::span(bytes).subspan(at, std::min(chunk, bytes.size() - at)));
    while (auto p = s.next_packet()) {
      EXPECT_TRUE(p->ok()) << p->error();
      if (!p->ok()) return out;
      out.push_back(p->value());
    }
  }
  return out;
}

TEST(ServerStream, SameEveryWayTheBytesAreSplit) {
  const testing_script::Script script = testing_script::make_script();
  struct Case {
    const char* name;
    std::vector<std::size_t> chunks;
  };
  const Case kCases[] = {
      {"all at once", {script.server_bytes.size()}},
      {"byte by byte", {1}},
      {"uneven chunks", {3, 1, 17, 2, 64, 5, 250, 7}},
      {"request and first frame in one read", {script.server_plain_size + 40, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> error;
    EXPECT_EQ(feed_server(script.server_bytes, c.chunks, &error), script.server_packets);
    EXPECT_FALSE(error.has_value()) << *error;
  }
  // Every place a read could end between two chunks.
  for (std::size_t cut = 1; cut < script.server_bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::optional<std::string> error;
    ASSERT_EQ(feed_server(script.server_bytes, {cut, script.server_bytes.size()}, &error),
              script.server_packets);
  }
}

TEST(ClientStream, SameEveryWayTheBytesAreSplit) {
  const testing_script::Script script = testing_script::make_script();
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{13},
                            script.client_bytes.size()}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(feed_client(script.client_bytes, chunk), script.client_packets);
  }
}

TEST(ClientStream, LongStreamThatNeverEndsOnABoundary) {
  // 20000 packets in 7-byte reads: the buffer is never wholly consumed between reads.
  Bytes bytes;
  for (int i = 0; i < 20000; ++i) {
    const Bytes p = {0x01, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0, 0};
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
  const std::vector<Bytes> packets = feed_client(bytes, 7);
  ASSERT_EQ(packets.size(), 20000u);
  EXPECT_EQ(packets.back(), (Bytes{0x01, 0x1F, 0x4E, 0, 0}));
}

// One packet-size case: a size, an error text, or (neither) a wait for more bytes.
struct SizeCase {
  const char* name;
  Bytes bytes;
  std::optional<std::size_t> size;
  std::string error;
};

template <std::size_t N, typename SizeOf>
void check_sizes(const SizeCase (&cases)[N], SizeOf size_of) {
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = size_of(c.bytes);
    if (c.size) {
      ASSERT_TRUE(r && r->ok());
      EXPECT_EQ(r->value(), *c.size);
    } else if (!c.error.empty()) {
      ASSERT_TRUE(r && !r->ok());
      EXPECT_EQ(r->error(), c.error);
    } else {
      EXPECT_FALSE(r.has_value());
    }
  }
}

TEST(ClientPacketSize, LengthRulesAndErrors) {
  const ClientSizes sizes = testing_script::script_tables().client_sizes;
  Bytes no_second_zero(516, 'a');
  no_second_zero[0] = 0x14;
  no_second_zero[3] = 0;
  const SizeCase kCases[] = {
      {"empty chat texts", {0x15, 1, 2, 0, 0}, 5, ""},
      {"chat waits for its second text", {0x14, 1, 2, 0, 'x'}, std::nullopt, ""},
      {"chat past 516 bytes", no_second_zero, std::nullopt, "C->S chat past 0x204 bytes"},
      {"0x66 length rule", {0x66, 0x02, 0x00, 1, 2}, 5, ""},
      {"0x66 too long", {0x66, 0x58, 0x02}, std::nullopt, "C->S 0x66 of 603 bytes"},
      {"0x6c needs its length byte", {0x6C}, std::nullopt, ""},
      {"0x6c length rule", {0x6C, 0x00, 1, 2, 3, 4, 5}, 7, ""},
      {"0xff is 16 bytes", Bytes(16, 0xFF), 16, ""},
      {"past 0x70", {0x71}, std::nullopt, "C->S id 0x71 past 0x70"},
      {"invalid id", {0x00}, std::nullopt, "C->S id 0x00 isn't valid (size 0)"},
      {"table size, incomplete", {0x01, 0, 0}, std::nullopt, ""},
  };
  check_sizes(kCases, [&](const Bytes& b) { return next_client_packet_size(b, sizes); });
}

TEST(ServerPacketSize, LengthRulesAndErrors) {
  ServerSizes sizes = testing_script::script_tables().server_sizes;
  sizes[0x20] = 600;
  sizes[0x21] = -1;  // variable, but no rule
  Bytes ae_max = {0xAE, 0xFF, 0xFF};
  Bytes ae_509 = {0xAE, 0xFD, 0x01};
  Bytes chat_no_end(516, 'a');
  chat_no_end[0] = 0x26;
  const SizeCase kCases[] = {
      {"0xae with 0xffff", ae_max, 3, ""},
      {"0xae with 509", ae_509, 512, ""},
      {"0xaf 0x00", {0xAF, 0x00}, 2, ""},
      {"0xaf 0x81", {0xAF, 0x81}, 0x82, ""},
      {"0x94 rule", {0x94, 2, 0, 0, 0, 0, 0, 0, 0}, 12, ""},
      {"0x16 waits for 13 bytes", {0x16, 0x20, 0x00}, std::nullopt, ""},
      {"0x16 says 0", Bytes{0x16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt,
       "S->C id 0x16 says 0 bytes"},
      {"past 0xb4", {0xB5}, std::nullopt, "S->C id 0xb5 is past 0xb4"},
      {"never sent", {0x14}, std::nullopt, "S->C id 0x14 is never sent"},
      {"too big in the table", {0x20}, std::nullopt, "S->C id 0x20 is 600 bytes"},
      {"variable without rule", {0x21}, std::nullopt, "S->C id 0x21 is variable with no rule"},
      {"chat without its zero bytes", chat_no_end, std::nullopt,
       "S->C id 0x26: no length in 516 bytes"},
  };
  check_sizes(kCases, [&](const Bytes& b) { return next_server_packet_size(b, sizes); });
}

// The stream reads length fields by a fast path of its own: every id, with its fields at
// the edges of their bounds, is cut exactly as the size rules say, whole and byte by byte.
TEST(ServerStream, CutsEveryIdAsTheSizeRulesSay) {
  const ServerSizes sizes = testing_script::script_tables().server_sizes;
  for (std::size_t id = 0; id < 256; ++id) {
    if (id == 0xAF) continue;  // a request to compress: what follows is frames
    for (const std::uint8_t field : {0x00, 0x01, 0x02, 0x05, 0x40, 0xAA, 0xFF}) {
      SCOPED_TRACE(fmt::format("id {:#04x}, field bytes {:#04x}", id, field));
      // Bytes 1-13 (every length field, byte or word) hold the field, then one-byte packets.
      Bytes bytes(1100, 0x04);
      bytes[0] = static_cast<std::uint8_t>(id);
      std::fill(bytes.begin() + 1, bytes.begin() + 14, field);
      std::vector<Bytes> expected;
      std::optional<std::string> expected_error;
      for (std::span<const std::uint8_t> rest(bytes); !rest.empty();) {
        const auto size = next_server_packet_size(rest, sizes);
        if (!size) break;
        if (!size->ok()) {
          expected_error = size->error();
          break;
        }
        expected.emplace_back(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(**size));
        rest = rest.subspan(**size);
      }
      for (const std::size_t chunk : {bytes.size(), std::size_t{1}}) {
        std::optional<std::string> error;
        ASSERT_EQ(feed_server(bytes, {chunk}, &error), expected) << "chunk " << chunk;
        // A length never found names the bytes looked through, which depends on the reads.
        if (chunk == bytes.size()) {
          EXPECT_EQ(error, expected_error);
        }
        EXPECT_EQ(error.has_value(), expected_error.has_value());
      }
    }
  }
}

TEST(ServerStream, AfZeroChangesNothing) {
  const auto t = testing_script::script_tables();
  ServerStream s(sample_code(), t.server_sizes);
  ServerFeed fed = s.feed(Bytes{0xAF, 0x00, 0x04});
  EXPECT_EQ(fed.packets, (std::vector<Bytes>{{0xAF, 0x00}, {0x04}}));
  EXPECT_FALSE(s.compressed());
}

TEST(ServerStream, ErrorsAreFinalAndKeepEarlierPackets) {
  const auto t = testing_script::script_tables();
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t packets_before;
    std::string error;
  };
  Bytes bad_table = {0xAF, 0x81};
  bad_table.resize(130, 0x00);  // every length 1: far over the Kraft sum
  const test::FrameEncoder enc(t.code_lengths);
  Bytes bad_frame = {0x04, 0xAF, 0x01, 0x00, 0x00};
  Bytes split_in_frame = {0xAF, 0x01};
  const Bytes f = enc.frame(Bytes{0x04, 0xB5});
  split_in_frame.insert(split_in_frame.end(), f.begin(), f.end());
  Bytes good_then_bad_frame = {0xAF, 0x01};
  const Bytes good = enc.frame(Bytes{0x04, 0x04});
  good_then_bad_frame.insert(good_then_bad_frame.end(), good.begin(), good.end());
  good_then_bad_frame.push_back(0x00);
  good_then_bad_frame.push_back(0x04);
  const Case kCases[] = {
      {"bad id", {0x04, 0xB7}, 1, "S->C id 0xb7 is past 0xb4"},
      {"bad table", bad_table, 0, "AF 81 table: code lengths' Kraft sum is 4169792/32768, not 1"},
      {"bad frame", bad_frame, 2, "frame size 0 is shorter than its 1-byte header"},
      {"bad id inside a frame", split_in_frame, 2, "S->C id 0xb5 is past 0xb4"},
      {"bad frame behind a good one", good_then_bad_frame, 3,
       "frame size 0 is shorter than its 1-byte header"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ServerStream s(sample_code(), t.server_sizes);
    ServerFeed fed = s.feed(c.bytes);
    EXPECT_EQ(fed.packets.size(), c.packets_before);
    ASSERT_TRUE(fed.error.has_value());
    EXPECT_EQ(*fed.error, c.error);
    ServerFeed again = s.feed(Bytes{0x04});
    EXPECT_TRUE(again.packets.empty());
    EXPECT_EQ(again.error, fed.error);
  }
}

TEST(ServerStream, TablePacketChangesTheCodeForTheNextFrames) {
  const testing_script::Script script = testing_script::make_script();
  const auto t = testing_script::script_tables();
  ServerStream s(sample_code(), t.server_sizes);
  ServerFeed fed = s.feed(script.server_bytes);
  ASSERT_FALSE(fed.error.has_value()) << *fed.error;
  EXPECT_TRUE(s.compressed());
  EXPECT_EQ(s.code().lengths, test::alternate_code_lengths());
}

// Frames decode two at a time: a table packet in either frame of a pair, or in a packet
// that runs on into the next frame, changes the code from the next frame on.
TEST(ServerStream, TablePacketInEitherFrameOfAPairChangesTheNextFrames) {
  const auto t = testing_script::script_tables();
  const test::FrameEncoder first(t.code_lengths);
  const test::FrameEncoder second(test::alternate_code_lengths());
  const Bytes table = test::af81_table_packet(test::alternate_code_lengths());
  Bytes pong(33, 0x00);
  pong[0] = 0x8F;
  for (std::size_t i = 1; i < pong.size(); ++i) pong[i] = static_cast<std::uint8_t>(i * 37);
  struct Case {
    const char* name;
    std::size_t frames_before;  // frames of plain pongs before the table's frame
    bool table_split;           // the table packet runs on into the frame after it
  };
  // clang-format off
  const Case kCases[] = {
      {"first of a pair", 0, false}, {"second of a pair", 1, false},
      {"third", 2, false},           {"split over first and second", 0, true},
      {"split over second and third", 1, true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = {0xAF, 0x01};
    std::vector<Bytes> expected = {{0xAF, 0x01}};
    const auto add = [&](const Bytes& frame) {
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    };
    for (std::size_t f = 0; f < c.frames_before; ++f) {
      add(first.frame(pong));
      expected.push_back(pong);
    }
    Bytes with_table = pong;
    with_table.insert(with_table.end(), table.begin(), table.end());
    expected.push_back(pong);
    expected.push_back(table);
    if (c.table_split) {
      // The table's last bytes come in the next frame, still in the old code.
      add(first.frame(std::span(with_table).first(with_table.size() - 20)));
      add(first.frame(std::span(with_table).last(20)));
    } else {
      add(first.frame(with_table));
    }
    for (int f = 0; f < 3; ++f) {
      add(second.frame(pong));
      expected.push_back(pong);
    }
    for (const std::vector<std::size_t>& chunks :
         {std::vector<std::size_t>{bytes.size()}, std::vector<std::size_t>{7}}) {
      std::optional<std::string> error;
      EXPECT_EQ(feed_server(bytes, chunks, &error), expected);
      EXPECT_EQ(error, std::nullopt);
    }
  }
}

TEST(FindNul, DistanceFromStart) {
  const Bytes b = {1, 0, 2, 3, 0};
  EXPECT_EQ(find_nul(b, 0), 1u);
  EXPECT_EQ(find_nul(b, 2), 2u);
  EXPECT_EQ(find_nul(b, 5), std::nullopt);
  EXPECT_EQ(find_nul(Bytes{1, 2}, 0), std::nullopt);
}

}  // namespace
}  // namespace krv::relaywatch
