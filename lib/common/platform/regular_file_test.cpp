// Regular files only, opened without waiting on what else may stand under the name.
#include "common/platform/regular_file.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "support/temp_dir.hpp"

namespace krv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// Opens the path on another thread; a pipe that held the open is given a writer so the thread
// can end, and the test fails instead of hanging.
std::optional<RegularFile> open_within_seconds(const fs::path& path, int* error) {
  std::future<std::optional<RegularFile>> opened =
      std::async(std::launch::async, [&] { return RegularFile::open(path, error); });
  if (opened.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "the open of " << path << " waited";
    test::release_pipe_readers({path});
  }
  return opened.get();
}

TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaits) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& at)> make;
    int error;  // 0: opens
  };
  // clang-format off
  const Case kCases[] = {
      {"a file", [](const fs::path& at) { write_file(at, "bytes"); }, 0},
      {"an empty file", [](const fs::path& at) { write_file(at, ""); }, 0},
      {"a link to a file", [](const fs::path& at) {
         write_file(at.parent_path() / "real", "bytes");
         fs::create_symlink(at.parent_path() / "real", at);
       }, 0},
      {"nothing", [](const fs::path&) {}, ENOENT},
      {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "gone", at); }, ENOENT},
      {"a folder", [](const fs::path& at) { fs::create_directories(at); }, EINVAL},
      {"a pipe with no writer", [](const fs::path& at) { test::make_pipe(at); }, EINVAL},
      {"a link to a pipe", [](const fs::path& at) { fs::create_symlink(test::make_pipe(at.parent_path() / "pipe"), at); },
       EINVAL},
      {"a socket", [](const fs::path& at) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(s, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(at.native().size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, at.c_str(), at.native().size());
         ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       }, EINVAL},
      {"a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, EINVAL},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path at = dir / "k7data.mpq";
    c.make(at);
    int error = 0;
    const std::optional<RegularFile> file = open_within_seconds(at, &error);
    EXPECT_EQ(file.has_value(), c.error == 0);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(read_regular_file(at, 1 << 20).has_value(), c.error == 0);
  }
}

TEST(RegularFile, ReadsWhatLiesInsideAndStopsAtTheEnd) {
  TempDir dir;
  const fs::path at = write_file(dir / "file", "0123456789");
  const std::optional<RegularFile> file = RegularFile::open(at);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 10u);
  char four[4] = {};
  EXPECT_TRUE(file->read_at(6, four, sizeof four));
  EXPECT_EQ(std::string(four, sizeof four), "6789");
  EXPECT_FALSE(file->read_at(7, four, sizeof four));  // past the end
  EXPECT_EQ(file->read_up_to(7, 100), "789");
  EXPECT_EQ(file->read_up_to(20, 100), "");
  EXPECT_EQ(file->read_up_to(0, 3), "012");

  // The limit is a size the file may have, not one below it.
  EXPECT_EQ(read_regular_file(at, 10), "0123456789");
  EXPECT_FALSE(read_regular_file(at, 9));
  EXPECT_EQ(read_regular_file(write_file(dir / "empty", ""), 0), "");

  // A moved file keeps its descriptor; the old one is closed and no longer open.
  RegularFile moved = std::move(*RegularFile::open(at));
  RegularFile target;
  EXPECT_FALSE(target.is_open());
  target = std::move(moved);
  EXPECT_TRUE(target.is_open());
  EXPECT_FALSE(moved.is_open());  // NOLINT(bugprone-use-after-move): the move leaves it closed
  EXPECT_EQ(target.read_up_to(0, 2), "01");
}

}  // namespace
}  // namespace krv
