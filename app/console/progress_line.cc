#include "app/console/progress_line.h"

#include "app/common/front_end_texts.h"
#include "app/common/visible_text.h"
#include "platform/host_name.h"

namespace orvinta {
namespace {

// Back to the start of the line, and erase to its end.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kCut = "...";

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The columns UTF-8 text can take at most: a character beyond ASCII may be a wide one.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (char byte : text) {
    if (static_cast<unsigned char>(byte) < 0x80) {
      columns += 1;
    } else if (!IsContinuation(byte)) {
      columns += 2;
    }
  }
  return columns;
}

// The longest end of `text` that fits `columns` after kCut, cut at a character boundary.
std::string KeepTail(std::string_view text, std::size_t columns) {
  if (Columns(text) <= columns) return std::string(text);
  if (columns < kCut.size()) return {};
  std::size_t start = text.size();
  std::size_t used = kCut.size();
  while (start > 0) {
    std::size_t lead = start - 1;
    while (lead > 0 && IsContinuation(text[lead])) --lead;
    const std::size_t width = Columns(text.substr(lead, start - lead));
    if (used + width > columns) break;
    used += width;
    start = lead;
  }
  return std::string(kCut) + std::string(text.substr(start));
}

// The longest front of `text` that fits `columns`, cut at a character boundary.
std::string KeepHead(std::string_view text, std::size_t columns) {
  std::size_t end = 0;
  std::size_t used = 0;
  while (end < text.size()) {
    std::size_t next = end + 1;
    while (next < text.size() && IsContinuation(text[next])) ++next;
    const std::size_t width = Columns(text.substr(end, next - end));
    if (used + width > columns) break;
    used += width;
    end = next;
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
  std::string head(front_end_texts::kFilesChecked);
  head += std::to_string(files_);
  if (!pass_.empty()) {
    head += front_end_texts::kProgressSeparator;
    head += pass_;
  }
  if (folder_.empty()) return KeepHead(head, columns);
  const std::size_t before_folder = Columns(head) + front_end_texts::kProgressSeparator.size();
  // Too narrow for a useful piece of the folder: the counts alone.
  if (before_folder + kCut.size() + 1 > columns) return KeepHead(head, columns);
  return head + std::string(front_end_texts::kProgressSeparator) +
         KeepTail(folder_, columns - before_folder);
}

}  // namespace orvinta
