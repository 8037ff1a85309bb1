// The promises of FileSystemService, run over every implementation.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/host_name.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {
namespace {

using namespace std::literals;

// Runs each contract test once per TestDriveKind. A test fills the drive through drive_ and only
// then asks Service() for a service, as a scan would. It checks the service's answers and, where
// it matters, the host's own state through drive_.
class FileSystemContract : public ::testing::TestWithParam<TestDriveKind> {
 protected:
  // Each test gets a new drive, so entries made by one test never reach another.
  void SetUp() override { drive_ = GetParam().make(); }

  // A fresh service, as a new scan gets it.
  std::unique_ptr<FileSystemService> Service() { return drive_->Factory()(); }

  // Owned here. It is used both to arrange entries before a service exists and to check the host
  // directly afterward, through HasEntry, DueAtRestart and the like.
  std::unique_ptr<TestDrive> drive_;
};

// Detail strings and failure messages are compared and printed as display UTF-8, not as UTF-16.
std::string Show(std::u16string_view text) { return ToDisplayUtf8(text); }

// Vectors are compared in UTF-8 form, so gtest prints readable names when a listing differs.
std::vector<std::string> ShowAll(const std::vector<std::u16string>& texts) {
  std::vector<std::string> shown;
  for (const auto& text : texts) shown.push_back(Show(text));
  return shown;
}

// The one outcome every look-up method must agree on for a path. kNotAFile is an entry that exists
// but is not a regular file, such as a FIFO.
enum class Found { kFile, kFolder, kNotAFile, kAbsent };

// One path and what it must resolve to. content is only used when found is kFile.
struct PathCase {
  std::u16string_view path;
  Found found;
  std::string_view content;  // of the file it leads to
};

// clang-format off
constexpr PathCase kPathCases[] = {
    {u"C:\\windows\\system32\\help.hta", Found::kFile, "hta"},
    {u"c:/windows/system32/help.hta", Found::kFile, "hta"},
    {u"C:\\\\windows//\\system32\\\\help.hta", Found::kFile, "hta"},
    {u"C:\\windows\\.\\system32\\.\\help.hta", Found::kFile, "hta"},
    {u"C:\\windows\\..\\windows\\system32\\help.hta", Found::kFile, "hta"},
    {u"C:\\..\\..\\windows\\system32\\help.hta", Found::kFile, "hta"},
    {u"C:\\windows\\system32\\..\\..\\..\\..\\windows\\system32\\help.hta", Found::kFile, "hta"},
    {u"C:\\WINDOWS\\SYSTEM32\\HELP.HTA", Found::kFile, "hta"},
    {u"c:\\документы\\ФАЙЛ.TXT", Found::kFile, "cyr"},
    {u"C:\\ДОКУМЕНТЫ\\файл.txt", Found::kFile, "cyr"},
    {u"C:\\trail\\x.", Found::kFile, "dot"},
    {u"C:\\trail\\x", Found::kAbsent, ""},  // no trimming of trailing dots or spaces
    {u"C:\\trail\\y.", Found::kAbsent, ""},
    {u"C:\\trail\\y ", Found::kAbsent, ""},
    {u"C:\\trail\\y", Found::kFile, "y"},
    {u"C:\\windows\\system32", Found::kFolder, ""},
    {u"C:\\windows\\System32\\", Found::kFolder, ""},
    {u"C:", Found::kFolder, ""},
    {u"C:\\", Found::kFolder, ""},
    {u"c:/..", Found::kFolder, ""},
    {u"C:\\windows\\system32\\help.hta\\x", Found::kAbsent, ""},
    {u"C:\\windows\\system32\\nothing.exe", Found::kAbsent, ""},
    {u"D:\\windows\\system32\\help.hta", Found::kAbsent, ""},  // unmapped drive
    {u"D:\\", Found::kAbsent, ""},
    {u"windows\\system32\\help.hta", Found::kAbsent, ""},
    {u"\\\\server\\share\\help.hta", Found::kAbsent, ""},
    {u"", Found::kAbsent, ""},
    {u"1:\\windows", Found::kAbsent, ""},
    {u"C:\\windows\\system32\\help\0.hta"sv, Found::kAbsent, ""},
};

// Names that differ only in letter case, which only a case-sensitive host can hold.
constexpr PathCase kCaseTwinCases[] = {
    {u"C:\\case\\Mixed.txt", Found::kFile, "Mixed"},
    {u"C:\\case\\MIXED.TXT", Found::kFile, "MIXED"},
    {u"C:\\case\\mixed.txt", Found::kFile, "MIXED"},  // "MIXED.TXT" lists first
    {u"C:\\case\\dir\\f", Found::kFile, "dir"},
    {u"C:\\CASE\\DIR\\F", Found::kFile, "Dir"},  // "Dir" lists before "dir"
};
// clang-format on

void ExpectPathCases(FileSystemService& fs, std::span<const PathCase> cases) {
  // All four look-ups are asked for each row, so a path can never count as both a file and a
  // folder.
  for (const PathCase& row : cases) {
    // The path is attached to every failure below, so the row that broke is named.
    SCOPED_TRACE(Show(row.path));
    // FileExists is true only for a file. A folder or a FIFO gives false here.
    EXPECT_EQ(fs.FileExists(row.path), row.found == Found::kFile);
    EXPECT_EQ(fs.FolderExists(row.path), row.found == Found::kFolder);
    EXPECT_EQ(fs.GetFolder(row.path).has_value(), row.found == Found::kFolder);
    auto file = fs.GetFile(row.path);
    if (row.found == Found::kFile) {
      ASSERT_TRUE(file.has_value()) << file.error().detail;
      // The path is kept as it was asked for, not normalised. For example,
      // "c:/windows/system32/help.hta" comes back with its forward slashes and lower case.
      EXPECT_EQ(file->path, row.path);
      // The size comes from the entry, and equals the content length: 3 for "hta".
      EXPECT_EQ(file->size, row.content.size());
      auto content = fs.ReadAll(*file);
      ASSERT_TRUE(content.has_value()) << content.error().detail;
      EXPECT_EQ(*content, row.content);
    } else {
      // A missing path fails with kNotFound. Anything that exists but is not a file, a folder
      // included, fails with kNotAFile.
      ASSERT_FALSE(file.has_value());
      EXPECT_EQ(file.error().code,
                row.found == Found::kAbsent ? ErrorCode::kNotFound : ErrorCode::kNotAFile);
    }
  }
}

// Separators may be either slash and may be doubled, and "." is dropped. A ".." that would go
// above the root stays at the root. Letters match in either case, Cyrillic included. Trailing dots
// and spaces are kept literally. Relative, UNC, empty, non-letter-drive, unmapped-drive and
// NUL-holding paths all count as absent.
TEST_P(FileSystemContract, ResolvesPathsAsWin32Does) {
  drive_->AddFile(u"C:\\windows\\system32\\help.hta", "hta");
  drive_->AddFile(u"C:\\Документы\\Файл.txt", "cyr");
  // A name that ends in a dot. It is found only when the dot is spelled out.
  drive_->AddFile(u"C:\\trail\\x.", "dot");
  drive_->AddFile(u"C:\\trail\\y", "y");
  // The service is made only after every file is added.
  ExpectPathCases(*Service(), kPathCases);
}

// A failed look-up says what was looked for and why it failed, word for word: the user reads
// it beside the reason a delete failed.
struct LookUpFailure {
  // The path as given. The detail must quote it unchanged.
  std::u16string_view path;
  bool folder;  // asked for as a folder, else as a file
  ErrorCode code;
  std::string_view detail;
};

// clang-format off
constexpr LookUpFailure kLookUpFailures[] = {
    {u"x.exe", false, ErrorCode::kNotFound, "not a full Windows path: x.exe"},
    {u"A:\\x.exe", false, ErrorCode::kNotFound, "drive not mapped: A:\\x.exe"},
    {u"C:\\r\\nope.exe", false, ErrorCode::kNotFound, "no such entry: C:\\r\\nope.exe"},
    {u"C:\\r\\x.exe\\y", false, ErrorCode::kNotFound, "not a folder: C:\\r\\x.exe\\y"},
    {u"C:\\r", false, ErrorCode::kNotAFile, "not a file: C:\\r"},
    {u"C:\\r\\x.exe", true, ErrorCode::kNotFound, "not a folder: C:\\r\\x.exe"},
};
// clang-format on

TEST_P(FileSystemContract, AFailedLookUpSaysWhatAndWhy) {
  drive_->AddFile(u"C:\\r\\x.exe", "x");
  auto fs = Service();
  for (const LookUpFailure& row : kLookUpFailures) {
    SCOPED_TRACE(Show(row.path));
    // Every row must fail. Calling .error() on a success would itself break the test.
    const Error error =
        row.folder ? fs->GetFolder(row.path).error() : fs->GetFile(row.path).error();
    EXPECT_EQ(error.code, row.code);
    EXPECT_EQ(error.detail, row.detail);
  }
}

// Where two names differ only in case, an exact match wins. Otherwise the first name in listing
// order wins. Listing order is the upper-cased name, then the exact name. "MIXED.TXT" and
// "Mixed.txt" both upper-case to "MIXED.TXT", and 'I' (0x49) sorts before 'i' (0x69), so
// "mixed.txt" opens "MIXED.TXT". For the same reason, 'D' before 'd' makes "Dir" win.
TEST_P(FileSystemContract, AnExactNameWinsOverOneThatDiffersInCase) {
  // A host that folds case could not hold both twins, so the test is skipped there.
  if (!drive_->KeepsNamesApartByCase())
    GTEST_SKIP() << "this host keeps no two names that differ only in letter case";
  drive_->AddFile(u"C:\\case\\Mixed.txt", "Mixed");
  drive_->AddFile(u"C:\\case\\MIXED.TXT", "MIXED");
  drive_->AddFile(u"C:\\case\\dir\\f", "dir");
  drive_->AddFile(u"C:\\case\\Dir\\f", "Dir");
  ExpectPathCases(*Service(), kCaseTwinCases);
}

// A FIFO answers as kNotAFile to every look-up and is left out of file listings.
TEST_P(FileSystemContract, AnEntryThatIsNeitherFileNorFolderIsNotAFile) {
  if (!drive_->HoldsSpecialFiles()) GTEST_SKIP() << "this host holds no FIFOs";
  drive_->AddFifo(u"C:\\windows\\system32\\x.js");
  constexpr PathCase kFifo[] = {{u"C:\\windows\\system32\\x.js", Found::kNotAFile, ""}};
  ExpectPathCases(*Service(), kFifo);
  // A new service is used, so no cache from the look-ups above can answer.
  EXPECT_TRUE(Service()->ListFiles(u"C:\\windows\\system32").value().empty());
}

// The name comes from the stored entry, not from the path asked for. The size is taken from the
// file itself.
TEST_P(FileSystemContract, FileNameIsAsStored) {
  drive_->AddFile(u"C:\\Windows\\System32\\Help.HTA", std::string(5000, 'x'));
  auto file = Service()->GetFile(u"c:\\windows\\system32\\help.hta");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->name, u"Help.HTA");
  EXPECT_EQ(file->size, 5000u);
}

// Files are sorted by upper-cased name, then by exact name, in UTF-16 code units. So ".exe" (0x2E)
// comes before letters, "_x" (0x5F) comes after "S", and Cyrillic comes after Latin. "ё"
// upper-cases to U+0401, which sorts before "Я" U+042F. "Я" sorts before "я" on the exact name.
// The folder and the FIFO are not files and are left out.
TEST_P(FileSystemContract, ListsFilesInOrderOfUpperCaseNameThenExactName) {
  // "a.txt" and "я.txt" are case twins of "A.txt" and "Я.txt", added where the host can
  // hold both.
  const bool twins = drive_->KeepsNamesApartByCase();
  for (std::u16string_view name :
       {u"b.txt", u"A.txt", u"a.txt", u"_x", u"я.txt", u"Я.txt", u"ё.txt", u".exe", u"s.sys"}) {
    // On a case-folding host these names would land on "A.txt" and "Я.txt", so they are not added.
    if (!twins && (name == u"a.txt" || name == u"я.txt")) continue;
    drive_->AddFile(std::u16string(u"C:\\w\\") + std::u16string(name), "");
  }
  drive_->AddFolder(u"C:\\w\\folder");
  if (drive_->HoldsSpecialFiles()) drive_->AddFifo(u"C:\\w\\fifo.js");
  const std::vector<std::u16string> expected =
      twins ? std::vector<std::u16string>{u".exe", u"A.txt", u"a.txt", u"b.txt", u"s.sys", u"_x",
                                          u"ё.txt", u"Я.txt", u"я.txt"}
            : std::vector<std::u16string>{u".exe", u"A.txt", u"b.txt", u"s.sys", u"_x", u"ё.txt",
                                          u"Я.txt"};
  auto fs = Service();
  // A trailing separator, forward slashes or another letter case must all list the same folder.
  for (std::u16string_view folder : {u"C:\\w", u"C:\\w\\", u"c:/W/"}) {
    auto names = fs->ListFiles(folder);
    ASSERT_TRUE(names.has_value()) << Show(folder);
    EXPECT_EQ(ShowAll(*names), ShowAll(expected)) << Show(folder);
  }
}

// The patterns are split at ';' and matched against the whole name, ignoring case. "*.js" matches
// ".js", where the star matches nothing, and "f.Js". It does not match "c.jsx", "d.js.txt" or the
// bare "js". Matches come back in listing order.
TEST_P(FileSystemContract, ListsFilesMatchingEitherPattern) {
  for (std::u16string_view name : {u"a.vbs", u"B.JS", u"c.jsx", u"d.js.txt", u"e.VbS", u"js",
                                   u".js", u"x.vbs.bak", u"f.Js", u"vbs"})
    drive_->AddFile(std::u16string(u"C:\\s\\") + std::u16string(name), "");
  auto names = Service()->ListFiles(u"C:\\s", u"*.vbs;*.js");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(ShowAll(*names), ShowAll({u".js", u"a.vbs", u"B.JS", u"e.VbS", u"f.Js"}));
}

TEST_P(FileSystemContract, ListsEveryEntryOfALargeFolder) {
  // The drive decides how many entries make a large folder on its host.
  const int count = drive_->LargeFolderCount();
  std::vector<std::u16string> expected;
  for (int i = 0; i < count; ++i) {
    // Every name has six digits, so listing order equals numeric order and the expected vector is
    // already sorted.
    const std::string name = std::to_string(100'000 + i);
    expected.emplace_back(name.begin(), name.end());
    drive_->AddFile(u"C:\\many\\" + expected.back(), "");
  }
  auto names = Service()->ListFiles(u"C:\\many");
  ASSERT_TRUE(names.has_value());
  // The size is asserted first, so a short listing stops the test before the whole vectors are
  // compared.
  ASSERT_EQ(names->size(), expected.size());
  EXPECT_TRUE(*names == expected);  // all of them, in listing order
}

// Subfolders come back as full paths with no trailing separator, whether or not the folder asked
// for ended in one. Files in the folder are left out.
TEST_P(FileSystemContract, ListsSubfoldersAsFullPaths) {
  drive_->AddFolder(u"C:\\Documents and Settings\\Owner");
  drive_->AddFolder(u"C:\\Documents and Settings\\All Users");
  drive_->AddFile(u"C:\\Documents and Settings\\desktop.ini", "");
  const std::vector<std::u16string> expected = {u"C:\\Documents and Settings\\All Users",
                                                u"C:\\Documents and Settings\\Owner"};
  auto fs = Service();
  for (std::u16string_view folder :
       {u"C:\\Documents and Settings", u"C:\\Documents and Settings\\"}) {
    auto paths = fs->ListFolders(folder);
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(ShowAll(*paths), ShowAll(expected));
  }
  // At the root, the child path is joined to "C:\\" without doubling the separator.
  auto root = fs->ListFolders(u"C:\\");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(ShowAll(*root), ShowAll({u"C:\\Documents and Settings"}));
}

// The hidden attribute keeps a file or folder out of listings. The system attribute alone does
// not, while hidden plus system still hides.
TEST_P(FileSystemContract, HiddenEntriesAreLeftOutAndSystemFilesListed) {
  drive_->AddFile(u"C:\\h\\plain.exe", "");
  drive_->AddFile(u"C:\\h\\hidden.exe", "");
  drive_->AddFile(u"C:\\h\\system.exe", "");
  drive_->AddFile(u"C:\\h\\both.exe", "");
  drive_->AddFolder(u"C:\\h\\HiddenFolder");
  drive_->AddFolder(u"C:\\h\\Shown");
  // The test is skipped only when the first SetAttributes call fails. After that, every call must
  // succeed.
  if (!drive_->SetAttributes(u"C:\\h\\hidden.exe", kDosHidden))
    GTEST_SKIP() << "this host file system keeps no user extended attributes; "
                    "hiding by user.DOSATTRIB is not tested here";
  ASSERT_TRUE(drive_->SetAttributes(u"C:\\h\\system.exe", kDosSystem));
  ASSERT_TRUE(drive_->SetAttributes(u"C:\\h\\both.exe", kDosSystem | kDosHidden));
  ASSERT_TRUE(drive_->SetAttributes(u"C:\\h\\HiddenFolder", kDosHidden));
  auto fs = Service();
  auto names = fs->ListFiles(u"C:\\h");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(ShowAll(*names), ShowAll({u"plain.exe", u"system.exe"}));
  auto folders = fs->ListFolders(u"C:\\h");
  ASSERT_TRUE(folders.has_value());
  EXPECT_EQ(ShowAll(*folders), ShowAll({u"C:\\h\\Shown"}));
  // A hidden file can still be looked up by name.
  EXPECT_TRUE(fs->FileExists(u"C:\\h\\hidden.exe"));  // hidden only from listings
}

// The listing is taken before the remove, so any cache the service keeps is warm. The later checks
// then prove that the cache drops the removed file.
TEST_P(FileSystemContract, RemovesAFileAndForgetsIt) {
  drive_->AddFile(u"C:\\r\\a.exe", "a");
  drive_->AddFile(u"C:\\r\\b.exe", "b");
  auto fs = Service();
  ASSERT_TRUE(fs->ListFiles(u"C:\\r").has_value());  // fills any folder cache first
  // A path in another letter case gives a FileObject that can still be removed.
  auto file = fs->GetFile(u"C:\\R\\A.EXE");
  ASSERT_TRUE(file.has_value());
  auto removed = fs->Remove(*file);
  ASSERT_TRUE(removed.has_value()) << removed.error().detail;
  EXPECT_FALSE(drive_->HasEntry(u"C:\\r\\a.exe"));
  EXPECT_FALSE(fs->FileExists(u"C:\\r\\a.exe"));
  EXPECT_EQ(fs->GetFile(u"C:\\r\\a.exe").error().code, ErrorCode::kNotFound);
  EXPECT_EQ(ShowAll(fs->ListFiles(u"C:\\r").value()), ShowAll({u"b.exe"}));
  // The same FileObject removed a second time fails as not found.
  EXPECT_EQ(fs->Remove(*file).error().code, ErrorCode::kNotFound);
}

// A file counts as read-only either by its mode bits or by the DOS read-only attribute. Either way
// Remove refuses with kReadOnly, and the file stays on the host.
TEST_P(FileSystemContract, RefusesToRemoveAReadOnlyFile) {
  drive_->AddFile(u"C:\\r\\mode.exe", "m");
  drive_->RemoveWriteBits(u"C:\\r\\mode.exe");
  drive_->AddFile(u"C:\\r\\attr.exe", "a");
  const bool has_attributes = drive_->SetAttributes(u"C:\\r\\attr.exe", kDosReadOnly);
  auto fs = Service();
  for (std::u16string_view path : {u"C:\\r\\mode.exe", u"C:\\r\\attr.exe"}) {
    // Without attribute support, only the mode-bit file is checked. The skip at the end still
    // reports the gap.
    if (path == u"C:\\r\\attr.exe" && !has_attributes) continue;
    auto file = fs->GetFile(path);
    ASSERT_TRUE(file.has_value());
    auto removed = fs->Remove(*file);
    ASSERT_FALSE(removed.has_value()) << Show(path);
    EXPECT_EQ(removed.error().code, ErrorCode::kReadOnly) << Show(path);
    // The detail is the bare path. The kReadOnly code already gives the reason.
    EXPECT_EQ(removed.error().detail, Show(path));  // the reason says the rest
    EXPECT_TRUE(drive_->HasEntry(path)) << Show(path);
    EXPECT_TRUE(fs->FileExists(path)) << Show(path);
  }
  if (!has_attributes)
    GTEST_SKIP() << "no user extended attributes here: read-only by user.DOSATTRIB untested";
}

// A FileObject stays tied to the file it was fetched from. A replacement under the same name gives
// kChanged, and nothing is removed.
TEST_P(FileSystemContract, RefusesToRemoveAFileReplacedSinceItWasFetched) {
  drive_->AddFile(u"C:\\r\\x.exe", "old");
  auto fs = Service();
  auto file = fs->GetFile(u"C:\\r\\x.exe");
  ASSERT_TRUE(file.has_value());
  drive_->ReplaceFile(u"C:\\r\\x.exe", "new");
  auto removed = fs->Remove(*file);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kChanged);
  EXPECT_EQ(removed.error().detail, "replaced since it was fetched: C:\\r\\x.exe");
  EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\x.exe"));
  // A later scan sees the new file and may remove it.
  auto next = Service();
  auto again = next->GetFile(u"C:\\r\\x.exe");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(next->ReadAll(*again).value(), "new");
  EXPECT_TRUE(next->Remove(*again).has_value());
}

// A file a program maps (its own image, while it runs) is not deleted but leaves its place, and
// only the name it was set aside as goes on the list of deletions at the restart.
TEST_P(FileSystemContract, AFileAProgramMapsLeavesItsPlaceForTheRestart) {
  drive_->AddFile(u"C:\\r\\run.exe", "MZ program");
  drive_->AddFile(u"C:\\r\\b.exe", "b");
  // MapAsProgram reports whether the host treats a running program's image differently. If it does
  // not, the test is skipped.
  if (!drive_->MapAsProgram(u"C:\\r\\run.exe"))
    GTEST_SKIP() << "a running program's image is an ordinary file here";
  // The first pass lets the restart list take the set-aside name. The second pass makes the list
  // refuse it.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the list refuses it" : "the list takes it");
    if (refused) {
      // The first pass moved the file away, so it is added and mapped again here.
      drive_->AddFile(u"C:\\r\\run.exe", "MZ program");
      drive_->MapAsProgram(u"C:\\r\\run.exe");
      drive_->RefuseRestartDeletions();
    }
    // Each pass uses a new service, with its cache warmed by the listing below.
    auto fs = Service();
    ASSERT_TRUE(fs->ListFiles(u"C:\\r").has_value());  // fills any folder cache first
    auto file = fs->GetFile(u"C:\\r\\run.exe");
    ASSERT_TRUE(file.has_value());
    // The file is pinned before Remove and SetAside are called on it.
    fs->Pin(*file);
    auto removed = fs->Remove(*file);
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().code, ErrorCode::kInUse) << removed.error().detail;
    EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\run.exe"));
    auto aside = fs->SetAside(*file);
    ASSERT_TRUE(aside.has_value()) << aside.error().detail;
    // SetAside still succeeds when the restart list refuses. The refusal comes back in
    // not_at_restart, here as kAccessDenied.
    EXPECT_EQ(aside->not_at_restart.has_value(), refused);
    if (refused) {
      EXPECT_EQ(aside->not_at_restart->code, ErrorCode::kAccessDenied);
    }
    EXPECT_FALSE(drive_->HasEntry(u"C:\\r\\run.exe"));
    EXPECT_FALSE(fs->FileExists(u"C:\\r\\run.exe"));
    EXPECT_EQ(ShowAll(fs->ListFiles(u"C:\\r").value()), ShowAll({u"b.exe"}));
    // The set-aside copy keeps the original content.
    EXPECT_EQ(drive_->SetAsideContent(aside->path), "MZ program");
    const std::vector<std::string> due = drive_->DueAtRestart();
    ASSERT_FALSE(due.empty());
    // There is exactly one entry in both passes. In the second pass that one entry is the first
    // pass's name, so the refused name was never added.
    EXPECT_EQ(due.size(), 1u);
    EXPECT_EQ(due.back() == aside->path, !refused);
  }
}

// Setting a file aside makes every check of a delete first: a file replaced since it was
// shown, one made read-only, or one another program holds without letting it be renamed
// stays where it is, and nothing goes on the list.
TEST_P(FileSystemContract, SetAsideMakesTheChecksOfRemoveFirst) {
  drive_->AddFile(u"C:\\r\\mapped.exe", "m");
  if (!drive_->MapAsProgram(u"C:\\r\\mapped.exe")) GTEST_SKIP() << "nothing is set aside here";
  drive_->AddFile(u"C:\\r\\replaced.exe", "old");
  drive_->AddFile(u"C:\\r\\read-only.exe", "r");
  drive_->RemoveWriteBits(u"C:\\r\\read-only.exe");
  drive_->AddFile(u"C:\\r\\held.exe", "h");
  drive_->MakeUndeletable(u"C:\\r\\held.exe");
  auto fs = Service();
  // The stale object is fetched before the replacement, so its check has something to catch.
  auto replaced = fs->GetFile(u"C:\\r\\replaced.exe");
  ASSERT_TRUE(replaced.has_value());
  drive_->ReplaceFile(u"C:\\r\\replaced.exe", "new");
  struct Case {
    std::u16string_view path;
    ErrorCode code;
  };
  const Case cases[] = {
      {u"C:\\r\\replaced.exe", ErrorCode::kChanged},
      {u"C:\\r\\read-only.exe", ErrorCode::kReadOnly},
      {u"C:\\r\\held.exe", drive_->UndeletableReason()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.path));
    // The replaced case must use the object fetched before the replacement. The other cases fetch
    // a fresh one.
    auto file = c.code == ErrorCode::kChanged ? replaced : fs->GetFile(c.path);
    ASSERT_TRUE(file.has_value());
    // RunUnprivileged returns the text of any failed checks, so an empty string means every check
    // passed.
    const std::string failures = drive_->RunUnprivileged([&](Checks& check) {
      auto aside = fs->SetAside(*file);
      check.Expect(!aside && aside.error().code == c.code, "refused for its reason");
    });
    EXPECT_EQ(failures, "");
    EXPECT_TRUE(drive_->HasEntry(c.path));
  }
  EXPECT_TRUE(drive_->DueAtRestart().empty());
}

// Three links are made: hotbar leads to My Documents, Docs leads to Documents and Settings, and
// Mine, inside Owner, leads to My Documents. Reading through a link works. Removing through one
// never does.
TEST_P(FileSystemContract, NothingIsRemovedThroughALinkToAFolder) {
  if (!drive_->HoldsFolderLinks()) GTEST_SKIP() << "no link to a folder can be made here";
  drive_->AddFile(u"C:\\Documents and Settings\\Owner\\My Documents\\letter.doc", "mine");
  drive_->AddFolder(u"C:\\Documents and Settings\\Owner\\Empty");
  drive_->AddFolder(u"C:\\Program Files");
  drive_->AddFolderLink(u"C:\\Program Files\\hotbar",
                        u"C:\\Documents and Settings\\Owner\\My Documents");
  drive_->AddFolderLink(u"C:\\Docs", u"C:\\Documents and Settings");
  drive_->AddFolderLink(u"C:\\Documents and Settings\\Owner\\Mine",
                        u"C:\\Documents and Settings\\Owner\\My Documents");
  auto fs = Service();
  // Seen through the link, the folder is there and lists as the folder it leads to.
  EXPECT_TRUE(fs->FolderExists(u"C:\\Program Files\\hotbar"));
  EXPECT_EQ(ShowAll(fs->ListFiles(u"C:\\Program Files\\hotbar").value()), ShowAll({u"letter.doc"}));
  // Whether the link is the named folder itself or a folder higher up, no file is
  // physically where such a path names it.
  for (std::u16string_view path :
       {u"C:\\Program Files\\hotbar\\letter.doc", u"C:\\DOCS\\Owner\\My Documents\\letter.doc"}) {
    SCOPED_TRACE(Show(path));
    auto file = fs->GetFile(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(fs->ReadAll(*file).value(), "mine");
    auto removed = fs->Remove(*file);
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().code, ErrorCode::kThroughLink);
    EXPECT_EQ(removed.error().detail, "a folder on the way is a link: " + Show(path));
  }
  auto empty = fs->GetFolder(u"C:\\Docs\\Owner\\Empty");
  ASSERT_TRUE(empty.has_value());
  // Removing an empty folder reached through a link is refused with kThroughLink, like a file.
  const Error through = fs->RemoveFolder(*empty).error();
  EXPECT_EQ(through.code, ErrorCode::kThroughLink);
  EXPECT_EQ(through.detail, "a folder on the way is a link: C:\\Docs\\Owner\\Empty");
  auto link = fs->GetFolder(u"C:\\Program Files\\hotbar");
  ASSERT_TRUE(link.has_value());
  // Removing the link itself is refused as access denied, with a detail of its own.
  const Error of_link = fs->RemoveFolder(*link).error();
  EXPECT_EQ(of_link.code, ErrorCode::kAccessDenied);
  EXPECT_EQ(of_link.detail, "a link to a folder: C:\\Program Files\\hotbar");
  // A link reached through a link meets both refusals: every host gives the same one, the
  // link on the way.
  auto both = fs->GetFolder(u"C:\\Docs\\Owner\\Mine");
  ASSERT_TRUE(both.has_value());
  // The link on the way is reported before the link itself, so every host gives the same error.
  const Error first = fs->RemoveFolder(*both).error();
  EXPECT_EQ(first.code, ErrorCode::kThroughLink);
  EXPECT_EQ(first.detail, "a folder on the way is a link: C:\\Docs\\Owner\\Mine");
  EXPECT_TRUE(drive_->HasEntry(u"C:\\Documents and Settings\\Owner\\Mine"));
  EXPECT_TRUE(drive_->HasEntry(u"C:\\Documents and Settings\\Owner\\My Documents\\letter.doc"));
  EXPECT_TRUE(drive_->HasEntry(u"C:\\Documents and Settings\\Owner\\Empty"));
  EXPECT_TRUE(fs->FolderExists(u"C:\\Program Files\\hotbar"));
  // By the path it physically has, the same file is removed.
  auto own = fs->GetFile(u"C:\\Documents and Settings\\Owner\\My Documents\\letter.doc");
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(fs->Remove(*own).has_value());
}

// Two names for one file, and a file whose mode changes. Neither counts as a replaced file.
TEST_P(FileSystemContract, TheSameFileWithOtherMetadataIsStillTheSameFile) {
  drive_->AddFile(u"C:\\r\\one.exe", "x");
  drive_->AddHardLink(u"C:\\r\\two.exe", u"C:\\r\\one.exe");
  drive_->AddFile(u"C:\\r\\locked.exe", "y");
  auto fs = Service();
  auto one = fs->GetFile(u"C:\\r\\one.exe");
  auto two = fs->GetFile(u"C:\\r\\two.exe");
  auto locked = fs->GetFile(u"C:\\r\\locked.exe");
  ASSERT_TRUE(one && two && locked);
  // Each is put to the user.
  for (FileObject* file : {&*one, &*two, &*locked}) fs->Pin(*file);
  // Removing the first name changes the file's link count, not which file the second is.
  auto first = fs->Remove(*one);
  ASSERT_TRUE(first.has_value()) << first.error().detail;
  auto second = fs->Remove(*two);
  EXPECT_TRUE(second.has_value()) << second.error().detail;
  EXPECT_FALSE(drive_->HasEntry(u"C:\\r\\two.exe"));
  // Made read-only while the user was asked: refused as read-only, not as replaced.
  drive_->RemoveWriteBits(u"C:\\r\\locked.exe");
  auto removed = fs->Remove(*locked);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kReadOnly) << removed.error().detail;
  EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\locked.exe"));
}

// The folder is moved out of the drive and a new folder takes its name. The file at the old path
// is now a different file, so Remove gives kChanged.
TEST_P(FileSystemContract, RemovesOnlyWhatThePathLeadsToNow) {
  drive_->AddFile(u"C:\\r\\x.exe", "shown");
  auto fs = Service();
  auto file = fs->GetFile(u"C:\\r\\x.exe");
  ASSERT_TRUE(file.has_value());
  // While the user is asked, the folder moves out of the drive and another takes its name.
  drive_->MoveOut(u"C:\\r");
  drive_->AddFile(u"C:\\r\\x.exe", "another");
  auto removed = fs->Remove(*file);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kChanged) << removed.error().detail;
  // Both the moved-out folder and the new file must still exist afterward.
  EXPECT_TRUE(drive_->MovedOut(u"r"));
  EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\x.exe"));
}

// When a file's attributes cannot be read, it is listed rather than skipped, since it might or
// might not be hidden. It is never removed: Remove gives kUnknownAttributes.
TEST_P(FileSystemContract, NeverRemovesAFileWhoseAttributesCannotBeTold) {
  drive_->AddFile(u"C:\\a\\unknown.exe", "u");
  if (!drive_->MakeAttributesUnknown(u"C:\\a\\unknown.exe"))
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  auto fs = Service();
  // It may be hidden or not: it is listed, so it is not skipped in silence.
  EXPECT_EQ(ShowAll(fs->ListFiles(u"C:\\a").value()), ShowAll({u"unknown.exe"}));
  auto file = fs->GetFile(u"C:\\a\\unknown.exe");
  ASSERT_TRUE(file.has_value());
  auto removed = fs->Remove(*file);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kUnknownAttributes) << removed.error().detail;
  EXPECT_TRUE(drive_->HasEntry(u"C:\\a\\unknown.exe"));
}

// A folder that exists but cannot be listed: listing it fails with kAccessDenied instead of coming
// back empty. Exact names inside it still resolve. Another letter case, or a missing name, fails
// with kAccessDenied too, because without a listing a case-insensitive match cannot be ruled out.
TEST_P(FileSystemContract, AFolderThatCannotBeListedAnswersExactNamesOnly) {
  if (!drive_->EnforcesPermissions()) GTEST_SKIP() << "this host enforces no permissions";
  drive_->AddFile(u"C:\\WINDOWS\\system32\\sample.exe", "s");
  drive_->AddFolder(u"C:\\WINDOWS\\system32\\drivers");
  drive_->MakeUnlistable(u"C:\\WINDOWS\\system32");
  const std::string failures = drive_->RunUnprivileged([&](Checks& check) {
    auto fs = Service();
    check.Expect(fs->FolderExists(u"C:\\windows\\SYSTEM32"), "the folder exists");
    auto files = fs->ListFiles(u"C:\\WINDOWS\\system32");
    check.Expect(!files && files.error().code == ErrorCode::kAccessDenied,
                 "listing its files fails, it does not come back empty");
    auto folders = fs->ListFolders(u"C:\\WINDOWS\\system32");
    check.Expect(!folders && folders.error().code == ErrorCode::kAccessDenied,
                 "listing its folders fails");
    // The folder is asked for in another case, but the file name inside it is exact.
    check.Expect(fs->FileExists(u"C:\\windows\\system32\\sample.exe"), "the exact name exists");
    auto file = fs->GetFile(u"C:\\windows\\system32\\sample.exe");
    check.Expect(file && fs->ReadAll(*file) == "s", "the exact name is read");
    check.Expect(fs->FolderExists(u"C:\\WINDOWS\\system32\\drivers"), "a subfolder by name");
    // Another letter case, or a name not there: neither found nor ruled out.
    for (std::u16string_view path :
         {u"C:\\WINDOWS\\system32\\SAMPLE.EXE", u"C:\\WINDOWS\\system32\\missing.exe"}) {
      auto other = fs->GetFile(path);
      check.Expect(!other && other.error().code == ErrorCode::kAccessDenied,
                   Show(path) + " fails as not readable, not as absent");
    }
  });
  EXPECT_EQ(failures, "");
}

// Inside a folder that cannot be read, every look-up and listing fails with kAccessDenied rather
// than reporting an absence. FileExists can only answer yes or no, so it says no.
TEST_P(FileSystemContract, AFolderThatCannotBeReadIsAFailureNotAnAbsence) {
  if (!drive_->EnforcesPermissions()) GTEST_SKIP() << "this host enforces no permissions";
  drive_->AddFile(u"C:\\locked\\inner\\x.exe", "x");
  drive_->MakeUnreadable(u"C:\\locked");
  const std::string failures = drive_->RunUnprivileged([&](Checks& check) {
    auto fs = Service();
    check.Expect(fs->FolderExists(u"C:\\locked"), "the folder exists");
    auto files = fs->ListFiles(u"C:\\locked");
    check.Expect(!files && files.error().code == ErrorCode::kAccessDenied, "ListFiles fails");
    auto folders = fs->ListFolders(u"C:\\locked");
    check.Expect(!folders && folders.error().code == ErrorCode::kAccessDenied, "ListFolders fails");
    auto file = fs->GetFile(u"C:\\locked\\inner\\x.exe");
    check.Expect(!file && file.error().code == ErrorCode::kAccessDenied, "GetFile inside fails");
    auto folder = fs->GetFolder(u"C:\\locked\\inner");
    check.Expect(!folder && folder.error().code == ErrorCode::kAccessDenied,
                 "GetFolder inside fails");
    check.Expect(!fs->FileExists(u"C:\\locked\\inner\\x.exe"), "no file is said to exist");
  });
  EXPECT_EQ(failures, "");
}

// A folder is removed only when it is empty: otherwise RemoveFolder gives kNotEmpty. A drive root
// is always refused, with a fixed detail.
TEST_P(FileSystemContract, RemovesAFolderOnlyWhenEmpty) {
  drive_->AddFile(u"C:\\f\\full\\x.exe", "");
  drive_->AddFolder(u"C:\\f\\empty");
  auto fs = Service();
  ASSERT_EQ(fs->ListFolders(u"C:\\f").value().size(), 2u);
  auto full = fs->GetFolder(u"C:\\f\\FULL");
  ASSERT_TRUE(full.has_value());
  // The name comes from the stored entry, so "FULL" as asked comes back as "full".
  EXPECT_EQ(full->name, u"full");
  EXPECT_EQ(fs->RemoveFolder(*full).error().code, ErrorCode::kNotEmpty);
  EXPECT_TRUE(fs->FileExists(u"C:\\f\\full\\x.exe"));
  auto empty = fs->GetFolder(u"C:\\f\\empty");
  ASSERT_TRUE(empty.has_value());
  ASSERT_TRUE(fs->RemoveFolder(*empty).has_value());
  EXPECT_FALSE(drive_->HasEntry(u"C:\\f\\empty"));
  EXPECT_FALSE(fs->FolderExists(u"C:\\f\\empty"));
  // The removed folder no longer lists, even though this service listed it before.
  EXPECT_EQ(ShowAll(fs->ListFolders(u"C:\\f").value()), ShowAll({u"C:\\f\\full"}));
  const Error root = fs->RemoveFolder(fs->GetFolder(u"C:\\").value()).error();
  EXPECT_EQ(root.code, ErrorCode::kAccessDenied);
  EXPECT_EQ(root.detail, "a drive root is never removed");
}

// Each byte that is not UTF-8 becomes U+DC00 plus the byte: 0xFF gives U+DCFF and 0xC3 gives
// U+DCC3. The name then works in patterns, look-ups, reads and removal.
TEST_P(FileSystemContract, NameThatIsNotUtf8RoundTrips) {
  if (!drive_->HoldsByteNames()) GTEST_SKIP() << "names on this host are UTF-16, not bytes";
  drive_->AddFileWithHostName(u"C:\\u", "bad\xff\xc3(.js", "odd");
  auto fs = Service();
  auto names = fs->ListFiles(u"C:\\u", u"*.vbs;*.js");
  ASSERT_TRUE(names.has_value());
  ASSERT_EQ(names->size(), 1u);
  EXPECT_EQ((*names)[0], u"bad\xDCFF\xDCC3(.js");
  // For display, each of these units becomes U+FFFD.
  EXPECT_EQ(ToDisplayUtf8((*names)[0]), "bad\uFFFD\uFFFD(.js");
  auto file = fs->GetFile(u"C:\\u\\" + (*names)[0]);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->name, (*names)[0]);
  EXPECT_EQ(fs->ReadAll(*file).value(), "odd");
  EXPECT_TRUE(fs->Remove(*file).has_value());
  EXPECT_TRUE(fs->ListFiles(u"C:\\u").value().empty());
}

// A host name with a backslash lists as one name, and that listed name leads back to the file.
TEST_P(FileSystemContract, NameWithABackslashRoundTrips) {
  if (!drive_->HoldsByteNames()) GTEST_SKIP() << "no name on this host holds a backslash";
  drive_->AddFileWithHostName(u"C:\\u", "a\\b.js", "odd");
  auto fs = Service();
  auto names = fs->ListFiles(u"C:\\u");
  ASSERT_TRUE(names.has_value());
  ASSERT_EQ(names->size(), 1u);
  auto file = fs->GetFile(u"C:\\u\\" + (*names)[0]);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(fs->ReadAll(*file).value(), "odd");
  // The literal path splits at the backslash into a folder "a" and a file "b.js", and neither
  // exists.
  EXPECT_FALSE(fs->FileExists(u"C:\\u\\a\\b.js"));  // a folder "a" holding "b.js"
}

TEST_P(FileSystemContract, ReadsInChunksWhatReadAllReads) {
  std::string content;
  // The bytes cycle every 251, which does not divide the 4096-byte buffer, so a misplaced chunk
  // would change the result.
  for (int i = 0; i < 100'000; ++i) content += static_cast<char>(i * 7 % 251);
  drive_->AddFile(u"C:\\big.bin", content);
  auto fs = Service();
  auto file = fs->GetFile(u"C:\\big.bin");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(fs->ReadAll(*file).value(), content);
  auto reader = fs->OpenRead(*file);
  ASSERT_TRUE(reader.has_value());
  std::string chunked;
  std::array<char, 4096> buffer;
  while (true) {
    auto count = (*reader)->Read(buffer);
    ASSERT_TRUE(count.has_value());
    // Read returns 0 at the end of the file.
    if (*count == 0) break;
    chunked.append(buffer.data(), *count);
  }
  EXPECT_EQ(chunked, content);
}

// A drive letter that is not mapped holds no folder. Listings on it, and on a missing folder of a
// mapped drive, fail with kNotFound.
TEST_P(FileSystemContract, AnUnmappedDriveHoldsNothingAndFailsQuietly) {
  auto fs = Service();
  EXPECT_FALSE(fs->FolderExists(u"A:\\"));
  EXPECT_EQ(fs->ListFiles(u"A:\\", u"*.vbs;*.js").error().code, ErrorCode::kNotFound);
  EXPECT_EQ(fs->ListFolders(u"A:\\").error().code, ErrorCode::kNotFound);
  EXPECT_EQ(fs->ListFiles(u"C:\\no such folder").error().code, ErrorCode::kNotFound);
}

// Each drive kind's name is used as the test-name suffix.
INSTANTIATE_TEST_SUITE_P(, FileSystemContract, ::testing::ValuesIn(ContractDriveKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvinta::testing
