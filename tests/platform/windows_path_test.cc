/*
 * Checks the path helpers used for Windows-style names. ParseWindowsPath splits a drive path into
 * an upper-case drive letter and its components, and JoinWindowsPath writes them back. UpperCase
 * folds letters to capitals, and ListingLess orders names by that folded form. MatchesFilePattern
 * tests a name against a semicolon-separated list of wildcard patterns. The table-driven cases run
 * each row under a trace, so a failing row names itself.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/host_name.h"

namespace orvinta {
namespace {

// One row of the parse table; drive and components are compared only when valid is true.
struct ParseCase {
  std::u16string_view path;
  bool valid;
  char16_t drive;
  std::vector<std::u16string> components;
};

// Per the rows: "." components vanish and ".." drops the one before it, but never climbs above the
// root, so C:\..\..\etc gives just "etc". Names ending in dots or spaces keep them, "C:name"
// counts from the drive's root, and a lower-case letter comes back upper-case. Server shares,
// relative paths, digits and non-Latin letters give no result.
TEST(ParseWindowsPath, TakesPathsApartAsWin32Does) {
  // clang-format off
  const ParseCase cases[] = {
      {u"C:\\windows\\system32", true, u'C', {u"windows", u"system32"}},
      {u"c:/windows//system32\\\\", true, u'C', {u"windows", u"system32"}},
      {u"z:\\.\\a\\.\\b\\.", true, u'Z', {u"a", u"b"}},
      {u"C:\\a\\..\\b", true, u'C', {u"b"}},
      {u"C:\\..\\..\\etc", true, u'C', {u"etc"}},
      {u"C:\\a\\b\\..\\..\\..\\c", true, u'C', {u"c"}},
      {u"C:\\a..\\...\\ b \\c.", true, u'C', {u"a..", u"...", u" b ", u"c."}},
      {u"C:", true, u'C', {}},
      {u"C:\\", true, u'C', {}},
      {u"C:name", true, u'C', {u"name"}},
      {u"", false, 0, {}},
      {u"C", false, 0, {}},
      {u"\\\\server\\share", false, 0, {}},
      {u"windows\\system32", false, 0, {}},
      {u"1:\\", false, 0, {}},
      {u"\u0410:\\", false, 0, {}},  // a Cyrillic capital A is no drive letter
  };
  // clang-format on
  for (const ParseCase& row : cases) {
    SCOPED_TRACE(ToDisplayUtf8(row.path));
    auto parsed = ParseWindowsPath(row.path);
    // ASSERT leaves the test on a mismatch, so the lines below never read an empty optional.
    ASSERT_EQ(parsed.has_value(), row.valid);
    if (!row.valid) continue;
    EXPECT_EQ(parsed->drive, row.drive);
    EXPECT_EQ(parsed->components, row.components);
  }
}

TEST(JoinWindowsPath, WritesTheDriveRootWithItsSeparator) {
  // Only the bare root keeps a trailing separator; "c:/a//b/" loses its doubled and final slashes.
  EXPECT_EQ(JoinWindowsPath(*ParseWindowsPath(u"c:")), u"C:\\");
  EXPECT_EQ(JoinWindowsPath(*ParseWindowsPath(u"c:/a//b/")), u"C:\\a\\b");
}

TEST(UpperCase, CoversLatinLatin1GreekAndCyrillic) {
  EXPECT_EQ(UpperCase(u"abcxyz@[`{"), u"ABCXYZ@[`{");
  // ß, ÷ and the long s have no single capital here, so they stay; final sigma becomes Σ like σ.
  EXPECT_EQ(UpperCase(u"àéöøþÿ÷ß"), u"ÀÉÖØÞŸ÷ß");
  EXPECT_EQ(UpperCase(u"āčďłňőžſ"), u"ĀČĎŁŇŐŽſ");
  EXPECT_EQ(UpperCase(u"αβγωςάώ"), u"ΑΒΓΩΣΆΏ");
  EXPECT_EQ(UpperCase(u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_EQ(UpperCase(u"ђѓєѕіїјљњћќўџґӂӏ"), u"ЂЃЄЅІЇЈЉЊЋЌЎЏҐӁӀ");
  EXPECT_EQ(UpperCase(u"ＡＢｚ"), u"ＡＢＺ");
  // Upper case and characters without case stay as they are, surrogates included.
  const std::u16string unchanged = u"ÀЯΩ0_-\u4E2D\xDCFF\xD800";
  EXPECT_EQ(UpperCase(unchanged), unchanged);
}

TEST(ListingLess, OrdersByUpperCaseThenExactUnits) {
  // Folded forms are compared first and exact UTF-16 units only break ties. So "A" (0x41) precedes
  // "a" (0x61), and "_" (0x5F) follows "Z" (0x5A). "ё" folds to U+0401, which sorts before "Я" at
  // U+042F.
  std::vector<std::u16string> names = {u"b", u"B", u"a", u"_", u"я", u"Я", u"ё", u"Z", u"ab", u"A"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return ListingLess(UpperCase(a), a, UpperCase(b), b);
  });
  const std::vector<std::u16string> expected = {u"A", u"a", u"ab", u"B", u"b",
                                                u"Z", u"_", u"ё",  u"Я", u"я"};
  EXPECT_EQ(names, expected);
}

struct PatternCase {
  std::u16string_view name;
  std::u16string_view pattern;
  bool matches;
};

TEST(MatchesFilePattern, MatchesAnyOfTheListedPatterns) {
  // clang-format off
  const PatternCase cases[] = {
      {u"a.vbs", u"*.vbs;*.js", true},
      {u"A.JS", u"*.vbs;*.js", true},
      {u".js", u"*.vbs;*.js", true},
      {u"a.jsx", u"*.vbs;*.js", false},
      {u"a.js.txt", u"*.vbs;*.js", false},
      {u"js", u"*.vbs;*.js", false},
      {u"ПИСЬМО.JS", u"*.vbs;*.js", true},
      {u"anything", u"*", true},
      {u"", u"*", true},
      {u"a.b.c", u"*.*", true},
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"файл.txt", u"ФАЙЛ.*", true},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
      {u"x.js", u";;*.js;", true},
      {u"x.js", u"", false},
      {u"x.js", u"x.js", true},
      {u"x.js", u"x.j", false},
  };
  // clang-format on
  for (const PatternCase& row : cases) {
    EXPECT_EQ(MatchesFilePattern(row.name, row.pattern), row.matches)
        << ToDisplayUtf8(row.name) << " against " << ToDisplayUtf8(row.pattern);
  }
}

}  // namespace
}  // namespace orvinta
