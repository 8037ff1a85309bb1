// A file's content read and written through Win32 handles, for the move folder on Windows:
// its digest, a copy, whole writes, the identity a handle reaches, and the names of files on
// their way in. Every read and write names its offset, so a handle's position never matters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace orvinta {

// ".orvq-<16 hexadecimal digits>.tmp": a name for a file on its way in, which no stored file
// and no name the scanner puts back has. Made with CREATE_NEW, so a taken one fails and
// another is tried.
std::wstring TemporaryName();

// "<what>: <the system's words>", for the Win32 error just set.
std::unexpected<Error> FailedTo(std::string_view what);

// The SHA-256 of the whole file at `handle`, read from its start; its size goes to `size`.
Result<std::string> DigestOf(void* handle, std::uint64_t& size);

// What a copy read from its source.
struct CopiedContent {
  std::string sha256;
  std::uint64_t size = 0;
};

// Copies the whole file at `from` into the empty file `to`. Answers the digest of what was
// read. A failed write is named "copy: ...".
Result<CopiedContent> CopyContent(void* from, void* to);

// Writes all of `bytes` at `offset`.
Result<void> WriteAt(void* handle, std::uint64_t offset, std::string_view bytes);
// Reads up to `largest` bytes of the file from its start; longer fails.
Result<std::string> ReadSmall(void* handle, std::size_t largest);

// The volume serial and file index of what `handle` reaches, and what else one call tells.
struct HandleFacts {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t write_time = 0;  // last write, 100 ns units since 1601
  std::uint32_t attributes = 0;
  std::uint32_t links = 0;
};
Result<HandleFacts> FactsOf(void* handle);

// A plain file with no other name: not a folder, a reparse point or a device.
bool PlainWithOneName(void* handle, const HandleFacts& facts);

}  // namespace orvinta
