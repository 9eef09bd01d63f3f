// The CSV reader against its rules: every block size reads any input into the
// same rows or the same fault, and each row keeps within the limits. The
// first input byte picks a small block size, so that rows, quotes and line
// ends fall across block boundaries in every way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/csv_reader.h"
#include "support/memory_env.h"

namespace {

struct Reading {
  std::vector<std::vector<std::string>> rows;
  std::optional<std::string> fault;
  std::vector<std::int64_t> lines;

  bool operator==(const Reading&) const = default;
};

Reading read_all(std::string_view contents, std::size_t block_bytes) {
  oche::testing::MemoryEnv env;
  env.files["Rounds.csv"] = std::string(contents);
  std::unique_ptr<oche::InputFile> file = env.open_file("Rounds.csv");
  oche::CsvReader reader(*file, "Rounds.csv", block_bytes);
  Reading reading;
  while (std::optional<oche::CsvRow> row = reader.read_row()) {
    if (row->empty() || row->size() > oche::CsvReader::kFieldSlots - 1) std::abort();
    std::size_t stored = 0;
    std::vector<std::string> fields;
    for (std::string_view field : *row) {
      if (field.find('\0') != std::string_view::npos) std::abort();
      stored += field.size() + 1;
      fields.emplace_back(field);
    }
    if (stored > oche::CsvReader::kRowBytes) std::abort();
    reading.rows.push_back(std::move(fields));
    reading.lines.push_back(reader.row_line());
  }
  if (reader.fault()) {
    reading.fault = std::string(reader.fault()->message) + " at " + std::to_string(reader.fault()->line);
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = 2 + data[0] % 64;
  const std::string_view contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (read_all(contents, block) != read_all(contents, oche::CsvReader::kBlockBytes)) std::abort();
  return 0;
}
