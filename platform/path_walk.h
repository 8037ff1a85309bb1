// How both host drives (PosixDrive, Win32Drive) walk a Windows path's components down from
// their root. Each component is found, and its entry examined, by the drive's own step; the
// walk says an entry is absent only when the drive knows it is, takes nothing but a folder
// before the last component, and notes a folder on the way that is a link (then the entry is
// not physically where the path names it).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace orvinta {

// `step(folder, name)` answers the place in `folder` of the examined entry `name` leads to,
// or why it cannot tell (kNotFound when nothing has the name).
template <typename Drive, typename Step>
Result<typename Drive::Resolved> WalkPath(typename Drive::Folder& root,
                                          const std::vector<std::u16string>& components,
                                          Step step) {
  using Kind = typename Drive::Kind;
  typename Drive::Folder* at = &root;
  typename Drive::Resolved resolved;
  for (std::size_t i = 0; i < components.size(); ++i) {
    Result<std::uint32_t> index = step(*at, components[i]);
    if (!index) return std::unexpected(std::move(index.error()));
    resolved.place = {at, *index};
    const typename Drive::Entry& entry = at->entries[*index];
    if (entry.kind == Kind::kAbsent) return Fail(ErrorCode::kNotFound, "no such entry");
    if (i + 1 < components.size()) {
      if (entry.kind != Kind::kFolder) return Fail(ErrorCode::kNotFound, "not a folder");
      if (entry.is_link) resolved.through_link = true;
      at = entry.folder();
    }
  }
  return resolved;
}

}  // namespace orvinta
