#include "app/console/console_streams.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/console/answers.h"
#include "platform/host_name.h"

namespace orvinta {
namespace {

TEST(Utf16WritingBuf, WritesWholeCharactersEvenWhenTheirBytesComeApart) {
  std::u16string console;
  int writes = 0;
  {
    Utf16WritingBuf buf([&](std::u16string_view text) {
      console += text;
      ++writes;
    });
    std::ostream out(&buf);
    const std::string text = "Удалить? да\n";  // "У" is two bytes: split after the first
    out.write(text.data(), 1);
    EXPECT_EQ(writes, 0);
    out.write(text.data() + 1, static_cast<std::streamsize>(text.size() - 1));
    out << "€" << std::flush;
  }
  EXPECT_EQ(ToDisplayUtf8(console), "Удалить? да\n€");
}

TEST(Utf16ReadingBuf, AnswersTypedAtAConsoleReachTheAnswerSourceAsUtf8) {
  // What a console hands over: UTF-16 lines ending in "\r\n", then the end of input.
  std::vector<std::u16string> typed = {u"да\r\n", u"", u"Нет\r\n", u"Д", u"А\r\n"};
  std::size_t next = 0;
  Utf16ReadingBuf buf([&]() -> std::optional<std::u16string> {
    if (next == typed.size()) return std::nullopt;
    return typed[next++];
  });
  std::istream in(&buf);
  LineAnswers answers(in, nullptr);
  EXPECT_TRUE(answers.Answer("first"));
  EXPECT_FALSE(answers.Answer("second"));
  EXPECT_TRUE(answers.Answer("third"));  // "ДА" typed in two pieces
  EXPECT_FALSE(answers.Answer("after the end"));
}

}  // namespace
}  // namespace orvinta
