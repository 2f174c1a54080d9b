// The ordered archive stack: the first layer that gives a name wins; failures are remembered.
#include "common/mpq/stack.hpp"

#include <exception>
#include <string>
#include <utility>

#include "common/log/log.hpp"
#include "common/mpq/internal/installer_entry.hpp"

namespace krv::mpq {
namespace {

using internal::EntryOutcome;

}  // namespace

void Stack::add_mpq(const std::filesystem::path& path) {
  Archive archive(path);
  // Room first, so a failed append cannot leave the two lists out of step.
  archives_.reserve(archives_.size() + 1);
  sources_.reserve(sources_.size() + 1);
  archives_.push_back(std::move(archive));
  sources_.push_back({path, false});
}

void Stack::add_installer(const std::filesystem::path& path) {
  Archive archive = open_patch_installer(path);
  archives_.reserve(archives_.size() + 1);
  sources_.reserve(sources_.size() + 1);
  archives_.push_back(std::move(archive));
  sources_.push_back({path, true});
}

std::optional<Bytes> Stack::read(std::string_view name, bool strict) {
  std::string key = normalize_name(name);
  if (bad_names_.count(key) != 0) return std::nullopt;
  try {
    return read_uncached(name, strict);
  } catch (const InstallerMismatch& e) {
    log_warning("{}.", e.what());
    return std::nullopt;
  } catch (const std::exception& e) {
    bad_names_.insert(std::move(key));
    log_warning("{}. A damaged MPQ? Run Verify files in the launcher. {}", e.what(), kNotReadAgain);
    return std::nullopt;
  }
}

std::optional<Bytes> Stack::read_uncached(std::string_view name, bool strict) const {
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    const Archive& layer = archives_[i];
    if (std::optional<Bytes> bytes = layer.read(name)) return bytes;
    if (!layer.is_installer()) continue;
    internal::EntryResolution r = internal::resolve_installer_entry(archives_, i, name);
    switch (r.outcome) {
      case EntryOutcome::kNotListed:
        break;
      case EntryOutcome::kEntryMissing:
        if (strict)
          throw InstallerMismatch(std::string(kInstallerEntryMissing) + std::string(name));
        break;
      case EntryOutcome::kFailed:
        // Non-strict readers fall through to the next layer's own, unpatched copy.
        if (strict) throw InstallerMismatch(std::string(kInstallerDeltaFailed) + std::string(name));
        break;
      case EntryOutcome::kRebuilt:
        return std::move(r.bytes);
    }
  }
  return std::nullopt;
}

Stack Stack::reopen() const {
  Stack stack;
  for (const Source& source : sources_) {
    if (source.is_installer) {
      stack.add_installer(source.path);
    } else {
      stack.add_mpq(source.path);
    }
  }
  return stack;
}

Stack Stack::reopen_skipping_bad_names() const {
  Stack stack = reopen();
  stack.bad_names_ = bad_names_;
  return stack;
}

}  // namespace krv::mpq
