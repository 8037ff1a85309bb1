#include "app/console/console_options.h"

#include <map>

#include "app/common/front_end_texts.h"

namespace orvinta {
namespace {

std::map<std::string, AnswerMode> AnswerNames() {
  return {{"ask", AnswerMode::kAsk}, {"yes", AnswerMode::kYes}, {"no", AnswerMode::kNo}};
}

}  // namespace

std::expected<ConsoleOptions, EarlyExit> ParseConsoleOptions(std::span<const std::string> args) {
  ConsoleOptions options;
  const CommandLine command_line{
      .program = "orvinta-scan",
      .description = front_end_texts::kConsoleDescription,
      .add_own =
          [&options](CLI::App& app) {
            app.add_option("--answer", options.answer, std::string(front_end_texts::kAnswerHelp))
                ->transform(CLI::CheckedTransformer(AnswerNames(), CLI::ignore_case))
                ->default_str("ask");
            app.add_flag("--json", options.json, std::string(front_end_texts::kJsonHelp));
          },
  };
  auto shared = ParseCommandLine(command_line, args);
  if (!shared) return std::unexpected(std::move(shared.error()));
  static_cast<ScanOptions&>(options) = std::move(*shared);
  return options;
}

}  // namespace orvinta
