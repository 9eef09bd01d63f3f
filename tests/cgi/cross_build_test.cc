// The Linux and the Windows program give the same pages: the same requests
// through both builds over one generated history of recent years, compared
// byte for byte once the Windows program's CR LF is folded to LF.
//
// Run from the windows build's ctest entry "cross_build", which names the
// Windows programs; this program and the Linux ones come from a Linux build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"
#include "support/windows_build.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using testing::CgiRequest;
using testing::CgiResult;

struct Request {
  const char* query;
  // "200", or the failure as "<status> <detail>".
  const char* outcome = "200";
  bool tiny_numbers_may_differ = false;  // the chart's coordinates
};

// "200", or the failure of an error page as "<status> <detail>".
std::string outcome_of(const std::string& page) {
  return page.starts_with("Status: ") ? testing::failure_text(page) : "200";
}

class CrossBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    build_ = testing::windows_build_from_environment();
    if (!build_) return;
    wine_started_ = testing::start_wine_services(*build_, build_->wine_prefix);
    history_ = std::make_unique<testing::TemporaryDirectory>();
    broken_ = std::make_unique<testing::TemporaryDirectory>();
    missing_ = std::make_unique<testing::TemporaryDirectory>();
    generate_history();
    break_copy_of_history();
  }
  static void TearDownTestSuite() {
    history_.reset();
    broken_.reset();
    missing_.reset();
  }

  void SetUp() override {
    if (!build_)
      GTEST_FAIL() << "Set OCHE_WINDOWS_CGI_PROGRAM, OCHE_WINDOWS_FAKE_APPLICATION, OCHE_WINE_LAUNCHER and "
                      "OCHE_WINE_PREFIX (the windows build's ctest entry \"cross_build\" does)";
    ASSERT_TRUE(wine_started_) << "no Windows program runs under wine";
    ASSERT_TRUE(history_generated_) << "oche-sim failed";
  }

  // 300 games over three whole years of the recent past, in the zone the
  // pages are read in: each year's spring and autumn clock changes, under the
  // rule that Windows applies to every year and that has held in Germany since
  // 1996. Fixed years make every page the same from run to run, and the
  // newest game, years old, is over on the live page whatever the time of
  // the run.
  static void generate_history() {
    CgiRequest request;
    request.environment = {{"TZ", "Europe/Berlin"}};
    request.directory = history_->path().string();
    const CgiResult sim = testing::run_cgi_command({OCHE_SIM_PROGRAM, "batch", "--games", "300", "--seed", "13",
                                                    "--start", "2022-01-01", "--end", "2024-12-31", "--out", "."},
                                                   request);
    history_generated_ = sim.exit_status == 0 && fs::exists(history_->path() / "Rounds.csv");
  }

  // The history with one dart (T20 made T2X) in the middle of the rounds
  // file.
  static void break_copy_of_history() {
    for (const char* name : {"Games.csv", "Rounds.csv"})
      fs::copy_file(history_->path() / name, broken_->path() / name, fs::copy_options::overwrite_existing);
    std::fstream rounds(broken_->path() / "Rounds.csv", std::ios::in | std::ios::out | std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(rounds)), std::istreambuf_iterator<char>());
    const std::size_t dart = text.find(",T20,", text.size() / 2);
    if (dart == std::string::npos) return;
    rounds.seekp(static_cast<std::streamoff>(dart + 3));
    rounds << 'X';
  }

  // Runs each query through both programs in `directory` and expects the
  // same exit status and the same page, folded, from the Windows program only
  // CR LF line ends, and the request's outcome. Returns the Linux pages.
  static std::vector<std::string> expect_same_pages(std::span<const Request> requests,
                                                    const fs::path& directory = history_->path()) {
    std::vector<std::string> pages;
    int tolerated = 0;
    for (const Request& request : requests) {
      SCOPED_TRACE(request.query);
      CgiRequest cgi;
      cgi.environment = {{"QUERY_STRING", request.query}, {"REQUEST_METHOD", "GET"}, {"TZ", "Europe/Berlin"}};
      cgi.directory = directory.string();
      const CgiResult on_linux = testing::run_cgi(cgi);
      const CgiResult on_windows = testing::run_windows_cgi(*build_, cgi);
      EXPECT_EQ(outcome_of(on_linux.output), request.outcome);
      EXPECT_EQ(on_windows.exit_status, on_linux.exit_status);
      EXPECT_EQ(testing::bare_line_feeds(on_windows.raw_output), 0u);
      const testing::PageComparison comparison =
          testing::compare_pages(testing::mask_file_identity(on_linux.output),
                                 testing::mask_file_identity(on_windows.output), request.tiny_numbers_may_differ);
      EXPECT_EQ(comparison.difference, "");
      tolerated += comparison.tolerated_tiny_numbers;
      pages.push_back(on_linux.output);
    }
    ::testing::Test::RecordProperty("tolerated_tiny_numbers", tolerated);
    return pages;
  }

  static std::optional<testing::WindowsBuild> build_;
  static std::unique_ptr<testing::TemporaryDirectory> history_, broken_, missing_;
  static bool wine_started_, history_generated_;
};

std::optional<testing::WindowsBuild> CrossBuild::build_;
std::unique_ptr<testing::TemporaryDirectory> CrossBuild::history_, CrossBuild::broken_, CrossBuild::missing_;
bool CrossBuild::wine_started_ = false, CrossBuild::history_generated_ = false;

TEST_F(CrossBuild, HistoryPages) {
  const Request requests[] = {
      {"page=history"},
      {"page=history&size=1&index=0"},
      {"page=history&size=7&index=3"},
      {"page=history&size=25&index=5"},
      {"page=history&size=7&index=42"},   // the oldest games: fewer than a page
      {"page=history&size=300&index=0"},  // every game, every clock change
  };
  expect_same_pages(requests);
}

TEST_F(CrossBuild, StatisticsPages) {
  const Request requests[] = {
      {"page=statistics"},
      {"page=statistics&sort=score"},
      {"page=statistics&sort=time"},
      {"page=statistics&sort=bust"},
      {"page=statistics&sort=1st"},
      {"page=statistics&scope=year&index=0&sort=games"},
      {"page=statistics&scope=year&index=2&sort=double"},
      {"page=statistics&scope=month&index=2"},  // March: the spring clock change
      {"page=statistics&scope=month&index=33&sort=triple"},
      {"page=statistics&scope=week&index=0&sort=misses"},
      {"page=statistics&scope=week&index=40"},
      {"page=statistics&scope=day&index=0"},
      {"page=statistics&scope=day&index=60&sort=score"},
  };
  expect_same_pages(requests);
}

TEST_F(CrossBuild, ChartPages) {
  const Request requests[] = {
      {"page=chart&player=Ann%20Lee", "200", true},
      {"page=chart&player=Bob&scope=year&index=1", "200", true},
      {"page=chart&player=Dr.%20%3CNo%3E%20%26%20Co&scope=year&index=0", "200", true},
      {"page=chart&player=Tom%20%26%20Jerry&scope=month&index=3", "200", true},
      {"page=chart&player=Q&scope=week&index=3", "200", true},
  };
  expect_same_pages(requests);
}

TEST_F(CrossBuild, LauncherLiveAndPlayerPages) {
  const Request requests[] = {
      {""},
      {"page=launcher"},
      {"page=live"},
      {"page=player&player=Ann%20Lee"},
      {"page=player&player=Ann%20Lee&scope=day&index=10"},
      {"page=player&player=Tom%20%26%20Jerry&scope=year&index=0"},
      {"page=player&player=%3Cb%3EEve%3C%2Fb%3E&scope=month&index=3"},
      {"page=player&player=Zed&scope=week&index=2"},
  };
  const std::vector<std::string> pages = expect_same_pages(requests);
  EXPECT_NE(pages[2].find("<span class=\"state\">Game over</span>"), std::string::npos);
}

TEST_F(CrossBuild, ErrorPages) {
  const Request requests[] = {
      {"page=nope", "404 The requested page does not exist"},
      {"page", "400 Missing equals sign in URL encoding"},
      {"page=history&size=0", "400 Invalid size for paging"},
      {"page=statistics&scope=day&index=99999", "400 Index for filtering out of range"},
      {"page=chart&player=Nobody", "400 Unknown player name"},
      {"page=player&player=Ann%20Lee&scope=decade&index=0", "400 Unknown scope for filtering"},
  };
  expect_same_pages(requests);

  const Request broken_file[] = {
      {"page=history", "500 Invalid scoring section in CSV file"},
      {"page=live", "500 Invalid scoring section in CSV file"},
      {"page=player&player=Bob", "500 Invalid scoring section in CSV file"},
  };
  expect_same_pages(broken_file, broken_->path());
  const Request missing_files[] = {{"page=statistics", "500 Failed to open file"}};
  expect_same_pages(missing_files, missing_->path());
}

}  // namespace
}  // namespace oche
