#include "platform/code_page.h"

namespace orvinta {

Result<CodePage> CodePage::Open(std::string_view name) {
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
