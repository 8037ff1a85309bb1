/*
 * Turns a drive letter into one of 26 slots: Map stores or replaces a folder there, and Find
 * answers a pointer to it, or null for an unmapped slot or a non-letter.
 */
#include "platform/drive_map.h"

#include <string>

namespace orvinta {

std::optional<std::size_t> DriveMap::DriveIndex(char16_t letter) {
  // Either case gives the same slot: 'C' and 'c' both give 2.
  if (letter >= u'A' && letter <= u'Z') return letter - u'A';
  if (letter >= u'a' && letter <= u'z') return letter - u'a';
  return std::nullopt;
}

Result<void> DriveMap::Map(char16_t letter, std::filesystem::path folder) {
  std::optional<std::size_t> index = DriveIndex(letter);
  if (!index) return Fail(ErrorCode::kNotFound, "not a drive letter: U+" + std::to_string(letter));
  folders_[*index] = std::move(folder);
  return {};
}

const std::filesystem::path* DriveMap::Find(char16_t letter) const {
  std::optional<std::size_t> index = DriveIndex(letter);
  if (!index || !folders_[*index]) return nullptr;
  return &*folders_[*index];
}

}  // namespace orvinta
