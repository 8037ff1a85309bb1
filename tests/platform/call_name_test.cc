#include "platform/call_name.h"

#include <gtest/gtest.h>

namespace orvinta {
namespace {

using namespace std::string_view_literals;

// A name a manifest gives reaches a host's call only when the call reads it as it stands.
TEST(CallName, APosixHostTakesEveryNameButThoseItsCallsReadOtherwise) {
  struct Case {
    std::string_view name;
    bool taken;
  };
  const Case cases[] = {
      {"help.hta", true},
      {"...", true},            // a name like any other here
      {" ", true},
      {"a:b\\c<>|?*", true},    // what NTFS keeps and Windows would not make
      {"bad\xff\xfe", true},    // bytes that are no UTF-8
      {"", false},
      {".", false},
      {"..", false},
      {"..\0x"sv, false},       // the call would read ".."
      {"help.hta\0.exe"sv, false},
      {"a/b", false},           // two names to the call
      {"../x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
    const std::optional<PosixCallName> name = PosixCallName::Of(c.name);
    EXPECT_EQ(name.has_value(), c.taken);
    if (name) {
      EXPECT_EQ(name->bytes(), c.name);
    }
  }
}

TEST(CallName, AWindowsHostAlsoRefusesWhatWindowsForbidsAndDotsAndSpacesAlone) {
  struct Case {
    std::u16string_view name;
    bool taken;
  };
  const Case cases[] = {
      {u"help.hta", true},
      {u"help.hta.", true},   // kept exactly through long paths
      {u"Help.hta ", true},
      {u"Файл.txt", true},
      {u".hidden", true},
      {u"", false},
      {u".", false},
      {u"..", false},
      {u"...", false},        // ".." or nothing where trailing dots are trimmed
      {u".. ", false},
      {u". .", false},
      {u"a:b.hta", false},    // a stream of the file "a"
      {u"a\\b", false},
      {u"a/b", false},
      {u"..\0x"sv, false},
      {u"tab\there", false},
      {u"q<>|\"*?.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.name)));
    const std::optional<WindowsCallName> name = WindowsCallName::Of(c.name);
    EXPECT_EQ(name.has_value(), c.taken);
    if (name) {
      EXPECT_EQ(name->text(), c.name);
    }
  }
}

}  // namespace
}  // namespace orvinta
