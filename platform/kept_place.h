// Where a file kept in a move folder goes back: the names of its "host_path" (see
// move_manifest.h), and whether they are the place its Windows path shows. Both file
// services put files back by these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/move_manifest.h"
#include "platform/windows_path.h"

namespace orvinta {

// The names of a host path, "/" between them: "windows/system32/help.hta" gives three.
std::vector<std::string> HostPathNames(std::string_view host_path);

// Whether `host_path` is the place the Windows path `path` shows: as many names, each the
// same but for letter case (and for what no text spells, which the manifest's Windows path
// shows as U+FFFD). A restore goes only where the listing says it goes.
bool ShowsTheSamePlace(std::string_view host_path, const WindowsPath& path);

// Where the file `record` keeps goes back, its Windows path parsed as `path`: the record's
// host path, or for a line of an earlier version, which kept only the Windows path, its
// names as the host spells them. Fails (kNotFound) when that is not the place the Windows
// path shows.
Result<std::string> HostPathToPutBack(const MoveRecord& record, const WindowsPath& path);

}  // namespace orvinta
