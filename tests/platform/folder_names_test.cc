#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_name.h"
#include "platform/windows_path.h"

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

// A folder that cannot be listed (never sorted), and one that was: names found one by one on
// the host come after the listed ones, are found exactly and ignoring case, and outgrow the
// first table of exact names without losing any.
TEST(FolderNames, InsertedNamesAreLookedUpLikeListedOnes) {
  FolderNames unlisted;
  FolderNames listed;
  for (std::u16string_view name : {u"b.txt", u"A.txt"}) listed.Add(name);
  listed.Sort();
  for (FolderNames* names : {&unlisted, &listed}) {
    const std::uint32_t before = names->size();
    std::vector<std::u16string> inserted;
    for (int i = 0; i < 40; ++i) {
      inserted.push_back(u"Файл" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                         (i < 26 ? u"" : u"2"));
      EXPECT_EQ(names->Insert(inserted.back()), before + i);
    }
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(names->Name(before + i), inserted[i]);
      EXPECT_EQ(names->FindExact(inserted[i]), before + i);
      EXPECT_EQ(names->Lookup(UpperCase(inserted[i])), before + i);
      // Neither as inserted nor all upper-cased: only folding each letter finds it.
      std::u16string mixed = inserted[i];
      mixed[1] = UpperCaseUnit(mixed[1]);
      EXPECT_EQ(names->Lookup(mixed), before + i);
    }
    EXPECT_EQ(names->Lookup(u"ФАЙЛZZ"), std::nullopt);
    names->Forget(before + 3);
    EXPECT_EQ(names->FindExact(inserted[3]), std::nullopt);
    EXPECT_EQ(names->Known(inserted[3]), before + 3);  // still known as deleted
    EXPECT_EQ(names->Lookup(inserted[3]), std::nullopt);
  }
  EXPECT_EQ(listed.Name(*listed.Lookup(u"a.TXT")), u"A.txt");
  EXPECT_EQ(listed.Name(*listed.Lookup(u"B.txt")), u"b.txt");
}

// Places and counts hold more than a signed 16-bit number: every name of a large folder is
// listed in order and found, and a forgotten one far down is found no more.
TEST(FolderNames, KeepsEveryPlacePastSixteenBits) {
  constexpr std::uint32_t kCount = 32'800;
  auto name_of = [](std::uint32_t i) {
    const std::string digits = std::to_string(100'000 + i);
    return std::u16string(digits.begin(), digits.end());
  };
  FolderNames names;
  for (std::uint32_t i = kCount; i-- > 0;) names.Add(name_of(i));  // read backwards
  const std::vector<std::uint32_t> order = names.Sort();
  ASSERT_EQ(names.size(), kCount);
  for (std::uint32_t place = 0; place < kCount; ++place) {
    ASSERT_EQ(names.Name(place), name_of(place));
    ASSERT_EQ(order[place], kCount - 1 - place);
  }
  for (std::uint32_t place : {0u, 32'767u, 32'768u, 32'799u})
    EXPECT_EQ(names.Lookup(name_of(place)), place);
  names.Forget(32'790);
  EXPECT_EQ(names.Lookup(name_of(32'790)), std::nullopt);
  EXPECT_EQ(names.Lookup(name_of(32'791)), 32'791u);
}

TEST(FolderNames, AnEmptyFolderFindsNothing) {
  FolderNames names;
  EXPECT_TRUE(names.Sort().empty());
  EXPECT_FALSE(names.Lookup(u"x"));
}

}  // namespace
}  // namespace orvinta
