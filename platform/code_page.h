// Single-byte text in a Windows ANSI code page (Windows-1251 unless the user picks another),
// decoded to UTF-16 through a 256-entry table built once with iconv.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace orvinta {

class CodePage {
 public:
  // `name` is any name iconv knows ("CP1251", "WINDOWS-1251", "CP1252"...). Fails with
  // kDecode for an unknown name or a code page that is not single-byte.
  static Result<CodePage> Open(std::string_view name);

  // One character per byte; a byte the code page leaves undefined becomes U+FFFD.
  std::u16string Decode(std::string_view bytes) const;
  // The same into `out`, whose buffer is reused.
  void DecodeInto(std::string_view bytes, std::u16string& out) const;
  char16_t operator[](unsigned char byte) const { return table_[byte]; }

 private:
  CodePage() = default;
  std::array<char16_t, 256> table_{};
};

inline constexpr std::string_view kDefaultCodePage = "WINDOWS-1251";

}  // namespace orvinta
