// What a Yes could not delete, gathered into one OK message with the exclamation icon:
// "Не удалось удалить " then each path with its reason, "; " between them, and a full stop.
#pragma once

#include "scan/failure_list.h"
#include "scan/texts.h"

namespace orvinta {

class FailedDeletions : public FailureList {
 public:
  FailedDeletions() : FailureList(texts::kDeleteFailed) {}
};

}  // namespace orvinta
