#include "app/console/answers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/translation.h"

namespace orvinta {
namespace {

struct LineCase {
  const char* line;
  bool yes;
};

TEST(IsYesLine, ReadsYesOnlyFromTheFourWordsInAnyCase) {
  // clang-format off
  const LineCase cases[] = {
      {"y", true},     {"Y", true},        {"yes", true},     {"YeS", true},
      {"д", true},     {"Д", true},        {"да", true},      {"ДА", true},
      {"Да", true},    {"дА", true},       {"  yes\r", true}, {"\tд ", true},
      {"", false},     {"n", false},       {"no", false},     {"нет", false},
      {"yess", false}, {"y e s", false},   {"ye", false},     {"даа", false},
      {"д а", false},  {"1", false},       {"ok", false},     {"ya", false},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    EXPECT_EQ(IsYesLine(c.line), c.yes) << "line \"" << c.line << "\"";
  }
}

TEST(LineAnswers, OneLinePerPromptThenNoOnceInputEnds) {
  std::istringstream in("yes\nnope\nДа\n");
  LineAnswers answers(in, nullptr);
  EXPECT_TRUE(answers.Answer("first"));
  EXPECT_FALSE(answers.Answer("second"));
  EXPECT_TRUE(answers.Answer("third"));
  EXPECT_FALSE(answers.Answer("fourth"));
  EXPECT_FALSE(answers.Answer("fifth"));
}

TEST(LineAnswers, LastLineWithoutNewlineStillCounts) {
  std::istringstream in("y");
  LineAnswers answers(in, nullptr);
  EXPECT_TRUE(answers.Answer("q"));
  EXPECT_FALSE(answers.Answer("q"));
}

// A line is read up to 4 KiB: a longer one is No whatever it starts with, and the rest of it
// is skipped, so the next line answers the next prompt.
TEST(LineAnswers, ALineLongerThanFourKibIsNoAndIsSkippedWhole) {
  const std::string longest = "yes" + std::string(4096 - 3, ' ');
  struct Case {
    const char* what;
    std::string input;
    std::vector<bool> answers;
  };
  const Case cases[] = {
      {"4096 bytes", longest + "\ny\n", {true, true, false}},
      {"4097 bytes", longest + " \ny\n", {false, true, false}},
      {"1 MiB", "y" + std::string(1 << 20, ' ') + "\nда\nyes", {false, true, true, false}},
      {"ends inside", "yes" + std::string(5000, ' '), {false, false}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    LineAnswers answers(in, nullptr);
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      EXPECT_EQ(answers.Answer("q"), c.answers[i]) << c.what << ", prompt " << i;
  }
}

TEST(LineAnswers, AsksWithNoAsTheDefault) {
  for (const auto& [language, hint] :
       {std::pair{Language::kEnglish, " [y/N] "}, std::pair{Language::kRussian, " [д/Н] "}}) {
    const LanguageScope speaking(language);
    std::istringstream in("\n");
    std::ostringstream asked;
    LineAnswers answers(in, &asked);
    EXPECT_FALSE(answers.Answer("C:\\x.exe. Удалить?"));
    EXPECT_EQ(asked.str(), std::string("C:\\x.exe. Удалить?") + hint);
  }
}

TEST(FixedAnswers, NeverReadsInput) {
  EXPECT_TRUE(FixedAnswers(true).Answer("q"));
  EXPECT_FALSE(FixedAnswers(false).Answer("q"));
}

}  // namespace
}  // namespace orvinta
