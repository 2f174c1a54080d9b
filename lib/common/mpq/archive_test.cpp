// Archive: name normalisation, plain reads and their errors, ownership of the handle.
#include <gtest/gtest.h>

#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace krv::mpq {
namespace {

using test::to_bytes;

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(NormalizeName, LowersAsciiAndTurnsSlashes) {
  EXPECT_EQ(normalize_name("Data/Global/Excel/Levels.TXT"), "data\\global\\excel\\levels.txt");
  EXPECT_EQ(normalize_name("data\\local\\use"), "data\\local\\use");
  EXPECT_EQ(normalize_name("\xC4Z/"), "\xC4z\\");  // bytes above 127 are kept
  EXPECT_EQ(normalize_name(""), "");
}

TEST(Archive, ReadsStoredAndCompressedFiles) {
  test::TempDir dir;
  const Bytes big(100000, 'x');
  const auto path = test::mpq_with(dir / "a.mpq", {{"data\\packed.txt", big, true},
                                                   {"data\\stored.txt", to_bytes("stored"), false},
                                                   {"data\\empty.txt", {}, true}});
  const Archive archive(path);
  EXPECT_FALSE(archive.is_installer());
  EXPECT_EQ(archive.read_file("data\\packed.txt"), big);
  EXPECT_EQ(archive.read("data\\stored.txt"), to_bytes("stored"));
  // Plain lookups use StormLib's own name matching.
  EXPECT_EQ(archive.read("DATA\\STORED.TXT"), to_bytes("stored"));
  EXPECT_EQ(archive.read("data\\empty.txt"), Bytes{});
  EXPECT_EQ(archive.read("data\\absent.txt"), std::nullopt);
  EXPECT_EQ(archive.read_or_throw("data\\stored.txt"), to_bytes("stored"));
  EXPECT_EQ(message_of([&] { archive.read_or_throw("data\\absent.txt"); }),
            "MPQ file not found: data\\absent.txt");
}

TEST(Archive, OpenFailuresNameThePath) {
  test::TempDir dir;
  const auto missing = dir / "missing.mpq";
  const auto junk = test::write_file(dir / "junk.mpq", std::string(4096, 'j'));
  EXPECT_EQ(message_of([&] { Archive a(missing); }), "MPQ open failed: " + missing.string());
  EXPECT_EQ(message_of([&] { Archive a(junk); }), "MPQ open failed: " + junk.string());
}

TEST(Archive, FailedOpensAndNewArchivesLeaveOpenArchivesReadable) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", {{"x", to_bytes("first")}});
  const Archive archive(path);
  const auto junk = test::write_file(dir / "junk.mpq", std::string(4096, 'j'));
  for (int round = 0; round < 3; ++round) {
    EXPECT_THROW(Archive(dir / "missing.mpq"), Error);
    EXPECT_THROW(Archive{junk}, Error);
    test::mpq_with(dir / "b.mpq", {{"x", to_bytes("second")}});
    const Archive other(dir / "b.mpq");
    EXPECT_EQ(other.read("x"), to_bytes("second"));
    EXPECT_EQ(archive.read("x"), to_bytes("first"));
  }
}

TEST(Archive, DamagedEntryThrowsOnRead) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", {{"data\\bad.txt", Bytes(20000, 'b')},
                                                   {"data\\good.txt", to_bytes("fine")}});
  test::damage_mpq_entry(path, "data\\bad.txt");
  const Archive archive(path);
  EXPECT_EQ(message_of([&] { archive.read_file("data\\bad.txt"); }), "MPQ read failed: data\\bad.txt");
  EXPECT_EQ(archive.read("data\\good.txt"), to_bytes("fine"));
}

TEST(Archive, MoveTakesTheHandleAndEntries) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", {{"x", to_bytes("1")}});
  Archive a(path);
  a.entries()["k"] = "t";
  void* handle = a.handle();
  Archive b(std::move(a));
  EXPECT_EQ(b.handle(), handle);
  EXPECT_EQ(a.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(a.entries().empty());
  EXPECT_TRUE(b.is_installer());
  Archive c;
  c = std::move(b);
  EXPECT_EQ(c.handle(), handle);
  EXPECT_EQ(b.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(message_of([&] { b.read_file("x"); }), "MPQ open failed: x");
}

}  // namespace
}  // namespace krv::mpq
