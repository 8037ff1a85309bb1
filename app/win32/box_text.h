// A box's text measured in the font it is drawn in: the lines it breaks into (text_lines.h),
// how wide they are drawn and how they join into the text a control shows.
//
// Windows' measure of a run (GetTextExtentPoint32W) can fall a few pixels short of the
// letters it then draws, so a control sized to the measure alone cuts off the end of its
// widest line. The drawn width here is taken from the letters themselves, drawn off screen.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/window/text_lines.h"

namespace orvinta::win32 {

class TextMeasure {
 public:
  // Measures in `font` on the screen; `font` stays the caller's.
  explicit TextMeasure(HFONT font);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  const TEXTMETRICW& metrics() const { return metrics_; }
  // The lines of `text` no wider than `max_width` by the measure.
  std::vector<window::TextLine> Lines(std::u16string_view text, double max_width) const;
  // How wide `lines` of `text` are drawn one under another, the ink of every letter included.
  int DrawnWidth(std::u16string_view text, const std::vector<window::TextLine>& lines) const;

 private:
  double Width(std::u16string_view run) const;

  HDC dc_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  TEXTMETRICW metrics_{};
};

// The font the system draws message boxes in (the caller deletes it), or null.
HFONT CreateMessageFont();

// `lines` of `text` one under another: each break of the text's own stays as it is, and each
// of the line breaking's is `line_end`.
std::wstring JoinedLines(std::u16string_view text, const std::vector<window::TextLine>& lines,
                         std::wstring_view line_end);

}  // namespace orvinta::win32
