/*
 * Decides whether the databases are usable and builds the database line. RunStartupCheck asks
 * FileExists for both paths and gathers each missing one. Only when none is missing does
 * ReadDatabaseText fetch bd.orv, read at most kDatabaseLineBytes and decode them. Any failure
 * shows the integrity warning once and returns the reasons; success sets the field and returns the
 * line.
 */
#include "scan/startup_check.h"

#include <memory>
#include <span>
#include <string>

#include "scan/texts.h"

namespace orvinta {
namespace {

// The text of bd.orv up to kDatabaseLineBytes, or why it cannot be fetched or read.
Result<std::u16string> ReadDatabaseText(FileSystemService& fs, const CodePage& code_page) {
  Result<FileObject> file = fs.GetFile(texts::kBdPath);
  if (!file) return std::unexpected(std::move(file.error()));
  Result<std::unique_ptr<FileReader>> reader = fs.OpenRead(*file);
  if (!reader) return std::unexpected(std::move(reader.error()));
  std::string bytes(kDatabaseLineBytes, '\0');
  std::size_t used = 0;
  // Read may answer fewer bytes than asked, so it is repeated until the buffer is full or a zero
  // count marks the end; the resize below then drops the unused zero bytes.
  while (used < bytes.size()) {
    Result<std::size_t> count = (*reader)->Read(std::span(bytes).subspan(used));
    if (!count) return std::unexpected(std::move(count.error()));
    if (*count == 0) break;
    used += *count;
  }
  bytes.resize(used);
  return code_page.Decode(bytes);
}

}  // namespace

std::expected<std::u16string, DatabasesNotRead> RunStartupCheck(FileSystemService& fs, ScanUi& ui,
                                                                const CodePage& code_page) {
  // Both questions are always asked, in this order.
  DatabasesNotRead why;
  for (std::u16string_view path : {texts::kBdPath, texts::kBd1Path}) {
    if (!fs.FileExists(path)) why.missing.push_back(path);
  }
  Result<std::u16string> text = std::unexpected(Error{ErrorCode::kNotFound, "missing"});
  if (why.missing.empty()) {
    text = ReadDatabaseText(fs, code_page);
    if (!text) why.unread = text.error();
  }
  if (!text) {
    ui.Tell(MessageKind::kWarning, texts::kIntegrityWarning);
    return std::unexpected(std::move(why));
  }
  std::u16string line(texts::kDatabaseLinePrefix);
  line += *text;
  ui.SetField(Field::kDatabaseLine, line);
  return line;
}

}  // namespace orvinta
