#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_name.h"

namespace orvinta {
namespace {

struct LookupCase {
  std::u16string_view asked;
  std::u16string_view found;  // empty: nothing found
};

TEST(FolderNames, SortsAndLooksUpExactNamesBeforeFoldedOnes) {
  FolderNames names;
  const std::vector<std::u16string_view> added = {u"b", u"MIXED.TXT", u"Mixed.txt", u"Я", u"a"};
  for (std::u16string_view name : added) names.Add(name);
  const std::vector<std::uint32_t> order = names.Sort();
  std::vector<std::string> listed;
  for (std::uint32_t place = 0; place < names.size(); ++place) {
    listed.push_back(ToDisplayUtf8(names.Name(place)));
    EXPECT_EQ(names.Name(place), added[order[place]]);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "b", "MIXED.TXT", "Mixed.txt", "Я"}));

  constexpr LookupCase kCases[] = {
      {u"Mixed.txt", u"Mixed.txt"}, {u"mixed.txt", u"MIXED.TXT"}, {u"MIXED.TXT", u"MIXED.TXT"},
      {u"я", u"Я"},                 {u"A", u"a"},                 {u"c", u""},
      {u"", u""},
  };
  for (const LookupCase& row : kCases) {
    std::optional<std::uint32_t> place = names.Lookup(row.asked);
    EXPECT_EQ(place ? names.Name(*place) : u"", row.found) << ToDisplayUtf8(row.asked);
  }
}

TEST(FolderNames, ForgottenEntriesAreFoundNoMore) {
  FolderNames names;
  for (std::u16string_view name : {u"MIXED.TXT", u"Mixed.txt", u"other"}) names.Add(name);
  names.Sort();
  names.Forget(*names.FindExact(u"MIXED.TXT"));
  EXPECT_FALSE(names.FindExact(u"MIXED.TXT"));
  EXPECT_EQ(names.Name(*names.Lookup(u"MIXED.TXT")), u"Mixed.txt");  // the other twin
  names.Forget(*names.FindExact(u"Mixed.txt"));
  EXPECT_FALSE(names.Lookup(u"mixed.txt"));
  EXPECT_EQ(names.Name(*names.Lookup(u"OTHER")), u"other");
}

TEST(FolderNames, AnEmptyFolderFindsNothing) {
  FolderNames names;
  EXPECT_TRUE(names.Sort().empty());
  EXPECT_FALSE(names.Lookup(u"x"));
}

}  // namespace
}  // namespace orvinta
