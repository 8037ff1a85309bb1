#include "app/window/window_options.h"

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
  parser.addOption(QCommandLineOption(
      kCodePageOption, QStringLiteral("Code page of the database files (default Windows-1251)."),
      QStringLiteral("NAME"),
      QString::fromLatin1(kDefaultCodePage.data(), static_cast<qsizetype>(kDefaultCodePage.size()))));
}

std::expected<WindowOptions, QString> ReadWindowOptions(const QCommandLineParser& parser) {
  std::vector<DriveMapping> given;
  for (const QString& text : parser.values(kDriveOption)) {
    auto mapping = ParseDriveOption(text.toStdString());
    if (!mapping) return std::unexpected(QString::fromStdString(mapping.error()));
    given.push_back(*mapping);
  }
  auto drives = ResolveDrives(given, CurrentWineEnvironment());
  if (!drives) return std::unexpected(QString::fromStdString(drives.error()));
  const QString name = parser.value(kCodePageOption);
  auto code_page = CodePage::Open(name.toStdString());
  if (!code_page) {
    return std::unexpected(QStringLiteral("Unknown or multi-byte code page: ") + name);
  }
  return WindowOptions{std::move(*drives), std::move(*code_page)};
}

}  // namespace orvinta::window
