/*
 * Measures a box's text on a screen device context that holds the caller's font. TextMeasure
 * selects the font in its constructor and puts the old one back in its destructor, so every
 * measure happens between the two. Lines hands Width and a letter splitter to
 * window::BreakIntoLines. DrawnWidth then draws each resulting line off screen to find its
 * rightmost ink. JoinedLines turns the same lines back into one string with chosen line ends.
 */
#include "app/win32/box_text.h"

#include <algorithm>

#include "app/win32/wide_text.h"

namespace orvinta::win32 {

TextMeasure::TextMeasure(HFONT font) : dc_(GetDC(nullptr)) {
  // Without a screen DC nothing is selected, metrics_ stays zeroed and the destructor has nothing
  // to release.
  if (dc_ == nullptr) return;
  // The previous font is kept so the destructor can restore the shared screen DC before releasing
  // it.
  if (font != nullptr) old_font_ = SelectObject(dc_, font);
  GetTextMetricsW(dc_, &metrics_);
}

TextMeasure::~TextMeasure() {
  if (dc_ == nullptr) return;
  if (old_font_ != nullptr) SelectObject(dc_, old_font_);
  ReleaseDC(nullptr, dc_);
}

double TextMeasure::Width(std::u16string_view run) const {
  SIZE size{};
  GetTextExtentPoint32W(dc_, reinterpret_cast<const wchar_t*>(run.data()),
                        static_cast<int>(run.size()), &size);
  // Only the horizontal extent is used, and a failed call leaves size zeroed, so the width is 0.
  return static_cast<double>(size.cx);
}

std::vector<window::TextLine> TextMeasure::Lines(std::u16string_view text,
                                                 double max_width) const {
  const auto letters = [](std::u16string_view paragraph) {
    // The system's own letters on screen: a base letter with its accents is one.
    std::vector<std::size_t> cuts;
    const std::wstring wide = Wide(paragraph);
    const wchar_t* at = wide.c_str();
    // CharNextW steps over a base letter together with the marks that combine with it, so each
    // recorded offset starts one visible letter.
    while (*at != L'\0') {
      cuts.push_back(static_cast<std::size_t>(at - wide.c_str()));
      const wchar_t* next = CharNextW(at);
      // If CharNextW does not advance, one unit is taken, so the loop always reaches the
      // terminator.
      at = next > at ? next : at + 1;
    }
    // The paragraph's length closes the last letter; an empty paragraph gives the single cut 0.
    cuts.push_back(paragraph.size());
    return cuts;
  };
  return window::BreakIntoLines(
      text, max_width, [this](std::u16string_view run) { return Width(run); }, letters);
}

int TextMeasure::DrawnWidth(std::u16string_view text,
                            const std::vector<window::TextLine>& lines) const {
  int measured = 0;
  for (const window::TextLine& line : lines) {
    // The widest line by the measure is the lower bound of the drawn width, and the answer if the
    // strip cannot be made.
    measured = std::max(measured, static_cast<int>(Width(text.substr(line.start, line.length))));
  }
  // Each line is drawn black on white into a strip wide enough for any letter to run over,
  // and the rightmost column with any ink is the line's drawn width.
  const int strip_width = measured + 4 * std::max<int>(1, metrics_.tmMaxCharWidth);
  // Example: measured 200 and tmMaxCharWidth 15 give a strip 200 + 60 = 260 columns wide.
  const int strip_height = std::max<int>(1, metrics_.tmHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = strip_width;
  // A negative height makes the bitmap top-down, so row y starts at pixels[y * strip_width]; at 32
  // bits a row has no padding.
  info.bmiHeader.biHeight = -strip_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC strip = CreateCompatibleDC(dc_);
  HBITMAP bitmap =
      strip != nullptr ? CreateDIBSection(strip, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap == nullptr || bits == nullptr) {
    if (strip != nullptr) DeleteDC(strip);
    return measured;
  }
  const HGDIOBJ old_bitmap = SelectObject(strip, bitmap);
  // The strip draws in the font selected into the screen DC, the same one the measures were taken
  // in.
  const HGDIOBJ old_font = SelectObject(strip, GetCurrentObject(dc_, OBJ_FONT));
  SetTextColor(strip, RGB(0, 0, 0));
  SetBkMode(strip, TRANSPARENT);
  const auto* pixels = static_cast<const DWORD*>(bits);
  int drawn = measured;
  for (const window::TextLine& line : lines) {
    const std::wstring run = Wide(text.substr(line.start, line.length));
    RECT all{0, 0, strip_width, strip_height};
    FillRect(strip, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextW(strip, run.c_str(), static_cast<int>(run.size()), &all,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    // GDI may batch drawing, so it is flushed before the scan reads the bits.
    GdiFlush();
    // The scan runs from the right and stops at the first inked column; columns below the current
    // drawn width cannot raise it. Example: drawn 200 and ink at column 203 give 204.
    for (int x = strip_width - 1; x >= drawn; --x) {
      bool ink = false;
      for (int y = 0; y < strip_height && !ink; ++y) {
        // The top byte is ignored, and anything but white in the colour bytes counts as ink, grey
        // edges included.
        ink = (pixels[y * strip_width + x] & 0xFFFFFF) != 0xFFFFFF;
      }
      if (ink) {
        drawn = x + 1;
        break;
      }
    }
  }
  SelectObject(strip, old_font);
  SelectObject(strip, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(strip);
  return drawn;
}

HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // If the metrics cannot be read, no font is made and the caller gets null.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

std::wstring JoinedLines(std::u16string_view text, const std::vector<window::TextLine>& lines,
                         std::wstring_view line_end) {
  std::wstring joined;
  std::size_t done = 0;
  for (const window::TextLine& line : lines) {
    // What lies between two lines is a break of the text's own; none there, one of ours.
    if (line.start > done) {
      joined += Wide(text.substr(done, line.start - done));
    } else if (done > 0) {
      joined += line_end;
    }
    joined += Wide(text.substr(line.start, line.length));
    done = line.start + line.length;
  }
  // A trailing break after the last line is kept, and min keeps substr from throwing when done
  // runs past the text.
  joined += Wide(text.substr(std::min(done, text.size())));
  return joined;
}

}  // namespace orvinta::win32
