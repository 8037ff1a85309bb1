// Who may change the move folder on Windows. A folder the program makes is given a DACL of its
// own, nothing inherited, that grants full access to the user it runs as, SYSTEM and the
// Administrators only; a folder or manifest whose DACL lets anyone else add, remove, rewrite
// or take over what it holds is not trusted, as a folder group or others may write in is not
// on a POSIX host: whoever may write there chooses what a later restore puts back, and where.
#pragma once

#include <expected>
#include <string>

namespace orvinta {

// Makes the folder at `path` (a long path) with that DACL. False when it cannot be made,
// with the Win32 error left for GetLastError (ERROR_ALREADY_EXISTS when something is there).
bool MakeOwnFolder(const std::wstring& path);

// Someone other than the user, SYSTEM and the Administrators who may add to, remove from,
// write or take over the folder or file held by `handle` (opened with READ_CONTROL), as
// "<account>, <SID>" ("Everyone, S-1-1-0"; the SID alone when it names no account); Everyone
// when it has no DACL at all (a FAT volume keeps none). "" when nobody else may. Fails with
// the system's words when its rights cannot be read.
std::expected<std::string, std::string> OtherWriter(void* handle);

// The same for a security descriptor in memory, its owner and DACL read from it.
std::expected<std::string, std::string> OtherWriterIn(void* descriptor);

}  // namespace orvinta
