#include "scan/name_signatures.h"

#include "scan/texts.h"

namespace orvinta {
namespace {

// How many times the row's run stands in the name: positions 1 to the length of the file's
// own name, each compared over eight characters of the listing name (near the end fewer
// remain, which never match).
std::size_t RunHits(std::u16string_view run, std::u16string_view listing_name,
                    std::u16string_view file_name) {
  std::size_t hits = 0;
  for (std::size_t i = 0; i < file_name.size(); ++i) {
    if (i + run.size() <= listing_name.size() && listing_name.substr(i, run.size()) == run) {
      ++hits;
    }
  }
  return hits;
}

// Whether the row's conditions other than the run hold.
bool FixedPartHolds(const NameSignature& row, std::u16string_view name, std::uint64_t size) {
  return name.starts_with(row.starts_with) && name.ends_with(row.ends_with) &&
         (!row.larger_than || size > *row.larger_than);
}

std::u16string ShownPath(Sweep sweep, std::u16string_view listing_name) {
  std::u16string path(PathsOf(sweep).signature_prefix);
  path += listing_name;
  return path;
}

std::u16string Text(Sweep sweep, std::u16string_view listing_name, std::u16string_view threat) {
  std::u16string text = ShownPath(sweep, listing_name);
  text += u' ';
  text += texts::kMaybe;
  text += u"  ";
  text += threat;
  text += texts::kDeleteQuestion;
  return text;
}

}  // namespace

std::vector<PromptText> SignaturePrompts(Sweep sweep, std::u16string_view listing_name,
                                         std::u16string_view file_name, std::uint64_t size) {
  std::vector<PromptText> prompts;
  for (const NameSignature& row : kNameSignatures) {
    if (row.sweep != sweep || !FixedPartHolds(row, listing_name, size)) continue;
    const std::size_t hits = row.run.empty() ? 1 : RunHits(row.run, listing_name, file_name);
    for (std::size_t hit = 0; hit < hits; ++hit) {
      prompts.push_back(
          {Text(sweep, listing_name, row.threat), row.threat, ShownPath(sweep, listing_name)});
    }
  }
  return prompts;
}

}  // namespace orvinta
