// Pieces of the player page written in-process.
#include "pages/player/player_page.h"

#include <gtest/gtest.h>

#include "support/memory_env.h"

namespace oche {
namespace {

// write_attribute_value turns a double quote into &quot; on top of the <, & and > entities, leaves
// a single quote as it is, and writes nothing for empty text.
TEST(WriteAttributeValue, EscapesQuotesBesideTheTextEntities) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"Ann", "Ann"},
      {"\"Bo\" <&>", "&quot;Bo&quot; &lt;&amp;&gt;"},
      {"O'Brien", "O'Brien"},
      {"\"", "&quot;"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::capture_response([&](ResponseWriter& out) { write_attribute_value(out, c.text); }).output,
              c.written)
        << c.text;
  }
}

}  // namespace
}  // namespace oche
