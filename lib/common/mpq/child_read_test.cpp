// Reading a file in a child process: what the child refuses, and reads from
// several threads.
#include "common/mpq/internal/child_read.hpp"

#include <StormLib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "common/mpq/archive.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"
#include "support/wav_writer.hpp"

namespace krv::mpq::internal {
namespace {

constexpr const char* kWave = "data\\sfx\\stereo.wav";

class ChildReadTest : public ::testing::Test {
 protected:
  ChildReadTest() {
    path_ = test::mpq_with(dir_ / "k7sfx.mpq",
                           {{"data\\other.txt", test::to_bytes("other")},
                            {kWave, test::wav_tone(2, 22050, 20000), true, 0,
                             MPQ_COMPRESSION_HUFFMANN | MPQ_COMPRESSION_ADPCM_STEREO}});
    place_ = test::mpq_entry_place(path_, kWave);
    want_ = test::stormlib_read(path_, kWave);
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~ChildReadTest() override {
    if (fd_ >= 0) close(fd_);
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  test::MpqEntryPlace place_;
  std::vector<std::uint8_t> want_;
  int fd_ = -1;
};

TEST_F(ChildReadTest, GivesStormLibsBytesOnlyForTheEntryAndSizeAsked) {
  ASSERT_GE(fd_, 0);
  EXPECT_EQ(read_in_child(fd_, kWave, place_.block_index, place_.size), want_);
  const int text_fd = open(test::write_file(dir_ / "text.mpq", std::string(600, 't')).c_str(),
                           O_RDONLY | O_CLOEXEC);
  struct Case {
    const char* name;
    int fd;
    std::string entry;
    std::uint32_t block;
    std::uint32_t size;
  };
  const Case kCases[] = {
      {"another block", fd_, kWave, place_.block_index + 1, place_.size},
      {"a size too small", fd_, kWave, place_.block_index, place_.size - 1},
      {"a size too large", fd_, kWave, place_.block_index, place_.size + 1},
      {"an absent name", fd_, "data\\sfx\\absent.wav", place_.block_index, place_.size},
      {"no archive", -1, kWave, place_.block_index, place_.size},
      {"not an archive", text_fd, kWave, place_.block_index, place_.size},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_in_child(c.fd, c.entry, c.block, c.size), std::nullopt);
  }
  close(text_fd);
}

TEST_F(ChildReadTest, ThreadsReadAtOnceEachThroughItsOwnArchive) {
  std::vector<std::future<int>> readers;
  for (int t = 0; t < 6; ++t) {
    readers.push_back(std::async(std::launch::async, [&] {
      const Archive archive(path_);
      int right = 0;
      for (int i = 0; i < 5; ++i) right += archive.read_file(kWave) == want_ ? 1 : 0;
      return right;
    }));
  }
  for (auto& r : readers) EXPECT_EQ(r.get(), 5);
}

}  // namespace
}  // namespace krv::mpq::internal
