#include "app/common/start_failure.h"

#include "app/common/front_end_texts.h"

namespace orvinta {

std::string Describe(const StartFailure& failure, std::span<const StartMessage> messages) {
  std::string text;
  for (const StartMessage& message : messages) {
    if (message.problem != failure.problem) continue;
    for (std::size_t i = 0; i < std::size(message.pieces); ++i) {
      text += message.pieces[i];
      if (i < failure.names.size()) text += failure.names[i];
    }
  }
  return text;
}

std::string Describe(const StartFailure& failure) {
  return Describe(failure, front_end_texts::kEnglishStartMessages);
}

std::string DescribeInRussian(const StartFailure& failure) {
  if (failure.russian_names.empty())
    return Describe(failure, front_end_texts::kRussianStartMessages);
  StartFailure in_russian = failure;
  in_russian.names = failure.russian_names;
  return Describe(in_russian, front_end_texts::kRussianStartMessages);
}

}  // namespace orvinta
