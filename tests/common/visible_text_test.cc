// What a terminal or the readable report is given of a name: every character that could move
// the cursor, rewrite a line or turn the order of what follows shown in a visible form, and
// everything else as it stands.
#include "app/common/visible_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvinta {
namespace {

struct Case {
  std::string_view raw;
  std::string_view shown;
};

// clang-format off
constexpr Case kCases[] = {
    {"C:\\windows\\help.hta", "C:\\windows\\help.hta"},
    {"Документы и настройки", "Документы и настройки"},
    {"a\x1b[2K\rb\bc\x7f", "a\\x1b[2K\\x0db\\x08c\\x7f"},
    {"\t\n", "\\x09\\x0a"},
    {"next\xC2\x85line \xC2\x9B" "31m", "next\\x85line \\x9b31m"},
    {"non\xC2\xA0" "breaking", "non\xC2\xA0" "breaking"},                     // U+00A0 is no control
    {"evil\u202Etxt.exe", "evil\\u202etxt.exe"},                          // right-to-left override
    {"\u202A\u202B\u202C\u202D", "\\u202a\\u202b\\u202c\\u202d"},
    {"a\u2066b\u2067c\u2068d\u2069", "a\\u2066b\\u2067c\\u2068d\\u2069"},  // isolates
    {"\u200E\u200F\u061C", "\\u200e\\u200f\\u061c"},                      // marks
    {"\u2028\u2030\u00D8", "\u2028\u2030\u00D8"},                         // neighbours kept
    {"\xE2\x80", "\xE2\x80"},                                             // cut short
};
// clang-format on

TEST(VisibleText, EscapesWhatCouldMoveOrTurnTheText) {
  for (const Case& c : kCases) EXPECT_EQ(EscapeControls(c.raw), c.shown) << c.raw;
}

}  // namespace
}  // namespace orvinta
