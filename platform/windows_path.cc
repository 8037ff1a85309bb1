#include "platform/windows_path.h"

#include <algorithm>
#include <cstring>

namespace orvinta {
namespace {

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// One row per run of lower-case letters: every unit from `first` to `last` (or, with
// `alternate`, every second one starting at `first`) upper-cases to itself plus `delta`.
struct UpperCaseRange {
  char16_t first;
  char16_t last;
  int delta;
  bool alternate;
};

// clang-format off
inline constexpr UpperCaseRange kUpperCaseTable[] = {
    {0x0061, 0x007A, -32, false},  // Latin a-z
    {0x00E0, 0x00F6, -32, false},  // Latin-1 a-grave to o-diaeresis
    {0x00F8, 0x00FE, -32, false},  // Latin-1 o-stroke to thorn
    {0x00FF, 0x00FF, 0x79, false},  // y-diaeresis
    {0x0101, 0x012F, -1, true},    // Latin Extended-A pairs
    {0x0133, 0x0137, -1, true},
    {0x013A, 0x0148, -1, true},
    {0x014B, 0x0177, -1, true},
    {0x017A, 0x017E, -1, true},
    {0x03AC, 0x03AC, -38, false},  // Greek with tonos
    {0x03AD, 0x03AF, -37, false},
    {0x03B1, 0x03C1, -32, false},  // Greek alpha to rho
    {0x03C2, 0x03C2, -31, false},  // final sigma
    {0x03C3, 0x03CB, -32, false},  // Greek sigma to upsilon with dialytika
    {0x03CC, 0x03CC, -64, false},
    {0x03CD, 0x03CE, -63, false},
    {0x0430, 0x044F, -32, false},  // Cyrillic a to ya
    {0x0450, 0x045F, -80, false},  // Cyrillic ie-grave to dzhe, io among them
    {0x0461, 0x0481, -1, true},    // Cyrillic historic and extended pairs
    {0x048B, 0x04BF, -1, true},
    {0x04C2, 0x04CE, -1, true},
    {0x04CF, 0x04CF, -15, false},  // palochka
    {0x04D1, 0x052F, -1, true},
    {0xFF41, 0xFF5A, -32, false},  // full-width Latin a-z
};
// clang-format on

// Code-unit order, as u16string_view::compare gives it, but skipping equal runs four units at
// a time: sorting a big folder compares names that share long beginnings.
int CompareUnits(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + 4 <= common && std::memcmp(a.data() + i, b.data() + i, 4 * sizeof(char16_t)) == 0)
    i += 4;
  for (; i < common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool MatchesOnePattern(std::u16string_view name, std::u16string_view pattern) {
  // Greedy matching that returns to the last "*" on a mismatch: linear for one "*", and
  // never exponential however many there are.
  std::size_t n = 0, p = 0;
  std::size_t star = std::u16string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || UpperCaseUnit(pattern[p]) == UpperCaseUnit(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::optional<WindowsPath> ParseWindowsPath(std::u16string_view path) {
  if (path.size() < 2 || path[1] != u':') return std::nullopt;
  char16_t letter = path[0];
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - 32);
  if (letter < u'A' || letter > u'Z') return std::nullopt;
  WindowsPath parsed{letter, {}};
  std::u16string_view rest = path.substr(2);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::u16string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == u".") continue;
    if (component == u"..") {
      if (!parsed.components.empty()) parsed.components.pop_back();
      continue;
    }
    parsed.components.emplace_back(component);
  }
  return parsed;
}

std::u16string JoinWindowsPath(const WindowsPath& path) {
  std::u16string joined{path.drive, u':'};
  for (const std::u16string& component : path.components) {
    joined += u'\\';
    joined += component;
  }
  if (path.components.empty()) joined += u'\\';
  return joined;
}

char16_t UpperCaseUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  for (const UpperCaseRange& range : kUpperCaseTable) {
    if (unit < range.first) break;  // the table is in ascending order
    if (unit > range.last) continue;
    if (range.alternate && (unit - range.first) % 2 != 0) return unit;
    return static_cast<char16_t>(unit + range.delta);
  }
  return unit;
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& unit : upper) unit = UpperCaseUnit(unit);
  return upper;
}

bool ListingLess(std::u16string_view upper_a, std::u16string_view a, std::u16string_view upper_b,
                 std::u16string_view b) {
  if (int order = CompareUnits(upper_a, upper_b); order != 0) return order < 0;
  return CompareUnits(a, b) < 0;
}

bool MatchesFilePattern(std::u16string_view name, std::u16string_view pattern) {
  while (true) {
    std::size_t end = pattern.find(u';');
    std::u16string_view one = pattern.substr(0, end);
    if (!one.empty() && MatchesOnePattern(name, one)) return true;
    if (end == std::u16string_view::npos) return false;
    pattern.remove_prefix(end + 1);
  }
}

}  // namespace orvinta
