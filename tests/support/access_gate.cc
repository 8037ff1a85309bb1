/*
 * Implements AccessGate over one fanotify descriptor. Open marks the path for permission events on
 * access. Hold polls that descriptor and reads batches of events. It allows each event that does
 * not fit and keeps the event fd of the first one that does in held_, which leaves that reader
 * blocked. Release, the next Hold and the destructor allow the held read. Closing fd_ in the
 * destructor lets any other read still waiting go on.
 */
#include "tests/support/access_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace orvinta::testing {

std::unique_ptr<AccessGate> AccessGate::Open(const std::filesystem::path& path, bool children) {
  // Permission events need a content-class group. Each event fd is opened read-only, and its path
  // is later read back through /proc.
  const int fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
  if (fd < 0) return nullptr;
  // With FAN_EVENT_ON_CHILD, a mark on a folder also covers reads of the files directly inside it.
  const std::uint64_t mask = FAN_ACCESS_PERM | (children ? FAN_EVENT_ON_CHILD : 0);
  if (::fanotify_mark(fd, FAN_MARK_ADD, mask, AT_FDCWD, path.c_str()) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<AccessGate>(new AccessGate(fd));
}

AccessGate::~AccessGate() {
  Release();
  ::close(fd_);  // every read still waiting is let go
}

// The write's result is ignored; the event fd is closed either way, so none leak.
void AccessGate::Answer(int event_fd) {
  const fanotify_response response{event_fd, FAN_ALLOW};
  (void)::write(fd_, &response, sizeof response);
  ::close(event_fd);
}

void AccessGate::Release() {
  if (held_ >= 0) Answer(held_);
  held_ = -1;
}

std::optional<std::string> AccessGate::Hold(const std::function<bool(const std::string&)>& match,
                                            int skip, std::chrono::seconds patience) {
  // Any read already held is let go first, so at most one read is ever held.
  Release();
  const auto until = std::chrono::steady_clock::now() + patience;
  alignas(fanotify_event_metadata) char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    // The time left is worked out again on each pass, so retries and events that do not fit never
    // stretch the total wait past `patience`.
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return std::nullopt;
    std::optional<std::string> found;
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    // Every event in the batch is either held or answered, so no other reader is left blocked.
    for (ssize_t rest = length; FAN_EVENT_OK(event, rest); event = FAN_EVENT_NEXT(event, rest)) {
      // An event without a file descriptor carries no file to hold or answer.
      if (event->fd < 0) continue;
      char path[PATH_MAX];
      const std::string link = "/proc/self/fd/" + std::to_string(event->fd);
      // One byte of `path` is kept spare. A failed readlink gives an empty path for `match` to
      // judge.
      const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
      const std::string read_path(path, size > 0 ? static_cast<std::size_t>(size) : 0);
      // The test's own reads are always let go. `skip` drops only for fitting reads, so with skip
      // 1 the second fitting read is held. Once one is found, the rest of the batch is answered.
      if (!found && event->pid != ::getpid() && match(read_path) && skip-- <= 0) {
        held_ = event->fd;
        found = read_path;
      } else {
        Answer(event->fd);
      }
    }
    if (found) return found;
  }
}

}  // namespace orvinta::testing
