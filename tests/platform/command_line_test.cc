/*
 * Checks that build_command_line quotes any argument list so that split_command_line gives every
 * argument back unchanged after a fixed six-character program name, and that quoted_length
 * predicts the written length. It also checks that split_command_line reads hand-written lines the
 * quoting never produces.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <random>

#include "pages/launcher/application.h"

namespace oche {
namespace {

// Arguments of any non-zero bytes, drawn mostly from the characters the
// quoting treats specially, so that runs of backslashes meet quotes, white
// space and the ends of arguments often.
std::string random_argument(std::mt19937& random) {
  static constexpr char kSpecial[] = {'\\', '\\', '"', ' ', '\t', '\n', '\v', '\f', '\r', 'a'};
  // One character in four is any byte from 1 to 255 and the rest come from kSpecial, where the
  // doubled backslash makes backslashes twice as likely; a length of 0 gives empty arguments.
  std::uniform_int_distribution<int> length(0, 12), pick(0, 3), special(0, sizeof kSpecial - 1), byte(1, 255);
  std::string argument(length(random), '\0');
  for (char& c : argument) c = pick(random) == 0 ? static_cast<char>(byte(random)) : kSpecial[special(random)];
  return argument;
}

TEST(SplitCommandLine, GivesBackEveryQuotedArgument) {
  // A fixed seed makes a failing round repeat on every run.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> count(0, 23);
  for (int round = 0; round < 10000; ++round) {
    std::vector<std::string> texts(count(random));
    for (std::string& text : texts) text = random_argument(random);
    const ArgumentList arguments(texts.begin(), texts.end());

    std::vector<std::string> expected = {"Vantor"};
    expected.insert(expected.end(), texts.begin(), texts.end());
    const std::string command_line = build_command_line(arguments);
    ASSERT_EQ(split_command_line(command_line), expected) << "command line: " << command_line;

    // The program name adds six characters, and each argument adds one separating space plus its
    // quoted length.
    std::size_t length = 6;
    for (std::string_view argument : arguments) length += 1 + quoted_length(argument);
    ASSERT_EQ(command_line.size(), length) << "command line: " << command_line;
  }
}

TEST(SplitCommandLine, FollowsTheRuntimeRulesBeyondWhatTheQuotingWrites) {
  struct Case {
    std::string_view command_line;
    std::vector<std::string> arguments;
  };
  // In the program name backslashes never escape, so x\" keeps its backslash and the quote closes
  // the quoted part.
  const Case cases[] = {
      {R"("C:\Program Files\x\"y z)", {R"(C:\Program Files\x\y)", "z"}},
      {R"(p a"b c"d  "" e)", {"p", "ab cd", "", "e"}},
      {R"(p "a""b" \\\\"c d")", {"p", R"(a"b)", R"(\\c d)"}},
      {"p\t a\\\\b\\ ", {"p", R"(a\\b\)"}},
      {R"(p "open)", {"p", "open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.command_line), c.arguments) << c.command_line;
}

}  // namespace
}  // namespace oche
