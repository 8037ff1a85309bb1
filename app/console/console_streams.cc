/*
 * Gives the standard streams UTF-8 on every host. Two streambufs convert between UTF-8 and UTF-16.
 * Utf16WritingBuf keeps bytes in pending_ until whole characters can be passed to its write
 * function, and Utf16ReadingBuf fills its get area from one UTF-16 read at a time. On Windows,
 * UseUtf8Streams swaps in these buffers for each stream attached to a console, with WriteConsole
 * and ReadConsole at the far end. Elsewhere the helpers rely on isatty and ioctl, or do nothing.
 */
#include "app/console/console_streams.h"

#include "app/common/translation.h"
#include "platform/host_name.h"
#include "platform/utf8.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace orvinta {
namespace {

// The width reported when the terminal cannot be asked.
constexpr std::size_t kUsualWidth = 80;

}  // namespace

Utf16WritingBuf::int_type Utf16WritingBuf::overflow(int_type c) {
  // EOF is no character to store; returning a value other than eof tells the stream the call
  // succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  // No put area is ever set, so single characters arrive here one by one; a newline sends out the
  // line at once.
  if (c == '\n') sync();
  return c;
}

std::streamsize Utf16WritingBuf::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  sync();
  return n;
}

int Utf16WritingBuf::sync() {
  // The bytes of a character that is not yet complete stay in pending_. If "д" is written one byte
  // at a time, the first sync finds whole=0 and writes nothing; the next write completes the
  // character and both bytes go out.
  const std::size_t whole = pending_.size() - UnfinishedUtf8Tail(pending_);
  if (whole == 0) return 0;
  write_(DecodeHostName(std::string_view(pending_).substr(0, whole)));
  pending_.erase(0, whole);
  return 0;
}

Utf16ReadingBuf::int_type Utf16ReadingBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  std::optional<std::u16string> text;
  // An empty read is not the end: reading goes on until there is text or nullopt, so the stream
  // sees eof only at the real end of input.
  do {
    text = read_();
    if (!text) return traits_type::eof();
  } while (text->empty());
  // buffer_ owns the bytes the get area points into; it is replaced only after they have all been
  // consumed.
  buffer_ = ToDisplayUtf8(*text);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
  return traits_type::to_int_type(*gptr());
}

#ifdef _WIN32

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

void WriteConsole(HANDLE console, std::u16string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    // WriteConsoleW may take fewer units than offered, so the loop goes on from what was written,
    // at most 8192 units per call.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    if (!::WriteConsoleW(console, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

std::optional<std::u16string> ReadConsole(HANDLE console) {
  char16_t buffer[1024];
  DWORD read = 0;
  // A failed read or a read of zero units counts as the end of input.
  if (!::ReadConsoleW(console, buffer, 1024, &read, nullptr) || read == 0) return std::nullopt;
  std::u16string text(buffer, read);
  // Ctrl+Z at the start of a line is the console's end of input.
  if (text.starts_with(u'\x1A')) return std::nullopt;
  return text;
}

}  // namespace

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

bool TakesTerminalEscapes(int fd) {
  DWORD mode;
  const HANDLE handle = HandleOf(fd);
  // True when the mode is already on or can be switched on now; a console that refuses the mode
  // answers false.
  return ::GetConsoleMode(handle, &mode) &&
         ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
          ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING));
}

std::size_t TerminalWidth(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(HandleOf(fd), &info)) return kUsualWidth;
  // srWindow gives the visible window, with inclusive edges: Left 0 and Right 119 make 120
  // columns.
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? static_cast<std::size_t>(width) : kUsualWidth;
}

bool OwnsItsConsole() {
  if (!IsConsole(::GetStdHandle(STD_INPUT_HANDLE))) return false;
  // The programs attached to the console: only this one in a console made for it. The call is
  // looked up, not imported: not every XP has it.
  using ProcessList = DWORD(WINAPI*)(LPDWORD, DWORD);
  const auto list = reinterpret_cast<ProcessList>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetConsoleProcessList")));
  if (list != nullptr) {
    // The call returns the count of attached processes, so two slots are enough to tell one from
    // more.
    DWORD ids[2];
    return list(ids, 2) == 1;
  }
  // Without it: a console made for the program still has its cursor at the top left.
  CONSOLE_SCREEN_BUFFER_INFO info;
  return ::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info) &&
         info.dwCursorPosition.X == 0 && info.dwCursorPosition.Y == 0;
}

void WaitForAKey() {
  std::cerr << Tr("Press any key to close this window.") << std::flush;
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  ::FlushConsoleInputBuffer(in);
  INPUT_RECORD record;
  DWORD read = 0;
  // Key releases and other events are passed over; a failed read ends the wait.
  while (::ReadConsoleInputW(in, &record, 1, &read) && read == 1)
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
}

void UseUtf8Streams() {
  for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  // The buffers live as long as the program; the streams use them to the end.
  if (IsConsole(out)) {
    // Each static buffer is built once and captures its handle by value.
    static Utf16WritingBuf buf([out](std::u16string_view text) { WriteConsole(out, text); });
    std::cout.rdbuf(&buf);
  }
  if (IsConsole(err)) {
    static Utf16WritingBuf buf([err](std::u16string_view text) { WriteConsole(err, text); });
    std::cerr.rdbuf(&buf);
  }
  if (IsConsole(in)) {
    static Utf16ReadingBuf buf([in] { return ReadConsole(in); });
    std::cin.rdbuf(&buf);
  }
}

#else

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

bool TakesTerminalEscapes(int fd) { return IsTerminal(fd); }

std::size_t TerminalWidth(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kUsualWidth;
  return size.ws_col;
}

void UseUtf8Streams() {}

bool OwnsItsConsole() { return false; }

void WaitForAKey() {}

#endif

}  // namespace orvinta
