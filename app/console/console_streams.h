// Standard input and output as UTF-8 text with "\n" line ends on every host, so a report or
// JSON Lines written on Windows are byte for byte those written on Linux.
//
// On Windows the streams are switched to binary mode (no "\r\n"), and where one of them is a
// console window rather than a file or pipe, it is served through the console's own wide
// calls: what is written shows in any system language, and an answer typed at the console
// ("да") arrives as UTF-8. Elsewhere nothing needs doing.
#pragma once

#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace orvinta {

// Called once at the start of a console program.
void UseUtf8Streams();

// Whether the standard stream `fd` (0, 1, 2) is a terminal (on Windows, a console window)
// rather than a file, pipe or device.
bool IsTerminal(int fd);
// Whether `fd` is a terminal that takes the escape sequences of a progress line (on Windows,
// a console that accepts virtual terminal sequences, from Windows 10 on).
bool TakesTerminalEscapes(int fd);
// The width in columns of the terminal on `fd`; 80 when it cannot be told.
std::size_t TerminalWidth(int fd);

// Whether the program reads from a console window of its own, which closes as it ends: on
// Windows, one started from the desktop rather than from a command prompt. Asked before
// anything is written.
bool OwnsItsConsole();
// Asks on standard error for a key and waits until one is pressed on the console: the report
// stays on the screen to be read. A key typed before does not count.
void WaitForAKey();

// UTF-8 written to it goes to `write` as UTF-16 whole characters: a character whose bytes
// come in two writes goes out once, whole, with the second.
class Utf16WritingBuf : public std::streambuf {
 public:
  explicit Utf16WritingBuf(std::function<void(std::u16string_view)> write)
      : write_(std::move(write)) {}
  ~Utf16WritingBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::function<void(std::u16string_view)> write_;
  std::string pending_;  // bytes not yet written, at most an unfinished character after sync
};

// Reads UTF-16 text from `read` (nullopt at the end) and hands it out as UTF-8.
class Utf16ReadingBuf : public std::streambuf {
 public:
  explicit Utf16ReadingBuf(std::function<std::optional<std::u16string>()> read)
      : read_(std::move(read)) {}

 protected:
  int_type underflow() override;

 private:
  std::function<std::optional<std::u16string>()> read_;
  std::string buffer_;
};

}  // namespace orvinta
