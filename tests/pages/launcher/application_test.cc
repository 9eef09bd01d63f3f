#include "pages/launcher/application.h"

#include <gtest/gtest.h>

namespace oche {
namespace {

TEST(QuoteArgument, QuotesWhatTheCommandLineSplittingWouldChange) {
  struct Case {
    std::string_view argument;
    std::string_view quoted;
  };
  const Case cases[] = {
      {"COM3", "COM3"},
      {"Anna Lee", R"("Anna Lee")"},
      {R"(Joe "J")", R"("Joe \"J\"")"},
      {R"(a\b)", R"(a\b)"},
      {R"(a\"b)", R"(a\\\"b)"},
      {R"(a b\)", R"("a b\\")"},
      {R"(x\\)", R"(x\\)"},
      {R"(")", R"(\")"},
      {"", R"("")"},
      {" 301 ", R"(" 301 ")"},
      {"a\tb", "\"a\tb\""},
      {"\n", "\"\n\""},
      {"\v\f\r", "\"\v\f\r\""},
      {R"(\\"\)", R"(\\\\\"\)"},
      {R"( \\"\\)", R"(" \\\\\"\\\\")"},
  };
  for (const Case& c : cases) {
    std::string appended = "prefix";
    quote_argument(appended, c.argument);
    EXPECT_EQ(appended, "prefix" + std::string(c.quoted)) << "argument: " << c.argument;
    EXPECT_EQ(quoted_length(c.argument), c.quoted.size()) << "argument: " << c.argument;
  }
}

TEST(BuildCommandLine, JoinsTheQuotedArgumentsAfterTheProgramToken) {
  const ArgumentList arguments = {"-cp", "COM3", "-do", "-s", "501", "-p", "Anna Lee", "-p", R"(Joe "J")"};
  const std::string command_line = build_command_line(arguments);
  EXPECT_EQ(command_line, R"(Vantor -cp COM3 -do -s 501 -p "Anna Lee" -p "Joe \"J\"")");
  EXPECT_EQ(command_line.size(), 55u);
  EXPECT_EQ(build_command_line({}), "Vantor");
}

}  // namespace
}  // namespace oche
