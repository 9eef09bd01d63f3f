#include "pages/launcher/validation.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/memory_env.h"
#include "support/failure_text.h"

namespace oche {
namespace {


// The arguments joined by "|" for a valid form, "invalid:" and the flagged
// fields' keys for an invalid one, or the request failure.
std::string validate(const std::string& body) {
  return testing::result_or_failure([&] {
    testing::MemoryEnv env;
    env.serial_ports = {"COM3"};
    const FormData form = parse_form_data(body);
    LauncherValidation validation;
    std::string shown;
    if (validate_launcher_form(form, validation, env)) {
      for (std::string_view argument : validation.arguments) {
        if (!shown.empty()) shown += '|';
        shown += argument;
      }
    } else {
      shown = "invalid:";
      for (std::size_t field = 0; field < kLauncherFieldCount; ++field)
        if (validation.invalid[field]) shown += " " + std::string(launcher_fields[field].key);
    }
    return shown;
  });
}

TEST(ValidateLauncherForm, CollectsArgumentsOrMarksEveryInvalidField) {
  struct Case {
    const char* body;
    const char* outcome;
  };
  const Case cases[] = {
      // Only the fields in the body are checked, but one player is required.
      {"foo=bar", "invalid: 1st-player"},
      {"1st-player=&2nd-player=", "invalid: 1st-player"},
      {"1st-player=Ann", "-p|Ann"},
      {"com-port=&score=301&mode=single&1st-player=Ann", "-s|301|-p|Ann"},
      {"com-port=COM3&mode=double&score=501&1st-player=Anna+Lee&2nd-player=Joe+%22J%22",
       "-cp|COM3|-do|-s|501|-p|Anna Lee|-p|Joe \"J\""},
      {"com-port=COM9&1st-player=Ann", "invalid: com-port"},
      {"com-port=com3&1st-player=Ann", "invalid: com-port"},
      // Arguments follow the field order, not the body's.
      {"9th-player=Zed&score=99&1st-player=Ann&mode=double&com-port=COM3", "-cp|COM3|-do|-s|99|-p|Ann|-p|Zed"},
      {"3rd-player=Bo&2nd-player=&1st-player=Ann", "-p|Ann|-p|Bo"},
      {"1st-player=A&2nd-player=B&3rd-player=C&4th-player=D&5th-player=E&6th-player=F&7th-player=G&8th-player=H&"
       "9th-player=I&com-port=COM3&mode=double&score=2",
       "-cp|COM3|-do|-s|2|-p|A|-p|B|-p|C|-p|D|-p|E|-p|F|-p|G|-p|H|-p|I"},
      // Mode.
      {"mode=single&1st-player=Ann", "-p|Ann"},
      {"mode=Double&1st-player=Ann", "invalid: mode"},
      {"mode=&1st-player=Ann", "invalid: mode"},
      // Score: 1 to 999, at least 2 for a double out; the text goes on as sent.
      {"mode=double&score=1&1st-player=Ann", "invalid: score"},
      {"mode=single&score=1&1st-player=Ann", "-s|1|-p|Ann"},
      {"score=1&1st-player=Ann", "-s|1|-p|Ann"},
      {"score=999&1st-player=Ann", "-s|999|-p|Ann"},
      {"score=%20301%20&1st-player=Ann", "-s| 301 |-p|Ann"},
      {"score=%2B12&1st-player=Ann", "-s|+12|-p|Ann"},
      {"score=0&1st-player=Ann", "invalid: score"},
      {"score=-5&1st-player=Ann", "invalid: score"},
      {"score=1000&1st-player=Ann", "invalid: score"},
      {"score=12a&1st-player=Ann", "invalid: score"},
      {"score=&1st-player=Ann", "invalid: score"},
      {"mode=x&score=0", "invalid: score mode 1st-player"},
      // Names: at most 20 printable ASCII bytes, no white space at either end.
      {"1st-player=abcdefghij0123456789", "-p|abcdefghij0123456789"},
      {"1st-player=abcdefghij0123456789X", "invalid: 1st-player"},
      {"1st-player=!\"#$%25%26'()*%2B,-./:;<%3D>&2nd-player=?@[\\]^_`{|}~+0Az", "-p|!\"#$%&'()*+,-./:;<=>|-p|?@[\\]^_`{|}~ 0Az"},
      {"1st-player=Ann+Lee", "-p|Ann Lee"},
      {"1st-player=+Ann", "invalid: 1st-player"},
      {"1st-player=Ann+", "invalid: 1st-player"},
      {"1st-player=Ann&2nd-player=A%09b", "invalid: 2nd-player"},
      {"1st-player=Ann&3rd-player=A%7Fb", "invalid: 3rd-player"},
      {"1st-player=Ann&4th-player=Z%C3%BCri", "invalid: 4th-player"},
      // Names are unique, compared exactly; every copy is marked.
      {"2nd-player=Bo&5th-player=Bo&1st-player=Ann", "invalid: 2nd-player 5th-player"},
      {"1st-player=Bo&2nd-player=bo", "-p|Bo|-p|bo"},
      {"1st-player=A&2nd-player=A&3rd-player=A", "invalid: 1st-player 2nd-player 3rd-player"},
      {"com-port=COM9&1st-player=abcdefghij0123456789X", "invalid: com-port 1st-player"},
      {"com-port=nope&score=0&mode=x&1st-player=A&2nd-player=A&3rd-player=A&4th-player=A&5th-player=A&"
       "6th-player=A&7th-player=A&8th-player=A&9th-player=A",
       "invalid: com-port score mode 1st-player 2nd-player 3rd-player 4th-player 5th-player 6th-player 7th-player "
       "8th-player 9th-player"},
      // Keys that are looked up must be unique; others may repeat.
      {"score=301&score=301&1st-player=Ann", "400 Duplicate key in URL encoding"},
      {"1st-player=Ann&9th-player=B&9th-player=C", "400 Duplicate key in URL encoding"},
      {"com-port=&com-port=&1st-player=Ann", "400 Duplicate key in URL encoding"},
      {"x=1&x=2&1st-player=Ann", "-p|Ann"},
  };
  for (const Case& c : cases) EXPECT_EQ(validate(c.body), c.outcome) << "body: " << c.body;
}

}  // namespace
}  // namespace oche
