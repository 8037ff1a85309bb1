// A host file's content and what a drive keeps beside it, read and written by descriptor:
// its digest, a copy that keeps the file's holes (a sparse file stays sparse), and the
// extended attributes a drive uses (user.*, among them the DOS attributes, and the NTFS
// attributes). The move folder copies files in and out with these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace orvinta {

// ".orvq-<16 random hexadecimal digits>.tmp": a name for a file on its way in, which no
// stored file and no name the scanner puts back has. Made with O_EXCL, so a taken one fails.
std::string TemporaryName();

// "<what>: <the host's words>", for the errno just set.
std::unexpected<Error> FailedTo(std::string_view what);

// The SHA-256 of the whole file at `fd`, read from its start whatever its offset (holes
// read as zeros); its size goes to `size`.
Result<std::string> DigestOf(int fd, std::uint64_t& size);

// What a copy read from its source.
struct CopiedContent {
  std::string sha256;
  std::uint64_t size = 0;
};

// Copies the whole file at `from` into the empty file `to`: its data where the source has
// data, holes where it has holes, and the same length. Answers the digest of what was read.
// A failed write is named "copy: ...".
Result<CopiedContent> CopyContent(int from, int to);

// Writes all of `bytes` at the end of what `fd` has written so far.
Result<void> WriteAll(int fd, std::string_view bytes);

// Whether `name` is an extended attribute a drive uses: a user.* attribute (the DOS
// attributes among them) or the NTFS attributes. No other (capabilities, ACLs, SELinux,
// trusted.*) is ever read or written by a move or a restore.
bool IsDriveXattr(std::string_view name);

// The extended attributes of the open file `fd` that a drive uses, each with its value.
using Xattrs = std::vector<std::pair<std::string, std::string>>;
Result<Xattrs> ReadDriveXattrs(int fd);
// Sets each of `xattrs` that a drive uses on the open file `fd`, and no other; a file system
// that keeps no such attributes is passed over.
Result<void> WriteDriveXattrs(int fd, const Xattrs& xattrs);

}  // namespace orvinta
