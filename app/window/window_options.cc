/*
 * Turns the command line shared with orvinta-scan into the window's file services and code page.
 * AddWindowOptions declares the options on a QCommandLineParser; ReadWindowOptions must be called
 * only after that parser has processed the arguments, and it reads them back in order: drives,
 * then the code page, then the drive map. Any failure becomes a message for the user rather than
 * an exception.
 */
#include "app/window/window_options.h"

#include "platform/drive_map.h"
#include "platform/posix_file_system.h"

namespace orvinta::window {

namespace {

const QString kDriveOption = QStringLiteral("drive");
const QString kCodePageOption = QStringLiteral("codepage");

}  // namespace

void AddWindowOptions(QCommandLineParser& parser) {
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      kDriveOption,
      QStringLiteral("Map drive letter L onto host folder DIR; repeat for more drives. Without C:, "
                     "the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are used."),
      QStringLiteral("L=DIR")));
  // kDefaultCodePage is given as the option's default value, so parser.value always yields a name
  // to open even when --codepage is absent.
  parser.addOption(QCommandLineOption(
      kCodePageOption, QStringLiteral("Code page of the database files (default Windows-1251)."),
      QStringLiteral("NAME"),
      QString::fromLatin1(kDefaultCodePage.data(),
                          static_cast<qsizetype>(kDefaultCodePage.size()))));
}

std::expected<WindowOptions, QString> ReadWindowOptions(const QCommandLineParser& parser) {
  std::vector<DriveMapping> given;
  // The first malformed --drive ends the reading, and its message is passed on unchanged.
  for (const QString& text : parser.values(kDriveOption)) {
    auto mapping = ParseDriveOption(text.toStdString());
    if (!mapping) return std::unexpected(QString::fromStdString(mapping.error()));
    given.push_back(*mapping);
  }
  // ResolveDrives combines the given mappings with the current Wine environment, and its error
  // text reaches the user as is.
  auto drives = ResolveDrives(given, CurrentWineEnvironment());
  if (!drives) return std::unexpected(QString::fromStdString(drives.error()));
  const QString name = parser.value(kCodePageOption);
  auto code_page = CodePage::Open(name.toStdString());
  if (!code_page) {
    return std::unexpected(QStringLiteral("Unknown or multi-byte code page: ") + name);
  }
  DriveMap drive_map;
  for (const DriveMapping& drive : *drives) {
    // Map may refuse a drive; the first refusal is reported with its letter, as in "Cannot map
    // drive D:".
    if (!drive_map.Map(static_cast<char16_t>(drive.letter), drive.folder)) {
      return std::unexpected(QStringLiteral("Cannot map drive ") + QLatin1Char(drive.letter) +
                             QLatin1Char(':'));
    }
  }
  return WindowOptions{PosixFileSystemFactory(std::move(drive_map)), std::move(*code_page)};
}

}  // namespace orvinta::window
