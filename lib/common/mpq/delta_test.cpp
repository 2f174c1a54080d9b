// Delta rebuild: CRC-32, the operations, the fix-ups and every refusal.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/mpq/archive.hpp"
#include "support/bytes.hpp"
#include "support/delta_encoder.hpp"

namespace krv::mpq {
namespace {

using test::DeltaFixups;
using test::DeltaOps;

Bytes pattern(std::size_t size, std::uint32_t seed) {
  Bytes b(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(x >> 16);
  }
  return b;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::optional<Bytes> rebuild(const Bytes& base, std::uint32_t length, const DeltaOps& ops,
                             const Bytes& fixups = {}) {
  return apply_installer_delta(test::delta_for(base, length, ops.bytes(), fixups), base);
}

// The operation kinds a delta's stream uses, so round trips can show what they exercised.
std::set<unsigned> op_kinds(const Bytes& delta) {
  std::set<unsigned> kinds;
  const std::size_t end = 32 + (delta[24] | delta[25] << 8 | delta[26] << 16);
  std::size_t c = 32;
  while (c + 2 <= end) {
    const unsigned w = delta[c] | delta[c + 1] << 8;
    c += 2;
    kinds.insert(w >> 14);
    if (w >> 14 == 0) c += w & 0x3FFF;
    if (w >> 14 == 1 || w >> 14 == 2)
      c += delta[c] < 0x80 ? 1 : delta[c] < 0xC0 ? 2 : delta[c] < 0xE0 ? 3 : 4;
  }
  return kinds;
}

TEST(Crc32, MatchesTheStandardCheckValueAndZlib) {
  const Bytes check = text("123456789");
  EXPECT_EQ(crc32(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(crc32(nullptr, 0), 0u);
  const Bytes b = pattern(10007, 3);
  EXPECT_EQ(crc32(b.data(), b.size()), test::reference_crc32(b));
}

TEST(ApplyInstallerDelta, RoundTripsEncodedDeltas) {
  const Bytes base = pattern(40000, 1);
  Bytes edited = base;
  edited.insert(edited.begin() + 1000, 300, 0);                  // zeros: skip
  std::memcpy(&edited[5000], "new text here", 13);               // literal among copies
  edited[30001] ^= 0x5A;                                         // copied over, fixed up
  edited.erase(edited.begin() + 20000, edited.begin() + 20100);  // shifted copies
  Bytes grown = base;
  grown.insert(grown.end(), base.begin(), base.begin() + 17001);  // odd length, repeats base
  Bytes reordered(base.begin() + 20001, base.end());
  reordered.insert(reordered.end(), base.begin(), base.begin() + 20001);  // negative moves
  const Bytes odd_base(base.begin(), base.begin() + 9999);
  Bytes odd_edit = odd_base;
  odd_edit[1234] ^= 0x55;
  struct Case {
    const char* name;
    Bytes base;
    Bytes target;
    test::EncodeOptions options;
  };
  const Case kCases[] = {
      {"identical", base, base, {}},
      {"edited", base, edited, {}},
      {"edited, copies only", base, edited, {false, false, 0}},
      {"grown to odd length", base, grown, {}},
      {"reordered", base, reordered, {}},
      {"odd-sized base", odd_base, odd_edit, {}},
      {"unrelated", base, pattern(5001, 9), {}},
      {"empty target", base, {}, {}},
      {"empty base", {}, text("all literal"), {}},
      {"tiny base", text("abc"), text("abcabcabcabc"), {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes delta = test::encode_delta(c.base, c.target, c.options);
    const std::optional<Bytes> out = apply_installer_delta(delta, c.base);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(*out == c.target);
  }
  // The edited cases went through every kind of operation and through fix-ups.
  const Bytes edited_delta = test::encode_delta(base, edited);
  EXPECT_EQ(op_kinds(edited_delta), (std::set<unsigned>{0, 1, 2, 3}));
  EXPECT_EQ(op_kinds(test::encode_delta(odd_base, odd_edit)),
            (std::set<unsigned>{1, 2}));  // the changed byte is fixed up
  EXPECT_NE(edited_delta[28] | edited_delta[29] << 8, 0);
}

TEST(ApplyInstallerDelta, EmptyOperationsOnAnEmptyBase) {
  const auto out =
      rebuild({}, 4, DeltaOps().copy(0, 0).add_copy(0, 0).literal({}).skip(0).literal(text("ab")));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (Bytes{'a', 'b', 0, 0}));
}

TEST(ApplyInstallerDelta, AddCopyOfAWholeEvenBaseReproducesIt) {
  const Bytes base = pattern(1000, 2);
  const auto out = rebuild(base, 1000, DeltaOps().add_copy(0, 1000));
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(*out == base);
}

TEST(ApplyInstallerDelta, OperationsWriteWhatTheyName) {
  const Bytes base = text("0123456789");
  const auto out = rebuild(
      base, 12,
      DeltaOps().literal(text("ab")).copy(3, 3).skip(2).copy(-8, 2).literal(text("zz")).skip(1));
  ASSERT_TRUE(out.has_value());
  // copy: base position 0+2 (after the literal) moved by 3 -> "567"; skip leaves zeros;
  // copy moves back to position 2 -> "23".
  EXPECT_EQ(*out, (Bytes{'a', 'b', '5', '6', '7', 0, 0, '2', '3', 'z', 'z', 0}));
}

TEST(ApplyInstallerDelta, RefusesWhatDoesNotFit) {
  const Bytes base = pattern(64, 4);
  const Bytes good_ops = DeltaOps().copy(0, 64).bytes();
  const auto with_base = [&](const Bytes& b) {
    return apply_installer_delta(test::delta_for(base, 64, good_ops, {}), b);
  };
  ASSERT_TRUE(with_base(base).has_value());
  Bytes longer = base;
  longer.push_back(0);
  Bytes shorter(base.begin(), base.end() - 1);
  Bytes changed = base;
  changed[10] ^= 1;
  EXPECT_FALSE(with_base(longer).has_value());
  EXPECT_FALSE(with_base(shorter).has_value());
  EXPECT_FALSE(with_base(changed).has_value());

  struct Case {
    const char* name;
    DeltaOps ops;
    std::uint32_t length;
  };
  const Case kCases[] = {
      {"copy moves below the base", DeltaOps().copy(-1, 4), 64},
      {"copy runs past the base", DeltaOps().copy(61, 4), 64},
      {"add-copy runs past the base", DeltaOps().add_copy(62, 4), 64},
      {"odd add-copy ends at the base end", DeltaOps().add_copy(61, 3), 64},
      {"op writes past the length", DeltaOps().skip(65), 64},
      {"literal longer than the stream", DeltaOps().literal(text("abc")), 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes ops = c.ops.bytes();
    if (std::string(c.name) == "literal longer than the stream") ops.pop_back();
    EXPECT_FALSE(apply_installer_delta(test::delta_for(base, c.length, ops, {}), base).has_value());
  }
  // The same odd add-copy one byte earlier fits.
  EXPECT_TRUE(rebuild(base, 64, DeltaOps().add_copy(60, 3)).has_value());
}

TEST(ApplyInstallerDelta, RefusesBrokenHeadersAndStreams) {
  const Bytes base = pattern(16, 5);
  const Bytes ops = DeltaOps().copy(0, 16).bytes();
  const Bytes good = test::delta_for(base, 16, ops, {});
  ASSERT_TRUE(apply_installer_delta(good, base).has_value());
  const auto patched = [&](std::size_t at, std::uint64_t value, int width) {
    Bytes d = good;
    test::put_le(d, at, value, width);
    return d;
  };
  struct Case {
    const char* name;
    Bytes delta;
  };
  const Case kCases[] = {
      {"empty", {}},
      {"23 bytes", Bytes(good.begin(), good.begin() + 23)},
      {"header only", Bytes(good.begin(), good.begin() + 24)},
      {"header size 25", patched(0, 25, 2)},
      {"whole-file kind", patched(3, 1, 1)},
      {"streams past the end", Bytes(good.begin(), good.end() - 1)},
      {"huge stream lengths", patched(24, 0xFFFFFFFFFFFFFFFFull, 8)},
      {"op word cut in half", test::delta_for(base, 16, Bytes{0x10}, {})},
      {"move number cut short", test::delta_for(base, 16, Bytes{0x10, 0x40, 0xE0, 0, 0}, {})},
      {"length beyond the cap", patched(12, 257u << 20, 4)},
      {"length far beyond base and delta", patched(12, 8192u * 100, 4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(apply_installer_delta(c.delta, base).has_value());
  }
}

TEST(ApplyInstallerDelta, AppliesFixups) {
  const Bytes base = text("abcdefgh");
  const DeltaOps ops = DeltaOps().copy(0, 8);
  const auto fixed = [&](const Bytes& fix, std::uint32_t length = 8) {
    return apply_installer_delta(test::delta_for(base, length, ops.bytes(), fix), base);
  };
  Bytes first_minus_one;  // 0x7F in one byte is -1 as the first value
  test::put_signed(first_minus_one, -1, 1);
  EXPECT_EQ(first_minus_one, Bytes{0x7F});
  first_minus_one.insert(first_minus_one.end(), {2, 0, 0});
  Bytes later_127 = {0};  // first group empty, then a value step 0x7F adds 127
  later_127.insert(later_127.end(), {0x7F, 4, 0, 0});

  struct Case {
    const char* name;
    Bytes fixups;
    std::optional<Bytes> want;
    std::uint32_t length = 8;
  };
  const Case kCases[] = {
      {"none", {}, text("abcdefgh")},
      {"first value -1", first_minus_one, text("abbdefgh")},
      {"later step 127", later_127, Bytes{'a', 'b', 'c', 'd', 'e' + 127, 'f', 'g', 'h'}},
      {"two groups", DeltaFixups().group(1, {0, 6}).group(3, {2}).bytes(), text("bbfdefhh")},
      {"at L - 1 touches a spare byte", DeltaFixups().group(0x0101, {7}).bytes(), text("abcdefgi")},
      {"at L only spare bytes", DeltaFixups().group(1, {8}).bytes(), text("abcdefgh")},
      {"at L + 1", DeltaFixups().group(1, {9}).bytes(), std::nullopt},
      {"no terminating 0", Bytes{1, 2, 0}, std::nullopt},
      {"position list cut short", Bytes{1, 2}, std::nullopt},
      {"empty first group only", Bytes{0, 0}, text("abcdefgh")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> out = fixed(c.fixups, c.length);
    ASSERT_EQ(out.has_value(), c.want.has_value());
    if (out) {
      EXPECT_EQ(*out, *c.want);
    }
  }
}

TEST(ApplyInstallerDelta, FixupWordsCarryIntoTheHighByte) {
  const Bytes base = Bytes{0xFF, 0x00, 0x10, 0x20};
  const auto out = rebuild(base, 4, DeltaOps().copy(0, 4), DeltaFixups().group(1, {0}).bytes());
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (Bytes{0x00, 0x01, 0x10, 0x20}));
}

}  // namespace
}  // namespace krv::mpq
