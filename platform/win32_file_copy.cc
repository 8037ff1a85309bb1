/*
 * Reads and writes file content through Win32 handles at explicit offsets: each ReadFile or
 * WriteFile gets its own OVERLAPPED from At, so the handle's position never decides where data
 * goes. DigestOf, CopyContent and ReadSmall loop over ReadAt until it answers 0. Failures become
 * Errors through FailedTo, which must run straight after the failing call because it reads
 * GetLastError.
 */
#include "platform/win32_file_copy.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/sha256.h"
#include "platform/win32_error.h"

namespace orvinta {
namespace {

// A copy reads and writes this much at a time.
constexpr DWORD kChunk = 1 << 20;

// Splits a 64-bit offset into its two DWORD halves; offset 0x100000010 gives Offset 0x10 and
// OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Reads at `offset`; 0 at the end of the file.
Result<DWORD> ReadAt(HANDLE handle, std::uint64_t offset, char* buffer, DWORD size) {
  OVERLAPPED at = At(offset);
  DWORD count = 0;
  if (!::ReadFile(handle, buffer, size, &count, &at)) {
    // A positioned read at or past the end can fail with ERROR_HANDLE_EOF, so that failure is
    // taken as the end of the file, like a read of 0 bytes.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return FailedTo("read");
  }
  return count;
}

}  // namespace

std::wstring TemporaryName() {
  // Unique within the process by the counter, between processes by the id and the clock; a
  // name taken all the same is tried again with the next.
  static std::atomic<std::uint32_t> counter{0};
  LARGE_INTEGER clock{};
  ::QueryPerformanceCounter(&clock);
  const std::uint64_t mixed =
      (std::uint64_t{::GetCurrentProcessId()} << 40) ^
      (static_cast<std::uint64_t>(clock.QuadPart) * 0x9E3779B97F4A7C15ull) ^ counter.fetch_add(1);
  std::wstring name = L".orvq-";
  // Prints all 64 bits as 16 hexadecimal digits, most significant first, one nibble per step from
  // shift 60 down to 0.
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(mixed >> shift) & 0xF];
  return name + L".tmp";
}

std::unexpected<Error> FailedTo(std::string_view what) {
  return std::unexpected(ErrorFromWin32(::GetLastError(), what));
}

Result<std::string> DigestOf(void* handle, std::uint64_t& size) {
  std::vector<char> buffer(kChunk);
  Sha256 sha;
  // size is both the offset of the next read and the running total, so it ends as the file's
  // length.
  size = 0;
  while (true) {
    Result<DWORD> count = ReadAt(handle, size, buffer.data(), kChunk);
    if (!count) return std::unexpected(count.error());
    if (*count == 0) return sha.HexDigest();
    sha.Update({buffer.data(), *count});
    size += *count;
  }
}

Result<CopiedContent> CopyContent(void* from, void* to) {
  std::vector<char> buffer(kChunk);
  Sha256 sha;
  CopiedContent copied;
  while (true) {
    Result<DWORD> count = ReadAt(from, copied.size, buffer.data(), kChunk);
    if (!count) return std::unexpected(count.error());
    if (*count == 0) break;
    sha.Update({buffer.data(), *count});
    if (auto written = WriteAt(to, copied.size, {buffer.data(), *count}); !written) {
      Error error = written.error();
      error.detail = "copy: " + error.detail;
      return std::unexpected(std::move(error));
    }
    copied.size += *count;
  }
  copied.sha256 = sha.HexDigest();
  return copied;
}

Result<void> WriteAt(void* handle, std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
    if (!::WriteFile(handle, bytes.data(), part, &written, &at)) return FailedTo("write");
    // A success that wrote nothing would repeat forever at the same offset, so it ends the write
    // as kIo.
    if (written == 0) return Fail(ErrorCode::kIo, "write: nothing written");
    bytes.remove_prefix(written);
    offset += written;
  }
  return {};
}

Result<std::string> ReadSmall(void* handle, std::size_t largest) {
  std::string text;
  char buffer[65536];
  // Reads on while at most largest bytes are held. With largest 10, a 10-byte file reads once
  // more, gets 0 and is returned, while an 11-byte file leaves the loop and fails. Up to one 64
  // KiB chunk past largest may be read first.
  while (text.size() <= largest) {
    Result<DWORD> count = ReadAt(handle, text.size(), buffer, sizeof buffer);
    if (!count) return std::unexpected(count.error());
    if (*count == 0) return text;
    text.append(buffer, *count);
  }
  return Fail(ErrorCode::kIo, "larger than it can be");
}

Result<HandleFacts> FactsOf(void* handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return FailedTo("examine");
  return HandleFacts{
      .volume = info.dwVolumeSerialNumber,
      .index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
      .size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
      .write_time = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime}
                                               << 32) |
                                              info.ftLastWriteTime.dwLowDateTime),
      .attributes = info.dwFileAttributes,
      .links = info.nNumberOfLinks};
}

bool PlainWithOneName(void* handle, const HandleFacts& facts) {
  // links == 1 rules out a file with hard links, and GetFileType must report a disk file rather
  // than a pipe or a character device.
  return !(facts.attributes &
           (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) &&
         facts.links == 1 && ::GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace orvinta
