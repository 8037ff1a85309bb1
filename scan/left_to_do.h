// What a scan leaves the user to finish, told once at its end beside the final message: the
// files answered Yes that a running program kept (out of their places, deleted at the next
// restart), those out of their places that the system will not delete then, and those still in
// their places because a program runs them or holds them open. The window shows
// DescribeLeftToDo's text in its final box, the console in its summary; the console's JSON
// lists the paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace orvinta {

struct LeftToDo {
  // A file out of its place that stays on the disk after the restart.
  struct SetAside {
    std::u16string path;    // where it was (Windows path)
    std::u16string now_at;  // where it is (host path)
  };
  std::vector<std::u16string> at_restart;  // Windows paths
  std::vector<SetAside> after_restart;
  std::vector<std::u16string> in_use;  // Windows paths

  bool empty() const { return at_restart.empty() && after_restart.empty() && in_use.empty(); }
};

// The lines the final box and the console's summary add after what they say of the scan.
std::u16string DescribeLeftToDo(const LeftToDo& left);

// The warning for a file out of its place at `now_at` that the system will not delete at the
// restart, for `why`: what was done, what was not, and what is left to do.
std::u16string NotAtRestartMessage(std::u16string_view path, std::u16string_view now_at,
                                   const Error& why);

}  // namespace orvinta
