// Builds the dump's own archive stack from the folder and K7_PATCH_INSTALLER.
#include "levelscope/open_stack.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/install/files.hpp"
#include "common/platform/text.hpp"

namespace fs = std::filesystem;

namespace krv::game {

namespace {

// An ".mpq" file or the patch installer program; false when it could not be added.
bool add_patch_layer(mpq::Stack& stack, const fs::path& path) {
  try {
    if (ascii_lower(path.extension().string()) == ".mpq") {
      stack.add_mpq(path);
    } else {
      stack.add_installer(path);
    }
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "levelscope: %s\n", e.what());
    return false;
  }
}

}  // namespace

mpq::Stack open_stack(const fs::path& folder) {
  mpq::Stack stack;
  bool patched = false;
  const char* env = std::getenv("K7_PATCH_INSTALLER");
  if (env != nullptr && *env != '\0') {
    const fs::path patch(env);
    // Errors other than "not found" throw and end the run.
    if (fs::exists(patch)) {
      patched = add_patch_layer(stack, patch);
    } else {
      std::fprintf(stderr, "levelscope: patch %s not found\n", env);
    }
  }
  for (const char* name : {"patch_k7.mpq", "ASHPatch_114d.exe"}) {
    if (patched) break;
    if (const auto found = install::find_file_nocase(folder, name))
      patched = add_patch_layer(stack, *found);
  }
  for (const char* name : {"k7exp.mpq", "k7data.mpq"}) {
    if (const auto found = install::find_file_nocase(folder, name)) stack.add_mpq(*found);
  }
  return stack;
}

}  // namespace krv::game
