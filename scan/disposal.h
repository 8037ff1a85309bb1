// What a Yes does with a file: delete it, or move it into the move folder of the file
// services (FileSystemService::Move), which keeps it where the user can look at it again.
// Either way the figures count it as deleted: it has left its drive.
#pragma once

namespace orvinta {

enum class Disposal { kDelete, kMove };

}  // namespace orvinta
