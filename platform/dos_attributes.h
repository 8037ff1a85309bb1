// The DOS attributes of a file or folder (read-only, hidden, system) and the forms in which
// Linux hosts keep them: the extended attribute `user.DOSATTRIB` that Wine and Samba write,
// and `system.ntfs_attrib_be` on NTFS mounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvinta {

using DosAttributes = std::uint32_t;
inline constexpr DosAttributes kDosReadOnly = 0x01;
inline constexpr DosAttributes kDosHidden = 0x02;
inline constexpr DosAttributes kDosSystem = 0x04;

inline constexpr char kDosAttribXattr[] = "user.DOSATTRIB";
inline constexpr char kNtfsAttribXattr[] = "system.ntfs_attrib_be";

// The value of `user.DOSATTRIB`: the text form "0x22" (with or without a final NUL, as Wine
// writes it, and as the head of Samba's current blob), or Samba's older binary blob that
// starts with a 16-bit version. Nullopt for a value in no known form.
std::optional<DosAttributes> ParseDosAttrib(std::string_view value);

// The value of `system.ntfs_attrib_be`: four bytes, most significant first.
std::optional<DosAttributes> ParseNtfsAttribBe(std::string_view value);

}  // namespace orvinta
