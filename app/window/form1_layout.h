// Form1's controls as data: one row per control, in the order the window creates them, with
// places and sizes in twips exactly as the form stores them. Both window programs (the Qt
// window and the native Windows one) walk this table to build themselves, and the tests walk
// it to check the built windows. Nothing here depends on a toolkit.
//
// File1, File2 and Dir1 have no row: the drive layer's listings do their work.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/scan_ui.h"
#include "scan/texts.h"

namespace orvinta::window {

// 1440 twips to the inch; at 96 dots per inch a pixel is 15 twips.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kStandardDpi = 96;

// Twips as whole pixels at `dpi` dots per inch, cut down as the form has always placed its
// controls (at 96 dpi: twips / 15).
constexpr int TwipsToPixels(int twips, int dpi) {
  return static_cast<int>(static_cast<std::int64_t>(twips) * dpi / kTwipsPerInch);
}
// At the standard 96 dpi; a toolkit that scales for the screen itself works in these.
constexpr int Px(int twips) { return TwipsToPixels(twips, kStandardDpi); }

// The client area: 6975 x 3315 twips.
inline constexpr int kClientWidthTwips = 6975;
inline constexpr int kClientHeightTwips = 3315;

enum class Kind { kFrame, kLabel, kPicture, kLine };

// Where a control's place is measured from.
enum class In { kForm, kFrame1 };

// What a picture shows.
enum class Art { kNone, kIcon, kStartButton };

// How a label lines its text up: always from the top, and left, centred or right across.
enum class Align { kLeft, kCentre, kRight };

struct FormControl {
  std::string_view name;
  Kind kind;
  In container;
  int left, top, width, height;  // twips; a line's width or height is 0 along its length
  std::u16string_view text;      // a label's fixed text (empty when the program sets it); a
                                 // picture's name for screen readers
  Align alignment;
  Art artwork;
};

// The notice line of Label5: the product name and a notice of ours.
inline constexpr std::u16string_view kNotice =
    u"Orvinta AntiVirus 2007 \u00a9 Команда Orvinta, 2007";

// clang-format off
inline constexpr FormControl kForm1Controls[] = {
    {"Frame1", Kind::kFrame, In::kForm, 3480, 120, 3255, 2655, u"", Align::kLeft, Art::kNone},
    {"Label12", Kind::kLabel, In::kFrame1, 240, 1320, 2775, 495,
     u"Эвристический анализатор: Orvinta HeuristicAnalysis 1.3-007", Align::kCentre, Art::kNone},
    {"Label8", Kind::kLabel, In::kFrame1, 120, 240, 3015, 855,
     u"Orvinta AntiVirus 2007 - это антивирусная программа мгновенной проверки ПК для выявления факта зараженности системы Windows XP",
     Align::kCentre, Art::kNone},
    {"Label7", Kind::kLabel, In::kFrame1, 120, 2040, 3015, 495, u"", Align::kCentre, Art::kNone},
    {"Label14", Kind::kLabel, In::kForm, 2040, 1560, 975, 255, u"", Align::kRight, Art::kNone},
    {"Label13", Kind::kLabel, In::kForm, 120, 1560, 1695, 255, texts::kCaptionSuspicious, Align::kLeft, Art::kNone},
    {"Label11", Kind::kLabel, In::kForm, 120, 120, 3255, 255, u"", Align::kCentre, Art::kNone},
    {"Label10", Kind::kLabel, In::kForm, 2040, 2040, 975, 255, u"", Align::kRight, Art::kNone},
    {"Label9", Kind::kLabel, In::kForm, 120, 2040, 1695, 255, texts::kCaptionDeleted, Align::kLeft, Art::kNone},
    {"Image2", Kind::kPicture, In::kForm, 480, 2520, 480, 480, u"", Align::kLeft, Art::kIcon},
    {"Image1", Kind::kPicture, In::kForm, 360, 2520, 1695, 570, u"СТАРТ", Align::kLeft, Art::kStartButton},
    {"Label5", Kind::kLabel, In::kForm, 2520, 3000, 4335, 255, kNotice, Align::kRight, Art::kNone},
    {"Label4", Kind::kLabel, In::kForm, 2040, 1080, 975, 255, u"", Align::kRight, Art::kNone},
    {"Label3", Kind::kLabel, In::kForm, 120, 1080, 1695, 255, texts::kCaptionFound, Align::kLeft, Art::kNone},
    {"Label2", Kind::kLabel, In::kForm, 2040, 600, 975, 255, u"", Align::kRight, Art::kNone},
    {"Line1", Kind::kLine, In::kForm, 1920, 480, 0, 2400 - 480, u"", Align::kLeft, Art::kNone},
    {"Label1", Kind::kLabel, In::kForm, 120, 600, 1695, 255, texts::kCaptionChecked, Align::kLeft, Art::kNone},
};
// clang-format on

// The label that shows each field the engine writes, in the order of Field.
struct FieldLabel {
  Field field;
  std::string_view name;
};
// clang-format off
inline constexpr FieldLabel kFieldLabels[] = {
    {Field::kChecked, "Label2"},
    {Field::kFound, "Label4"},
    {Field::kDatabaseLine, "Label7"},
    {Field::kDeleted, "Label10"},
    {Field::kStatus, "Label11"},
    {Field::kSuspicious, "Label14"},
};
// clang-format on
static_assert(std::size(kFieldLabels) == kFieldCount);
static_assert(std::ranges::all_of(kFieldLabels, [](const FieldLabel& row) {
  return &row - kFieldLabels == static_cast<std::ptrdiff_t>(row.field);
}));

// Labels taller than one line wrap their text; one-line labels never do.
inline constexpr int kOneLineTwips = 255;
constexpr bool Wraps(const FormControl& row) { return row.height > kOneLineTwips; }

// The labels' font: the classic dialog face at 8.25 point with the Cyrillic character set;
// the status line Label11 has it bold and green.
inline constexpr std::string_view kFontFace = "MS Sans Serif";
inline constexpr double kFontPoints = 8.25;
inline constexpr int kCyrillicCharset = 204;
struct Colour {
  int red, green, blue;
};
inline constexpr Colour kStatusGreen{0, 128, 0};

// How far inside the start picture its focus frame is drawn, clear of the picture's edge.
inline constexpr int kFocusInset = 3;

// A place in pixels.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The row's place in pixels at `dpi` inside its container (the form, or Frame1). A line is
// one pixel wide across its length, and nothing is narrower or lower than one pixel.
constexpr PixelRect PlaceInContainer(const FormControl& row, int dpi) {
  return {TwipsToPixels(row.left, dpi), TwipsToPixels(row.top, dpi),
          std::max(TwipsToPixels(row.width, dpi), 1), std::max(TwipsToPixels(row.height, dpi), 1)};
}

// The row's place in pixels at `dpi` in the form's client area: a control in Frame1 is
// placed from Frame1's own corner.
constexpr PixelRect PlaceInForm(const FormControl& row, int dpi) {
  PixelRect place = PlaceInContainer(row, dpi);
  if (row.container == In::kFrame1) {
    const PixelRect frame = PlaceInContainer(kForm1Controls[0], dpi);
    place.left += frame.left;
    place.top += frame.top;
  }
  return place;
}
static_assert(kForm1Controls[0].name == "Frame1" && kForm1Controls[0].container == In::kForm);

// The client area in pixels at `dpi`.
constexpr PixelRect ClientArea(int dpi) {
  return {0, 0, TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi)};
}

}  // namespace orvinta::window
