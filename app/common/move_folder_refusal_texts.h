// Why a move folder cannot serve, in the language the program speaks, from one table keyed by
// the platform's reason code, the host's own words for a failed call put after the sentence.
#pragma once

#include <string>

#include <span>

#include "app/common/drive_options.h"
#include "app/common/start_failure.h"
#include "platform/move_folder_refusal.h"

namespace orvinta {

// "it lies inside the folder of drive C:", "it cannot be made: No such file or directory".
std::string MoveFolderRefusalText(const MoveFolderRefusal& refusal);

// `problem` (kBadMoveFolder or kBadKeptFolder) for `folder`, with why. A folder inside a drive
// that no --drive of `given` named (the Wine prefix's, or on Windows the machine's) is said to
// be so, with how --drive narrows the drives mapped.
StartFailure MoveFolderRefused(StartProblem problem, const std::string& folder,
                               const MoveFolderRefusal& refusal,
                               std::span<const DriveMapping> given = {});

}  // namespace orvinta
