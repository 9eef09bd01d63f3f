// What is wrong with the data files when they do not load: a fixed message
// and where it was found. The records layer hands a fault back as a value;
// what becomes of it (an error page, a line on a terminal) is the caller's
// business.
#pragma once

#include <cstdint>
#include <string_view>

namespace oche {

struct DataFault {
  // A fixed English sentence without a final full stop, as the error page
  // shows it ("Invalid timestamp in round from CSV file"). Always a whole
  // string literal, so data() is a C string that lives until exit.
  std::string_view message;
  // The file at fault, "Games.csv" or "Rounds.csv"; a static text as well.
  std::string_view file;
  // The line on which the faulty row starts, counted from 1 by line feeds,
  // those inside quoted fields and those of CR LF pairs included. 0 when the
  // fault is not about a row: the file cannot be opened, locked, read or
  // closed.
  std::int64_t line = 0;
  // The 1-based number of the CSV field at fault (for a missing field, the
  // one that was expected); 0 when the fault is about the row as a whole.
  int field = 0;

  bool operator==(const DataFault&) const = default;
};

}  // namespace oche
