// Mounting a tmpfs on a test folder and filling it.
#include "support/small_file_system.hpp"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace krv::test {

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder,
                                 const SmallFileSystemOptions& options)
    : folder_(folder) {
  std::filesystem::create_directories(folder_);
  std::string data = "size=" + std::to_string(options.bytes);
  if (options.inodes != 0) data += ",nr_inodes=" + std::to_string(options.inodes);
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, data.c_str()) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  mounted_ = true;
  if (options.read_only &&
      ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, data.c_str()) != 0) {
    error_ = std::strerror(errno);
  }
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallFileSystem::fill_bytes() {
  const int fd =
      ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last bytes of a partly written block.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

void SmallFileSystem::fill_inodes() {
  // Bounded: a file system with a default inode count is not meant for this.
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "inode" + std::to_string(i);
    const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ::close(fd);
  }
}

}  // namespace krv::test
