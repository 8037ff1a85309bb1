// Single-byte text in a Windows ANSI code page (Windows-1251 unless the user picks another),
// decoded to UTF-16 through a 256-entry table built once from the host's own converter
// (iconv on POSIX hosts, MultiByteToWideChar on Windows). Both give the same table for every
// code page they both know: a byte the code page leaves undefined is U+FFFD on either.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace orvinta {

class CodePage {
 public:
  // `name` is a code page name the host knows ("CP1251", "WINDOWS-1251", "CP1252", "CP866",
  // "KOI8-R"...). Fails with kDecode for an unknown name or a code page that is not
  // single-byte, and for a name without a letter or digit (iconv takes "" or " " for the
  // locale's code page): the databases must read the same on every machine.
  static Result<CodePage> Open(std::string_view name);

  // One character per byte; a byte the code page leaves undefined becomes U+FFFD.
  std::u16string Decode(std::string_view bytes) const;
  // The same into `out`, whose buffer is reused.
  void DecodeInto(std::string_view bytes, std::u16string& out) const;
  char16_t operator[](unsigned char byte) const { return table_[byte]; }

 private:
  using Table = std::array<char16_t, 256>;
  CodePage() = default;
  // The host converter's table for `name`, U+FFFD for every undefined byte.
  static Result<Table> LoadTable(const std::string& name);

  Table table_{};
};

inline constexpr std::string_view kDefaultCodePage = "WINDOWS-1251";

}  // namespace orvinta
