// A range run's hold on its output folder, so that runs sharing a folder never touch each other's
// passing files and those of a killed run do not stay.
#pragma once

#include <functional>
#include <string>

#include "levelscope/command_line.hpp"

namespace krv::game {

// A tag that no other live run has, and the hidden file ".levelscope.<tag>.lock" in the folder,
// locked (flock) for the life of the object: while it is locked, the passing files named with the
// tag belong to a run that still goes. The kernel drops the lock when the process dies however it
// dies, so an unlocked or missing lock file means their run is gone.
class FolderLock {
 public:
  // `prefix` is the folder joined with an empty name (it ends in a separator, or is empty for the
  // working folder). The lock is taken here; error() tells when it could not be. `made` runs each
  // time a lock file is made and not yet locked, where another run's sweep may come upon it.
  explicit FolderLock(std::string prefix, const std::function<void()>& made = nullptr);
  // Removes the lock file.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // The errno of the failed making of the lock file (the folder is missing, say); 0 when held.
  int error() const { return error_; }
  // What follows "<seed>.txt" in this run's passing names: ".<tag>.part".
  const std::string& part_suffix() const { return part_suffix_; }
  // Removes one of the run's own files, by its name in the folder, from the folder the run began
  // in, wherever that folder has been moved since. Nothing when the lock is not held.
  void remove_own(const char* name) const;

  // Removes the passing files of seeds in `range` that runs now gone left (those of their tag,
  // and the untagged ".<seed>.txt.part" of earlier builds), and the lock files of gone runs. The
  // passing files of live runs stay. Only regular files named exactly as runs name them are
  // looked at, and none is waited on; anything else in the folder stays. Nothing when the lock
  // is not held.
  void remove_abandoned(const SeedRange& range) const;

 private:
  std::string prefix_;
  std::string lock_name_;
  std::string part_suffix_;
  int folder_fd_ =
      -1;  // the folder itself, held so that a move of it loses none of the run's files
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace krv::game
