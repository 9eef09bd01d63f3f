#include "support/temporary_directory.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace oche::testing {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "oche-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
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
