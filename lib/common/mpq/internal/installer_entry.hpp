// Resolution of a name in a patch-installer layer; shared by the installer and the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/mpq/archive.hpp"

namespace krv::mpq::internal {

enum class EntryOutcome { kNotListed, kEntryMissing, kFailed, kRebuilt };

struct EntryResolution {
  EntryOutcome outcome = EntryOutcome::kNotListed;
  Bytes bytes;  // the rebuilt file when the outcome is kRebuilt
};

// The data of a valid whole-file entry, or nothing.
std::optional<Bytes> whole_file_data(const Bytes& entry);

// Resolves `name` in the installer layer `layers[index]`, taking the delta's base from the
// layers below it. May throw the archive read errors of those layers.
EntryResolution resolve_installer_entry(const std::vector<Archive>& layers, std::size_t index,
                                        std::string_view name);

}  // namespace krv::mpq::internal
