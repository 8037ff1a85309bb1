#include "platform/win32_folder_rights.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/host_name.h"
#include "platform/win32_error.h"

namespace orvinta {
namespace {

// What lets someone change a folder's content or its rights: add a file or folder, remove
// what it holds (or itself), write a file's data, change its DACL or owner. Generic rights
// are mapped to these first.
constexpr ACCESS_MASK kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
                                        DELETE | WRITE_DAC | WRITE_OWNER;

// LocalFree for what the security calls hand back.
struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

std::string SystemWords() { return ErrorFromWin32(::GetLastError(), "").detail.substr(2); }

// The SID of the user the process runs as, in `buffer`.
bool UserSid(std::vector<unsigned char>& buffer) {
  HANDLE opened = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  std::unique_ptr<void, HandleCloser> token(opened);
  DWORD size = 0;
  ::GetTokenInformation(opened, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  if (size == 0 || !::GetTokenInformation(opened, TokenUser, user.data(), size, &size))
    return false;
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const auto* bytes = static_cast<const unsigned char*>(sid);
  buffer.assign(bytes, bytes + ::GetLengthSid(sid));
  return true;
}

bool WellKnownSid(WELL_KNOWN_SID_TYPE type, std::vector<unsigned char>& buffer) {
  DWORD size = SECURITY_MAX_SID_SIZE;
  buffer.resize(size);
  if (!::CreateWellKnownSid(type, nullptr, buffer.data(), &size)) return false;
  buffer.resize(size);
  return true;
}

// The user, SYSTEM and the Administrators: who may change the folder.
struct Trusted {
  std::vector<unsigned char> user, system, administrators;
  // OWNER RIGHTS (S-1-3-4), spelled out: it came after XP, whose CreateWellKnownSid lacks it.
  std::vector<unsigned char> owner_rights = {1, 1, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0};
  bool Read() {
    return UserSid(user) && WellKnownSid(WinLocalSystemSid, system) &&
           WellKnownSid(WinBuiltinAdministratorsSid, administrators);
  }
};

bool Same(PSID sid, const std::vector<unsigned char>& known) {
  return ::EqualSid(sid, const_cast<unsigned char*>(known.data()));
}

// "Everyone, S-1-1-0"; "BUILTIN\Users, S-1-5-32-545"; the SID alone when it names no account.
std::string Named(PSID sid) {
  std::string text;
  wchar_t name[256], domain[256];
  DWORD name_size = 256, domain_size = 256;
  SID_NAME_USE use;
  if (::LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) {
    std::wstring account = domain_size > 0 ? std::wstring(domain) + L"\\" + name : name;
    text = ToDisplayUtf8({reinterpret_cast<const char16_t*>(account.data()), account.size()}) +
           ", ";
  }
  wchar_t* sid_text = nullptr;
  if (::ConvertSidToStringSidW(sid, &sid_text)) {
    LocalMemory freed(sid_text);
    const std::wstring_view view(sid_text);
    text += ToDisplayUtf8({reinterpret_cast<const char16_t*>(view.data()), view.size()});
  } else {
    text += "an unreadable SID";
  }
  return text;
}

}  // namespace

bool MakeOwnFolder(const std::wstring& path) {
  Trusted trusted;
  if (!trusted.Read()) return false;
  std::array<std::vector<unsigned char>*, 3> granted = {&trusted.user, &trusted.system,
                                                        &trusted.administrators};
  DWORD acl_size = sizeof(ACL);
  for (const auto* sid : granted)
    acl_size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + static_cast<DWORD>(sid->size());
  std::vector<unsigned char> acl_buffer(acl_size);
  auto* acl = reinterpret_cast<ACL*>(acl_buffer.data());
  if (!::InitializeAcl(acl, acl_size, ACL_REVISION)) return false;
  // What is made inside takes the same rights: stored files and the manifest too.
  for (auto* sid : granted) {
    if (!::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, sid->data()))
      return false;
  }
  SECURITY_DESCRIPTOR descriptor;
  if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  return ::CreateDirectoryW(path.c_str(), &attributes);
}

std::expected<std::string, std::string> OtherWriter(void* handle) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD status = ::GetSecurityInfo(
      handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
      nullptr, nullptr, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) {
    ::SetLastError(status);
    return std::unexpected(SystemWords());
  }
  LocalMemory freed(descriptor);
  return OtherWriterIn(descriptor);
}

std::expected<std::string, std::string> OtherWriterIn(void* descriptor) {
  Trusted trusted;
  if (!trusted.Read()) return std::unexpected(SystemWords());
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  ACL* dacl = nullptr;
  if (!::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
      !::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
    return std::unexpected(SystemWords());
  if (!present || dacl == nullptr) {
    // No DACL: everyone may do anything.
    std::vector<unsigned char> everyone;
    if (!WellKnownSid(WinWorldSid, everyone)) return std::unexpected(SystemWords());
    return Named(everyone.data());
  }
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                          FILE_ALL_ACCESS};
  const bool owned_by_user = owner != nullptr && Same(owner, trusted.user);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) return std::unexpected(SystemWords());
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // An inherit-only entry grants nothing here; a denying one takes rights away.
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
        header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE)
      continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    ACCESS_MASK mask = allowed->Mask;
    ::MapGenericMask(&mask, &mapping);
    if ((mask & kChangingRights) == 0) continue;
    PSID sid = &allowed->SidStart;
    // OWNER RIGHTS stands for the owner: trusted when that is the user.
    if (Same(sid, trusted.user) || Same(sid, trusted.system) ||
        Same(sid, trusted.administrators) || (owned_by_user && Same(sid, trusted.owner_rights)))
      continue;
    return Named(sid);
  }
  return std::string();
}

}  // namespace orvinta
