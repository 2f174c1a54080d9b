// Comparing a dump with its committed text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace krv::test {

// Compares with the committed text; a mismatch leaves the actual text beside the build.
inline void expect_expected_text(const std::string& name, const std::string& actual) {
  const std::filesystem::path expected = std::filesystem::path(KRV_LEVELSCOPE_EXPECTED_DIR) / name;
  const std::string want = std::filesystem::exists(expected) ? read_file(expected) : std::string();
  if (want == actual) return;
  const std::filesystem::path out = build_dir() / "levelscope_actual" / name;
  write_file(out, actual);
  ADD_FAILURE() << name << " differs from " << expected << "; actual output in " << out;
}

}  // namespace krv::test
