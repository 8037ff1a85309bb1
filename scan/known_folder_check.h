// The KnownFolderCheck: folders that known malware creates, and their files.
//
// Each folder of the table that exists is one finding: its files are counted as checked and
// one found prompt names the folder, the threat and the number of files. A Yes deletes the
// files that the listing showed (force off), then the folder itself if that left it empty;
// nothing outside the folder is touched, and `deleted` grows by 1 only when every listed
// file went.
#pragma once

#include <string_view>

#include "scan/run_context.h"

namespace orvinta {

struct KnownFolder {
  std::u16string_view path;
  std::u16string_view threat;
};

// Checked in this order. The paths are spelled as the malware spells them; entry 5 has no
// space in "ProgramFiles".
// clang-format off
inline constexpr KnownFolder kKnownFolderTable[] = {
    {u"C:\\Program Files\\ISTsvc", u"Trojan.Par.IstBar.11.a.1"},
    {u"C:\\Program Files\\pclog", u"Trojan.Spy.PcLog.2.a.1"},
    {u"C:\\windows\\system32\\3787\\Tools_programs_shared", u"Worm.EmailS,@.SkoWor.14.a.1"},
    {u"C:\\Windows\\WinSecurity", u"Worm.EmailS,@.Sober.16.b.1"},
    {u"C:\\Program Files\\Admilli Service",
     u"Spy.Tool.WinAd.a.1  (уровень ПО - 1) !для удаления необходимо перезагрузиться в безопасном режиме!"},
    {u"C:\\ProgramFiles\\ShopperReports", u"Spy.Tool.Shopper.a.1  (уровень ПО - 1)"},
    {u"C:\\Program Files\\hotbar", u"Spy.Tool.Hotbar.based  (уровень ПО - 1)"},
    {u"C:\\program files\\mywebsearch", u"Spy.Tool.WebSearch.a.1  (уровень ПО - 1)"},
    {u"C:\\Windows\\System32\\I75-D2", u"Trojan.Others.a.2"},
    {u"C:\\windows\\System32\\ace", u"Worm.N.Agent.2.a.1"},
    {u"C:\\Windows\\exefqd", u"Trojan.Par.Bagle.11.a.1"},
    {u"C:\\Windows\\system\\energy", u"Trojan.Others.AnitV.11.a.1"},
    {u"C:\\Windows\\scanregfile\\kazaa\\My Shared Folder", u"Worm.N.A.Franvir.11.a.1"},
    {u"C:\\Program Files\\sys32i", u"Worm.N.A.Scranor.2.a.1"},
};
// clang-format on

// Prompt pieces: path, " ", kFolderFound, "  ", threat, kFilesInFolder, n, kMalware, ". Удалить?".
inline constexpr std::u16string_view kFolderFound = u"-обнаружена папка, созданная malware.";
inline constexpr std::u16string_view kFilesInFolder = u" файлы в этой папке ";
inline constexpr std::u16string_view kMalware = u" malware";

// Runs the check over the whole table, in table order.
void RunKnownFolderCheck(RunContext& run);

}  // namespace orvinta
