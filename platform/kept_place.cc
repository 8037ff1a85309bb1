#include "platform/kept_place.h"

#include <algorithm>

#include "platform/host_name.h"
#include "platform/utf8.h"

namespace orvinta {
namespace {

// A name as the manifest's Windows path can hold it: what no text spells shows as U+FFFD.
std::u16string Shown(std::u16string_view name) { return Utf16FromUtf8(ToDisplayUtf8(name)); }

}  // namespace

std::vector<std::string> HostPathNames(std::string_view host_path) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= host_path.size();) {
    const std::size_t end = std::min(host_path.find('/', start), host_path.size());
    names.emplace_back(host_path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool ShowsTheSamePlace(std::string_view host_path, const WindowsPath& path) {
  const std::vector<std::string> names = HostPathNames(host_path);
  if (names.size() != path.components.size()) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (UpperCase(Shown(DecodeHostName(names[i]))) != UpperCase(Shown(path.components[i])))
      return false;
  }
  return true;
}

Result<std::string> HostPathToPutBack(const MoveRecord& record, const WindowsPath& path) {
  std::string host_path = record.host_path;
  // A line of an earlier version keeps no host path: its Windows path gives every name.
  if (host_path.empty()) {
    for (std::size_t i = 0; i < path.components.size(); ++i) {
      std::optional<std::string> name = EncodeHostName(path.components[i]);
      if (!name) return OwnWords(ErrorCode::kNotFound, Msg("no host name for its path"));
      host_path += (i == 0 ? "" : "/") + *name;
    }
  }
  if (!ShowsTheSamePlace(host_path, path))
    return OwnWords(ErrorCode::kNotFound, Msg("its line leads elsewhere than its path: {0}"),
                    {EscapeHostPath(host_path)});
  return host_path;
}

}  // namespace orvinta
