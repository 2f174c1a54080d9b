// Runs work in a forked child to measure how much memory it takes.
#pragma once

#include <cstddef>
#include <functional>

namespace krv::test {

// Sanitizer builds keep freed memory in quarantine and pad allocations, so bounds are looser there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// A bound in MiB for a plain build, widened for sanitizer builds.
constexpr std::size_t memory_bound_mib(std::size_t plain) {
  return kSanitizedBuild ? plain * 2 + 320 : plain;
}

struct ChildRun {
  bool ok = false;             // the work returned without throwing or dying
  std::size_t growth_mib = 0;  // peak resident memory above that of a child doing nothing
};

// Forks, runs the work in the child and reports its peak memory. Outside sanitizer builds the
// child's address space is also limited to limit_mib above its start, so a runaway allocation
// fails there instead of taking the machine's memory.
ChildRun run_in_child(const std::function<void()>& work, std::size_t limit_mib);

}  // namespace krv::test
