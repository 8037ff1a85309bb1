// The code page table from iconv.
#include <iconv.h>

#include <cerrno>

#include "platform/code_page.h"

namespace orvinta {

Result<CodePage::Table> CodePage::LoadTable(const std::string& name) {
  iconv_t converter = ::iconv_open("UTF-16LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    return Fail(ErrorCode::kDecode, "unknown code page " + name);
  Table table;
  for (int byte = 0; byte < 256; ++byte) {
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);  // from the initial state
    char in = static_cast<char>(byte);
    unsigned char out[8];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    std::size_t result = ::iconv(converter, &in_at, &in_left, &out_at, &out_left);
    const int error = errno;
    const std::size_t produced = sizeof out - out_left;
    if (result == static_cast<std::size_t>(-1) && error == EILSEQ) {
      table[byte] = u'\uFFFD';  // a byte the code page leaves undefined
    } else if (result != static_cast<std::size_t>(-1) && in_left == 0 && produced == 2) {
      table[byte] = static_cast<char16_t>(out[0] | out[1] << 8);
    } else {
      // A lead byte waiting for more, a shift sequence, a byte that gives two characters:
      // not a single-byte code page.
      ::iconv_close(converter);
      return Fail(ErrorCode::kDecode, "not a single-byte code page: " + name);
    }
  }
  ::iconv_close(converter);
  return table;
}

}  // namespace orvinta
