// The dump's archive stack: which patch layer it takes and in which order the archives stand.
#include "levelscope/open_stack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::game {
namespace {

class PatchEnv {
 public:
  explicit PatchEnv(const std::optional<std::string>& value) {
    if (value) {
      setenv("K7_PATCH_INSTALLER", value->c_str(), 1);
    } else {
      unsetenv("K7_PATCH_INSTALLER");
    }
  }
  ~PatchEnv() { unsetenv("K7_PATCH_INSTALLER"); }
  PatchEnv(const PatchEnv&) = delete;
  PatchEnv& operator=(const PatchEnv&) = delete;
};

std::vector<std::string> source_names(const mpq::Stack& stack) {
  std::vector<std::string> names;
  for (const auto& s : stack.sources())
    names.push_back(s.path.filename().string() + (s.is_installer ? "!" : ""));
  return names;
}

TEST(OpenStack, PatchLayerFirstThenExpansionThenData) {
  test::TempDir dir;
  const std::vector<test::MpqEntry> one = {{"a.txt", test::to_bytes("a")}};
  test::write_mpq(dir / "K7DATA.MPQ", one);
  test::write_mpq(dir / "k7exp.mpq", one);
  test::write_mpq(dir / "patch_k7.mpq", one);
  test::write_mpq(dir / "other.mpq", one);
  test::write_file(dir / "broken.mpq", std::string("not an archive"));

  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::vector<std::string> want;
    std::string err;
  };
  const std::string broken = (dir / "broken.mpq").string();
  const std::string missing = (dir / "missing.exe").string();
  const Case kCases[] = {
      {"unset", std::nullopt, {"patch_k7.mpq", "k7exp.mpq", "K7DATA.MPQ"}, ""},
      {"empty", std::string(""), {"patch_k7.mpq", "k7exp.mpq", "K7DATA.MPQ"}, ""},
      {"named mpq", (dir / "other.mpq").string(), {"other.mpq", "k7exp.mpq", "K7DATA.MPQ"}, ""},
      {"missing",
       missing,
       {"patch_k7.mpq", "k7exp.mpq", "K7DATA.MPQ"},
       "levelscope: patch " + missing + " not found\n"},
      {"unreadable",
       broken,
       {"patch_k7.mpq", "k7exp.mpq", "K7DATA.MPQ"},
       "levelscope: MPQ open failed: " + broken + "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PatchEnv env(c.env);
    test::StreamCapture err(2);
    const mpq::Stack stack = open_stack(dir.path());
    EXPECT_EQ(err.finish(), c.err);
    EXPECT_EQ(source_names(stack), c.want);
  }
}

TEST(OpenStack, MissingFilesGiveAnEmptyStackAndABrokenDataArchiveThrows) {
  test::TempDir dir;
  PatchEnv env(std::nullopt);
  EXPECT_TRUE(open_stack(dir.path()).sources().empty());
  test::write_file(dir / "k7data.mpq", std::string("not an archive"));
  EXPECT_THROW(open_stack(dir.path()), std::exception);
}

// A damaged data archive, found by fuzzing, whose "patch.lst" crashes StormLib's Huffman decoder:
// every name reads as nothing with the damaged-archive warning, also on worker threads, which
// read through stacks of their own.
TEST(OpenStack, ArchiveThatCrashedTheHuffmanDecoderReadsAsDamaged) {
  test::TempDir dir;
  PatchEnv env(std::nullopt);
  fs::copy_file(test::fuzz_corpus_file("fuzz_mpq_archive", "huffman_unit_crash.mpq"),
                dir / "k7data.mpq");
  const std::vector<std::string> names = {"(listfile)", "patch.lst",
                                          "data\\global\\excel\\levels.txt",
                                          "data\\local\\lng\\eng\\string.tbl"};
  const auto read_all = [&](mpq::Stack& stack) {
    int found = 0;
    for (const std::string& name : names) found += stack.read(name).has_value() ? 1 : 0;
    return found;
  };
  test::LogCapture log;
  mpq::Stack stack = open_stack(dir.path());
  std::vector<std::future<int>> workers;
  for (int i = 0; i < 4; ++i) {
    workers.push_back(std::async(std::launch::async, [&] {
      mpq::Stack own = stack.reopen();
      return read_all(own);
    }));
  }
  EXPECT_EQ(read_all(stack), 0);
  for (auto& w : workers) EXPECT_EQ(w.get(), 0);
  const std::vector<std::string> lines = log.lines();
  // Three names are in the archive and damaged, on each of the five stacks.
  EXPECT_EQ(lines.size(), 15u);
  const std::string patch_warning =
      "[WARNING] MPQ read failed: patch.lst. A damaged MPQ? Run Verify files in the launcher. Not "
      "read again this run.";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), patch_warning), 5);
}

}  // namespace
}  // namespace krv::game
