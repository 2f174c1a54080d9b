// Code length checks, canonical codes, bit coding and frames.
#include "relaywatch/huffman.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/game_exe.hpp"

namespace krv::relaywatch {
namespace {

std::vector<std::uint8_t> all_lengths(std::uint8_t len) {
  return std::vector<std::uint8_t>(256, len);
}

std::vector<std::uint8_t> sample_lengths() {
  const auto l = test::sample_game_exe_tables().code_lengths;
  return {l.begin(), l.end()};
}

TEST(HuffmanCode, CheckRejectsBadLengthSets) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> lengths;
    const char* error;
  };
  std::vector<std::uint8_t> zero_at_41 = all_lengths(8);
  zero_at_41[0x41] = 0;
  std::vector<std::uint8_t> sixteen = all_lengths(8);
  sixteen[0xFF] = 16;
  std::vector<std::uint8_t> over = all_lengths(8);
  over[0] = 7;   // +128
  over[1] = 15;  // -127
  std::vector<std::uint8_t> under = all_lengths(8);
  under[0] = 9;
  const Case kCases[] = {
      {"255 lengths", std::vector<std::uint8_t>(255, 8), "255 code lengths, not 256"},
      {"length 0", zero_at_41, "code length 0 for byte 0x41, not 1..15"},
      {"length 16", sixteen, "code length 16 for byte 0xff, not 1..15"},
      {"sum 32769", over, "code lengths' Kraft sum is 32769/32768, not 1"},
      {"sum 32704", under, "code lengths' Kraft sum is 32704/32768, not 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Status s = check_code_lengths(c.lengths);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, c.error);
    const Result<HuffmanCode> built = build_huffman_code(c.lengths);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error(), c.error);
  }
  EXPECT_FALSE(check_code_lengths(all_lengths(8)).has_value());
  EXPECT_FALSE(check_code_lengths(sample_lengths()).has_value());
}

TEST(HuffmanCode, EightBitLengthsCopyBytes) {
  const Result<HuffmanCode> code = build_huffman_code(all_lengths(8));
  ASSERT_TRUE(code.ok());
  for (int b = 0; b < 256; ++b) EXPECT_EQ(code->codes[static_cast<std::size_t>(b)], b);
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  std::vector<std::uint8_t> encoded;
  huffman_encode(*code, bytes, encoded);
  EXPECT_EQ(encoded, bytes);
  std::vector<std::uint8_t> decoded;
  huffman_decode(*code, encoded, decoded);
  EXPECT_EQ(decoded, bytes);
}

TEST(HuffmanCode, CanonicalCodesMatchAnIndependentEncoderBothWays) {
  for (const auto& lengths :
       {test::sample_game_exe_tables().code_lengths, test::alternate_code_lengths()}) {
    const Result<HuffmanCode> code = build_huffman_code(lengths);
    ASSERT_TRUE(code.ok());
    // The longest code takes the value 0, and codes of one length are consecutive.
    EXPECT_EQ(code->codes[code->symbols[0]], 0);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 700; ++i)
      bytes.push_back(static_cast<std::uint8_t>((i * 37 + i / 5) & 0xFF));
    bytes.insert(bytes.end(), 50, 0x00);  // the short code, in a run
    const test::FrameEncoder reference(lengths);
    std::vector<std::uint8_t> encoded;
    huffman_encode(*code, bytes, encoded);
    EXPECT_EQ(encoded, reference.encode(bytes));
    std::vector<std::uint8_t> decoded;
    huffman_decode(*code, encoded, decoded);
    // Padding bits may complete a short code at the very end; nothing else is added.
    ASSERT_GE(decoded.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded.begin()));
  }
}

TEST(HuffmanCode, DecodeDropsIncompleteTrailingBits) {
  const Result<HuffmanCode> code = build_huffman_code(sample_lengths());
  ASSERT_TRUE(code.ok());
  // 0xE0..0xFF have 10-bit codes: one byte of such a code's start is never a symbol.
  const test::FrameEncoder reference(test::sample_game_exe_tables().code_lengths);
  const std::vector<std::uint8_t> one = reference.encode(std::vector<std::uint8_t>{0xF0});
  ASSERT_EQ(one.size(), 2u);
  std::vector<std::uint8_t> decoded;
  huffman_decode(*code, std::span(one).first(1), decoded);
  EXPECT_TRUE(decoded.empty());
}

// Lengths 1 to 15: codes shorter and longer than one lookup, and a 1-bit code.
std::array<std::uint8_t, 256> long_code_lengths() {
  std::array<std::uint8_t, 256> l{};
  // Kraft sum: 16384 + 8192 + 80 * 64 + 22 * 32 + 147 * 16 + 8 + 4 + 2 + 2 * 1 = 32768.
  std::size_t at = 0;
  const auto put = [&](std::size_t n, std::uint8_t len) {
    for (std::size_t i = 0; i < n; ++i) l[at++] = len;
  };
  put(1, 1);
  put(1, 2);
  put(80, 9);
  put(22, 10);
  put(147, 11);
  put(1, 12);
  put(1, 13);
  put(1, 14);
  put(2, 15);
  return l;
}

TEST(HuffmanCode, DecodesEveryCutOfAnIndependentEncodingToItsWholeCodes) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 256> lengths;
  };
  std::array<std::uint8_t, 256> eights{};
  eights.fill(8);
  const Case kCases[] = {
      {"lengths 2 to 10", test::sample_game_exe_tables().code_lengths},
      {"alternate", test::alternate_code_lengths()},
      {"all 8", eights},
      {"lengths 1 to 15", long_code_lengths()},
  };
  std::vector<std::uint8_t> mixed;
  for (int i = 0; i < 300; ++i) {
    mixed.push_back(static_cast<std::uint8_t>(255 - (i * 7) % 256));  // long codes first
    mixed.push_back(static_cast<std::uint8_t>(i % 3));
  }
  // Runs of the shortest codes, so that one lookup yields several codes.
  std::vector<std::uint8_t> runs;
  for (int i = 0; i < 200; ++i) {
    runs.insert(runs.end(), static_cast<std::size_t>(i % 9), static_cast<std::uint8_t>(i % 2));
    runs.push_back(static_cast<std::uint8_t>(200 + i % 56));
  }
  for (const auto& [input, bytes] : {std::pair{"mixed", mixed}, std::pair{"runs", runs}}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(input);
      const Result<HuffmanCode> code = build_huffman_code(c.lengths);
      ASSERT_TRUE(code.ok());
      const std::vector<std::uint8_t> encoded = test::FrameEncoder(c.lengths).encode(bytes);
      // The bit at which each symbol's code ends.
      std::vector<std::size_t> ends;
      std::size_t bit = 0;
      for (const std::uint8_t b : bytes) ends.push_back(bit += c.lengths[b]);
      for (std::size_t cut = 0; cut < encoded.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<std::uint8_t> decoded = {0xEE};  // decoding appends
        huffman_decode(*code, std::span(encoded).first(cut), decoded);
        const auto whole = static_cast<std::size_t>(
            std::upper_bound(ends.begin(), ends.end(), cut * 8) - ends.begin());
        ASSERT_EQ(decoded.size(), whole + 1);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole),
                               decoded.begin() + 1));
      }
    }
  }
}

TEST(FrameHeader, ReadsOneAndTwoByteHeaders) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::optional<std::size_t> length;
    std::size_t header = 0;
  };
  const Case kCases[] = {
      {{0x05, 0x00}, 5, 1},    {{0xF1, 0x2C}, 300, 2},  {{0xF0, 0x10}, 16, 1},
      {{0xEF, 0x00}, 0xEF, 1}, {{0xF0, 0xF0}, 0xF0, 2}, {{0x01}, std::nullopt, 0},
      {{}, std::nullopt, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::optional<FrameHeader> h = read_frame_header(c.bytes);
    ASSERT_EQ(h.has_value(), c.length.has_value());
    if (!h) continue;
    EXPECT_EQ(h->length, *c.length);
    EXPECT_EQ(h->header_size, c.header);
  }
}

TEST(FrameStream, CutsFramesAndWaitsForTheRest) {
  const Result<HuffmanCode> code = build_huffman_code(all_lengths(8));
  ASSERT_TRUE(code.ok());
  FrameStream s;
  s.feed(std::vector<std::uint8_t>{0x01});
  EXPECT_FALSE(s.next_frame(*code).has_value()) << "one byte never makes a frame";
  s.feed(std::vector<std::uint8_t>{0x03, 0xAA});
  auto empty = s.next_frame(*code);  // 0x01: a frame that is only its header
  ASSERT_TRUE(empty && empty->ok());
  EXPECT_TRUE(empty->value().empty());
  EXPECT_FALSE(s.next_frame(*code).has_value()) << "0x03 needs one more byte";
  s.feed(std::vector<std::uint8_t>{0xBB});
  auto full = s.next_frame(*code);
  ASSERT_TRUE(full && full->ok());
  EXPECT_EQ(full->value(), (std::vector<std::uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(s.buffered(), 0u);

  FrameStream bad;
  bad.feed(std::vector<std::uint8_t>{0x00, 0x00});
  auto error = bad.next_frame(*code);
  ASSERT_TRUE(error.has_value());
  ASSERT_FALSE(error->ok());
  EXPECT_EQ(error->error(), "frame size 0 is shorter than its 1-byte header");
  FrameStream bad2;
  bad2.feed(std::vector<std::uint8_t>{0xF0, 0x00});  // a two-byte header that says 0
  auto error2 = bad2.next_frame(*code);
  ASSERT_TRUE(error2 && !error2->ok());
  EXPECT_EQ(error2->error(), "frame size 0 is shorter than its 1-byte header");
}

TEST(EncodeFrame, HeaderSizesAndLimit) {
  const Result<HuffmanCode> code = build_huffman_code(all_lengths(8));
  ASSERT_TRUE(code.ok());
  struct Case {
    std::size_t payload;
    std::vector<std::uint8_t> header;  // empty: an error
  };
  const Case kCases[] = {
      {0, {0x01}}, {238, {0xEF}}, {239, {0xF0, 0xF1}}, {4093, {0xFF, 0xFF}}, {4094, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.payload);
    const std::vector<std::uint8_t> payload(c.payload, 0x5A);
    const Result<std::vector<std::uint8_t>> f = encode_frame(*code, payload);
    if (c.header.empty()) {
      ASSERT_FALSE(f.ok());
      EXPECT_EQ(f.error(), "a 4096-byte frame is over 0xfff");
      continue;
    }
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), f->begin()));
    EXPECT_EQ(f->size(), c.header.size() + c.payload);
    if (f->size() < 2) continue;  // a lone header byte waits for more
    FrameStream s;
    s.feed(*f);
    auto back = s.next_frame(*code);
    ASSERT_TRUE(back && back->ok());
    EXPECT_EQ(back->value(), payload);
  }
}

TEST(Af81Table, ReadsTheLengthsFromOffsetOne) {
  const auto lengths = test::alternate_code_lengths();
  const std::vector<std::uint8_t> packet = test::af81_table_packet(lengths);
  const auto parsed = parse_af81_table(packet);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(*parsed, lengths);

  std::vector<std::uint8_t> short_packet(packet.begin(), packet.begin() + 128);
  EXPECT_EQ(parse_af81_table(short_packet).error(), "not an AF 81 table packet (128 bytes)");
  std::vector<std::uint8_t> wrong = packet;
  wrong[1] = 0x82;
  EXPECT_EQ(parse_af81_table(wrong).error(), "not an AF 81 table packet (130 bytes)");
}

TEST(HuffmanCode, TwoAtOnceDecodeAsEachAlone) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 256> lengths;
  };
  const Case kCases[] = {
      {"lengths 2 to 10", test::sample_game_exe_tables().code_lengths},
      {"lengths 1 to 15", long_code_lengths()},
  };
  std::vector<std::uint8_t> a;
  std::vector<std::uint8_t> b;
  for (int i = 0; i < 400; ++i) {
    a.push_back(static_cast<std::uint8_t>(i % 5 == 0 ? 255 - i % 4 : i % 3));
    b.push_back(static_cast<std::uint8_t>((i * 29) % 256));
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result<HuffmanCode> code = build_huffman_code(c.lengths);
    ASSERT_TRUE(code.ok());
    const test::FrameEncoder encoder(c.lengths);
    const std::vector<std::uint8_t> ea = encoder.encode(a);
    const std::vector<std::uint8_t> eb = encoder.encode(b);
    // Either may run out first, at a long code or at its end.
    for (const std::size_t cut_a : {ea.size(), ea.size() / 3, std::size_t{9}, std::size_t{0}}) {
      for (const std::size_t cut_b : {eb.size(), eb.size() / 2, std::size_t{5}}) {
        SCOPED_TRACE(cut_a);
        SCOPED_TRACE(cut_b);
        const auto sa = std::span(ea).first(cut_a);
        const auto sb = std::span(eb).first(cut_b);
        std::vector<std::uint8_t> alone_a;
        std::vector<std::uint8_t> alone_b;
        huffman_decode(*code, sa, alone_a);
        huffman_decode(*code, sb, alone_b);
        std::vector<std::uint8_t> out_a(huffman_decode_room(*code, sa.size()));
        std::vector<std::uint8_t> out_b(huffman_decode_room(*code, sb.size()));
        const auto [na, nb] = huffman_decode_two_into(*code, sa, out_a.data(), sb, out_b.data());
        out_a.resize(na);
        out_b.resize(nb);
        EXPECT_EQ(out_a, alone_a);
        EXPECT_EQ(out_b, alone_b);
      }
    }
  }
}

}  // namespace
}  // namespace krv::relaywatch
