// The ordered archive stack; earlier layers win.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"

namespace krv::mpq {

// The end of the warning about a file that failed to read: each stack reads it no more.
inline constexpr std::string_view kNotReadAgain = "Not read again this run.";

class Stack {
 public:
  struct Source {
    std::filesystem::path path;
    bool is_installer = false;
  };

  // Raised by strict reads only, when an installer entry cannot be used.
  struct InstallerMismatch : krv::Error {
    using krv::Error::Error;
  };

  Stack() = default;
  Stack(Stack&&) noexcept = default;
  Stack& operator=(Stack&&) noexcept = default;

  // Append a layer below the existing ones; the stack is unchanged when opening throws.
  void add_mpq(const std::filesystem::path& path);
  void add_installer(const std::filesystem::path& path);

  // The bytes of a file from the first layer that has it; never throws, warns as the layers fail.
  std::optional<Bytes> read(std::string_view name, bool strict = false);
  // The walk through the layers without the set of bad names; may throw.
  std::optional<Bytes> read_uncached(std::string_view name, bool strict) const;

  // A new stack with fresh handles on the same sources and no bad names.
  Stack reopen() const;
  // As reopen, but it skips the names this stack found bad, as this one does.
  Stack reopen_skipping_bad_names() const;

  const std::vector<Archive>& archives() const { return archives_; }
  const std::vector<Source>& sources() const { return sources_; }
  const std::unordered_set<std::string>& bad_names() const { return bad_names_; }

 private:
  std::vector<Archive> archives_;
  std::vector<Source> sources_;
  std::unordered_set<std::string> bad_names_;
};

}  // namespace krv::mpq
