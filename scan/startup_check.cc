#include "scan/startup_check.h"

#include <memory>
#include <span>
#include <string>

#include "scan/texts.h"

namespace orvinta {
namespace {

// The text of bd.orv up to kDatabaseLineBytes, or nothing when it cannot be fetched or read.
std::optional<std::u16string> ReadDatabaseText(FileSystemService& fs, const CodePage& code_page) {
  Result<FileObject> file = fs.GetFile(texts::kBdPath);
  if (!file) return std::nullopt;
  Result<std::unique_ptr<FileReader>> reader = fs.OpenRead(*file);
  if (!reader) return std::nullopt;
  std::string bytes(kDatabaseLineBytes, '\0');
  std::size_t used = 0;
  while (used < bytes.size()) {
    Result<std::size_t> count = (*reader)->Read(std::span(bytes).subspan(used));
    if (!count) return std::nullopt;
    if (*count == 0) break;
    used += *count;
  }
  bytes.resize(used);
  return code_page.Decode(bytes);
}

}  // namespace

std::optional<std::u16string> RunStartupCheck(FileSystemService& fs, ScanUi& ui,
                                              const CodePage& code_page) {
  // Both questions are always asked, in this order.
  const bool has_bd = fs.FileExists(texts::kBdPath);
  const bool has_bd1 = fs.FileExists(texts::kBd1Path);
  std::optional<std::u16string> text;
  if (has_bd && has_bd1) text = ReadDatabaseText(fs, code_page);
  if (!text) {
    ui.Tell(MessageKind::kWarning, texts::kIntegrityWarning);
    return std::nullopt;
  }
  std::u16string line(texts::kDatabaseLinePrefix);
  line += *text;
  ui.SetField(Field::kDatabaseLine, line);
  return line;
}

}  // namespace orvinta
