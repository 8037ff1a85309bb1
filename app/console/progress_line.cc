#include "app/console/progress_line.h"

#include "app/common/front_end_texts.h"
#include "platform/host_name.h"

namespace orvinta {
namespace {

// Back to the start of the line, and erase to its end.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kCut = "...";

// Every control character (C0, DEL, C1) of UTF-8 text as a visible \xNN.
std::string EscapeControls(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned int code) {
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F
      escape(next);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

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
