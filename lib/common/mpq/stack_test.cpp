// Stack: layer order, installer entries and deltas, the warnings and the set of bad names.
#include <gtest/gtest.h>

#include "common/mpq/stack.hpp"
#include "support/delta_encoder.hpp"
#include "support/installer_writer.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace krv::mpq {
namespace {

using test::to_bytes;
using Lines = std::vector<std::string>;

constexpr const char* kName = "data\\global\\excel\\levels.txt";

const Bytes& old_levels() {
  static const Bytes b = to_bytes("Name\tId\nTown\t1\nMoor\t2\nCave\t3\nKeep\t4\n");
  return b;
}
const Bytes& new_levels() {
  static const Bytes b = to_bytes("Name\tId\nTown\t1\nMoor\t2\nDeep Cave\t3\nKeep\t4\nTower\t5\n");
  return b;
}

class StackTest : public ::testing::Test {
 protected:
  std::filesystem::path installer(const std::vector<test::InstallerEntry>& entries) {
    return test::installer_with(dir_ / "ASHPatch_114d.exe", entries);
  }
  std::filesystem::path data_mpq(const Bytes& levels) {
    return test::mpq_with(dir_ / "k7data.mpq",
                          {{kName, levels}, {"data\\local\\use", to_bytes("e")}});
  }
  test::InstallerEntry levels_delta() const {
    return {"Data/Global/Excel/Levels.txt", "levels.pat",
            test::encode_delta(old_levels(), new_levels())};
  }

  test::TempDir dir_;
  test::LogCapture log_;
};

TEST_F(StackTest, EmptyStackHasNothing) {
  Stack stack;
  EXPECT_EQ(stack.read(kName), std::nullopt);
  EXPECT_EQ(stack.read(kName, true), std::nullopt);
  EXPECT_EQ(log_.lines(), Lines{});
}

TEST_F(StackTest, FirstLayerWins) {
  Stack stack;
  stack.add_mpq(test::mpq_with(dir_ / "patch_k7.mpq", {{kName, to_bytes("patched")}}));
  stack.add_mpq(data_mpq(old_levels()));
  EXPECT_EQ(stack.read(kName), to_bytes("patched"));
  EXPECT_EQ(stack.read("data\\local\\use"), to_bytes("e"));
  EXPECT_EQ(stack.read("data\\absent"), std::nullopt);
  ASSERT_EQ(stack.sources().size(), 2u);
  EXPECT_FALSE(stack.sources()[0].is_installer);
}

TEST_F(StackTest, RebuildsDeltaAgainstTheLayerBelow) {
  Stack stack;
  stack.add_installer(installer(
      {levels_delta(), {"data\\local\\use", "use.dat", test::whole_file_entry(to_bytes("g"))}}));
  stack.add_mpq(data_mpq(old_levels()));
  EXPECT_TRUE(stack.sources()[0].is_installer);
  for (const char* name : {kName, "DATA\\GLOBAL\\EXCEL\\LEVELS.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stack.read(name), new_levels());
    EXPECT_EQ(stack.read(name, true), new_levels());
  }
  EXPECT_EQ(stack.read("data\\local\\use"), to_bytes("g"));
  EXPECT_EQ(log_.lines(), Lines{});
}

TEST_F(StackTest, BaseFailingTheCheckGivesTheUnpatchedCopyOrAWarning) {
  Bytes other = old_levels();
  other[0] = 'n';  // same size, other CRC-32
  Stack stack;
  stack.add_installer(installer({levels_delta()}));
  stack.add_mpq(data_mpq(other));
  EXPECT_EQ(stack.read(kName), other);
  EXPECT_EQ(log_.lines(), Lines{});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(stack.read(kName, true), std::nullopt);
  }
  const std::string warning = std::string("[WARNING] installer delta failed: ") + kName + ".";
  EXPECT_EQ(log_.lines(), (Lines{warning, warning}));  // warned each time, never marked bad
  EXPECT_TRUE(stack.bad_names().empty());
}

TEST_F(StackTest, InstallerOutcomesInStrictAndPlainReads) {
  test::TempDir other;
  const auto below = test::mpq_with(other / "k7data.mpq", {{"data\\kept.txt", to_bytes("below")}});
  const auto lower_installer = test::installer_with(
      other / "lower.exe",
      {{"data\\whole.txt", "w", test::whole_file_entry(old_levels())},
       {"data\\delta.txt", "d", test::encode_delta(to_bytes("x"), old_levels())}});
  // Targets listed without a data file: patch.lst written by hand.
  const std::string list =
      "data\\kept.txt;nofile\n"
      "data\\nobase.txt;nobase\n"
      "data\\whole.txt;fromwhole\n"
      "data\\delta.txt;fromdelta\n";
  const auto top = dir_ / "top.exe";
  test::write_installer_archive(top,
                                {{"patch.lst", to_bytes(list)},
                                 {"nobase", test::encode_delta(old_levels(), new_levels())},
                                 {"fromwhole", test::encode_delta(old_levels(), new_levels())},
                                 {"fromdelta", test::encode_delta(old_levels(), new_levels())}});
  Stack stack;
  stack.add_installer(top);
  stack.add_installer(lower_installer);
  stack.add_mpq(below);
  struct Case {
    const char* name;
    std::optional<Bytes> plain;
    std::optional<Bytes> strict;
    std::string warning;  // of the strict read
  };
  // clang-format off
  const Case kCases[] = {
      {"data\\kept.txt", to_bytes("below"), std::nullopt,
       "[WARNING] installer entry missing: data\\kept.txt."},
      {"data\\nobase.txt", std::nullopt, std::nullopt,
       "[WARNING] installer delta failed: data\\nobase.txt."},
      // A whole file of a lower installer is a base; its delta never is.
      {"data\\whole.txt", new_levels(), new_levels(), ""},
      {"data\\delta.txt", std::nullopt, std::nullopt,
       "[WARNING] installer delta failed: data\\delta.txt."},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    EXPECT_EQ(stack.read(c.name), c.plain);
    EXPECT_EQ(log_.lines(), Lines{});
    EXPECT_EQ(stack.read(c.name, true), c.strict);
    EXPECT_EQ(log_.lines(), c.warning.empty() ? Lines{} : Lines{c.warning});
  }
}

TEST_F(StackTest, FailedRebuildDoesNotLookFurtherForABase) {
  test::TempDir other;
  Bytes wrong = old_levels();
  wrong[1] ^= 1;
  Stack stack;
  stack.add_installer(installer({levels_delta()}));
  stack.add_mpq(test::mpq_with(other / "k7exp.mpq", {{kName, wrong}}));
  stack.add_mpq(data_mpq(old_levels()));
  EXPECT_EQ(stack.read(kName), wrong);
  EXPECT_EQ(stack.read(kName, true), std::nullopt);
}

TEST_F(StackTest, DamagedEntryWarnsOnceThenStaysSilent) {
  const auto data = data_mpq(Bytes(30000, 'L'));
  test::damage_mpq_entry(data, kName);
  Stack stack;
  stack.add_installer(installer({levels_delta()}));
  stack.add_mpq(data);
  EXPECT_EQ(stack.read(kName), std::nullopt);
  const Lines lines = log_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            std::string("[WARNING] MPQ read failed: ") + kName +
                ". A damaged MPQ? Run Verify files in the launcher. Not read again this run.");
  EXPECT_EQ(stack.bad_names().count(kName), 1u);
  log_.clear();
  EXPECT_EQ(stack.read(kName), std::nullopt);
  EXPECT_EQ(stack.read("Data/Global/Excel/LEVELS.txt", true), std::nullopt);
  EXPECT_EQ(log_.lines(), Lines{});
  EXPECT_EQ(stack.read("data\\local\\use"), to_bytes("e"));

  // A reopened stack tries the name again.
  Stack again = stack.reopen();
  EXPECT_TRUE(again.bad_names().empty());
  EXPECT_EQ(again.read(kName), std::nullopt);
  EXPECT_EQ(log_.lines().size(), 1u);

  // One that keeps the bad names stays silent, and still reads every other name.
  log_.clear();
  Stack keeping = stack.reopen_skipping_bad_names();
  EXPECT_EQ(keeping.bad_names(), stack.bad_names());
  EXPECT_EQ(keeping.read(kName), std::nullopt);
  EXPECT_EQ(keeping.read("data\\local\\use"), to_bytes("e"));
  EXPECT_EQ(log_.lines(), Lines{});
}

// The names that a damaged archive, found by fuzzing, holds or is read for. Its "patch.lst" is
// one unit whose compression byte says Huffman, and StormLib's decoder crashes on it.
const std::vector<std::string> kFoundNames = {"(listfile)", "patch.lst",
                                              "data\\global\\excel\\levels.txt",
                                              "data\\local\\lng\\eng\\string.tbl"};

TEST_F(StackTest, ArchiveThatCrashedTheHuffmanDecoderGivesDamagedFiles) {
  const auto found = test::fuzz_corpus_file("fuzz_mpq_archive", "huffman_unit_crash.mpq");
  ASSERT_TRUE(std::filesystem::exists(found)) << found;
  Stack stack;
  stack.add_mpq(found);
  Lines want;
  for (const std::string& name : kFoundNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stack.read(name), std::nullopt);
    if (name == "(listfile)") continue;  // not in the archive
    want.push_back("[WARNING] MPQ read failed: " + name +
                   ". A damaged MPQ? Run Verify files in the launcher. Not read again this run.");
  }
  EXPECT_EQ(log_.lines(), want);
  EXPECT_EQ(stack.bad_names().count("patch.lst"), 1u);
  // Strict reads, as the extraction tool makes them, end the same way.
  Stack strict;
  strict.add_mpq(found);
  log_.clear();
  EXPECT_EQ(strict.read("patch.lst", true), std::nullopt);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(StackTest, FailedAddLeavesTheStackUnchanged) {
  Stack stack;
  stack.add_mpq(data_mpq(old_levels()));
  const auto missing = dir_ / "k7exp.mpq";
  const auto plain = test::mpq_with(dir_ / "plain.exe", {{"x", to_bytes("x")}});
  EXPECT_THROW(stack.add_mpq(missing), Error);
  try {
    stack.add_installer(plain);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "not a patch installer: " + plain.string());
  }
  EXPECT_EQ(stack.archives().size(), 1u);
  EXPECT_EQ(stack.sources().size(), 1u);
  EXPECT_EQ(stack.read(kName), old_levels());
}

TEST_F(StackTest, ReopenOpensTheSameSourcesAfresh) {
  const auto patch = installer({levels_delta()});
  const auto data = data_mpq(old_levels());
  Stack stack;
  stack.add_installer(patch);
  stack.add_mpq(data);
  Stack again = stack.reopen();
  ASSERT_EQ(again.sources().size(), 2u);
  EXPECT_EQ(again.sources()[0].path, patch);
  EXPECT_TRUE(again.sources()[0].is_installer);
  EXPECT_EQ(again.sources()[1].path, data);
  EXPECT_FALSE(again.sources()[1].is_installer);
  EXPECT_NE(again.archives()[0].handle(), stack.archives()[0].handle());
  EXPECT_EQ(again.read(kName), new_levels());

  std::filesystem::remove(data);
  try {
    stack.reopen();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "MPQ open failed: " + data.string());
  }
}

}  // namespace
}  // namespace krv::mpq
