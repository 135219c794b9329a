// A folder of its own for every test: named after the test suite, the test,
// the process and a running number, so tests that run side by side (each
// test in its own process, or many in one) never share one. Removed after
// the test, with the write-failure seam turned off again.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Platform.h"
#include "base/Types.h"

#ifdef _WIN32
#include <process.h>
#define Q362_TEST_PID _getpid()
#else
#include <unistd.h>
#define Q362_TEST_PID getpid()
#endif

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("q362-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(Q362_TEST_PID) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    platform::testing::FailWritesAfter(-1);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A file in the folder, as the program names files.
  String Path(const std::filesystem::path& leaf) const { return (dir_ / leaf).u16string(); }

  static void Put(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Get(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
};
