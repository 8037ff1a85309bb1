// Host file names as Windows names and back: every host name decodes to a name that encodes
// to the very same bytes; every name that encodes decodes back to itself; what is shown to
// people is always well-formed UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_name.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code_point = code_point << 6 | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < kLeast[length] || code_point > 0x10FFFF) return false;
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as a host name (a host name holds no NUL; a slash would be two names).
  if (bytes.find_first_of(std::string_view("\0/", 2)) == std::string_view::npos) {
    const std::u16string name = orvinta::DecodeHostName(bytes);
    std::optional<std::string> encoded = orvinta::EncodeHostName(name);
    FUZZ_CHECK(encoded && *encoded == bytes);
    FUZZ_CHECK(name.find(u'\\') == std::u16string::npos);
    std::u16string appended = u"x";
    orvinta::AppendHostName(bytes, appended);
    FUZZ_CHECK(appended == u"x" + name);
  }

  // The bytes as UTF-16 units: a Windows name, perhaps holding escapes.
  std::u16string name;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    name += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  if (std::optional<std::string> encoded = orvinta::EncodeHostName(name)) {
    FUZZ_CHECK(orvinta::DecodeHostName(*encoded) == name);
    FUZZ_CHECK(encoded->find('\0') == std::string::npos);
  }
  FUZZ_CHECK(IsWellFormedUtf8(orvinta::ToDisplayUtf8(name)));
  return 0;
}
