#include "platform/move_journal.h"

#include <cstdio>
#include <sstream>

namespace orvinta {
namespace {

std::string HexOf(std::string_view bytes) {
  std::string text;
  char digits[3];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::optional<std::string> FromHexText(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(text.c_str() + i, "%2x", &value) != 1) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

}  // namespace

std::string JournalText(const JournalHead& head, std::string_view line) {
  std::ostringstream text;
  text << head.volume << ' ' << head.file << ' ' << head.size << ' ' << head.time << ' '
       << head.copy_volume << ' ' << head.copy_file << ' ' << head.stored << ' '
       << HexOf(head.path) << '\n'
       << line;
  return text.str();
}

std::optional<std::pair<JournalHead, std::string>> ParseJournal(const std::string& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string::npos || !text.ends_with('\n')) return std::nullopt;
  std::istringstream fields(text.substr(0, end));
  JournalHead head;
  std::string path;
  if (!(fields >> head.volume >> head.file >> head.size >> head.time >> head.copy_volume >>
        head.copy_file >> head.stored >> path) ||
      head.stored.find_first_of("/\\:") != std::string::npos)
    return std::nullopt;
  std::optional<std::string> bytes = FromHexText(path);
  if (!bytes) return std::nullopt;
  head.path = std::move(*bytes);
  return std::pair{std::move(head), text.substr(end + 1)};
}

}  // namespace orvinta
