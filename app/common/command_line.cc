/*
 * Builds the shared command line on CLI11, turns the arguments into ScanOptions or an EarlyExit,
 * and turns those options into a ScanSetup of file services, code page and disposal.
 * ParseCommandLine runs first, then OpenScanSetup on its options, and DatabasesNotReadFailure
 * reads the setup's drive_c. Before parsing, empty "--name=" values are split off so that the
 * parser cannot take the next argument. Parser failures are reworded through InOurWords.
 */
#include "app/common/command_line.h"

#include <algorithm>

#include "app/common/error_words.h"
#include "app/common/front_end_texts.h"
#include "app/common/move_folder_refusal_texts.h"
#include "platform/host_file_system.h"
#include "platform/host_name.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

// Where the help of each option starts, so that "  --answer ask|yes|no" fits before it.
constexpr std::size_t kHelpColumn = 24;

// The option parser's failure in our own words: which argument or option was wrong, and how.
std::string InOurWords(const CLI::ParseError& error, const CLI::App& app,
                     std::span<const std::string> args) {
  const std::string what = error.what();
  // Each leftover argument is named: one starting with '-' as an unknown option, any other as an
  // extra argument. For example, "--jsn foo" gives both, joined by ", ". With nothing left over,
  // the checks below go on.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::string said;
    for (const std::string& extra : app.remaining()) {
      if (!said.empty()) said += ", ";
      said += extra.starts_with('-') ? Tr(front_end_texts::kUnknownOption, extra)
                                     : Tr(front_end_texts::kExtraArgument, extra);
    }
    if (!said.empty()) return said;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      what.find(':') != std::string::npos) {
    // The option is the text before the first colon of the parser's message. "At Most" in that
    // message is taken as an option given more than once, and any other mismatch as a missing
    // value.
    const std::string option = what.substr(0, what.find(':'));
    return what.find("At Most") != std::string::npos ? Tr(front_end_texts::kGivenTwice, option)
                                                     : Tr(front_end_texts::kNeedsValue, option);
  }
  // A validator's words are ours already, after the option's name.
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return what;
  // Any other failure quotes the whole command line, joined by single spaces: {"--a", "b"} gives
  // "--a b".
  std::string given;
  for (const std::string& arg : args) given += (given.empty() ? "" : " ") + arg;
  return Tr(front_end_texts::kUnparsed, given);
}

// The arguments with each "--name=" of an option that takes a value split into "--name" and
// the empty value it gives. The parser would take the next argument for that value instead:
// "--move=$UNSET --json" would move what the user answers Yes to into a folder named --json.
std::vector<std::string> EmptyValuesApart(const CLI::App& app, std::span<const std::string> args) {
  std::vector<std::string> apart;
  bool options_ended = false;  // after "--", every argument is a NAME
  for (const std::string& arg : args) {
    // Only an argument that ends exactly at '=' and names a known option is looked up. After "--",
    // none is.
    const CLI::Option* option =
        !options_ended && arg.starts_with("--") && arg.ends_with('=')
            ? app.get_option_no_throw(arg.substr(0, arg.size() - 1))
            : nullptr;
    // A nonzero maximum type size means the option takes a value, so "--move=" becomes "--move"
    // followed by "". A flag written "--json=" passes unchanged, and the parser reports it.
    if (option != nullptr && option->get_type_size_max() > 0) {
      apart.push_back(arg.substr(0, arg.size() - 1));
      apart.emplace_back();
    } else {
      apart.push_back(arg);
    }
    options_ended = options_ended || arg == "--";
  }
  return apart;
}

}  // namespace

std::string BoxText(const EarlyExit& early) {
  // An error comes first, then help. Anything else is the version.
  if (early.error) return Describe(early.failure);
  if (early.help)
    return std::string(Translated(front_end_texts::kWindowAbout)) + "\n\n" +
           std::string(Translated(front_end_texts::kWindowOptions));
  return Tr(front_end_texts::kWindowVersion, ORVINTA_VERSION);
}

// The program name and "x" give "<program>: x\n", with status 2 and the failure kept for a box.
EarlyExit CannotStartEarly(std::string_view program, StartFailure failure) {
  std::string text = std::string(program) + ": " + Describe(failure) + "\n";
  return EarlyExit{kExitCannotStart, std::move(text), true, std::move(failure)};
}

std::expected<ScanOptions, EarlyExit> ParseCommandLine(const CommandLine& command_line,
                                                       std::span<const std::string> args) {
  const std::string_view program = command_line.program;
  CLI::App app(std::string(Translated(command_line.description)), std::string(program));
  ScanOptions options;
  // Set before the option is bound, so it stays the value when --codepage is not given.
  options.code_page = kDefaultCodePage;
  std::vector<std::string> drive_texts;
  CLI::FormatterBase& help = *app.get_formatter();
  help.column_width(kHelpColumn);
  help.label("Usage", Tr(front_end_texts::kUsageLabel));
  help.label("OPTIONS", Tr(front_end_texts::kOptionsLabel));
  help.label("Positionals", Tr(front_end_texts::kPositionalsLabel));
  // The defaults apply to options added after this line, so it must come before every add_option.
  app.option_defaults()->group(Tr(front_end_texts::kOptionsGroup));
  app.set_help_flag("-h,--help", Tr(front_end_texts::kHelpHelp));
  app.set_version_flag("--version", std::string(program) + " " + ORVINTA_VERSION,
                       Tr(front_end_texts::kVersionHelp));
  // Each --drive takes exactly one value, so more drives need the option repeated.
  app.add_option("--drive", drive_texts, Tr(front_end_texts::kDriveHelp))
      ->type_name("L=DIR")
      ->allow_extra_args(false);
  // The help says the default in words.
  app.add_option("--codepage", options.code_page, Tr(front_end_texts::kCodePageHelp))
      ->type_name("NAME");
  // A function fills move_folder, so it stays empty unless --move is given. An empty value still
  // reaches it and is refused below.
  app.add_option_function<std::string>(
         "--move", [&options](const std::string& folder) { options.move_folder = folder; },
         Tr(front_end_texts::kMoveHelp))
      ->type_name("DIR");
  // The front end's own options come after the shared ones and pick up the same group and
  // formatter.
  command_line.add_own(app);

  // CLI11 takes the arguments last first.
  const std::vector<std::string> apart = EmptyValuesApart(app, args);
  std::vector<std::string> reversed(apart.rbegin(), apart.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help ends with status 0, is not an error, and sets `help` so that BoxText can show the
    // window's own help.
    return std::unexpected(EarlyExit{kExitNoPrompt, app.help(), false, {}, true});
  } catch (const CLI::CallForVersion& version) {
    return std::unexpected(EarlyExit{kExitNoPrompt, std::string(version.what()) + "\n", false, {}});
  } catch (const CLI::ParseError& error) {
    // The original `args`, not the split ones, are quoted, so the user sees what they typed.
    return std::unexpected(
        CannotStartEarly(program, {StartProblem::kBadOption, {InOurWords(error, app, args)}}));
  }

  // An empty or blank folder (an unset variable, say) is no option left out: taken for one, a
  // --move would delete what the user meant to keep, and a --restore would become a scan.
  for (const CLI::Option* option : app.get_options()) {
    // The check goes by type name, so an option of a front end's own typed "DIR" is covered too.
    if (option->get_type_name() != "DIR") continue;
    for (const std::string& folder : option->results()) {
      // For example, "--move ' '" fails with kNoFolderName naming "--move".
      if (IsBlank(folder))
        return std::unexpected(
            CannotStartEarly(program, {StartProblem::kNoFolderName, {option->get_name()}}));
    }
  }
  if (IsBlank(options.code_page))
    return std::unexpected(CannotStartEarly(program, {StartProblem::kNoCodePageName, {}}));
  // Each text is parsed in order, and the first bad one ends the start. A letter mapped twice is
  // caught later, by ResolveDrives.
  for (const std::string& text : drive_texts) {
    auto mapping = ParseDriveOption(text);
    if (!mapping) return std::unexpected(CannotStartEarly(program, std::move(mapping.error())));
    options.drives.push_back(*mapping);
  }
  return options;
}

std::expected<ScanSetup, StartFailure> OpenScanSetup(const ScanOptions& options,
                                                     const WineEnvironment& env) {
  // ResolveDrives is called with need_c left true, so on success C: is mapped and the find below
  // cannot come back empty.
  auto drives = ResolveDrives(options.drives, env);
  if (!drives) return std::unexpected(std::move(drives.error()));
  auto drive_map = ToDriveMap(*drives);
  if (!drive_map) return std::unexpected(std::move(drive_map.error()));
  const std::filesystem::path drive_c =
      std::ranges::find(*drives, 'C', &DriveMapping::letter)->folder;
  auto code_page = CodePage::Open(options.code_page);
  if (!code_page)
    return std::unexpected(StartFailure{StartProblem::kBadCodePage, {options.code_page}});
  // Without --move, a Yes deletes.
  if (!options.move_folder)
    return ScanSetup{HostFileSystemFactory(std::move(*drive_map)), std::move(*code_page),
                     Disposal::kDelete, drive_c};
  // The factory may refuse the folder, for example one inside a mapped drive. The given drives go
  // along so the refusal can name them.
  auto make_fs = HostFileSystemFactory(std::move(*drive_map), *options.move_folder);
  if (!make_fs)
    return std::unexpected(MoveFolderRefused(StartProblem::kBadMoveFolder, *options.move_folder,
                                             make_fs.error(), options.drives));
  return ScanSetup{std::move(*make_fs), std::move(*code_page), Disposal::kMove, drive_c};
}

StartFailure DatabasesNotReadFailure(const DatabasesNotRead& why, const ScanSetup& setup) {
  // The path's UTF-8 bytes are copied into a plain string for the message.
  const std::u8string folder = setup.drive_c.u8string();
  std::string folder_text(folder.begin(), folder.end());
  // No missing file means a database was found but not read. If no error was recorded, an I/O "not
  // read" stands in. Its words come from WordsOf, else from its detail.
  if (why.missing.empty()) {
    const Error unread = why.unread.value_or(Error{ErrorCode::kIo, "not read"});
    std::string words = WordsOf(unread);
    if (words.empty()) words = unread.detail;
    return {StartProblem::kDatabaseUnread,
            {ToDisplayUtf8(texts::kBdPath), std::move(folder_text), words}};
  }
  // Names are folded pairwise: {a, b, c} gives kBothNames(kBothNames(a, b), c), "a and b and c" in
  // English.
  std::string files = ToDisplayUtf8(why.missing.front());
  for (std::u16string_view path : std::span(why.missing).subspan(1))
    files = Tr(front_end_texts::kBothNames, files, ToDisplayUtf8(path));
  return {StartProblem::kDatabasesMissing, {std::move(files), std::move(folder_text)}};
}

}  // namespace orvinta
