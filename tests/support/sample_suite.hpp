// A test suite whose tests share one sample installation, written once for the suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace krv::test {

class SampleSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    write_sample_install(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::filesystem::path folder() { return dir_->path(); }

 private:
  static inline TempDir* dir_ = nullptr;
};

}  // namespace krv::test
