#include "platform/posix_file_copy.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/dos_attributes.h"
#include "platform/posix_error.h"
#include "platform/sha256.h"

namespace orvinta {
namespace {

// Read and written at once while a file is copied or hashed.
constexpr std::size_t kChunk = 1 << 20;
// The largest value Linux lets an extended attribute have.
constexpr std::size_t kLargestXattr = 64 * 1024;
constexpr std::string_view kUserPrefix = "user.";

// Reads the whole file at `fd` from its start, whatever its offset, region by region:
// `data(offset, bytes)` for each chunk of data, `hole(offset, length)` for each run the
// file system keeps no blocks for. Either may fail. Answers how many bytes there were; what
// the file gained while it was read is read too.
template <typename Data, typename Hole>
Result<std::uint64_t> ReadRegions(int fd, Data data, Hole hole) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return FailedTo("examine the file");
  const off_t size = st.st_size;
  std::vector<char> buffer(kChunk);
  off_t at = 0;
  // Reads [at, end) as data; false once the file ends before `end`.
  auto read_data = [&](off_t end) -> Result<bool> {
    while (at < end) {
      const std::size_t want = static_cast<std::size_t>(std::min<off_t>(end - at, kChunk));
      const ssize_t count = ::pread(fd, buffer.data(), want, at);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return FailedTo("read the file");
      if (count == 0) return false;
      if (auto taken = data(at, std::string_view(buffer.data(), static_cast<std::size_t>(count)));
          !taken)
        return std::unexpected(taken.error());
      at += count;
    }
    return true;
  };
  while (at < size) {
    off_t data_at = ::lseek(fd, at, SEEK_DATA);
    if (data_at < 0) data_at = errno == ENXIO ? size : at;  // none left, or no holes here
    data_at = std::min(data_at, size);
    if (data_at > at) {
      if (auto taken = hole(at, static_cast<std::uint64_t>(data_at - at)); !taken)
        return std::unexpected(taken.error());
      at = data_at;
      continue;
    }
    off_t hole_at = ::lseek(fd, at, SEEK_HOLE);
    if (hole_at < 0 || hole_at <= at) hole_at = size;
    Result<bool> whole = read_data(std::min(hole_at, size));
    if (!whole) return std::unexpected(whole.error());
    if (!*whole) return static_cast<std::uint64_t>(at);
  }
  Result<bool> grown = read_data(std::numeric_limits<off_t>::max());
  if (!grown) return std::unexpected(grown.error());
  return static_cast<std::uint64_t>(at);
}

// Feeds `length` zero bytes to `sha`.
void HashZeros(Sha256& sha, std::uint64_t length) {
  static const std::string zeros(kChunk, '\0');
  for (; length > 0; length -= std::min<std::uint64_t>(length, kChunk))
    sha.Update(std::string_view(zeros).substr(0, std::min<std::uint64_t>(length, kChunk)));
}

Result<void> WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FailedTo("copy");
    bytes.remove_prefix(static_cast<std::size_t>(count));
    at += count;
  }
  return {};
}

// The value of attribute `name` of `fd`, or nullopt (errno set) when it has none or cannot
// be read.
std::optional<std::string> XattrValue(int fd, const char* name) {
  std::string value(256, '\0');
  while (true) {
    const ssize_t size = ::fgetxattr(fd, name, value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return value;
    }
    if (errno != ERANGE || value.size() >= kLargestXattr) return std::nullopt;
    value.resize(std::min(2 * value.size(), kLargestXattr));
  }
}

}  // namespace

std::string TemporaryName() {
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != sizeof random) {
    // Too early in boot for the entropy pool: the clock tells names apart well enough, and
    // O_EXCL refuses any name that is taken.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  char name[40];
  std::snprintf(name, sizeof name, ".orvq-%02x%02x%02x%02x%02x%02x%02x%02x.tmp", random[0],
                random[1], random[2], random[3], random[4], random[5], random[6], random[7]);
  return name;
}

std::unexpected<Error> FailedTo(std::string_view what) {
  return std::unexpected(ErrorFromErrno(errno, what));
}

Result<std::string> DigestOf(int fd, std::uint64_t& size) {
  Sha256 sha;
  Result<std::uint64_t> read = ReadRegions(
      fd,
      [&](off_t, std::string_view chunk) -> Result<void> {
        sha.Update(chunk);
        return {};
      },
      [&](off_t, std::uint64_t length) -> Result<void> {
        HashZeros(sha, length);
        return {};
      });
  if (!read) return std::unexpected(read.error());
  size = *read;
  return sha.HexDigest();
}

Result<CopiedContent> CopyContent(int from, int to) {
  Sha256 sha;
  Result<std::uint64_t> read = ReadRegions(
      from,
      [&](off_t at, std::string_view chunk) -> Result<void> {
        sha.Update(chunk);
        return WriteAllAt(to, chunk, at);
      },
      [&](off_t, std::uint64_t length) -> Result<void> {
        HashZeros(sha, length);
        return {};
      });
  if (!read) return std::unexpected(read.error());
  // A hole at the end has no data to write: the length says it.
  if (::ftruncate(to, static_cast<off_t>(*read)) != 0) return FailedTo("copy");
  return CopiedContent{sha.HexDigest(), *read};
}

Result<void> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FailedTo("write");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

bool IsDriveXattr(std::string_view name) {
  const bool user = name.starts_with(kUserPrefix) && name.size() > kUserPrefix.size();
  return (user || name == kNtfsAttribXattr) && name.find('\0') == std::string_view::npos;
}

Result<Xattrs> ReadDriveXattrs(int fd) {
  Xattrs xattrs;
  std::string names(1024, '\0');
  ssize_t length;
  while ((length = ::flistxattr(fd, names.data(), names.size())) < 0 && errno == ERANGE)
    names.resize(names.size() * 2);
  if (length < 0 && errno != ENOTSUP) return FailedTo("list the file's extended attributes");
  names.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (!IsDriveXattr(name) || name == kNtfsAttribXattr) continue;
    std::optional<std::string> value = XattrValue(fd, name.c_str());
    if (!value && errno == ENODATA) continue;  // gone since it was listed
    if (!value) return FailedTo("read the extended attribute " + name);
    xattrs.emplace_back(name, std::move(*value));
  }
  // An NTFS driver keeps the DOS attributes without listing them.
  if (std::optional<std::string> ntfs = XattrValue(fd, kNtfsAttribXattr))
    xattrs.emplace_back(kNtfsAttribXattr, std::move(*ntfs));
  else if (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
    return FailedTo(std::string("read the extended attribute ") + kNtfsAttribXattr);
  return xattrs;
}

Result<void> WriteDriveXattrs(int fd, const Xattrs& xattrs) {
  for (const auto& [name, value] : xattrs) {
    if (!IsDriveXattr(name)) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && errno != ENOTSUP &&
        errno != EOPNOTSUPP)
      return FailedTo("set the extended attribute " + name);
  }
  return {};
}

}  // namespace orvinta
