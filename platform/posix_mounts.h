// Where a host folder lies on the volume that holds it, whatever reaches it: a link, a bind
// mount of a subfolder, a second mount of the same volume. Two paths that lead into the
// same place of one volume give the same VolumePlace, so a folder can be told to lie inside
// a drive's folder however either is reached.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvinta {

struct VolumePlace {
  std::string device;  // "major:minor", as the mount table names the volume
  std::string path;    // below the volume's own root, "/" for the root itself
};

// The places a folder's content covers: its own first, then each volume mounted anywhere
// below it. Nullopt when the host's mount table cannot tell (no /proc).
std::optional<std::vector<VolumePlace>> PlacesBelow(int folder_fd);

// Whether `place` is `region` or lies inside it.
bool Within(const VolumePlace& place, const VolumePlace& region);

}  // namespace orvinta
