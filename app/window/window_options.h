// The command line the window programs share with orvinta-scan: "--drive L=DIR"
// (repeatable, with the Wine prefix filling in when C: is not given) and "--codepage NAME".
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <expected>

#include "app/console/drive_options.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace orvinta::window {

struct WindowOptions {
  FileSystemFactory make_fs;  // the host file services over the drive map; C: always mapped
  CodePage code_page;
};

// Adds --drive and --codepage (and --help, --version) to `parser`.
void AddWindowOptions(QCommandLineParser& parser);

// Reads the options from `parser`, which has parsed the command line. The error is a message
// for the user: a bad option, no drive C:, an unknown code page.
std::expected<WindowOptions, QString> ReadWindowOptions(const QCommandLineParser& parser);

}  // namespace orvinta::window
