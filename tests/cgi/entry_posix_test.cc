// The built program as a CGI where POSIX decides the outcome: signals, FIFOs
// and locks held by other programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

using testing::CgiRequest;
using testing::CgiResult;
using testing::run_cgi;
using testing::run_query;

TEST(Entry, AClosedResponseEndsWithStatusOneNotASignal) {
  CgiRequest request;
  request.environment["QUERY_STRING"] = "page=launcher";
  request.reader_gone = true;
  EXPECT_EQ(run_cgi(request).exit_status, 1);
}

// A data file that is no regular file is refused at once, and a lock that
// another program holds is waited for only so long.
TEST(Entry, NeverWaitsWithoutEndForTheDataFiles) {
  testing::DataDirectory data("", "");
  const std::filesystem::path directory = data.path();
  std::filesystem::remove(directory / "Rounds.csv");
  ASSERT_EQ(mkfifo((directory / "Rounds.csv").c_str(), 0644), 0);
  EXPECT_EQ(testing::failure_text(run_query("page=history", directory.string()).output), "500 Failed to open file");

  std::filesystem::remove(directory / "Rounds.csv");
  std::ofstream(directory / "Rounds.csv").close();
  const int holder = open((directory / "Games.csv").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  CgiResult held = run_query("page=statistics", directory.string());
  EXPECT_EQ(held.exit_status, 1);
  EXPECT_EQ(testing::failure_text(held.output), "500 Failed to lock file");
  close(holder);
  EXPECT_EQ(run_query("page=statistics", directory.string()).exit_status, 0);
}

}  // namespace
}  // namespace oche
