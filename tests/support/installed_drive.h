// The small installation the window tests scan, on the in-memory drive: both databases, a
// profile, a file that a name signature reports (help.hta) and one that nothing reports.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/testing/memory_file_system.h"
#include "scan/texts.h"

namespace orvinta::testing {

inline constexpr std::u16string_view kHelpHta = u"C:\\windows\\system32\\help.hta";
inline constexpr std::u16string_view kNotepad = u"C:\\windows\\system32\\notepad.txt";

inline MemoryDrive InstalledDrive() {
  MemoryDrive drive;
  drive.AddFile(texts::kBdPath, "2007-05-12")
      .AddFile(texts::kBd1Path, "")
      .AddFolder(u"C:\\Documents and Settings\\Owner")
      .AddFile(kHelpHta, std::string(5000, 'x'))
      .AddFile(kNotepad, std::string(300, 'x'));
  return drive;
}

inline const CodePage& Windows1251() {
  static const CodePage code_page = *CodePage::Open(kDefaultCodePage);
  return code_page;
}

}  // namespace orvinta::testing
