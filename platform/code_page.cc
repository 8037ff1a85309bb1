#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace orvinta {

Result<CodePage> CodePage::Open(std::string_view name) {
  const std::string code_page(name);
  iconv_t converter = ::iconv_open("UTF-16LE", code_page.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    return Fail(ErrorCode::kDecode, "unknown code page " + code_page);
  CodePage table;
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
      table.table_[byte] = u'\uFFFD';  // a byte the code page leaves undefined
    } else if (result != static_cast<std::size_t>(-1) && in_left == 0 && produced == 2) {
      table.table_[byte] = static_cast<char16_t>(out[0] | out[1] << 8);
    } else {
      // A lead byte waiting for more, a shift sequence, a byte that gives two characters:
      // not a single-byte code page.
      ::iconv_close(converter);
      return Fail(ErrorCode::kDecode, "not a single-byte code page: " + code_page);
    }
  }
  ::iconv_close(converter);
  return table;
}

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::u16string text;
  DecodeInto(bytes, text);
  return text;
}

void CodePage::DecodeInto(std::string_view bytes, std::u16string& out) const {
  out.resize(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = table_[static_cast<unsigned char>(bytes[i])];
  }
}

}  // namespace orvinta
