// The translations the programs carry: po/ru.po made into code by tools/translations.py as
// they are built, so that no file has to lie beside a program to be found.
#pragma once

#include <span>
#include <string_view>

namespace orvinta {

struct CatalogueEntry {
  std::string_view english;     // the text as the code marks it
  std::string_view translated;  // never empty
};

// The Russian forms, in the byte order of `english`.
extern const std::span<const CatalogueEntry> kRussianCatalogue;

}  // namespace orvinta
