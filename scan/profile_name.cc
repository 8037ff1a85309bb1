#include "scan/profile_name.h"

#include <vector>

#include "scan/texts.h"

namespace orvinta {

std::u16string ProfileNameOf(std::span<const std::u16string> entries) {
  std::u16string profile(texts::kProfilesPrefix);
  std::u16string_view candidate;
  for (const std::u16string& entry : entries) {
    if (entry != texts::kAllUsers && entry != texts::kLocalSettings) candidate = entry;
    // Taken after every entry, candidate or not: before the first candidate this is empty.
    profile = candidate.size() > texts::kProfilesPrefix.size()
                  ? candidate.substr(texts::kProfilesPrefix.size())
                  : std::u16string_view();
  }
  return profile;
}

std::u16string FindProfileName(FileSystemService& fs) {
  Result<std::vector<std::u16string>> entries = fs.ListFolders(texts::kProfilesFolder);
  if (!entries) return ProfileNameOf({});
  return ProfileNameOf(*entries);
}

}  // namespace orvinta
