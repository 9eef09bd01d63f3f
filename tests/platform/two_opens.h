// Two opens of one file, the fixture of the file lock tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temporary_directory.h"

namespace oche {

// Two opens of one file stand for two programs: locks belong to the open file.
class TwoOpens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = (directory_.path() / "Games.csv").string();
    first_ = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    second_ = open(path.c_str(), O_RDWR);
    ASSERT_GE(first_, 0);
    ASSERT_GE(second_, 0);
  }
  void TearDown() override {
    close(first_);
    close(second_);
  }

  testing::TemporaryDirectory directory_;
  int first_ = -1;
  int second_ = -1;
};

}  // namespace oche
