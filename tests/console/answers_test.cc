#include "app/console/answers.h"

#include <gtest/gtest.h>

#include <sstream>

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

TEST(LineAnswers, AsksWithNoAsTheDefault) {
  std::istringstream in("\n");
  std::ostringstream asked;
  LineAnswers answers(in, &asked);
  EXPECT_FALSE(answers.Answer("C:\\x.exe. Удалить?"));
  EXPECT_EQ(asked.str(), "C:\\x.exe. Удалить? [y/N] ");
}

TEST(FixedAnswers, NeverReadsInput) {
  EXPECT_TRUE(FixedAnswers(true).Answer("q"));
  EXPECT_FALSE(FixedAnswers(false).Answer("q"));
}

}  // namespace
}  // namespace orvinta
