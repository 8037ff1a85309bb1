/*
 * Finds where a host folder lies on the volume that holds it by reading the kernel's mount tables.
 * PlacesBelow takes the descriptor's current path from /proc/self/fd and its mount id from
 * /proc/self/fdinfo, then finds the one /proc/self/mountinfo line with that id and joins that
 * mount's root with the rest of the path. It then adds the root of every mount whose mount point
 * lies strictly below the folder. Within compares two such places by device and path prefix.
 */
#include "platform/posix_mounts.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

namespace orvinta {
namespace {

// One line of /proc/self/mountinfo: "36 35 98:0 /mnt1 /mnt/parent rw ... - ext3 ...".
struct Mount {
  std::string id;
  std::string device;
  std::string root;         // what of the volume is mounted
  std::string mount_point;  // where
};

// The table writes a space, tab, newline or backslash in a path as "\ooo".
std::string Unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a backslash followed by three octal digits is an escape: "\012" becomes the byte 10,
    // and any other backslash is kept as it is.
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        plain += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

std::vector<Mount> ReadMounts() {
  std::vector<Mount> mounts;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    Mount mount;
    std::string parent;
    // The first five fields are mount id, parent id, "major:minor", root and mount point; a line
    // with fewer fields is skipped.
    if (fields >> mount.id >> parent >> mount.device >> mount.root >> mount.mount_point) {
      mount.root = Unescape(mount.root);
      mount.mount_point = Unescape(mount.mount_point);
      mounts.push_back(std::move(mount));
    }
  }
  return mounts;
}

// "mnt_id:" of the descriptor's line in /proc/self/fdinfo.
std::optional<std::string> MountIdOf(int fd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  for (std::string key; info >> key;) {
    std::string value;
    info >> value;
    if (key == "mnt_id:") return value;
  }
  return std::nullopt;
}

// `path` below `base`, "" for `base` itself; nullopt when it is not below it.
std::optional<std::string> Below(const std::string& path, const std::string& base) {
  // Every absolute path lies below "/", and its rest is the whole path: "/a/b" gives "/a/b".
  if (base == "/") return path == "/" ? std::string() : path;
  if (path == base) return std::string();
  // The '/' check keeps "/mnt10" from counting as below "/mnt1".
  if (path.starts_with(base) && path[base.size()] == '/') return path.substr(base.size());
  return std::nullopt;
}

std::string Join(const std::string& root, const std::string& rest) {
  if (rest.empty()) return root;
  // Join("/", "/x") gives "/x", and Join("/sub", "/x") gives "/sub/x".
  return root == "/" ? rest : root + rest;
}

}  // namespace

std::optional<std::vector<VolumePlace>> PlacesBelow(int folder_fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(folder_fd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  const std::optional<std::string> id = MountIdOf(folder_fd);
  // A length that fills the buffer may be a cut-off path, so it is refused.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || !id) return std::nullopt;
  const std::string path(buffer, static_cast<std::size_t>(length));
  const std::vector<Mount> mounts = ReadMounts();
  std::vector<VolumePlace> places;
  for (const Mount& mount : mounts) {
    if (mount.id != *id) continue;
    std::optional<std::string> rest = Below(path, mount.mount_point);
    // The mount id matches but the path is not below that mount's point, so the tables disagree
    // and nothing is claimed.
    if (!rest) return std::nullopt;
    places.push_back({mount.device, Join(mount.root, *rest)});
  }
  // Exactly one mount line must match the folder's id.
  if (places.size() != 1) return std::nullopt;
  for (const Mount& mount : mounts) {
    std::optional<std::string> rest = Below(mount.mount_point, path);
    // A mount at the folder's own path gives an empty rest and is skipped.
    if (rest && !rest->empty()) places.push_back({mount.device, mount.root});
  }
  return places;
}

bool Within(const VolumePlace& place, const VolumePlace& region) {
  // A place on another device is never within the region, even if its path matches.
  return place.device == region.device && Below(place.path, region.path).has_value();
}

}  // namespace orvinta
