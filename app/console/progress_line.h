// The one line orvinta-scan keeps on a terminal during a long scan, so that it never sits
// silent: how many files the scan has taken up, the pass running and the folder being read,
// e.g. "files checked: 1234 | script files | C:\Documents and Settings\Owner\Desktop".
//
// Promises: the line is redrawn in place at most once every kRedrawInterval, and fits the
// terminal's width (a long folder loses its front), so it never wraps; Clear() takes it off
// the screen before anything else is written there. Control characters in a folder's name
// are shown escaped (\x1b), so a name cannot move the cursor or rewrite the screen. The
// caller decides whether there is a terminal at all; nothing here looks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "scan/scan_ui.h"

namespace orvinta {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The terminal's width in columns, asked at every redraw: the user may resize it.
  using Width = std::function<std::size_t()>;

  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  ProgressLine(std::ostream& out, Width width, Clock clock = std::chrono::steady_clock::now)
      : out_(out), width_(std::move(width)), clock_(std::move(clock)) {}

  void PassStarted(ScanPass pass);
  // A folder is being listed or looked into.
  void FolderRead(std::u16string_view folder);
  // The scan fetched the file at `path` (a Windows path) to check it.
  void FileTaken(std::u16string_view path);

  // Takes the line off the screen, when it is there.
  void Clear();

 private:
  void Update();
  std::string Text(std::size_t columns) const;

  std::ostream& out_;
  Width width_;
  Clock clock_;
  std::uint64_t files_ = 0;
  std::string pass_;
  std::u16string raw_folder_;
  std::string folder_;  // raw_folder_ in UTF-8, control characters escaped
  bool shown_ = false;
  bool drawn_once_ = false;
  std::chrono::steady_clock::time_point last_drawn_{};
};

}  // namespace orvinta
