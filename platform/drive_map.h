// Which host folder each Windows drive letter stands for. A letter left unmapped holds
// nothing: its paths name no file or folder, and nothing fails because of it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "platform/error.h"

namespace orvinta {

class DriveMap {
 public:
  // Maps `letter` ('A' to 'Z', either case) onto `folder`; mapping a letter again replaces
  // its folder. Fails with kNotFound for anything that is not a drive letter.
  Result<void> Map(char16_t letter, std::filesystem::path folder);
  // The host folder of `letter`, or null when it is unmapped or not a drive letter.
  const std::filesystem::path* Find(char16_t letter) const;

  // 0 for 'A' (or 'a') to 25 for 'Z'; nullopt for anything else.
  static std::optional<std::size_t> DriveIndex(char16_t letter);

 private:
  std::array<std::optional<std::filesystem::path>, 26> folders_;
};

}  // namespace orvinta
