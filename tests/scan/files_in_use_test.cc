// Files a Yes could not simply delete because a program uses them: a running program's image
// leaves its place for the next restart, a file held open stays, and the end of the run says
// what is left to do. Over the in-memory drive, whose faults stand for the host's refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/move_manifest.h"
#include "platform/sha256.h"
#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"
#include "scan/scan_run.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

using testing::RecordingUi;
using testing::Utf8;

constexpr std::u16string_view kRunning = u"C:\\windows\\retadpu1.exe";
constexpr std::u16string_view kOther = u"C:\\windows\\system32\\help.hta";

// The lines of a run's log that tell what became of the files and what is left to do.
std::vector<std::string> Outcomes(const RecordingUi& ui) {
  std::vector<std::string> lines;
  for (const std::string& line : ui.log())
    if (line.starts_with("delete ") || line.starts_with("tell ") || line.starts_with("left to do"))
      lines.push_back(line);
  return lines;
}

class FilesInUseTest : public ::testing::Test {
 protected:
  FilesInUseTest() {
    drive.AddFile(texts::kBd1Path).AddFile(kRunning, "MZ").AddFile(kOther, std::string(5000, 'x'));
  }

  void Run(Disposal disposal = Disposal::kDelete) {
    ui.answers = {true, true};
    RunScan(drive.Factory(), ui, *CodePage::Open(kDefaultCodePage), disposal);
  }

  MemoryDrive drive;
  RecordingUi ui;
};

// Each way a program can keep a file answered Yes, and what the user is told: at once, and
// at the end beside the final message. help.hta, deleted, comes first.
TEST_F(FilesInUseTest, WhatBecomesOfAFileAProgramUses) {
  struct Case {
    const char* name;
    std::function<void(MemoryDrive&)> setup;
    bool left_its_place;
    std::vector<std::string> outcomes;  // after help.hta's deletion
  };
  const std::string final_message = "tell information: Сканирование успешно завершено.";
  const Case cases[] = {
      {"a running program's image goes at the restart",
       [](MemoryDrive& d) { d.RefuseRemove(kRunning, ErrorCode::kInUse); },
       true,
       {"delete c:\\windows\\retadpu1.exe: failed, set aside as /aside/1.del, at the restart",
        "left to do: При перезагрузке компьютера будут удалены запущенные программы, уже "
        "убранные со своих мест (файлов: 1):\nC:\\Windows\\retadpu1.exe\nПерезагрузите "
        "компьютер.",
        final_message}},
      {"without the right to have it deleted at the restart, the user is told what to do",
       [](MemoryDrive& d) { d.RefuseRemove(kRunning, ErrorCode::kInUse).RefuseRestartDeletions(); },
       true,
       {"delete c:\\windows\\retadpu1.exe: failed, set aside as /aside/1.del, not at the restart",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется "
        "запущенной программой. Он убран со своего места в /aside/1.del, но удалить его при "
        "перезагрузке нельзя: на это нужны права администратора. Удалите этот файл после "
        "перезагрузки компьютера.",
        "left to do: Убраны со своих мест, но при перезагрузке не удалятся (файлов: 1):\n"
        "C:\\Windows\\retadpu1.exe — теперь /aside/1.del\nУдалите эти файлы после "
        "перезагрузки.\nПерезагрузите компьютер.",
        final_message}},
      {"another failure to have it deleted at the restart is named",
       [](MemoryDrive& d) {
         d.RefuseRemove(kRunning, ErrorCode::kInUse).RefuseRestartDeletions(ErrorCode::kIo);
       },
       true,
       {"delete c:\\windows\\retadpu1.exe: failed, set aside as /aside/1.del, not at the restart",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется "
        "запущенной программой. Он убран со своего места в /aside/1.del, но удалить его при "
        "перезагрузке нельзя: ошибка ввода-вывода. Удалите этот файл после перезагрузки "
        "компьютера.",
        "left to do: Убраны со своих мест, но при перезагрузке не удалятся (файлов: 1):\n"
        "C:\\Windows\\retadpu1.exe — теперь /aside/1.del\nУдалите эти файлы после "
        "перезагрузки.\nПерезагрузите компьютер.",
        final_message}},
      {"a running program's image that cannot be renamed stays, in use",
       [](MemoryDrive& d) {
         d.RefuseRemove(kRunning, ErrorCode::kInUse).RefuseSetAside(kRunning, ErrorCode::kIo);
       },
       false,
       {"delete c:\\windows\\retadpu1.exe: failed",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется "
        "запущенной программой.",
        "left to do: Остались на месте, пока их держат другие программы (файлов: 1):\n"
        "C:\\Windows\\retadpu1.exe\nЗакройте эти программы и запустите проверку снова или "
        "перезагрузите компьютер и проверьте снова.",
        final_message}},
      {"one replaced before it is set aside is told as replaced, and is no file in use",
       [](MemoryDrive& d) {
         d.RefuseRemove(kRunning, ErrorCode::kInUse).RefuseSetAside(kRunning, ErrorCode::kChanged);
       },
       false,
       {"delete c:\\windows\\retadpu1.exe: failed",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл заменён после "
        "проверки.",
        final_message}},
      {"a file held open by another program stays, and can be neither deleted nor renamed",
       [](MemoryDrive& d) { d.RefuseRemove(kRunning, ErrorCode::kHeldOpen); },
       false,
       {"delete c:\\windows\\retadpu1.exe: failed",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл открыт другой "
        "программой.",
        "left to do: Остались на месте, пока их держат другие программы (файлов: 1):\n"
        "C:\\Windows\\retadpu1.exe\nЗакройте эти программы и запустите проверку снова или "
        "перезагрузите компьютер и проверьте снова.",
        final_message}},
      {"a file without the rights keeps its reason and is nothing left to do",
       [](MemoryDrive& d) { d.RefuseRemove(kRunning, ErrorCode::kAccessDenied); },
       false,
       {"delete c:\\windows\\retadpu1.exe: failed",
        "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: нет доступа.",
        final_message}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive = MemoryDrive();
    drive.AddFile(texts::kBd1Path).AddFile(kRunning, "MZ").AddFile(kOther, std::string(5000, 'x'));
    c.setup(drive);
    ui = RecordingUi();
    Run();
    std::vector<std::string> want = {"delete c:\\windows\\system32\\help.hta: ok"};
    want.insert(want.end(), c.outcomes.begin(), c.outcomes.end());
    EXPECT_EQ(Outcomes(ui), want);
    EXPECT_EQ(drive.Contains(kRunning), !c.left_its_place);
    EXPECT_EQ(drive.SetAsideFiles().size(), c.left_its_place ? 1u : 0u);
    // Only what is gone counts as deleted: a file out of its place is still on the disk.
    EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "1");
  }
}

// Several files of each kind: each list names all of its own, in the order met, with their
// number.
TEST_F(FilesInUseTest, TheEndNamesEveryFileLeftToDoWithTheirNumber) {
  drive.AddFile(u"C:\\windows\\retadpu2.exe", "MZ")
      .AddFile(u"C:\\windows\\toolbar.exe", std::string(11001, 'x'))
      .RefuseRemove(kRunning, ErrorCode::kInUse)
      .RefuseRemove(u"C:\\windows\\retadpu2.exe", ErrorCode::kInUse)
      .RefuseRemove(u"C:\\windows\\toolbar.exe", ErrorCode::kHeldOpen)
      .RefuseRemove(kOther, ErrorCode::kHeldOpen);
  ui.answers = {true, true, true, true};
  RunScan(drive.Factory(), ui, *CodePage::Open(kDefaultCodePage));
  const std::vector<std::string>& log = ui.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3],
            "left to do: При перезагрузке компьютера будут удалены запущенные программы, уже "
            "убранные со своих мест (файлов: 2):\nC:\\Windows\\retadpu1.exe\n"
            "C:\\Windows\\retadpu2.exe\nОстались на месте, пока их держат другие программы "
            "(файлов: 2):\nC:\\Windows\\System32\\help.hta\nC:\\Windows\\toolbar.exe\nЗакройте "
            "эти программы и запустите проверку снова или перезагрузите компьютер и проверьте "
            "снова.\nПерезагрузите компьютер.");
  EXPECT_EQ(log[log.size() - 2], "tell information: Сканирование успешно завершено.");
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "0");
}

// A move keeps its copy of a running program's image as of any file, and the image leaves
// its place as a deleted one does, the manifest line saying where it went and whether it goes
// at the restart; one that cannot be renamed stays, with nothing of it kept.
TEST_F(FilesInUseTest, AMovedRunningProgramIsKeptAndLeavesItsPlace) {
  const std::string stored = "/moved/" + StoredName(Sha256Hex("MZ"));
  struct Case {
    const char* name;
    std::function<void(MemoryDrive&)> setup;
    std::string outcome;       // what became of the file
    std::string manifest_end;  // how its manifest line ends; "" for none
    std::string told;          // the warning about it; "" for none
  };
  const Case cases[] = {
      {"it goes at the restart", [](MemoryDrive&) {},
       "delete c:\\windows\\retadpu1.exe: failed, moved to " + stored +
           ", set aside as /aside/1.del, at the restart",
       R"("set_aside":"/aside/1.del","at_restart":true})", ""},
      {"without the right to have it deleted at the restart",
       [](MemoryDrive& d) { d.RefuseRestartDeletions(); },
       "delete c:\\windows\\retadpu1.exe: failed, moved to " + stored +
           ", set aside as /aside/1.del, not at the restart",
       R"("set_aside":"/aside/1.del","at_restart":false})",
       "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется "
       "запущенной программой. Он убран со своего места в /aside/1.del, но удалить его при "
       "перезагрузке нельзя: на это нужны права администратора. Удалите этот файл после "
       "перезагрузки компьютера."},
      {"one that cannot be renamed stays in use",
       [](MemoryDrive& d) { d.RefuseSetAside(kRunning, ErrorCode::kIo); },
       "delete c:\\windows\\retadpu1.exe: failed", "",
       "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется "
       "запущенной программой."},
      {"one replaced before it is set aside is told as replaced",
       [](MemoryDrive& d) { d.RefuseSetAside(kRunning, ErrorCode::kChanged); },
       "delete c:\\windows\\retadpu1.exe: failed", "",
       "tell exclamation: Не удалось удалить C:\\Windows\\retadpu1.exe: файл заменён после "
       "проверки."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive = MemoryDrive();
    drive.AddFile(texts::kBd1Path).AddFile(kRunning, "MZ").AddFile(kOther, std::string(5000, 'x'));
    drive.UseMoveFolder("/moved").RefuseRemove(kRunning, ErrorCode::kInUse);
    c.setup(drive);
    ui = RecordingUi();
    Run(Disposal::kMove);
    const bool kept = !c.manifest_end.empty();
    EXPECT_THAT(ui.log(), ::testing::Contains(c.outcome));
    if (!c.told.empty()) {
      EXPECT_THAT(ui.log(), ::testing::Contains(c.told));
    }
    EXPECT_EQ(drive.Contains(kRunning), !kept);
    EXPECT_EQ(drive.SetAsideFiles().size(), kept ? 1u : 0u);
    EXPECT_EQ(drive.MoveFolderFiles().size(), kept ? 2u : 1u);  // help.hta's, and its own
    const std::vector<std::string> manifest = drive.ManifestLines();
    ASSERT_EQ(manifest.size(), kept ? 2u : 1u);
    EXPECT_THAT(manifest.front(), ::testing::Not(::testing::HasSubstr("set_aside")));
    if (kept) {
      EXPECT_THAT(manifest.back(), ::testing::EndsWith(c.manifest_end + "\n"));
    }
    // Only what is gone counts as deleted: help.hta.
    EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "1");
  }
}

// A known folder whose files have all left it, one only for the restart: the folder goes, but
// counts as deleted only once everything in it is gone.
TEST_F(FilesInUseTest, AKnownFolderWithARunningProgramGoesButIsNotCountedDeleted) {
  drive.AddFile(u"C:\\Program Files\\ISTsvc\\a.exe", "a")
      .AddFile(u"C:\\Program Files\\ISTsvc\\b.dll", "b")
      .RefuseRemove(u"C:\\Program Files\\ISTsvc\\a.exe", ErrorCode::kInUse);
  ui.answers = {false, false, true};
  RunScan(drive.Factory(), ui, *CodePage::Open(kDefaultCodePage));
  EXPECT_FALSE(drive.Contains(u"C:\\Program Files\\ISTsvc"));
  EXPECT_EQ(drive.SetAsideFiles().size(), 1u);
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "0");
  EXPECT_THAT(Outcomes(ui),
              ::testing::ElementsAre(
                  "delete C:\\Program Files\\ISTsvc\\a.exe: failed, set aside as /aside/1.del, at "
                  "the restart",
                  "delete C:\\Program Files\\ISTsvc\\b.dll: ok",
                  "delete C:\\Program Files\\ISTsvc: ok", ::testing::StartsWith("left to do: "),
                  "tell information: Сканирование успешно завершено."));
}

}  // namespace
}  // namespace orvinta
