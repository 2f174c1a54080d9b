// Steam binary key-value files: the byte forms the reader takes and refuses, round trips, lookups.
#include "steam_vdf.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/vdf_writer.hpp"

namespace {

using krv::launcher::kVdfMap;
using krv::launcher::parse_binary_vdf;
using krv::launcher::serialize_binary_vdf;
using krv::launcher::VdfNode;
using krv::test::vdf_file;
using krv::test::vdf_int;
using krv::test::vdf_map;
using krv::test::vdf_raw;
using krv::test::vdf_string;

std::string hex(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::vector<VdfNode> parse(const std::string& bytes, std::size_t* end = nullptr) {
  std::size_t pos = 0;
  std::vector<VdfNode> list = parse_binary_vdf(bytes, pos, true);
  if (end) *end = pos;
  return list;
}

TEST(SteamVdf, ReadsAndRefusesTheByteForms) {
  struct Case {
    const char* name;
    std::string in;
    std::string error;    // empty: accepted
    std::string written;  // what the parsed tree writes back
  };
  const Case kCases[] = {
      {"empty input", "", "", hex({0x08})},
      {"end mark", hex({0x08}), "", hex({0x08})},
      {"second end mark never read", hex({0x08, 0x08}), "", hex({0x08})},
      {"map at the end of the data", hex({0x00, 0x61, 0x00, 0x08}), "", hex({0x00, 0x61, 0x00, 0x08, 0x08})},
      {"empty shortcuts", vdf_file({vdf_map("shortcuts", {})}), "", vdf_file({vdf_map("shortcuts", {})})},
      {"nested list cut off", hex({0x00, 0x61, 0x00}), "shortcuts.vdf: truncated", ""},
      {"short integer", hex({0x02, 0x6E, 0x00, 0x01, 0x02, 0x03}), "shortcuts.vdf: truncated", ""},
      {"short eight bytes", hex({0x07, 0x6E, 0x00, 1, 2, 3, 4, 5, 6, 7}), "shortcuts.vdf: truncated", ""},
      {"unknown type", hex({0x05, 0x77, 0x00, 0x01}), "shortcuts.vdf: unknown value type", ""},
      {"unknown type, bad key", hex({0x05, 0x77}), "shortcuts.vdf: unterminated string", ""},
      {"type byte only", hex({0x00}), "shortcuts.vdf: unterminated string", ""},
      {"string without its end", hex({0x01, 0x61, 0x00, 0x62, 0x63}), "shortcuts.vdf: unterminated string", ""},
      {"string at the end", hex({0x01, 0x61, 0x00}), "shortcuts.vdf: unterminated string", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.error.empty()) {
      try {
        parse(c.in);
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
      continue;
    }
    EXPECT_EQ(serialize_binary_vdf(parse(c.in)), c.written);
  }
  EXPECT_EQ(vdf_file({vdf_map("shortcuts", {})}),
            hex({0x00, 0x73, 0x68, 0x6F, 0x72, 0x74, 0x63, 0x75, 0x74, 0x73, 0x00, 0x08, 0x08}));
}

TEST(SteamVdf, BoundsDepthAndSize) {
  std::string deep;
  for (int i = 0; i < krv::launcher::kMaxVdfDepth; ++i) deep += hex({0x00, 0x6B, 0x00});
  const std::string ok = deep + std::string(static_cast<std::size_t>(krv::launcher::kMaxVdfDepth) + 1, '\x08');
  EXPECT_EQ(serialize_binary_vdf(parse(ok)), ok);
  const std::string too_deep = deep + hex({0x00, 0x6B, 0x00}) + std::string(66, '\x08');
  EXPECT_THROW(
      {
        try {
          parse(too_deep);
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(std::string(e.what()), "shortcuts.vdf: nested too deeply");
          throw;
        }
      },
      std::runtime_error);
  const std::string large(krv::launcher::kMaxVdfSize + 1, '\x08');
  EXPECT_THROW(
      {
        try {
          parse(large);
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(std::string(e.what()), "shortcuts.vdf: too large");
          throw;
        }
      },
      std::runtime_error);
}

TEST(SteamVdf, StopsAtTheTopLevelEndMark) {
  const std::string body = vdf_file({vdf_map("shortcuts", {vdf_raw(3, "x", "abcd")})});
  std::size_t end = 0;
  const auto list = parse(body + "after", &end);
  EXPECT_EQ(end, body.size());
  EXPECT_EQ(serialize_binary_vdf(list), body);
}

// Trees of every shape up to a small size, built from the digits of a counter.
std::vector<VdfNode> tree_from(unsigned n, int depth = 0) {
  std::vector<VdfNode> list;
  const unsigned count = n % 4;
  n /= 4;
  for (unsigned i = 0; i < count; ++i, n /= 5) {
    const std::string key = "k" + std::to_string(i) + (n % 2 ? "Key" : "");
    switch (n % 5) {
      case 0:
        list.push_back({kVdfMap, key, {}, depth < 3 ? tree_from(n / 5 + i, depth + 1) : std::vector<VdfNode>{}});
        break;
      case 1:
        list.push_back({krv::launcher::kVdfString, key, std::string("v\x01\xff", 3) + std::to_string(n), {}});
        break;
      case 2:
        list.push_back({krv::launcher::kVdfInt, key, std::string("\x01\x00\x00\x80", 4), {}});
        break;
      case 3:
        list.push_back({krv::launcher::kVdfFour, key, std::string("\x00\x01\x02\x03", 4), {}});
        break;
      default:
        list.push_back({krv::launcher::kVdfEight, key, std::string("\x00\x01\x02\x03\x04\x05\x06\x07", 8), {}});
        break;
    }
  }
  return list;
}

TEST(SteamVdf, WritesWhatItReadsForGeneratedTrees) {
  for (unsigned n = 0; n < 4000; n += 7) {
    SCOPED_TRACE(n);
    const std::vector<VdfNode> tree = tree_from(n * 2654435761u);
    const std::string bytes = serialize_binary_vdf(tree);
    EXPECT_EQ(parse(bytes), tree);
    EXPECT_EQ(serialize_binary_vdf(parse(bytes)), bytes);
  }
}

TEST(SteamVdf, LooksUpAndSetsIgnoringLetterCase) {
  std::vector<VdfNode> list =
      parse(vdf_file({vdf_string("AppName", "A"), vdf_string("isHidden", "x"), vdf_string("appname", "B"),
                      vdf_raw(3, "four", "abcd"), vdf_raw(7, "eight", "abcdefgh"), vdf_int("n", 7)}));
  ASSERT_NE(VdfNode::child(list, "appname"), nullptr);
  EXPECT_EQ(VdfNode::child(list, "appname")->value, "A");  // the first of two wins
  EXPECT_EQ(VdfNode::child(list, "App"), nullptr);
  VdfNode::setInt(list, "IsHidden", 1);
  EXPECT_EQ(list[1].type, krv::launcher::kVdfInt);
  EXPECT_EQ(list[1].key, "isHidden");
  EXPECT_EQ(list[1].value, hex({1, 0, 0, 0}));
  VdfNode::setString(list, "APPNAME", "C");
  EXPECT_EQ(list[0].value, "C");
  EXPECT_EQ(list[2].value, "B");
  EXPECT_EQ(VdfNode::intChild(list, "four"), nullptr);  // type 3 is no integer, even with 4 bytes
  EXPECT_EQ(VdfNode::intChild(list, "eight"), nullptr);
  ASSERT_NE(VdfNode::intChild(list, "N"), nullptr);
  EXPECT_EQ(VdfNode::intChild(list, "N")->intValue(), 7u);
  VdfNode::setString(list, "new", "z");
  EXPECT_EQ(list.back().key, "new");
  EXPECT_EQ(
      serialize_binary_vdf(list),
      vdf_file({vdf_string("AppName", "C"), vdf_int("isHidden", 1), vdf_string("appname", "B"),
                vdf_raw(3, "four", "abcd"), vdf_raw(7, "eight", "abcdefgh"), vdf_int("n", 7), vdf_string("new", "z")}));
}

}  // namespace
