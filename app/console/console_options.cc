#include "app/console/console_options.h"

#include <CLI/CLI.hpp>
#include <map>

#include "platform/code_page.h"

namespace orvinta {
namespace {

constexpr const char* kDescription =
    "Scans a Windows XP installation whose drives are mapped onto host folders, with the "
    "rules of Orvinta AntiVirus 2007, and asks before deleting anything it finds.\n"
    "Without --drive C=DIR, the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are "
    "used (its dosdevices/ links; a link to the host's root folder is left out).\n"
    "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the "
    "scan could not start.";

}  // namespace

std::expected<ConsoleOptions, EarlyExit> ParseConsoleOptions(std::span<const std::string> args) {
  ConsoleOptions options;
  options.code_page = kDefaultCodePage;
  std::vector<std::string> drive_texts;

  CLI::App app(kDescription, "orvinta-scan");
  app.set_version_flag("--version", std::string("orvinta-scan ") + ORVINTA_VERSION);
  app.add_option("--drive", drive_texts,
                 "Map drive letter L (either case) onto the host folder DIR; repeatable")
      ->type_name("L=DIR")
      ->allow_extra_args(false);
  const std::map<std::string, AnswerMode> answers = {
      {"ask", AnswerMode::kAsk}, {"yes", AnswerMode::kYes}, {"no", AnswerMode::kNo}};
  app.add_option("--answer", options.answer,
                 "ask: ask at a terminal (default No), else read one line per prompt "
                 "(y, yes, д, да mean Yes); yes: delete every finding; no: report only")
      ->transform(CLI::CheckedTransformer(answers, CLI::ignore_case))
      ->default_str("ask");
  app.add_option("--codepage", options.code_page, "Code page of the two database files")
      ->default_str(options.code_page);
  app.add_flag("--json", options.json, "Write JSON Lines events to standard output");

  std::vector<std::string> argv;
  argv.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) argv.push_back(*it);
  try {
    app.parse(argv);
  } catch (const CLI::CallForHelp&) {
    return std::unexpected(EarlyExit{kExitNoPrompt, app.help(), false});
  } catch (const CLI::CallForVersion& version) {
    return std::unexpected(EarlyExit{kExitNoPrompt, std::string(version.what()) + "\n", false});
  } catch (const CLI::ParseError& error) {
    return std::unexpected(EarlyExit{
        kExitCannotStart,
        "orvinta-scan: " + std::string(error.what()) + "\nRun with --help for more information.\n",
        true});
  }

  for (const std::string& text : drive_texts) {
    auto mapping = ParseDriveOption(text);
    if (!mapping) {
      return std::unexpected(
          EarlyExit{kExitCannotStart, "orvinta-scan: " + mapping.error() + "\n", true});
    }
    options.drives.push_back(*mapping);
  }
  return options;
}

}  // namespace orvinta
