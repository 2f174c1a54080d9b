// A run's lock on its output folder: a tag and a locked file of its own, and the sweep that takes
// away only what gone runs left.
#include "levelscope/folder_lock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::game {
namespace {

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

std::string prefix_of(const fs::path& folder) { return (folder / "").string(); }

// Whether another open of the file could lock it now; the lock of a descriptor of this process
// counts as another's, as flock locks belong to each open.
bool lockable(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool got = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return got;
}

// The tag of a part suffix ".<tag>.part".
std::string tag_of(const std::string& suffix) {
  EXPECT_TRUE(suffix.starts_with('.') && suffix.ends_with(".part")) << suffix;
  return suffix.substr(1, suffix.size() - 6);
}

TEST(FolderLock, EachRunHoldsALockedFileOfItsOwnUntilItEnds) {
  test::TempDir dir;
  {
    const FolderLock a(prefix_of(dir.path()));
    const FolderLock b(prefix_of(dir.path()));
    ASSERT_EQ(a.error(), 0);
    ASSERT_EQ(b.error(), 0);
    const std::string lock_a = ".levelscope." + tag_of(a.part_suffix()) + ".lock";
    const std::string lock_b = ".levelscope." + tag_of(b.part_suffix()) + ".lock";
    EXPECT_NE(lock_a, lock_b);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{lock_a, lock_b}));
    EXPECT_FALSE(lockable(dir / lock_a));
    EXPECT_FALSE(lockable(dir / lock_b));
    // A live run is not swept away by another.
    b.remove_abandoned({0, 4294967295u});
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{lock_a, lock_b}));
  }
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{});
  // Where the lock file cannot be made, nothing is and the reason is kept.
  const FolderLock missing(prefix_of(dir / "missing"));
  EXPECT_EQ(missing.error(), ENOENT);
  missing.remove_abandoned({0, 9});
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Tags as runs make them: the process id, a dash and sixteen hex digits.
const std::string kLive = "1-00000000000000a1";      // a live run's: its lock file is held here
const std::string kKilled = "2-00000000000000b2";    // a killed run's: its lock file is unlocked
const std::string kNoLock = "3-00000000000000c3";    // a run whose lock file is gone
const std::string kOnlyLock = "4-00000000000000d4";  // a killed run that left only its lock
const std::string kFifoLock = "5-00000000000000e5";  // a FIFO stands at its lock name
const std::string kDirLock = "6-00000000000000f6";   // a folder stands at its lock name

std::string lock_name(const std::string& tag) { return ".levelscope." + tag + ".lock"; }
std::string part_name(int seed, const std::string& tag) {
  return "." + std::to_string(seed) + ".txt." + tag + ".part";
}

TEST(FolderLock, SweepTakesOnlyWhatGoneRunsLeftForSeedsOfTheRange) {
  enum Kind { kFile, kText, kFifo, kFolder, kLink };
  struct Case {
    std::string name;
    bool stays;
    Kind kind = kFile;
  };
  struct Sweep {
    const char* what;
    SeedRange range;
    std::vector<Case> names;
  };
  const Sweep kSweeps[] = {
      {"owners",
       {3, 9},
       {
           {lock_name(kLive), true},
           {lock_name(kKilled), false},
           {lock_name(kOnlyLock), false},
           {part_name(7, kLive), true},
           {part_name(5, kKilled), false},
           {part_name(20, kKilled), true},
           {part_name(6, kNoLock), false},
           {".3.txt.part", false},
           {".9.txt.part", false},
           {".2.txt.part", true},
           {".10.txt.part", true},
           {"5.txt", true},
           {".5.txt", true},
           {"x.part", true},
           {".5.txt.part.bak", true},
           {".5.txt.Z-z.part", true},
           {".5.txt..part", true},
       }},
      {"names of other forms and what no run makes",
       {0, 99},
       {
           {".levelscope.1234-00ab.lock", true, kFifo},
           {".levelscope.cafe.lock", true, kText},
           {".levelscope.2-b.lock", true},
           {".6.txt.beef.part", true},
           {".6.txt.2-b.part", true},
           {part_name(6, "01-00000000000000b2"), true},
           {part_name(6, "2-00000000000000B2"), true},
           {part_name(6, "2-0000000000000b2"), true},
           {part_name(6, "2-000000000000000b2"), true},
           // Neither a FIFO nor a folder at a lock name is a gone run's lock file.
           {lock_name(kFifoLock), true, kFifo},
           {part_name(8, kFifoLock), true},
           {lock_name(kDirLock), true, kFolder},
           {part_name(8, kDirLock), true},
           // Only regular files are removed, never what a link leads to.
           {part_name(9, kNoLock), true, kFifo},
           {".4.txt.part", true, kFifo},
           {".5.txt.part", true, kFolder},
           {part_name(10, kNoLock), true, kLink},
           {"target", true, kText},
       }},
      {"seed numbers",
       {0, 4294967295u},
       {
           {".0.txt.part", false},
           {".4294967295.txt.part", false},
           {".4294967296.txt.part", true},
           {".18446744073709551616.txt.part", true},
           {".00.txt.part", true},
           {".+1.txt.part", true},
           {".txt.part", true},
       }},
  };
  for (const Sweep& sweep : kSweeps) {
    SCOPED_TRACE(sweep.what);
    test::TempDir dir;
    std::set<std::string> want;
    for (const Case& c : sweep.names) {
      const fs::path path = dir / c.name;
      switch (c.kind) {
        case kFile:
          test::write_file(path, "");
          break;
        case kText:
          test::write_file(path, "someone's text\n");
          break;
        case kFifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << c.name;
          break;
        case kFolder:
          fs::create_directory(path);
          break;
        case kLink:
          fs::create_symlink("target", path);
          break;
      }
      if (c.stays) want.insert(c.name);
    }
    int live = -1;
    if (fs::exists(dir / lock_name(kLive))) {
      live = open((dir / lock_name(kLive)).c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);
    }
    {
      const FolderLock lock(prefix_of(dir.path()));
      ASSERT_EQ(lock.error(), 0);
      lock.remove_abandoned(sweep.range);
      want.insert(".levelscope." + tag_of(lock.part_suffix()) + ".lock");
      EXPECT_EQ(names_in(dir.path()), want);
      want.erase(".levelscope." + tag_of(lock.part_suffix()) + ".lock");
    }
    EXPECT_EQ(names_in(dir.path()), want);
    if (fs::exists(dir / "target")) {
      EXPECT_EQ(test::read_file(dir / "target"), "someone's text\n");
    }
    if (live >= 0) close(live);
  }
}

// A sweep may come upon the lock file of a run that has made it and not yet locked it, and take it
// for a gone run's: that run must not go on under it, or its passing files would be swept too.
TEST(FolderLock, ARunWhoseNewLockFileASweepTookDrawsAnotherTag) {
  test::TempDir dir;
  const std::string prefix = prefix_of(dir.path());
  std::vector<std::string> made;
  const FolderLock lock(prefix, [&] {
    made.push_back(*names_in(dir.path()).begin());
    if (made.size() == 1) FolderLock(prefix).remove_abandoned({0, 0});
  });
  ASSERT_EQ(lock.error(), 0);
  const std::string lock_file = ".levelscope." + tag_of(lock.part_suffix()) + ".lock";
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(made[1], lock_file);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{lock_file});
  EXPECT_FALSE(lockable(dir / lock_file));
  const std::string part = ".0.txt" + lock.part_suffix();
  test::write_file(dir / part, "");
  FolderLock(prefix).remove_abandoned({0, 0});
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{lock_file, part}));
}

}  // namespace
}  // namespace krv::game
