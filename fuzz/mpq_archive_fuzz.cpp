// Judges the input's tables as the status does, then opens it as an archive and reads every file
// it lists, through the archive stack.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/log/log.hpp"
#include "common/mpq/archive.hpp"
#include "common/mpq/stack.hpp"

namespace {

// A memory file keeps the input off the disk; its /proc path is an ordinary regular file.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("mpq", MFD_CLOEXEC)) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < size) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

constexpr std::string_view kFixedNames[] = {"(listfile)", "patch.lst",
                                            "data\\global\\excel\\levels.txt",
                                            "data\\local\\lng\\eng\\string.tbl"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    krv::set_log_level(krv::kLogError);
    return true;
  }();
  (void)quiet;
  const MemoryFile file(data, size);
  if (!file.ok()) return 0;
  // The status line's judgement of the tables, on the same bytes.
  (void)krv::mpq::opens_as_archive(file.path());
  krv::mpq::Stack stack;
  try {
    stack.add_mpq(file.path());
  } catch (const std::exception&) {
    return 0;
  }
  for (const std::string_view name : kFixedNames) stack.read(name);
  const auto list = stack.read("(listfile)");
  if (!list) return 0;
  const std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
  std::size_t start = 0;
  for (int count = 0; start < text.size() && count < 64; ++count) {
    std::size_t end = text.find_first_of("\r\n;", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) stack.read(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
