#include "app/console/progress_line.h"

#include <vector>

#include "app/common/front_end_texts.h"
#include "app/common/visible_text.h"
#include "app/console/terminal_columns.h"
#include "platform/host_name.h"
#include "platform/utf8.h"

namespace orvinta {
namespace {

// Back to the start of the line, and erase to its end.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kCut = "...";

// Each character of UTF-8 text with the bytes it takes and the columns it takes.
struct Piece {
  std::string_view bytes;
  std::size_t columns;
};

std::vector<Piece> Pieces(std::string_view text) {
  std::vector<Piece> pieces;
  ForEachUtf8Character(text, [&](char32_t code_point, std::string_view bytes) {
    pieces.push_back({bytes, TerminalColumns(code_point)});
  });
  return pieces;
}

// The longest end of `text` that fits `columns` after kCut, cut at a character boundary.
std::string KeepTail(std::string_view text, std::size_t columns) {
  if (TerminalColumns(text) <= columns) return std::string(text);
  if (columns < kCut.size()) return {};
  const std::vector<Piece> pieces = Pieces(text);
  std::size_t start = text.size();
  std::size_t used = kCut.size();
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    if (used + piece->columns > columns) break;
    used += piece->columns;
    start -= piece->bytes.size();
  }
  return std::string(kCut) + std::string(text.substr(start));
}

// The longest front of `text` that fits `columns`, cut at a character boundary.
std::string KeepHead(std::string_view text, std::size_t columns) {
  std::size_t end = 0;
  std::size_t used = 0;
  for (const Piece& piece : Pieces(text)) {
    if (used + piece.columns > columns) break;
    used += piece.columns;
    end += piece.bytes.size();
  }
  return std::string(text.substr(0, end));
}

}  // namespace

void ProgressLine::PassStarted(ScanPass pass) {
  pass_ = front_end_texts::PassName(pass);
  Update();
}

void ProgressLine::FolderRead(std::u16string_view folder) {
  if (folder != raw_folder_) {
    raw_folder_ = folder;
    folder_ = EscapeControls(ToDisplayUtf8(folder));
  }
  Update();
}

void ProgressLine::FileTaken(std::u16string_view path) {
  ++files_;
  const std::size_t cut = path.find_last_of(u"\\/");
  FolderRead(cut == std::u16string_view::npos ? std::u16string_view() : path.substr(0, cut));
}

void ProgressLine::Clear() {
  if (!shown_) return;
  out_ << kReturn << kEraseToEnd << std::flush;
  shown_ = false;
}

void ProgressLine::Update() {
  const auto now = clock_();
  if (drawn_once_ && now - last_drawn_ < kRedrawInterval) return;
  // The last column stays free: a line that reaches it may wrap on some terminals.
  const std::size_t width = width_();
  if (width < 2) return;
  out_ << kReturn << Text(width - 1) << kEraseToEnd << std::flush;
  shown_ = true;
  drawn_once_ = true;
  last_drawn_ = now;
}

std::string ProgressLine::Text(std::size_t columns) const {
  std::string head = Tr(front_end_texts::kFilesChecked, files_);
  if (!pass_.empty()) {
    head += front_end_texts::kProgressSeparator;
    head += pass_;
  }
  if (folder_.empty()) return KeepHead(head, columns);
  const std::size_t before_folder = TerminalColumns(head) + front_end_texts::kProgressSeparator.size();
  // Too narrow for a useful piece of the folder: the counts alone.
  if (before_folder + kCut.size() + 1 > columns) return KeepHead(head, columns);
  return head + std::string(front_end_texts::kProgressSeparator) +
         KeepTail(folder_, columns - before_folder);
}

}  // namespace orvinta
