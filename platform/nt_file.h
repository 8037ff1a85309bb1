// The native (ntdll) calls the Win32 drives make on handles they hold: reading a folder's
// entries in bulk, the name of what a handle reaches, a file's change time, and the delete
// through an open handle. ntdll has exported each of them since Windows NT 4, so one path
// serves every Windows from XP to 11; the kernel32 forms of the same calls
// (GetFileInformationByHandleEx, SetFileInformationByHandle, GetFinalPathNameByHandleW) came
// only with Vista.
//
// Also here: the WoW64 file-system redirection, turned off around each open of a path, so a
// 32-bit build on 64-bit Windows reaches the real System32 rather than SysWOW64.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/error.h"

namespace orvinta {

// Fills `buffer` with the next of a folder's entries (FILE_ID_BOTH_DIR_INFORMATION records:
// names, attributes, sizes, file ids and change times together); `restart` reads from the
// first entry again. Answers false, with nothing read, once the listing is over.
Result<bool> ReadFolderEntries(void* folder, bool restart, std::span<std::uint64_t> buffer);

// The name of the file or folder `handle` reaches, in the system's own namespace, every link
// on the way followed ("\Device\HarddiskVolume1\xp\WINDOWS"; under Wine "\??\C:\xp\WINDOWS").
// Two handles on the same volume have names with the same start.
Result<std::u16string> HandleName(void* handle);

// The change time of the open file (100 ns units): any change of its content or metadata
// moves it.
Result<std::int64_t> ChangeTime(void* handle);

// Marks the open file or empty folder for deletion; it goes when its last handle closes.
// The handle must have been opened with DELETE access. Fails with kInUse where the system
// keeps the file for a program that runs it (its image) or maps it; it answers so for a
// read-only file or folder too.
Result<void> MarkForDeletion(void* handle, std::string_view what);

// While one lives, opens of paths on this thread are not redirected by WoW64 (where the
// system has the call at all: 32-bit XP does not, and needs none).
class RedirectionOff {
 public:
  RedirectionOff();
  ~RedirectionOff();
  RedirectionOff(const RedirectionOff&) = delete;
  RedirectionOff& operator=(const RedirectionOff&) = delete;

 private:
  void* old_ = nullptr;
  bool off_ = false;
};

}  // namespace orvinta
