// Form decoding: any text decodes or fails with a 400; decoded texts never
// hold a zero byte, and a key that decoded can be looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cgi/failure.h"
#include "cgi/form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const oche::FormData form = oche::parse_form_data(text);
    for (const oche::FormPair& pair : form) {
      if (pair.key.find('\0') != std::string::npos || pair.value.find('\0') != std::string::npos) std::abort();
      if (pair.key.size() > text.size() || pair.value.size() > text.size()) std::abort();
    }
    if (!form.empty()) {
      try {
        if (!oche::find_form_value(form, form.front().key)) std::abort();
      } catch (const oche::RequestFailure& failure) {
        if (failure.status != 400) std::abort();  // only a duplicate key may fail
      }
    }
  } catch (const oche::RequestFailure& failure) {
    if (failure.status != 400) std::abort();
  }
  return 0;
}
