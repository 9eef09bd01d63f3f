// The loader against the reference loader (reference_loader.h): a large
// generated history, and a smaller one broken in many ways, loaded in every
// way the loader can go about it (in one part or two at once, in small
// blocks or large, at offsets or in order only): the same store, or the same
// first fault with its file, line and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "batch.h"
#include "records/calendar.h"
#include "records/game_store.h"
#include "records/reference_loader.h"
#include "support/memory_env.h"
#include "support/temporary_directory.h"
#include "zone.h"

namespace oche {
namespace {

// The text of the games file and of the rounds file, kept apart so each can be loaded, broken or
// given CR LF line ends on its own.
struct History {
  std::string games, rounds;
};

// Read in binary mode so that carriage returns and every other byte reach the test unchanged.
std::string read_file(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// A history the simulator writes in the zone of the test, from 2019 on, over
// clock changes and with names that need quotes.
History generate(int games, std::uint64_t seed) {
  // The simulator writes Games.csv and Rounds.csv into this directory, and both are read into
  // strings before the function returns, while the directory object still exists.
  testing::TemporaryDirectory directory;
  sim::BatchOptions options;
  options.games = games;
  options.seed = seed;
  options.out = directory.path().string();
  options.start_day = days_from_civil(2019, 3, 4);
  options.end_day = days_from_civil(2020, 11, 30);
  sim::run_batch(options);
  return {read_file(directory.path() / "Games.csv"), read_file(directory.path() / "Rounds.csv")};
}

// One way of loading: the options handed to the loader, and whether the in-memory files refuse
// reads at offsets.
struct Way {
  const char* name;
  LoadOptions options;
  bool in_order_only = false;  // the files offer no reads at offsets
};

// Every way of loading: one part or two, blocks large and small.
const Way kWays[] = {
    {"one part", {.parallel_bytes = UINT64_MAX}},
    {"one part, small blocks", {.block_bytes = 4093, .parallel_bytes = UINT64_MAX}},
    {"one part, in order only", {.block_bytes = 65536}, true},
    {"two parts", {.parallel_bytes = 0}},
    {"two parts, small blocks", {.block_bytes = 4093, .parallel_bytes = 0}},
};

// Both files get the same fault settings, so an in-order-only way constrains each of them. The
// result becomes text, either the store's description or the fault's, so one string comparison
// with reference() covers both outcomes. When in_two_parts is given, it goes into the options as
// read_in_two_parts, and the loader reports there whether it split the work.
std::string load(const History& history, const Way& way, bool* in_two_parts = nullptr) {
  testing::MemoryEnv env;
  const testing::MemoryFile::Faults faults =
      way.in_order_only ? testing::MemoryFile::Faults::read_in_order_only() : testing::MemoryFile::Faults{};
  env.add_file("Games.csv", history.games, faults);
  env.add_file("Rounds.csv", history.rounds, faults);
  Calendar calendar(env);
  LoadOptions options = way.options;
  options.read_in_two_parts = in_two_parts;
  LoadResult result = load_game_store(env, calendar, nullptr, options);
  return result ? testing::describe_store(result.store()) : testing::describe_fault(result.fault());
}

// The reference loader gets the same two texts in a fresh environment of its own, so nothing from
// a loader run can reach the expected text.
std::string reference(const History& history) {
  testing::MemoryEnv env;
  return testing::reference_load(history.games, history.rounds, env);
}

// Where two descriptions part, for a readable failure on long texts.
std::string first_difference(const std::string& a, const std::string& b) {
  // at stops at the first differing byte or at the end of the shorter text, and from is the start
  // of that line in a. Both texts are shown from there to 80 bytes past the difference: for a =
  // "x\nabc" and b = "x\nabd", at is 4 and from is 2, so the lines abc and abd are shown.
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "loader: " + a.substr(from, at - from + 80) + "\nreference: " + b.substr(from, at - from + 80);
}

// Puts a carriage return before every line feed: "a\nb\n" becomes "a\r\nb\r\n".
std::string with_crlf(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

TEST(LoadDifferential, LoadsAGeneratedHistoryAsTheReference) {
  testing::ScopedZone zone("Europe/Berlin");
  // 2500 games from seed 7. The same history is loaded again with CR LF line ends, and each
  // version must match what the reference gives for it.
  const History lf = generate(2500, 7);
  const History crlf{with_crlf(lf.games), with_crlf(lf.rounds)};
  for (const History* history : {&lf, &crlf}) {
    const std::string expected = reference(*history);
    // The reference's description must hold 2500 line feeds, as many as there are games, before
    // any loader output is compared with it.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 2500) << expected.substr(0, 300);
    for (const Way& way : kWays) {
      bool in_two_parts = false;
      const std::string loaded = load(*history, way, &in_two_parts);
      // Comparing inside EXPECT_TRUE keeps the two long texts out of the failure message;
      // first_difference shows only the lines where they part.
      EXPECT_TRUE(loaded == expected) << way.name << (history == &crlf ? ", CR LF" : "") << "\n"
                                      << first_difference(loaded, expected);
      // Splitting must follow parallel_bytes alone: every way with 0 must load in two parts and
      // every way with UINT64_MAX in one, whatever the block size or the line ends.
      EXPECT_EQ(in_two_parts, way.options.parallel_bytes == 0) << way.name;
    }
  }
}

// The rows of a file, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  // Each row keeps its line feed, and a last row without one is kept as it stands, so joined()
  // rebuilds the exact text: "a\nb" gives {"a\n", "b"}.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// A row's fields and its line end, and back.
std::vector<std::string> fields_of(const std::string& line) {
  // Trailing carriage returns and line feeds are cut first, so a row that is only a line end gives
  // one empty field. Quotes stay in the field and only toggle whether a comma splits: "\"Smith,
  // J\",5\n" gives {"\"Smith, J\"", "5"}.
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line.substr(0, line.find_last_not_of("\r\n") + 1)) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// Joins the fields with commas and ends the row with a bare line feed, so a row rewritten through
// fields_of and row_of loses any carriage return it had.
std::string row_of(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + fields[i];
  return row + "\n";
}

// A change to a history at one row of the rounds file (or of the games file,
// for the game that row belongs to).
struct Breakage {
  const char* name;
  std::function<void(std::vector<std::string>& rounds, std::vector<std::string>& games, std::size_t row)> apply;
};

// The games row of the game that rounds row `row` belongs to.
std::size_t game_of(const std::vector<std::string>& rounds, std::size_t row) {
  // Row 0 opens game 0, and each later row whose index field is "0" opens the next game, so
  // counting those rows gives the games row: indices 0,1,2,0,1 put row 4 in game 1.
  std::size_t game = 0;
  for (std::size_t r = 1; r <= row; ++r) game += fields_of(rounds[r])[1] == "0";
  return game;
}

// Replaces one field and rewrites the whole row through row_of, which ends it with a bare line
// feed.
void set_field(std::vector<std::string>& lines, std::size_t row, std::size_t field, const std::string& text) {
  std::vector<std::string> fields = fields_of(lines[row]);
  fields[field] = text;
  lines[row] = row_of(fields);
}

// Each entry edits a fresh copy of the lines. For example, "32 fields" appends 23 commas to a
// nine-field row, one field past the 31 that ReferenceCsv accepts, and "too long" puts 1100 bytes
// in one field, past its row limit.
const Breakage kBreakages[] = {
    {"bad timestamp", [](auto& r, auto&, std::size_t row) { set_field(r, row, 0, "Xyz" + fields_of(r[row])[0].substr(3)); }},
    {"timestamp of the first row", [](auto& r, auto&, std::size_t row) { set_field(r, row, 0, fields_of(r[0])[0]); }},
    {"timestamp a day later", [](auto& r, auto&, std::size_t row) {
       std::string time = fields_of(r[row])[0];
       // Bumps the tenth character by one, wrapping 9 to 0 so that it stays a digit.
       time[9] = time[9] == '9' ? '0' : static_cast<char>(time[9] + 1);
       set_field(r, row, 0, time);
     }},
    {"timestamp quoted", [](auto& r, auto&, std::size_t row) { set_field(r, row, 0, "\"" + fields_of(r[row])[0] + "\""); }},
    {"index one more", [](auto& r, auto&, std::size_t row) {
       set_field(r, row, 1, std::to_string(std::stoi(fields_of(r[row])[1]) + 1));
     }},
    {"index 0", [](auto& r, auto&, std::size_t row) { set_field(r, row, 1, "0"); }},
    {"index with blanks", [](auto& r, auto&, std::size_t row) { set_field(r, row, 1, " " + fields_of(r[row])[1] + " "); }},
    {"another player", [](auto& r, auto&, std::size_t row) { set_field(r, row, 2, "Nobody"); }},
    {"player quoted", [](auto& r, auto&, std::size_t row) {
       const std::string name = fields_of(r[row])[2];
       // Only an unquoted name is wrapped, so a name that already has quotes is not quoted twice.
       if (name.front() != '"') set_field(r, row, 2, "\"" + name + "\"");
     }},
    {"triple bull", [](auto& r, auto&, std::size_t row) { set_field(r, row, 3, "T25"); }},
    {"first dart missing", [](auto& r, auto&, std::size_t row) { set_field(r, row, 3, ""); }},
    {"section in lower case", [](auto& r, auto&, std::size_t row) { set_field(r, row, 4, "s20"); }},
    {"total one more", [](auto& r, auto&, std::size_t row) {
       set_field(r, row, 6, std::to_string(std::stoi(fields_of(r[row])[6]) + 1));
     }},
    {"total 0012", [](auto& r, auto&, std::size_t row) { set_field(r, row, 6, "0012"); }},
    {"before one less", [](auto& r, auto&, std::size_t row) {
       set_field(r, row, 7, std::to_string(std::stoi(fields_of(r[row])[7]) - 1));
     }},
    {"after BUST", [](auto& r, auto&, std::size_t row) { set_field(r, row, 8, "BUST"); }},
    {"after 1st", [](auto& r, auto&, std::size_t row) { set_field(r, row, 8, "1st"); }},
    {"after +1", [](auto& r, auto&, std::size_t row) { set_field(r, row, 8, "+" + fields_of(r[row])[8]); }},
    {"a tenth field", [](auto& r, auto&, std::size_t row) { r[row] = r[row].substr(0, r[row].size() - 1) + ",x\n"; }},
    {"no after field", [](auto& r, auto&, std::size_t row) {
       // Dropping the last field leaves eight of the nine.
       std::vector<std::string> fields = fields_of(r[row]);
       fields.pop_back();
       r[row] = row_of(fields);
     }},
    {"32 fields", [](auto& r, auto&, std::size_t row) { r[row] = r[row].substr(0, r[row].size() - 1) + std::string(23, ',') + "\n"; }},
    {"too long", [](auto& r, auto&, std::size_t row) { set_field(r, row, 2, std::string(1100, 'x')); }},
    {"zero byte in the player", [](auto& r, auto&, std::size_t row) {
       // The zero byte and the x after it stay in the text; ReferenceCsv cuts each field at its
       // first zero byte.
       set_field(r, row, 2, fields_of(r[row])[2] + std::string(1, '\0') + "x");
     }},
    {"carriage return before the line feed", [](auto& r, auto&, std::size_t row) { r[row].insert(r[row].size() - 1, "\r"); }},
    {"a lone carriage return", [](auto& r, auto&, std::size_t row) { r[row].insert(r[row].size() - 2, "\r"); }},
    {"open quote", [](auto& r, auto&, std::size_t row) { r[row] = "\"" + r[row]; }},
    {"row dropped", [](auto& r, auto&, std::size_t row) { r.erase(r.begin() + static_cast<std::ptrdiff_t>(row)); }},
    {"row repeated", [](auto& r, auto&, std::size_t row) { r.insert(r.begin() + static_cast<std::ptrdiff_t>(row), r[row]); }},
    {"empty line before", [](auto& r, auto&, std::size_t row) { r.insert(r.begin() + static_cast<std::ptrdiff_t>(row), "\n"); }},
    {"file cut inside the row", [](auto& r, auto&, std::size_t row) {
       // Half the row stays and every later row goes, so the file ends inside this row with no
       // line feed.
       r[row] = r[row].substr(0, r[row].size() / 2);
       r.resize(row + 1);
     }},
    {"file ends without a line feed", [](auto& r, auto&, std::size_t row) {
       // Keeps the rows up to this one and strips this row's line feed, so it ends the file bare.
       r.resize(row + 1);
       r[row].pop_back();
     }},
    {"game: score 0", [](auto& r, auto& g, std::size_t row) { set_field(g, game_of(r, row), 1, "0"); }},
    {"game: mode in lower case", [](auto& r, auto& g, std::size_t row) { set_field(g, game_of(r, row), 2, "double out"); }},
    {"game: a player twice", [](auto& r, auto& g, std::size_t row) {
       const std::size_t game = game_of(r, row);
       // Copies the games row's field 3 into field 4, so two player fields hold the same name.
       set_field(g, game, 4, fields_of(g[game])[3]);
     }},
    {"game: starts after its rounds", [](auto& r, auto& g, std::size_t row) {
       const std::size_t game = game_of(r, row);
       // Takes the start of the next games row. min keeps the index in range when this is the last
       // game, which then takes its own start again.
       set_field(g, game, 0, fields_of(g[std::min(game + 1, g.size() - 1)])[0]);
     }},
    {"game: row dropped", [](auto& r, auto& g, std::size_t row) {
       g.erase(g.begin() + static_cast<std::ptrdiff_t>(game_of(r, row)));
     }},
    {"game: a game too many", [](auto&, auto& g, std::size_t) { g.push_back(g.back()); }},
};

TEST(LoadDifferential, FindsTheReferencesFirstFaultInBrokenHistories) {
  testing::ScopedZone zone("Europe/Berlin");
  // A smaller history of 120 games from seed 3: each breakage is tried at five rows in every way,
  // and every try loads both files again.
  const History history = generate(120, 3);
  const std::vector<std::string> rounds = lines_of(history.rounds), games = lines_of(history.games);
  // Rows to break: early ones, those around where a second thread would
  // start (the first round with index 0 after the middle byte), the last.
  std::size_t seam = 0;
  // at holds the byte offset where rounds[seam] starts, summed from the earlier rows' sizes. The
  // loop stops at the first row at or past the middle byte whose index is 0.
  for (std::size_t at = 0; seam < rounds.size(); at += rounds[seam++].size()) {
    if (at >= history.rounds.size() / 2 && fields_of(rounds[seam])[1] == "0") break;
  }
  // seam must name a real row before seam - 1, seam and seam + 1 are used.
  ASSERT_LT(seam, rounds.size());
  const std::size_t rows[] = {0, seam - 1, seam, seam + 1, rounds.size() - 1};
  for (const Breakage& breakage : kBreakages) {
    for (std::size_t row : rows) {
      // Fresh copies for each try, so breakages never pile up.
      std::vector<std::string> broken_rounds = rounds, broken_games = games;
      breakage.apply(broken_rounds, broken_games, row);
      // History lists the games text first, then the rounds text.
      const History broken{joined(broken_games), joined(broken_rounds)};
      // The expected text comes from the broken history itself. It is a store description if the
      // breakage leaves the files loadable, or else the reference's first fault with its file,
      // line and field.
      const std::string expected = reference(broken);
      for (const Way& way : kWays) {
        const std::string loaded = load(broken, way);
        EXPECT_TRUE(loaded == expected) << breakage.name << " at row " << row << ", " << way.name << "\n"
                                        << first_difference(loaded, expected);
      }
    }
  }
}

}  // namespace
}  // namespace oche
