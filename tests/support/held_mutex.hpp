// Holds a mutex on another thread while it lives, so the test's thread can see it taken.
#pragma once

#include <future>
#include <mutex>
#include <thread>

namespace krv::test {

class HeldMutex {
 public:
  explicit HeldMutex(std::mutex& mutex)
      : thread_([this, &mutex] {
          const std::lock_guard lock(mutex);
          held_.set_value();
          released_.wait();
        }) {
    holding_.wait();
  }
  ~HeldMutex() {
    release_.set_value();
    thread_.join();
  }
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;

 private:
  std::promise<void> held_;
  std::promise<void> release_;
  std::future<void> holding_ = held_.get_future();
  std::future<void> released_ = release_.get_future();
  std::thread thread_;  // last: it starts once the rest exists
};

}  // namespace krv::test
