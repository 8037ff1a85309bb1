// Whole runs of orvinta-scan in each language its user may ask for: what it says of itself is
// Russian, every word, when the locale is Russian, and English otherwise; the system's own
// texts and JSON Lines are the same in both.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/console/scan_run_fixture.h"

namespace orvinta {
namespace {

// Words that stay as they are in every language: names of things, and the answer words the
// user types.
const std::vector<std::string> kSameInEveryLanguage = {
    "orvinta-scan", "Orvinta",    "AntiVirus", "Windows", "Wine", "Lines",
    "drive_c",      "dosdevices", "ask",       "yes",     "no",   "y"};

bool HasCyrillic(const std::string& word) {
  // Cyrillic letters are U+0400 to U+04FF: UTF-8 lead bytes D0 to D3.
  for (unsigned char c : word) {
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

bool HasLatin(const std::string& word) {
  for (char c : word) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

// Names written alike in every language: an option, a metavariable or other name in capitals
// ("L=DIR", "SHA-256", "C:"), a path, a variable, a file's suffix, or what the run was given.
bool SameInEveryLanguage(const std::string& word, const std::vector<std::string>& given) {
  if (word.starts_with('-') || word.starts_with('$') || word.starts_with('.') ||
      word.find_first_of("/\\~") != std::string::npos)
    return true;
  if (std::regex_match(word, std::regex("[A-Z0-9=:_-]+"))) return true;
  for (const std::vector<std::string>* names : {&kSameInEveryLanguage, &given}) {
    for (const std::string& name : *names) {
      if (word == name) return true;
    }
  }
  return false;
}

// The words of `text` in the other language: Latin words in a Russian text, Cyrillic ones in
// an English text, but for what is the same in every language (the answer words "д" and "да"
// among them).
std::vector<std::string> ForeignWords(const std::string& text, bool russian,
                                      const std::vector<std::string>& given) {
  std::vector<std::string> foreign;
  static const std::regex kWord("[^\\s«»\"'(),;\\[\\]|]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kWord);
       it != std::sregex_iterator(); ++it) {
    std::string word = it->str();
    while (!word.empty() && (word.back() == '.' || word.back() == ':')) word.pop_back();
    if (word.empty() || SameInEveryLanguage(word, given)) continue;
    const bool wrong = russian ? HasLatin(word) : HasCyrillic(word) && word != "д" && word != "да";
    if (wrong) foreign.push_back(word);
  }
  return foreign;
}

class LanguageRunTest : public OrvintaScanTest {
 protected:
  fs::path moved() const { return root_ / "moved"; }
};

TEST_F(LanguageRunTest, EveryWordInTheLanguageTheLocaleAsksFor) {
  const std::string missing = (root_ / "no-such-drive").string();
  ASSERT_EQ(RunWith({"LANG=C"},
                    {"--drive", drive_option(), "--answer", "yes", "--move", moved().string()})
                .status,
            1);
  // Another file in the moved one's place: a restore is refused.
  folder_.Write("drive/windows/system32/help.hta", "mine");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string russian;  // a line it says, whole
    std::string english;
  };
  const Case cases[] = {
      {{"--help"},
       0,
       "  -h,--help             Выводит эту справку и завершается.",
       "  -h,--help             Prints this help and ends."},
      {{"--frobnicate"},
       2,
       "orvinta-scan: Ошибка в командной строке: неизвестный параметр «--frobnicate».",
       "orvinta-scan: unknown option \"--frobnicate\""},
      {{"--drive", "C=" + missing},
       2,
       "orvinta-scan: Путь " + missing + ", указанный для диска C:, не существует.",
       "orvinta-scan: the folder " + missing + " given for drive C: does not exist"},
      {{"--list", moved().string()}, 0, "хранится: 1, возвращено: 0", "1 kept, 0 restored"},
      {{"--drive", drive_option(), "--restore", moved().string()},
       1,
       "не возвращён C:\\Windows\\System32\\help.hta: его место занято: "
       "windows/system32/help.hta",
       "not restored C:\\Windows\\System32\\help.hta: its place is taken: "
       "windows/system32/help.hta"},
  };
  const std::vector<std::string> given = {missing, moved().string(), drive_option(),
                                          "Worm.Email.VBS_KakWorm.6.a.1"};
  for (const Case& c : cases) {
    for (const auto& [locale, russian, line] : {std::tuple{"LANG=ru_RU.UTF-8", true, c.russian},
                                                std::tuple{"LANG=C", false, c.english}}) {
      std::string trace = locale;
      for (const std::string& arg : c.args) trace += " " + arg;
      SCOPED_TRACE(trace);
      const RunResult run = RunWith({locale}, c.args);
      EXPECT_EQ(run.status, c.status);
      const std::string said = run.out + run.err;
      EXPECT_NE(said.find(line + "\n"), std::string::npos) << said;
      EXPECT_EQ(ForeignWords(said, russian, given), std::vector<std::string>{}) << said;
    }
  }
}

// What a program reads is the same whoever runs it: the JSON Lines of a scan, the system's own
// texts in them, and of a listing.
TEST_F(LanguageRunTest, JsonLinesAreTheSameInEveryLanguage) {
  const auto same = [&](const std::vector<std::string>& args) {
    const RunResult russian = RunWith({"LANG=ru_RU.UTF-8"}, args);
    const RunResult english = RunWith({"LANG=C"}, args);
    EXPECT_EQ(russian.status, english.status) << args.back();
    EXPECT_EQ(russian.out, english.out);
    return russian.out;
  };
  const std::string scan = same({"--drive", drive_option(), "--answer", "no", "--json"});
  EXPECT_NE(scan.find("\"text\":\"Антивирусная база: База\""), std::string::npos) << scan;
  EXPECT_NE(scan.find("Worm.Email.VBS_KakWorm.6.a.1. Удалить?"), std::string::npos) << scan;
  ASSERT_EQ(Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()}).status,
            1);
  EXPECT_NE(same({"--list", moved().string(), "--json"}).find("\"event\":\"moved\""),
            std::string::npos);
}

}  // namespace
}  // namespace orvinta
