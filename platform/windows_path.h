// Windows path text as Win32 reads it: the drive letter and components of a full path, the
// simple per-code-unit upper-casing that makes names match without regard to letter case,
// the listing order built on it, and the file-list pattern ("*.vbs;*.js").
//
// These are pure functions over UTF-16 text; both file services use them, so the two agree
// on what a path names and in what order a folder lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvinta {

// A full Windows path taken apart: "C:\..\Windows\.\System32\" is drive 'C' with the
// components "Windows", "System32". A component is kept exactly as written (no trimming of
// trailing dots or spaces), so a name taken from a listing leads back to the same file.
struct WindowsPath {
  char16_t drive = u'C';                   // always upper case, 'A' to 'Z'
  std::vector<std::u16string> components;  // empty for the drive root
};

// Fails (nullopt) for anything that does not start with a drive letter and a colon: relative
// paths, UNC paths, empty text. "\" and "/" both separate, repeated separators count once,
// "." is dropped and ".." goes up one component but never above the drive root.
std::optional<WindowsPath> ParseWindowsPath(std::u16string_view path);

// "C:\Windows\System32"; the drive root is "C:\".
std::u16string JoinWindowsPath(const WindowsPath& path);

// Simple upper-casing of one UTF-16 code unit: Latin, Latin-1, Latin Extended-A, Greek,
// Cyrillic and the full-width Latin letters; every other unit maps to itself.
char16_t UpperCaseUnit(char16_t unit);
std::u16string UpperCase(std::u16string_view text);

// The listing order: by the upper-cased name, ties by the exact code units. `upper_a` and
// `upper_b` are UpperCase of `a` and `b`, passed in so a sort computes them once per name.
bool ListingLess(std::u16string_view upper_a, std::u16string_view a, std::u16string_view upper_b,
                 std::u16string_view b);

// True when `name` matches any of the ";"-separated patterns of `pattern`: "*" is any run of
// characters, "?" any one character, every other character matches itself in either case.
bool MatchesFilePattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace orvinta
