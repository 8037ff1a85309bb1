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

std::u16string FindProfileName(RunContext& run) {
  Result<std::vector<std::u16string>> entries = run.fs().ListFolders(texts::kProfilesFolder);
  if (!entries) {
    // Missing, it holds no profile; there but unreadable, the run says so at its end.
    if (entries.error().code != ErrorCode::kNotFound)
      run.CannotCheck(texts::kProfilesFolder, entries.error());
    return ProfileNameOf({});
  }
  return ProfileNameOf(*entries);
}

}  // namespace orvinta
