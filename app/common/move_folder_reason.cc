/*
 * Renders the platform's English reason a --move folder cannot serve in Russian: only the leading
 * reason is replaced, by a table of known starts, so a drive, a mode or the host's words after it
 * pass through.
 */
#include "app/common/move_folder_reason.h"

namespace orvinta {
namespace {

struct ReasonRow {
  std::string_view english;  // how the platform starts the reason
  std::string_view russian;
};

// clang-format off
constexpr ReasonRow kMoveFolderReasons[] = {
    {"it lies inside the folder of drive ", "она находится внутри папки диска "},
    {"cannot tell whether it lies inside a drive", "не удаётся выяснить, не находится ли она внутри диска"},
    {"it does not exist", "она не существует"},
    {"it is not a folder", "это не папка"},
    {"it cannot be made", "её не удаётся создать"},
    {"it cannot be opened", "её не удаётся открыть"},
    {"it cannot be examined", "её не удаётся проверить"},
    {"other users may write in it (mode ", "в неё могут записывать другие пользователи (права "},
    {"its manifest.jsonl is a link", "её manifest.jsonl — ссылка"},
    {"its manifest.jsonl cannot be opened for writing", "её manifest.jsonl не удаётся открыть для записи"},
    {"its manifest.jsonl cannot be examined", "её manifest.jsonl не удаётся проверить"},
};
// clang-format on

// Before a reason the table does not know, in the platform's words.
constexpr std::string_view kOtherReason = "она не подходит: ";

}  // namespace

std::string MoveFolderReasonInRussian(std::string_view detail) {
  // The first row whose English start matches wins: "it cannot be made: No such file or directory"
  // keeps ": No such file or directory" after the Russian.
  for (const ReasonRow& row : kMoveFolderReasons) {
    if (detail.starts_with(row.english))
      return std::string(row.russian) + std::string(detail.substr(row.english.size()));
  }
  // Unmatched text is kept whole after a generic Russian lead.
  return std::string(kOtherReason) + std::string(detail);
}

}  // namespace orvinta
