#include "app/console/terminal_columns.h"

#include <algorithm>
#include <iterator>

#include "platform/utf8.h"

namespace orvinta {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// The characters of East Asian width W or F (Unicode 14), in order, neighbouring ranges
// joined where at most 16 characters lie between: a narrow character counted as wide only
// shortens the line, a wide one counted as narrow would wrap it.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x232A},   {0x23E9, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x26AB},
    {0x26BD, 0x26D4},   {0x26EA, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x2757},
    {0x2795, 0x2797},   {0x27B0, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B55},
    {0x2E80, 0x2FD5},   {0x2FF0, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAD9},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6B},
    {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18CD5}, {0x18D00, 0x18D08},
    {0x1AFF0, 0x1B122}, {0x1B150, 0x1B152}, {0x1B164, 0x1B2FB}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F19A}, {0x1F200, 0x1F265}, {0x1F300, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6FC},
    {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAF6}, {0x20000, 0x3FFFD},
};
static_assert(std::ranges::is_sorted(kWide, {}, &Range::first));

}  // namespace

std::size_t TerminalColumns(char32_t code_point) {
  const Range* after = std::ranges::upper_bound(kWide, code_point, {}, &Range::first);
  return after != std::begin(kWide) && code_point <= std::prev(after)->last ? 2 : 1;
}

std::size_t TerminalColumns(std::string_view text) {
  std::size_t columns = 0;
  ForEachUtf8Character(text, [&](char32_t code_point, std::string_view) {
    columns += TerminalColumns(code_point);
  });
  return columns;
}

}  // namespace orvinta
