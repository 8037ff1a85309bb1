#include "app/console/console_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "app/common/front_end_texts.h"

namespace orvinta {
namespace {

constexpr std::array<std::pair<std::string_view, AnswerMode>, 3> kAnswerWords = {{
    {"ask", AnswerMode::kAsk},
    {"yes", AnswerMode::kYes},
    {"no", AnswerMode::kNo},
}};

std::string LowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// An answer word in any letter case, handed on to the parser as the number of its AnswerMode;
// anything else is refused in the help's own words.
CLI::Validator AnswerWord() {
  return CLI::Validator(
      [](std::string& word) -> std::string {
        const std::string folded = LowerCased(word);
        for (const auto& [name, mode] : kAnswerWords) {
          if (folded == name) {
            word = std::to_string(static_cast<int>(mode));
            return {};
          }
        }
        return Tr(front_end_texts::kBadAnswer, word);
      },
      "");
}

}  // namespace

std::expected<ConsoleOptions, EarlyExit> ParseConsoleOptions(std::span<const std::string> args) {
  ConsoleOptions options;
  const CommandLine command_line{
      .program = "orvinta-scan",
      .description = front_end_texts::kConsoleDescription,
      .add_own =
          [&options](CLI::App& app) {
            app.add_option("--answer", options.answer, Tr(front_end_texts::kAnswerHelp))
                ->transform(AnswerWord())
                ->option_text(std::string(front_end_texts::kAnswers));
            app.add_flag("--json", options.json, Tr(front_end_texts::kJsonHelp));
            app.add_option_function<std::string>(
                   "--list", [&options](const std::string& folder) { options.list_folder = folder; },
                   Tr(front_end_texts::kListHelp))
                ->type_name("DIR");
            app.add_option_function<std::string>(
                   "--restore",
                   [&options](const std::string& folder) { options.restore_folder = folder; },
                   Tr(front_end_texts::kRestoreHelp))
                ->type_name("DIR");
            app.add_option("NAME", options.restore_names, Tr(front_end_texts::kRestoreNamesHelp))
                ->type_name("");
          },
  };
  auto shared = ParseCommandLine(command_line, args);
  if (!shared) return std::unexpected(std::move(shared.error()));
  static_cast<ScanOptions&>(options) = std::move(*shared);
  // Neither --list nor --restore scans: what only a scan uses has no place beside them.
  const bool list = options.list_folder.has_value();
  const bool restore = options.restore_folder.has_value();
  std::optional<Message> misplaced;
  if (list && restore) {
    misplaced = front_end_texts::kListOrRestore;
  } else if ((list || restore) &&
             (options.move_folder || options.answer != AnswerMode::kAsk ||
              options.code_page != kDefaultCodePage)) {
    misplaced = front_end_texts::kScansNothing;
  } else if (!restore && !options.restore_names.empty()) {
    misplaced = front_end_texts::kNamesNeedRestore;
  }
  if (misplaced)
    return std::unexpected(CannotStartEarly(
        command_line.program, {StartProblem::kBadOption, {std::string(Translated(*misplaced))}}));
  // A blank NAME (an unset variable) would match nothing; it is a slip, not a file.
  if (std::ranges::any_of(options.restore_names, IsBlank))
    return std::unexpected(
        CannotStartEarly(command_line.program, {StartProblem::kBlankRestoreName, {}}));
  // Every finding answered No would move nothing: a move folder asked for in vain is more
  // likely a slip than a wish.
  if (options.move_folder && options.answer == AnswerMode::kNo)
    return std::unexpected(
        CannotStartEarly(command_line.program, {StartProblem::kMoveAnswersNo, {}}));
  return options;
}

}  // namespace orvinta
