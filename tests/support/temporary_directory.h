// Fresh working directories for tests, and the data files the pages read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace oche::testing {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes "Games.csv" and "Rounds.csv" with the given contents into `directory`.
void write_data_files(const std::filesystem::path& directory, std::string_view games, std::string_view rounds);

// A temporary working directory holding one pair of data files.
class DataDirectory {
 public:
  DataDirectory(std::string_view games, std::string_view rounds) { write_data_files(directory_.path(), games, rounds); }
  std::string path() const { return directory_.path().string(); }

 private:
  TemporaryDirectory directory_;
};

}  // namespace oche::testing
