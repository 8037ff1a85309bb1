// The code page table from MultiByteToWideChar.
//
// Windows fills the holes of its single-byte tables in two ways: a byte it refuses under
// MB_ERR_INVALID_CHARS, and, in the code pages whose bytes 0x80 to 0x9F hold printable
// characters (Windows-1250 to 1258, 874), a byte of that range mapped to the C1 control of
// the same number as a best fit (Windows-1251 0x98). Both are holes, U+FFFD, as iconv has them.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/code_page.h"

namespace orvinta {
namespace {

// Code page names that are not "CP<number>" or "WINDOWS-<number>", one row per name. Only
// names whose Windows table is the table the name stands for elsewhere: Windows' KOI8-U,
// Mac Cyrillic, ISO 8859-7 and ISO 8859-8 are other editions than the ones iconv has.
struct CodePageName {
  std::string_view name;
  UINT number;
};

// clang-format off
constexpr CodePageName kCodePageNames[] = {
    {"KOI8-R", 20866},
    {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-9", 28599},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},
    {"LATIN1", 28591},
};
// clang-format on

std::optional<UINT> CodePageNumber(const std::string& name) {
  std::string upper = name;
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (const CodePageName& row : kCodePageNames)
    if (upper == row.name) return row.number;
  for (std::string_view prefix : {"WINDOWS-", "CP"}) {
    if (!upper.starts_with(prefix) || upper.size() == prefix.size()) continue;
    UINT number = 0;
    const char* end = upper.data() + upper.size();
    auto [at, error] = std::from_chars(upper.data() + prefix.size(), end, number);
    if (error == std::errc{} && at == end) return number;
  }
  return std::nullopt;
}

}  // namespace

Result<CodePage::Table> CodePage::LoadTable(const std::string& name) {
  std::optional<UINT> number = CodePageNumber(name);
  CPINFO info;
  // The numbers up to CP_THREAD_ACP stand for whatever the machine is set to, not a code page.
  if (!number || *number <= CP_THREAD_ACP || !::GetCPInfo(*number, &info))
    return Fail(ErrorCode::kDecode, "unknown code page " + name);
  if (info.MaxCharSize != 1) return Fail(ErrorCode::kDecode, "not a single-byte code page: " + name);
  Table table;
  bool high_bytes_printable = false;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t out[2];
    if (::MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, &in, 1, out, 2) == 1) {
      table[byte] = static_cast<char16_t>(out[0]);
    } else {
      table[byte] = u'\uFFFD';
    }
    if (byte >= 0x80 && byte <= 0x9F && table[byte] != u'\uFFFD' && table[byte] > 0x9F)
      high_bytes_printable = true;
  }
  if (high_bytes_printable)
    for (int byte = 0x80; byte <= 0x9F; ++byte)
      if (table[byte] == byte) table[byte] = u'\uFFFD';
  return table;
}

}  // namespace orvinta
