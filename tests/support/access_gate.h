// Holds a running program at the very moment it reads a file, so that a test can change the
// drive (append to a file, link it, kill the program) exactly then, with no sleeps and no
// races: fanotify permission events, which only root may ask for.
//
// While a gate is open, the test itself must not read a watched file: its own read would
// wait for its own answer. Closing the gate lets every held read go on.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvinta::testing {

class AccessGate {
 public:
  // A gate on the reads of `path`, a file, or with `children` of every file directly in the
  // folder `path`. Null where fanotify permission events cannot be had (not root, a kernel
  // without them); the test skips.
  static std::unique_ptr<AccessGate> Open(const std::filesystem::path& path, bool children);
  ~AccessGate();
  AccessGate(const AccessGate&) = delete;
  AccessGate& operator=(const AccessGate&) = delete;

  // Waits for a read of a watched file by another process whose host path passes `match`,
  // letting every other read go, and holds it until Release(); answers the path read, or
  // nullopt when none came within `patience`. `skip` reads that pass are let go first.
  std::optional<std::string> Hold(const std::function<bool(const std::string&)>& match,
                                  int skip = 0,
                                  std::chrono::seconds patience = std::chrono::seconds(20));
  // Lets the held read go on.
  void Release();

 private:
  explicit AccessGate(int fd) : fd_(fd) {}
  void Answer(int event_fd);

  int fd_;
  int held_ = -1;  // the event fd of the read being held
};

}  // namespace orvinta::testing
