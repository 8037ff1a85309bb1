// Form1's controls as data: one row per control, in the order the window creates them, with
// places and sizes in twips exactly as the form stores them. Form1 walks this table to build
// itself, and the tests walk it to check the built window.
//
// File1, File2 and Dir1 have no row: the drive layer's listings do their work.
#pragma once

#include <QtCore/qnamespace.h>

#include <string_view>

#include "scan/texts.h"

namespace orvinta::window {

// Twips per pixel at 96 dots per inch (1440 twips to the inch).
inline constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

// The client area: 6975 x 3315 twips.
inline constexpr int kClientWidthTwips = 6975;
inline constexpr int kClientHeightTwips = 3315;

enum class Kind { kFrame, kLabel, kPicture, kLine };

// Where a control's place is measured from.
enum class In { kForm, kFrame1 };

// What a picture shows.
enum class Art { kNone, kIcon, kStartButton };

struct FormControl {
  std::string_view name;
  Kind kind;
  In container;
  int left, top, width, height;  // twips; a line's width or height is 0 along its length
  std::u16string_view text;  // a label's fixed text (empty when the program sets it); a
                             // picture's name for screen readers
  Qt::Alignment alignment;
  Art artwork;
};

inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
inline constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

// The notice line of Label5: the product name and a notice of ours.
inline constexpr std::u16string_view kNotice =
    u"Orvinta AntiVirus 2007 \u00a9 Команда Orvinta, 2007";

// clang-format off
inline constexpr FormControl kForm1Controls[] = {
    {"Frame1", Kind::kFrame, In::kForm, 3480, 120, 3255, 2655, u"", kLeft, Art::kNone},
    {"Label12", Kind::kLabel, In::kFrame1, 240, 1320, 2775, 495,
     u"Эвристический анализатор: Orvinta HeuristicAnalysis 1.3-007", kCentre, Art::kNone},
    {"Label8", Kind::kLabel, In::kFrame1, 120, 240, 3015, 855,
     u"Orvinta AntiVirus 2007 - это антивирусная программа мгновенной проверки ПК для выявления факта зараженности системы Windows XP",
     kCentre, Art::kNone},
    {"Label7", Kind::kLabel, In::kFrame1, 120, 2040, 3015, 495, u"", kCentre, Art::kNone},
    {"Label14", Kind::kLabel, In::kForm, 2040, 1560, 975, 255, u"", kRight, Art::kNone},
    {"Label13", Kind::kLabel, In::kForm, 120, 1560, 1695, 255, texts::kCaptionSuspicious, kLeft, Art::kNone},
    {"Label11", Kind::kLabel, In::kForm, 120, 120, 3255, 255, u"", kCentre, Art::kNone},
    {"Label10", Kind::kLabel, In::kForm, 2040, 2040, 975, 255, u"", kRight, Art::kNone},
    {"Label9", Kind::kLabel, In::kForm, 120, 2040, 1695, 255, texts::kCaptionDeleted, kLeft, Art::kNone},
    {"Image2", Kind::kPicture, In::kForm, 480, 2520, 480, 480, u"", kLeft, Art::kIcon},
    {"Image1", Kind::kPicture, In::kForm, 360, 2520, 1695, 570, u"СТАРТ", kLeft, Art::kStartButton},
    {"Label5", Kind::kLabel, In::kForm, 2520, 3000, 4335, 255, kNotice, kRight, Art::kNone},
    {"Label4", Kind::kLabel, In::kForm, 2040, 1080, 975, 255, u"", kRight, Art::kNone},
    {"Label3", Kind::kLabel, In::kForm, 120, 1080, 1695, 255, texts::kCaptionFound, kLeft, Art::kNone},
    {"Label2", Kind::kLabel, In::kForm, 2040, 600, 975, 255, u"", kRight, Art::kNone},
    {"Line1", Kind::kLine, In::kForm, 1920, 480, 0, 2400 - 480, u"", kLeft, Art::kNone},
    {"Label1", Kind::kLabel, In::kForm, 120, 600, 1695, 255, texts::kCaptionChecked, kLeft, Art::kNone},
};
// clang-format on

}  // namespace orvinta::window
