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

}  // namespace orvinta
