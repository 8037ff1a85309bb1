// The programs' own texts in each language: how a text's names are put in, what a text
// without a translation says, and which language the user's environment asks for.
#include "app/common/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/catalogue.h"
#include "app/common/error_words.h"
#include "app/common/users_language.h"
#include "platform/ui_language.h"

namespace orvinta {
namespace {

// What a mark may hold, as the compiler is told (a count below 0 does not compile).
static_assert(PlaceholderCount("no names") == 0);
static_assert(PlaceholderCount("{0} and {1}, then {0}") == 2);
static_assert(PlaceholderCount("{1} before {0}") == 2);
static_assert(PlaceholderCount("only {1}") == -1);
static_assert(PlaceholderCount("a { alone") == -1);
static_assert(PlaceholderCount("a } alone") == -1);
static_assert(PlaceholderCount("{a}") == -1);
static_assert(PlaceholderCount("{10}") == -1);
static_assert(PlaceholderCount("ends in {") == -1);

TEST(Translation, NamesArePutInWhereTheTextSaysAndNeverReadAgain) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    const char* said;
  };
  const Case cases[] = {
      {"the folder {0} given for drive {1}", {"/srv", "C:"}, "the folder /srv given for drive C:"},
      {"диск {1}: папка {0}", {"/srv", "C:"}, "диск C:: папка /srv"},
      {"{0} and {0}", {"x"}, "x and x"},
      // A name that looks like a placeholder, or holds braces, is put in as it is.
      {"{0} then {1}", {"{1}", "{"}, "{1} then {"},
      // A placeholder without its name says nothing; a stray brace stays.
      {"a {0} b {1} c", {"x"}, "a x b  c"},
      {"{ {x} {9", {}, "{ {x} {9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillIn(c.text, c.names), c.said) << c.text;
  }
  EXPECT_EQ(Tr("files checked: {0} of {1}", 12, std::string("C:")), "files checked: 12 of C:");
}

TEST(Translation, EachLanguageHasItsFormAndATextWithoutOneStaysEnglish) {
  constexpr Message kKnown = Msg("unknown option \"{0}\"");
  constexpr Message kUnknown = Msg("a text no catalogue has {0}");
  EXPECT_EQ(Translated(kKnown, Language::kEnglish), "unknown option \"{0}\"");
  EXPECT_EQ(Translated(kKnown, Language::kRussian), "неизвестный параметр «{0}»");
  EXPECT_EQ(Translated(kUnknown, Language::kRussian), "a text no catalogue has {0}");
  EXPECT_EQ(Tr(kKnown, "-x"), "unknown option \"-x\"");
  {
    const LanguageScope russian(Language::kRussian);
    EXPECT_EQ(Tr(kKnown, "-x"), "неизвестный параметр «-x»");
    EXPECT_EQ(Tr(kUnknown, 7), "a text no catalogue has 7");
  }
  EXPECT_EQ(SpokenLanguage(), Language::kEnglish);
}

// A failure of the platform is told after its reason in the spoken language where the words
// are the program's own; the host's own words stay as the host gave them.
TEST(Translation, APlatformFailuresOwnWordsAreSaidInTheSpokenLanguage) {
  const Error own =
      OwnWords(ErrorCode::kNotEmpty, Msg("its place is taken: {0}"), {"windows/a.exe"}).error();
  const Error host{ErrorCode::kIo, "write the line: No space left on device",
                   "No space left on device"};
  EXPECT_EQ(own.detail, "its place is taken: windows/a.exe");
  EXPECT_EQ(own.host_words, "its place is taken: windows/a.exe");
  EXPECT_EQ(WordsOf(own), "its place is taken: windows/a.exe");
  EXPECT_EQ(WordsOf(host), "No space left on device");
  const LanguageScope russian(Language::kRussian);
  EXPECT_EQ(WordsOf(own), "его место занято: windows/a.exe");
  EXPECT_EQ(WordsOf(host), "No space left on device");
  EXPECT_EQ(WordsOf(Error{ErrorCode::kReadOnly, "c:\\a.exe"}), "");
}

// Why a file was not moved or put back, in the words a Russian user reads after the file.
TEST(Translation, WhyAMoveOrRestoreFailedHasItsRussianWords) {
  struct Case {
    Message english;
    const char* russian;
  };
  const Case cases[] = {
      {Msg("line {0} records no move"), "в строке {0} не записано перемещение"},
      {Msg("it was put back already"), "он уже возвращён"},
      {Msg("its drive is not mapped"), "его диск не сопоставлен"},
      {Msg("no host name for its path"), "у его пути нет имени на этом компьютере"},
      {Msg("its line leads elsewhere than its path: {0}"),
       "его строка в манифесте ведёт не туда, куда его путь: {0}"},
      {Msg("its kept copy is gone: {0}"), "его хранимой копии нет: {0}"},
      {Msg("its kept copy no longer matches its digest: {0}"),
       "его хранимая копия больше не совпадает со своей суммой SHA-256: {0}"},
      {Msg("no place on a drive: {0}"), "его места нет ни на одном диске: {0}"},
      {Msg("no folder {0}"), "нет папки {0}"},
      {Msg("a link on the way: {0}"), "на пути к нему ссылка: {0}"},
      {Msg("its place is taken: {0}"), "его место занято: {0}"},
      {Msg("the kept copy changed while it was put back"),
       "хранимая копия изменилась, пока её возвращали"},
      {Msg("the system refused access"), "система отказала в доступе"},
      {Msg("something on its way is not there"), "на пути к его месту чего-то нет"},
      {Msg("the system could not put it back"), "системе не удалось его вернуть"},
      {Msg("the manifest cannot be written"), "в манифест не удаётся записать"},
      {Msg("the copy read back differs from the file"),
       "копия, прочитанная заново, отличается от файла"},
      {Msg("the move folder has room for {0} bytes, the file holds {1}"),
       "в папке перемещённых файлов есть место для {0} Б, а в файле {1} Б"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Translated(c.english, Language::kRussian), c.russian) << c.english.english();
  }
}

// Looked up by halving, the catalogue must stay in byte order with one entry a text.
TEST(Translation, TheCatalogueIsInByteOrderAndTranslatesEveryEntry) {
  ASSERT_FALSE(kRussianCatalogue.empty());
  EXPECT_TRUE(std::ranges::is_sorted(kRussianCatalogue, std::ranges::less_equal{},
                                     &CatalogueEntry::english) &&
              std::ranges::adjacent_find(kRussianCatalogue, {}, &CatalogueEntry::english) ==
                  kRussianCatalogue.end());
  for (const CatalogueEntry& entry : kRussianCatalogue) {
    EXPECT_FALSE(entry.translated.empty()) << entry.english;
  }
}

TEST(UsersLanguage, GettextsRulesOverTheEnvironmentAndTheUiLanguage) {
  struct Case {
    LocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::optional<std::string_view> ui_language;
    Language spoken;
  };
  const auto ru = Language::kRussian;
  const auto en = Language::kEnglish;
  const Case cases[] = {
      {{"", "", "", ""}, std::nullopt, en},
      {{"", "", "", "ru_RU.UTF-8"}, std::nullopt, ru},
      {{"", "", "", "ru"}, std::nullopt, ru},
      {{"", "", "", "ru_UA.KOI8-U@euro"}, std::nullopt, ru},
      {{"", "", "", "en_US.UTF-8"}, std::nullopt, en},
      {{"", "", "", "de_DE.UTF-8"}, std::nullopt, en},
      {{"", "", "", "C"}, std::nullopt, en},
      {{"", "", "", "C.UTF-8"}, std::nullopt, en},
      {{"", "", "", "POSIX"}, std::nullopt, en},
      // LC_ALL before LC_MESSAGES before LANG.
      {{"", "C", "ru_RU.UTF-8", "ru_RU.UTF-8"}, std::nullopt, en},
      {{"", "ru_RU.UTF-8", "C", "C"}, std::nullopt, ru},
      {{"", "", "ru_RU.UTF-8", "en_US.UTF-8"}, std::nullopt, ru},
      {{"", "", "en_GB.UTF-8", "ru_RU.UTF-8"}, std::nullopt, en},
      // LANGUAGE only beside a locale that is not C: its first language spoken here.
      {{"ru", "", "", "en_US.UTF-8"}, std::nullopt, ru},
      {{"de:fr:ru_RU:en", "", "", "en_US.UTF-8"}, std::nullopt, ru},
      {{"en:ru", "", "", "ru_RU.UTF-8"}, std::nullopt, en},
      {{"de", "", "", "ru_RU.UTF-8"}, std::nullopt, ru},
      {{"ru", "", "", "C.UTF-8"}, std::nullopt, en},
      {{"ru", "", "", ""}, std::nullopt, en},
      // Windows: the UI language where no variable names a locale, and only there.
      {{"", "", "", ""}, "ru", ru},
      {{"", "", "", ""}, "en", en},
      {{"", "", "", "C"}, "ru", en},
      {{"", "", "", "en_US.UTF-8"}, "ru", en},
      {{"ru", "", "", ""}, "de", ru},
      // Whatever else the environment holds is no Russian.
      {{"", "", "", "RU_ru"}, std::nullopt, ru},
      {{"::", "", "", "x\xff\x01%s%n{0}"}, std::nullopt, en},
      {{std::string(100000, ':'), "", "", std::string(100000, 'r')}, std::nullopt, en},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLanguage(c.variables, c.ui_language), c.spoken)
        << c.variables.language.substr(0, 20) << " | " << c.variables.lc_all << " | "
        << c.variables.lc_messages << " | " << c.variables.lang.substr(0, 20) << " | "
        << c.ui_language.value_or("(none)");
  }
}

// Windows names the user's UI language (Wine's follows the locale it starts in); a POSIX
// host has none apart from its locale.
TEST(UsersLanguage, TheHostNamesItsUiLanguageOnWindowsOnly) {
  const std::optional<std::string> ui = UserInterfaceLanguage();
#ifdef _WIN32
  ASSERT_TRUE(ui.has_value());
  EXPECT_TRUE(ui->size() == 2 || ui->size() == 3) << *ui;
  EXPECT_TRUE(std::ranges::all_of(*ui, [](char c) { return c >= 'a' && c <= 'z'; })) << *ui;
#else
  EXPECT_FALSE(ui.has_value()) << *ui;
#endif
}

}  // namespace
}  // namespace orvinta
