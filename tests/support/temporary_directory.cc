#include "support/temporary_directory.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace oche::testing {

namespace fs = std::filesystem;

// A random name that no one else has made yet: creating a directory fails
// where one exists, so the first that is created is ours alone.
TemporaryDirectory::TemporaryDirectory() {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "oche-test-%012llx", static_cast<unsigned long long>(random() >> 16));
    fs::path candidate = fs::temp_directory_path() / name;
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void write_data_files(const fs::path& directory, std::string_view games, std::string_view rounds) {
  std::ofstream(directory / "Games.csv", std::ios::binary) << games;
  std::ofstream(directory / "Rounds.csv", std::ios::binary) << rounds;
}

}  // namespace oche::testing
