#include "platform/code_page.h"

#include <algorithm>

namespace orvinta {

namespace {

// A name without a letter or digit ("", " ", "//") names no code page; iconv would take it
// for the code page of the current locale.
bool NamesNoCodePage(std::string_view name) {
  return std::ranges::none_of(name, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

Result<CodePage> CodePage::Open(std::string_view name) {
  if (NamesNoCodePage(name))
    return Fail(ErrorCode::kDecode, "no code page named: " + std::string(name));
  Result<Table> table = LoadTable(std::string(name));
  if (!table) return std::unexpected(std::move(table.error()));
  CodePage code_page;
  code_page.table_ = *table;
  return code_page;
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
