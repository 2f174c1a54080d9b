// The dump's archive stack: which patch layer it takes and in which order the archives stand.
#include "levelscope/open_stack.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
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

}  // namespace
}  // namespace krv::game
