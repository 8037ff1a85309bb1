// The five figures of one ScanRun. Every counter is 64-bit: no scan can overflow one.
#pragma once

#include <cstdint>

namespace orvinta {

struct ScanCounters {
  std::uint64_t checked = 0;     // files taken from a listing
  std::uint64_t records = 0;     // records of bd1.orv processed
  std::uint64_t found = 0;       // prompts of the found kind
  std::uint64_t deleted = 0;     // deletions that happened
  std::uint64_t suspicious = 0;  // prompts of the suspicious kind
};

}  // namespace orvinta
