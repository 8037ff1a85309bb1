// The system's own texts shared by more than one pass or front end, byte for byte.
// Texts that belong to one rule table live beside that table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orvinta::texts {

// The texts `parts`, one after the other, as one constant text.
template <const std::u16string_view&... parts>
struct Joined {
  static constexpr auto kUnits = [] {
    std::array<char16_t, (parts.size() + ...)> units{};
    std::size_t at = 0;
    for (std::u16string_view part : {parts...}) {
      for (char16_t unit : part) units[at++] = unit;
    }
    return units;
  }();
  static constexpr std::u16string_view kText{kUnits.data(), kUnits.size()};
};

inline constexpr std::u16string_view kTitle = u"Orvinta AntiVirus";
inline constexpr std::u16string_view kCaption = u"Orvinta AntiVirus 2007  (1.3)";

// Captions of the four figures, as the window and the console's summary show them.
inline constexpr std::u16string_view kCaptionChecked = u"Проверено";
inline constexpr std::u16string_view kCaptionFound = u"Обнаружено malware";
inline constexpr std::u16string_view kCaptionSuspicious = u"Подозрительных";
inline constexpr std::u16string_view kCaptionDeleted = u"Удалено";

// Prompt pieces.
inline constexpr std::u16string_view kMaybe = u" возможно ";
inline constexpr std::u16string_view kDeleteQuestion = u". Удалить?";

// Status line and the end of a run.
inline constexpr std::u16string_view kStatusScanning = u"Начато сканирование";
inline constexpr std::u16string_view kStatusDone = u"Сканирование завершено";
inline constexpr std::u16string_view kScanFinished = u"Сканирование успешно завершено.";

// A deletion the user agreed to could not be carried out; the path and reason follow.
inline constexpr std::u16string_view kDeleteFailed = u"Не удалось удалить ";
// Places that exist but could not be read in a run; paths and reasons follow.
inline constexpr std::u16string_view kCheckFailed = u"Не удалось проверить: ";

// Start-up check.
inline constexpr std::u16string_view kIntegrityWarning =
    u"Нарушение целостности программы! Возможно изменение параметров вредоносным ПО. Рекомендуется "
    u"переустановить программу.";
inline constexpr std::u16string_view kDatabaseLinePrefix = u"Антивирусная база: ";
inline constexpr std::u16string_view kInstallFolder = u"C:\\Program Files\\Orvinta AV 2007\\";
inline constexpr std::u16string_view kBdName = u"bd.orv";
inline constexpr std::u16string_view kBd1Name = u"bd1.orv";
inline constexpr std::u16string_view kBdPath = Joined<kInstallFolder, kBdName>::kText;
inline constexpr std::u16string_view kBd1Path = Joined<kInstallFolder, kBd1Name>::kText;

// The profile folders.
inline constexpr std::u16string_view kProfilesFolder = u"C:\\Documents and Settings";
inline constexpr std::u16string_view kProfilesPrefix = u"C:\\Documents and Settings\\";
inline constexpr std::u16string_view kAllUsers = u"C:\\Documents and Settings\\All Users";
inline constexpr std::u16string_view kLocalSettings = u"C:\\Documents and Settings\\Local Settings";

}  // namespace orvinta::texts
