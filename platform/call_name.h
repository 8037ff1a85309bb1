// One name of a place on a drive as a host's file call takes it, for the names a manifest
// gives (outside input: a move folder may come from another machine or the other host's
// build). The checks above it read a name as text; a call may read the same bytes otherwise
// (a NUL ends the name there, so "..\0x" is ".."; a separator makes two names of one), and
// would then lead where no check looked. So such a name reaches a call only as a CallName,
// and one is made only from a name the host's calls read exactly as it is written.
//
// A POSIX host takes any bytes but NUL and "/", and "." and ".." are no names of a file. A
// Windows host also refuses what Windows forbids in a name (control characters and
// < > : " / \ | ? *, ":" naming a stream of another file) and a name of dots and spaces
// alone, which is "." or ".." (or nothing) in another spelling wherever Windows trims a
// name's trailing dots and spaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvinta {

class PosixCallName {
 public:
  static std::optional<PosixCallName> Of(std::string_view name);
  const char* c_str() const { return name_.c_str(); }
  const std::string& bytes() const { return name_; }

 private:
  explicit PosixCallName(std::string_view name) : name_(name) {}
  std::string name_;
};

class WindowsCallName {
 public:
  static std::optional<WindowsCallName> Of(std::u16string_view name);
  const std::u16string& text() const { return name_; }

 private:
  explicit WindowsCallName(std::u16string_view name) : name_(name) {}
  std::u16string name_;
};

}  // namespace orvinta
