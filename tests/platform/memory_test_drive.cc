// The memory twin as a test drive.
#include "platform/host_name.h"
#include "platform/testing/memory_file_system.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {
namespace {

// Forwards each TestDrive operation to one MemoryDrive, so the contract tests run the same steps
// over memory as over host drives; the operations that report whether they could be staged always
// return true here.
class MemoryTestDrive : public TestDrive {
 public:
  MemoryTestDrive() { drive_.AddFolder(u"C:\\"); }

  void AddFolder(std::u16string_view path) override { drive_.AddFolder(path); }
  void AddFile(std::u16string_view path, std::string_view content) override {
    drive_.AddFile(path, std::string(content));
  }
  void AddFileWithHostName(std::u16string_view folder, std::string_view name,
                           std::string_view content) override {
    // The raw host bytes are decoded as a host listing would show them, so invalid bytes and
    // backslashes become escape units in the name.
    drive_.AddFile(std::u16string(folder) + u"\\" + DecodeHostName(name), std::string(content));
  }
  // A FIFO is staged as a device entry.
  void AddFifo(std::u16string_view path) override { drive_.AddDevice(path); }
  bool SetAttributes(std::u16string_view path, DosAttributes attributes) override {
    drive_.SetAttributes(path, attributes);
    return true;
  }
  void RemoveWriteBits(std::u16string_view path) override {
    // Removing write bits is staged as the DOS read-only attribute.
    drive_.SetAttributes(path, kDosReadOnly);
  }
  void ReplaceFile(std::u16string_view path, std::string_view content) override {
    drive_.ReplaceFile(path, std::string(content));
  }
  void AddFolderLink(std::u16string_view path, std::u16string_view target) override {
    drive_.AddFolderLink(path, target);
  }
  void AddHardLink(std::u16string_view path, std::u16string_view existing) override {
    drive_.AddHardLink(path, existing);
  }
  void MoveOut(std::u16string_view path) override { drive_.MoveOut(path); }
  bool MovedOut(std::u16string_view name) const override { return drive_.MovedOut(name); }
  // An unlistable folder refuses listings; an unreadable path refuses lookups.
  void MakeUnlistable(std::u16string_view path) override { drive_.RefuseListing(path); }
  void MakeUnreadable(std::u16string_view path) override { drive_.RefuseLookups(path); }
  bool MakeAttributesUnknown(std::u16string_view path) override {
    drive_.UnknownAttributes(path);
    return true;
  }
  bool HasEntry(std::u16string_view path) const override { return drive_.Contains(path); }
  bool UseMoveFolder(bool other_file_system) override {
    // The move folder is always "/moved" here, whichever file system is asked for.
    drive_.UseMoveFolder("/moved", other_file_system);
    return true;
  }
  void PutInMoveFolder(std::string_view name, std::string_view content) override {
    drive_.PutInMoveFolder(std::string(name), std::string(content));
  }
  std::map<std::string, std::string> MoveFolderFiles() const override {
    return drive_.MoveFolderFiles();
  }
  std::vector<std::string> ManifestLines() const override { return drive_.ManifestLines(); }
  // Uses RefuseRemove with its default error code, which tests read back through
  // UndeletableReason.
  void MakeUndeletable(std::u16string_view path) override { drive_.RefuseRemove(path); }
  bool MapAsProgram(std::u16string_view path) override {
    // A program's mapped image is staged as a removal refused with kInUse, which Move answers by
    // setting the file aside.
    drive_.RefuseRemove(path, ErrorCode::kInUse);
    return true;
  }
  std::vector<std::string> DueAtRestart() const override { return drive_.DueAtRestart(); }
  // Copies the whole set-aside map, then looks up the path; a path never set aside gives nullopt.
  std::optional<std::string> SetAsideContent(const std::string& path) const override {
    const std::map<std::string, std::string> files = drive_.SetAsideFiles();
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  void RefuseRestartDeletions() override { drive_.RefuseRestartDeletions(); }
  FileSystemFactory Factory() const override { return drive_.Factory(); }

 private:
  MemoryDrive drive_;
};

}  // namespace

// Hands the memory drive out as the TestDrive base, so callers need not know its kind.
std::unique_ptr<TestDrive> MakeMemoryTestDrive() { return std::make_unique<MemoryTestDrive>(); }

}  // namespace orvinta::testing
