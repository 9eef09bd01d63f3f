// Pieces of the statistics page written in-process.
#include "pages/statistics/statistics_page.h"

#include <gtest/gtest.h>

#include "support/memory_env.h"

namespace oche {
namespace {

// write_url_encoded keeps letters, digits and - _ . ~ and writes every other byte as % with two
// uppercase hex digits, bytes above 0x7F included; an empty name writes nothing.
TEST(WriteUrlEncoded, KeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* name;
    const char* encoded;
  };
  const Case cases[] = {
      {"Ann & Bo", "Ann%20%26%20Bo"},
      {"az-AZ_09.~", "az-AZ_09.~"},
      {"\"'<>%+/=?#", "%22%27%3C%3E%25%2B%2F%3D%3F%23"},
      {"\x7f\xe9", "%7F%E9"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testing::capture_response([&](ResponseWriter& out) { write_url_encoded(out, c.name); }).output, c.encoded) << c.name;
}

}  // namespace
}  // namespace oche
