#include "app/common/translation.h"

#include <algorithm>
#include <atomic>

#include "app/common/catalogue.h"

namespace orvinta {
namespace {

// Set as a program starts, before any thread of its own; atomic so that a test may change it
// without a race with a thread it left running.
std::atomic<Language> spoken_language{Language::kEnglish};

}  // namespace

Language SpokenLanguage() { return spoken_language.load(std::memory_order_relaxed); }

void Speak(Language language) { spoken_language.store(language, std::memory_order_relaxed); }

std::string_view Translated(Message text, Language language) {
  if (language == Language::kEnglish) return text.english();
  const auto found =
      std::ranges::lower_bound(kRussianCatalogue, text.english(), {}, &CatalogueEntry::english);
  if (found == kRussianCatalogue.end() || found->english != text.english()) return text.english();
  return found->translated;
}

std::string_view Translated(Message text) { return Translated(text, SpokenLanguage()); }

std::string FillIn(std::string_view text, std::span<const std::string> names) {
  std::string said;
  said.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '0');
      if (index < names.size()) said += names[index];
      i += 2;
      continue;
    }
    said += text[i];
  }
  return said;
}

}  // namespace orvinta
