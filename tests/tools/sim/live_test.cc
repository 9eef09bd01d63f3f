// The simulator as the demo's darts application: started as "Vantor.exe"
// in the directory of the data files, it records one game there, and the
// files load at every moment, also while it appends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "records/game_store.h"
#include "support/directory_env.h"
#include "records/zone.h"
#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/launch.h"
#include "support/web_server.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

// Each run gets this environment unless a test copies and edits it: Berlin time, a fixed seed, and
// a round pace of 0 ms, which the slow test raises to 50.
const Environment kFullSpeed = {{"TZ", "Europe/Berlin"}, {"OCHE_SIM_ROUND_MS", "0"}, {"OCHE_SIM_SEED", "1"}};

// Puts the built simulator into the data directory under the name the launcher starts.
// overwrite_existing lets a test install it again into a directory that already holds it.
void install_simulator(const fs::path& directory) {
  fs::copy_file(OCHE_SIM_PROGRAM, directory / "Vantor.exe", fs::copy_options::overwrite_existing);
}

// A child that may still be running. finish reads and closes `errors` and reaps `pid`; until then
// both must stay open.
struct Started {
  pid_t pid = -1;
  int errors = -1;  // read end of the program's standard error
};

// Starts ./Vantor.exe in `directory` as the launcher does: program name
// "Vantor", only the given environment (and the sanitizers' settings).
Started start_vantor(const fs::path& directory, const std::vector<std::string>& arguments,
                     const Environment& environment) {
  // argv[0] is "Vantor", not the file's name, so the program sees the name the launcher gives it.
  std::vector<std::string> texts = {"Vantor"};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  // The child's environment is only the given map plus the sanitizer settings copied from this
  // process, so sanitized builds keep their options in the child.
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) variables.push_back(std::string(name) + "=" + value);
  }
  // These pointers point into `texts` and `variables`. Both outlive the execve, which runs in the
  // child before this function returns.
  std::vector<char*> argv, envp;
  for (std::string& text : texts) argv.push_back(text.data());
  for (std::string& variable : variables) envp.push_back(variable.data());
  // execve needs both arrays to end in a null pointer.
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  // Flushing before fork keeps buffered stdout text from being written twice, once by each
  // process.
  std::fflush(stdout);
  Started started;
  started.pid = fork();
  if (started.pid < 0) std::abort();
  if (started.pid == 0) {
    // In the child, standard error becomes the pipe's write end. Both original ends are then
    // closed, so the only write end left is the program's own.
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    // Changing directory first makes "./Vantor.exe" and any data files the program opens by
    // relative name resolve in `directory`.
    if (chdir(directory.c_str()) != 0) _exit(127);
    execve("./Vantor.exe", argv.data(), envp.data());
    // Reached only if execve failed. _exit skips the stdio flushes and exit handlers copied from
    // the test process, and status 127 is one that no test expects.
    _exit(127);
  }
  // The parent must close its write end, or the read loop in finish would never see end-of-file.
  close(fds[1]);
  started.errors = fds[0];
  return started;
}

// exit_status stays -1 unless the child exited normally, for example when a signal killed it.
struct Finished {
  int exit_status = -1;
  std::string errors;
};

Finished finish(const Started& started) {
  Finished finished;
  char buffer[4096];
  // Drains the pipe before waiting, so a child whose error output fills the pipe cannot block
  // while the parent waits for it to exit.
  for (ssize_t n; (n = read(started.errors, buffer, sizeof buffer)) > 0;) finished.errors.append(buffer, n);
  close(started.errors);
  int status = 0;
  waitpid(started.pid, &status, 0);
  if (WIFEXITED(status)) finished.exit_status = WEXITSTATUS(status);
  return finished;
}

// Starts and waits in one call. This is for runs that end on their own; a test that must act while
// the game is being recorded uses start_vantor and finish.
Finished run_vantor(const fs::path& directory, const std::vector<std::string>& arguments,
                    const Environment& environment = kFullSpeed) {
  return finish(start_vantor(directory, arguments, environment));
}

// The games of `directory` loaded in Berlin time, one line each: the number
// of players, "complete" or "open", and the rounds; or the failure's text.
std::string read_file(const fs::path& file) {
  // Binary mode keeps "\r\n" and every other byte as written, which the append tests compare
  // exactly.
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Loads through the real directory, as the pages do, and describes each game by replaying its
// rounds.
std::string load(const fs::path& directory) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::DirectoryEnv env(directory);  // the real files under their real locks
  Calendar calendar(env);
  LoadResult loaded = load_game_store(env, calendar);
  if (!loaded) return "load failed: " + std::string(loaded.fault().message);
  std::string shown;
  for (const Game& game : loaded.store().games) {
    int rounds = 0;
    bool complete = false;
    // The callback runs once per round, in order. `complete` is overwritten each time, so only the
    // last round counts: with three players, the game is complete when that round hands out place
    // 2.
    replay_game(game, [&](int, const Round&, const GameReplay::Outcome& outcome) {
      ++rounds;
      complete = outcome.place == static_cast<int>(game.players.size()) - 1;
    });
    shown += std::to_string(game.players.size()) + (complete ? " complete " : " open ") + std::to_string(rounds) + "\n";
  }
  return shown;
}

// The games' lines of a load without their round counts.
std::string outcomes(const std::string& loaded) {
  // Cuts each line at its last space, so "3 complete 17" becomes "3 complete". The number of
  // rounds depends on the throws, so tests compare only players and completeness.
  std::istringstream lines(loaded);
  std::string text;
  for (std::string line; std::getline(lines, line);) text += line.substr(0, line.rfind(' ')) + "\n";
  return text;
}

TEST(LiveGame, RecordsItsGameInNewOrExistingFiles) {
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  // Names with a space, double quotes and a comma check the CSV quoting: embedded quotes are
  // doubled, fields with a comma are quoted, and the unused player columns stay empty.
  Finished first =
      run_vantor(directory.path(), {"-do", "-s", "301", "-p", "Ann Lee", "-p", "Joe \"J\"", "-p", "Smith, John"});
  EXPECT_EQ(first.exit_status, 0) << first.errors;
  const std::string games = read_file(directory.path() / "Games.csv");
  EXPECT_TRUE(games.ends_with(",301,Double Out,Ann Lee,\"Joe \"\"J\"\"\",\"Smith, John\",,,,,,\n")) << games;
  EXPECT_EQ(outcomes(load(directory.path())), "3 complete\n");

  // The launcher passes the score as typed, blanks included.
  Finished second = run_vantor(directory.path(), {"-s", " 2 ", "-p", "Bob"});
  EXPECT_EQ(second.exit_status, 0) << second.errors;
  Finished third = run_vantor(directory.path(), {"-p", "Bob", "-p", "Eve"});
  EXPECT_EQ(third.exit_status, 0) << third.errors;
  // Games load in the order they were recorded. The second game has one player, Bob, and the third
  // has two.
  EXPECT_EQ(outcomes(load(directory.path())), "3 complete\n1 complete\n2 complete\n");
  // The third run gave neither -s nor -do.
  EXPECT_NE(read_file(directory.path() / "Games.csv").find(",501,Single Out,Bob,Eve,"), std::string::npos)
      << "501 and single out unless told otherwise";
}

TEST(LiveGame, RefusesBadArgumentsWithAUsageLine) {
  // Each case must end with status 2 and the usage line. The cases cover: no players, a missing
  // value, a duplicate name, a leading blank, a tab, a name too long, an empty name, scores out of
  // range or not numeric, double out from 1, repeated options, an unknown option, a bare word, and
  // ten players.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-p"},
      {"-p", "Ann", "-p", "Ann"},
      {"-p", " Ann"},
      {"-p", "Ann\tLee"},
      {"-p", "Maximilian Sebastian1"},  // 21 characters
      {"-p", ""},
      {"-s", "0", "-p", "Ann"},
      {"-s", "1000", "-p", "Ann"},
      {"-s", "12a", "-p", "Ann"},
      {"-do", "-s", "1", "-p", "Ann"},
      {"-s", "301", "-s", "301", "-p", "Ann"},
      {"-do", "-do", "-p", "Ann"},
      {"-x", "-p", "Ann"},
      {"Ann"},
      {"-p", "Ann", "-s"},
      {"-p", "1", "-p", "2", "-p", "3", "-p", "4", "-p", "5", "-p", "6", "-p", "7", "-p", "8", "-p", "9", "-p", "10"},
  };
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  for (const std::vector<std::string>& arguments : cases) {
    Finished run = run_vantor(directory.path(), arguments);
    EXPECT_EQ(run.exit_status, 2) << ::testing::PrintToString(arguments) << run.errors;
    EXPECT_NE(run.errors.find("\nusage: Vantor [-cp PORT] [-do] [-s SCORE] -p NAME [-p NAME]...\n"), std::string::npos)
        << run.errors;
  }
  // A pace that is not a number is also a usage error.
  Environment bad_pace = kFullSpeed;
  bad_pace["OCHE_SIM_ROUND_MS"] = "soon";
  EXPECT_EQ(run_vantor(directory.path(), {"-p", "Ann"}, bad_pace).exit_status, 2);
  // A serial port asks for a real board, which cannot be read yet.
  Finished board = run_vantor(directory.path(), {"-cp", "ttyUSB0", "-do", "-p", "Ann"});
  // Unsupported is status 1, not 2. The file checks after it also cover every refused run above,
  // since all of them shared this directory.
  EXPECT_EQ(board.exit_status, 1);
  EXPECT_NE(board.errors.find("not supported yet"), std::string::npos) << board.errors;
  EXPECT_FALSE(fs::exists(directory.path() / "Games.csv"));
  EXPECT_FALSE(fs::exists(directory.path() / "Rounds.csv"));
}

TEST(LiveGame, RecordsOneGameAtATimePerDirectory) {
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  Environment slow = kFullSpeed;
  slow["OCHE_SIM_ROUND_MS"] = "50";
  // Score 999 at 50 ms a round keeps the first game recording long enough for the second start to
  // meet it.
  Started first = start_vantor(directory.path(), {"-s", "999", "-p", "Ann", "-p", "Bob"}, slow);
  const fs::path rounds = directory.path() / "Rounds.csv";
  // Waits up to 400 × 10 ms = 4 s for the first round to reach the file, so the second run starts
  // while the first is mid-game.
  for (int wait = 0; wait < 400 && (!fs::exists(rounds) || fs::file_size(rounds) == 0); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Interleaved rounds of two games would make the rounds file unreadable.
  Finished second = run_vantor(directory.path(), {"-p", "Eve"});
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_NE(second.errors.find("another game is being recorded"), std::string::npos) << second.errors;
  // SIGTERM, then finish reaps the process and drains its error output.
  kill(first.pid, SIGTERM);
  finish(first);
  // Stopped between two rounds, the game stays open and the files load.
  EXPECT_EQ(outcomes(load(directory.path())), "2 open\n");
  // Once the first process is gone, a game can be recorded again.
  EXPECT_EQ(run_vantor(directory.path(), {"-p", "Eve"}).exit_status, 0);
}

TEST(LiveGame, NeverRecordsATimeBeforeTheLastRow) {
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  // A game from a clock far ahead of this one.
  std::ofstream(directory.path() / "Games.csv") << "Thu Jan 01 20:00:00 2099,101,Single Out,Ann,,,,,,,,\n";
  std::ofstream(directory.path() / "Rounds.csv") << "Thu Jan 01 20:00:30 2099,0,Ann,S20,,,20,101,81\n";
  EXPECT_EQ(run_vantor(directory.path(), {"-p", "Bob"}).exit_status, 0);
  // The 2099 game, left at 81 after its only round, loads first and open; Bob's new game loads
  // after it, complete.
  EXPECT_EQ(outcomes(load(directory.path())), "1 open\n1 complete\n");
}

TEST(LiveGame, RefusesToAppendWhereItsRowsWouldBeLost) {
  const std::string game = "Thu Jan 01 20:00:00 2015,101,Single Out,Ann,,,,,,,,\n";
  const std::string round = "Thu Jan 01 20:00:30 2015,0,Ann,S20,,,20,101,81\n";
  struct Case {
    std::string games, rounds;
    int exit_status;
  };
  // Status 1 means the program refused and both files must stay exactly as given. Status 0 means
  // it appended. Each case runs in a fresh directory.
  const Case cases[] = {
      {game, round.substr(0, 30), 1},           // half a row: the next would be joined to it
      {game + "\n", round, 1},                  // rows after an empty line are never read
      {game, round + "\r\n", 1},
      {"", "", 0},
      {game + "\r\n", round, 1},
      {"\"" + game.substr(0, 24) + "\"" + game.substr(24), round, 0},  // a quoted time is a time
  };
  for (const Case& c : cases) {
    testing::TemporaryDirectory directory;
    install_simulator(directory.path());
    // Binary mode writes "\r\n" exactly as given.
    std::ofstream(directory.path() / "Games.csv", std::ios::binary) << c.games;
    std::ofstream(directory.path() / "Rounds.csv", std::ios::binary) << c.rounds;
    Finished run = run_vantor(directory.path(), {"-p", "Bob"});
    EXPECT_EQ(run.exit_status, c.exit_status) << ::testing::PrintToString(c.games + "|" + c.rounds) << run.errors;
    // Only a refused run is checked for leaving both files untouched.
    if (run.exit_status != 0) {
      EXPECT_EQ(read_file(directory.path() / "Games.csv"), c.games);
      EXPECT_EQ(read_file(directory.path() / "Rounds.csv"), c.rounds);
    }
  }
}

TEST(LiveGame, PlaysTheGameTheLauncherStarts) {
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  // An HTML form body: "+" and "%2C" decode to a blank and a comma. The empty second player is
  // left out, so two players are expected.
  const std::string body = "com-port=&score=301&mode=double&1st-player=Ann+Lee&2nd-player=&3rd-player=Smith%2C+John";
  testing::CgiRequest request;
  request.environment = kFullSpeed;
  // These variables describe a POST whose body is exactly `body`.
  request.environment["QUERY_STRING"] = "";
  request.environment["REQUEST_METHOD"] = "POST";
  request.environment["CONTENT_LENGTH"] = std::to_string(body.size());
  request.body = body;
  request.directory = directory.path().string();
  testing::CgiResult page = testing::run_cgi(request);
  ASSERT_EQ(page.exit_status, 0) << page.output;
  std::string loaded;
  // Polls up to 500 × 20 ms = 10 s until the loaded files hold one complete two-player game.
  for (int wait = 0; wait < 500 && (loaded = outcomes(load(directory.path()))) != "2 complete\n"; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(loaded, "2 complete\n");
  EXPECT_NE(read_file(directory.path() / "Games.csv").find(",301,Double Out,Ann Lee,\"Smith, John\","),
            std::string::npos);
}

// Loads run one after another while the application records game after
// game at full speed: every load must see whole rows and whole games.
TEST(LiveGame, AppendsNeverBreakALoad) {
  testing::TemporaryDirectory directory;
  install_simulator(directory.path());
  // Both files start empty, a pair the application accepts.
  std::ofstream(directory.path() / "Games.csv");
  std::ofstream(directory.path() / "Rounds.csv");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);

  std::fflush(stdout);
  // The child records games back to back until the deadline and exits 1 at the first failed run,
  // which the final check reports.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const std::vector<std::string> players = {"-do", "-s", "170", "-p", "Ann", "-p", "Bob, Jr.", "-p", "Eve",
                                              "-p", "Max", "-p", "Q"};
    while (std::chrono::steady_clock::now() < deadline) {
      if (run_vantor(directory.path(), players).exit_status != 0) _exit(1);
    }
    _exit(0);
  }
  int loads = 0, status = 0;
  std::size_t games = 0;
  // Loads while the writer still runs: WNOHANG returns 0 until it exits, and then the reaped
  // status is kept for the check below.
  for (; waitpid(writer, &status, WNOHANG) == 0; ++loads) {
    std::string loaded = load(directory.path());
    // Killing the writer before the failing assertion returns keeps it from writing on after the
    // test has ended.
    if (loaded.starts_with("load failed")) kill(writer, SIGKILL);
    ASSERT_FALSE(loaded.starts_with("load failed")) << "load " << loads << ": " << loaded;
    std::size_t now = static_cast<std::size_t>(std::count(loaded.begin(), loaded.end(), '\n'));
    // The number of games never drops between loads: later loads only ever see more appended
    // games.
    ASSERT_GE(now, games);
    games = now;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game could not be recorded";
  EXPECT_GT(loads, 10);
  EXPECT_GT(games, 10u);
  std::printf("%d loads during %zu games recorded\n", loads, games);
}

// Concurrent page loads through lighttpd while the application records game
// after game at full speed: every page loads, no load waits long, and the
// files are whole afterwards. Bounded in requests and time.
TEST(LiveGame, PagesLoadThroughTheServerWhileGamesAreRecorded) {
  testing::TemporaryDirectory root;
  // `www` is the server's document directory and holds the data files, so the simulator is
  // installed there, as the launcher expects.
  testing::WebServer server(root.path().string(), std::string(OCHE_SOURCE_DIR) + "/demo");
  const fs::path www = server.www();
  install_simulator(www);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);

  std::fflush(stdout);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const std::vector<std::string> players = {"-s", "101", "-p", "Ann", "-p", "Bob, Jr.", "-p", "Eve"};
    while (std::chrono::steady_clock::now() < deadline) {
      if (run_vantor(www, players).exit_status != 0) _exit(1);
    }
    _exit(0);
  }
  const char* const kTargets[] = {"/?page=statistics", "/?page=history&size=5&index=0", "/?page=live",
                                  "/?page=statistics&scope=month&index=0", "/?page=chart&player=Ann"};
  // Each client starts its rotation through the targets at its own offset, so different pages are
  // requested at the same time.
  constexpr int kClients = 4, kRequestsEach = 60;
  std::atomic<int> failed = 0, answered = 0;
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      // A client stops after 60 requests or at the writer's deadline, whichever comes first.
      for (int k = 0; k < kRequestsEach && std::chrono::steady_clock::now() < deadline; ++k) {
        const testing::HttpResponse response = server.get(kTargets[(client + k) % std::size(kTargets)]);
        ++answered;
        // The chart of a player who has no game yet in the demo data is a 400.
        if (!response.status_line.starts_with("HTTP/1.0 200 ") && !response.status_line.starts_with("HTTP/1.0 400 "))
          ++failed;
      }
    });
  }
  // All clients finish before the writer is reaped. The writer stops on its own at the deadline.
  for (std::thread& client : clients) client.join();
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game could not be recorded";
  EXPECT_EQ(failed, 0) << "of " << answered << " pages";
  EXPECT_GT(answered, 40);
  // A last load, after the writer has exited, checks that the files it left are whole.
  const std::string loaded = load(www);
  EXPECT_FALSE(loaded.starts_with("load failed")) << loaded;
  std::printf("%d pages while %zu games were on file\n", answered.load(),
              static_cast<std::size_t>(std::count(loaded.begin(), loaded.end(), '\n')));
}

}  // namespace
}  // namespace oche
