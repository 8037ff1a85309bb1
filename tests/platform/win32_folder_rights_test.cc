// Who may change a move folder on Windows: the folder the program makes grants only the user,
// SYSTEM and the Administrators; an existing folder or manifest that lets anyone else add,
// remove, write or take over is refused, naming who; one that lets others only read serves.
// Wine keeps no DACL of a file, only the Unix mode it maps one to (the owner's bits, and the
// others' as Everyone's): the rule is shown whole on descriptors in memory, and on folders
// with what Wine keeps.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/win32_folder_rights.h"
#include "platform/win32_move_folder.h"
#include "tests/support/temp_folder.h"

namespace orvinta::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUserSid = "user";  // stands for the SID of the user the test runs as

std::string SidText(PSID sid) {
  wchar_t* text = nullptr;
  EXPECT_TRUE(::ConvertSidToStringSidW(sid, &text));
  std::string narrow;
  for (const wchar_t* c = text; c != nullptr && *c; ++c) narrow += static_cast<char>(*c);
  ::LocalFree(text);
  return narrow;
}

std::string UserSidText() {
  HANDLE token = nullptr;
  EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  unsigned char buffer[512];
  DWORD size = sizeof buffer;
  EXPECT_TRUE(::GetTokenInformation(token, TokenUser, buffer, size, &size));
  ::CloseHandle(token);
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

struct Entry {
  std::string sid;  // "S-1-1-0", or kUserSid
  ACCESS_MASK mask;
  BYTE flags = 0;
};

// Gives `path` exactly `entries` (none inherited); with `null_dacl`, no DACL at all.
void SetDacl(const fs::path& path, const std::vector<Entry>& entries, bool null_dacl = false) {
  std::vector<std::vector<unsigned char>> sids;
  DWORD size = sizeof(ACL);
  for (const Entry& entry : entries) {
    const std::string text = entry.sid == kUserSid ? UserSidText() : entry.sid;
    PSID sid = nullptr;
    ASSERT_TRUE(::ConvertStringSidToSidW(std::wstring(text.begin(), text.end()).c_str(), &sid));
    const auto* bytes = static_cast<unsigned char*>(sid);
    sids.emplace_back(bytes, bytes + ::GetLengthSid(sid));
    ::LocalFree(sid);
    size += sizeof(ACCESS_ALLOWED_ACE) + static_cast<DWORD>(sids.back().size());
  }
  std::vector<unsigned char> buffer(size);
  ACL* acl = reinterpret_cast<ACL*>(buffer.data());
  ASSERT_TRUE(::InitializeAcl(acl, size, ACL_REVISION));
  for (std::size_t i = 0; i < entries.size(); ++i)
    ASSERT_TRUE(::AddAccessAllowedAceEx(acl, ACL_REVISION, entries[i].flags, entries[i].mask,
                                        sids[i].data()));
  std::wstring name = path.wstring();
  ASSERT_EQ(::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, null_dacl ? nullptr : acl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS))
      << path;
}

// Only these three may change the folder; giving them all is what the program does.
const std::vector<Entry> kOwnEntries = {
    {kUserSid, FILE_ALL_ACCESS}, {"S-1-5-18", FILE_ALL_ACCESS}, {"S-1-5-32-544", FILE_ALL_ACCESS}};

std::vector<Entry> OwnAnd(std::vector<Entry> more) {
  std::vector<Entry> entries = kOwnEntries;
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

class Win32FolderRightsTest : public ::testing::Test {
 protected:
  void SetUp() override { drives_.Map(u'C', temp_.path() / "c").value(); }
  fs::path moved() const { return temp_.path() / "moved"; }

  TempFolder temp_{"rights"};
  DriveMap drives_;
};

// The descriptor that `sddl` spells, with USER standing for the user's SID.
std::expected<std::string, std::string> OtherWriterOf(std::string sddl) {
  for (std::size_t at; (at = sddl.find("USER")) != std::string::npos;)
    sddl.replace(at, 4, UserSidText());
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      std::wstring(sddl.begin(), sddl.end()).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
      << sddl;
  auto writer = OtherWriterIn(descriptor);
  ::LocalFree(descriptor);
  return writer;
}

TEST(Win32FolderRights, WhoElseMayChangeWhatAFolderHolds) {
  struct Case {
    const char* sddl;
    const char* who;  // "" for nobody
  };
  const std::string own = "O:USERD:(A;;FA;;;SY)(A;;FA;;;USER)(A;;FA;;;BA)";
  // clang-format off
  const Case cases[] = {
      // Each right that lets someone else add, remove, write or take over; generic ones too.
      {"(A;;0x2;;;WD)", "Everyone, S-1-1-0"},                // FILE_ADD_FILE
      {"(A;;0x4;;;WD)", "Everyone, S-1-1-0"},                // FILE_ADD_SUBDIRECTORY
      {"(A;;0x40;;;WD)", "Everyone, S-1-1-0"},               // FILE_DELETE_CHILD
      {"(A;;SD;;;WD)", "Everyone, S-1-1-0"},                 // DELETE
      {"(A;;WD;;;WD)", "Everyone, S-1-1-0"},                 // WRITE_DAC
      {"(A;;WO;;;WD)", "Everyone, S-1-1-0"},                 // WRITE_OWNER
      {"(A;;GW;;;WD)", "Everyone, S-1-1-0"},
      {"(A;;GA;;;WD)", "Everyone, S-1-1-0"},
      {"(A;;FW;;;BU)", "BUILTIN\\Users, S-1-5-32-545"},
      {"(A;OICI;0x2;;;AN)", "NT AUTHORITY\\ANONYMOUS LOGON, S-1-5-7"},
      {"(A;;FA;;;S-1-5-21-1-2-3-1001)", "S-1-5-21-1-2-3-1001"},  // no account of this host
      // Reading and passing through, rights only what is made inside inherits, and a
      // denial let nobody change the folder.
      {"(A;;0x1200a9;;;WD)", ""},
      {"(A;;GR;;;BU)", ""},
      {"(A;OICIIO;FA;;;WD)", ""},
      {"(D;;FA;;;WD)", ""},
      {"(A;;FA;;;S-1-3-4)", ""},                             // OWNER RIGHTS, the owner is the user
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sddl);
    EXPECT_EQ(OtherWriterOf(own + c.sddl), c.who);
  }
  // OWNER RIGHTS for an owner that is not the user; no DACL at all lets everyone in.
  // (Wine has no name for OWNER RIGHTS; Windows says "OWNER RIGHTS, S-1-3-4".)
  const auto owner_rights = OtherWriterOf("O:BUD:(A;;FA;;;USER)(A;;FA;;;S-1-3-4)");
  ASSERT_TRUE(owner_rights.has_value());
  EXPECT_TRUE(owner_rights->ends_with("S-1-3-4")) << *owner_rights;
  EXPECT_EQ(OtherWriterOf("O:USER"), "Everyone, S-1-1-0");
  EXPECT_EQ(OtherWriterOf("O:USERD:(A;;FA;;;USER)"), "");
}

// Under Wine too: it keeps no Administrators entry, but nobody else gets one.
TEST_F(Win32FolderRightsTest, AFolderItMakesGrantsOnlyTheUserSystemAndAdministrators) {
  ASSERT_TRUE(Win32MoveFolder::Open(moved(), drives_).has_value());
  PSID owner = nullptr;
  ACL* dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = moved().wstring();
  ASSERT_EQ(::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                    &owner, nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  const std::set<std::string> trusted = {UserSidText(), "S-1-5-18", "S-1-5-32-544"};
  std::set<std::string> granted;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    ASSERT_TRUE(::GetAce(dacl, i, &entry));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const std::string sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE) << sid;
    EXPECT_EQ(allowed->Mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS)) << sid;
    EXPECT_TRUE(trusted.contains(sid)) << sid << " is granted access";
    granted.insert(sid);
  }
  EXPECT_TRUE(granted.contains(UserSidText()));
  EXPECT_TRUE(granted.contains("S-1-5-18"));
  ::LocalFree(descriptor);
}

// What Wine keeps of a DACL: Everyone may add a file, or there is no DACL at all. Nothing is
// written into the folder refused.
TEST_F(Win32FolderRightsTest, AFolderEveryoneMayAddToIsRefused) {
  for (const bool null_dacl : {false, true}) {
    SCOPED_TRACE(null_dacl ? "no DACL" : "Everyone may add a file");
    fs::remove_all(moved());
    fs::create_directory(moved());
    SetDacl(moved(), OwnAnd({{"S-1-1-0", FILE_ADD_FILE}}), null_dacl);
    auto folder = Win32MoveFolder::Open(moved(), drives_);
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), (MoveFolderRefusal{MoveFolderProblem::kOthersMayWriteByRights,
                                                 "Everyone, S-1-1-0", ""}));
    EXPECT_TRUE(fs::is_empty(moved()));
  }
}

TEST_F(Win32FolderRightsTest, AFolderOthersMayOnlyReadServes) {
  for (const auto& entries : {kOwnEntries, OwnAnd({{"S-1-1-0", FILE_GENERIC_READ}})}) {
    SCOPED_TRACE(entries.size());
    fs::remove_all(moved());
    fs::create_directory(moved());
    SetDacl(moved(), entries);
    auto folder = Win32MoveFolder::Open(moved(), drives_);
    EXPECT_TRUE(folder.has_value()) << static_cast<int>(folder.error().problem);
  }
}

TEST_F(Win32FolderRightsTest, AManifestOthersMayWriteIsRefused) {
  temp_.Write("moved/manifest.jsonl", "");
  SetDacl(moved(), kOwnEntries);
  SetDacl(moved() / "manifest.jsonl", OwnAnd({{"S-1-1-0", FILE_APPEND_DATA}}));
  auto folder = Win32MoveFolder::Open(moved(), drives_);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), (MoveFolderRefusal{MoveFolderProblem::kManifestOthersMayWrite,
                                               "Everyone, S-1-1-0", ""}));
}

}  // namespace
}  // namespace orvinta::testing
